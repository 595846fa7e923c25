/*
 * Stands in for the main window in the tests. Each setter stores its argument in a public field,
 * call counters record how often a dialog or action was asked for, and the dialog methods answer
 * from fields the test sets in advance. The resolution popup keeps its items and callback, so a
 * test can call ChooseResolution to act as the user's choice. IsEnabled and IsPressed read the
 * state maps with opposite defaults for controls never touched.
 */
#pragma once

// A main window reduced to what the preview commands see of it: every call
// is recorded as state the tests read, and the dialogs answer as the test
// sets them up.

#include "app/MainView.h"
#include "app/MenuTable.h"

#include <QStringList>
#include <map>
#include <string>

// A control's name in a test's message.
inline std::string NameOf(TControlId AControl)
{
    // An empty name becomes "(no control)". The string is built from data and size because
    // QLatin1String data need not end in a null.
    const QLatin1String name = ControlName(AControl);
    return name.isEmpty() ? std::string("(no control)") : std::string(name.data(), name.size());
}

class TTestMainView : public IMainView
{
public:
    void SetButtonEnabled(TControlId AControl, bool AEnabled) override
    {
        Enabled[AControl] = AEnabled;
    }
    void SetButtonPressed(TMenuButtonId AButton, bool APressed) override
    {
        Pressed[AButton] = APressed;
    }
    void SetButtonImages(TMenuButtonId AButton, const QString &ABaseName) override
    {
        Images[AButton] = ABaseName;
    }
    void ShowWaiting(bool AValue) override { Waiting = AValue; }
    // Capturing keeps only the last value, while CapturingShown counts just the calls that turned
    // it on.
    void ShowCapturing(bool AValue) override
    {
        Capturing = AValue;
        CapturingShown += AValue ? 1 : 0;
    }
    void SetZoomText(const QString &AText) override { ZoomText = AText; }
    void SetResolutionText(const QString &AText) override { ResolutionText = AText; }
    void SetRecordTime(const QString &AText, bool AVisible) override
    {
        RecordTime = AText;
        RecordTimeVisible = AVisible;
    }
    void ShowStatusNote(const QString &AText) override { StatusNotes << AText; }
    void SetPreviewLayout(TCustomPreviewType AType) override { Layout = AType; }
    void ShowImage(const QImage &AImage) override { Image = AImage; }
    double ImageScale() const override { return Scale; }
    void SetImageScale(double AScale) override { Scale = AScale; }
    bool FullScreen() const override { return FullScreenOn; }
    void SetFullScreen(bool AValue) override { FullScreenOn = AValue; }
    void SetMenuVisible(bool AValue) override { MenuVisible = AValue; }
    void ShowSettingDialog() override { ++SettingDialogs; }
    // CameraChosen starts false, so unless a test changes it the camera dialog answers no.
    bool ChooseCamera() override
    {
        ++CameraChoices;
        return CameraChosen;
    }
    void PostOpenCamera() override { ++OpenCameraPosts; }
    // CameraBound starts true, so binding succeeds unless a test says otherwise.
    bool BindCamera() override
    {
        ++CameraBinds;
        return CameraBound;
    }
    void ShowInformation(const QString &AText) override { Messages << AText; }
    // Records the filter asked for and returns FileToOpen, which stays empty unless set.
    QString OpenFileDialog(const QString &AFilter) override
    {
        LastFilter = AFilter;
        return FileToOpen;
    }
    // Nothing is chosen here; each popup replaces the stored items and callback, and PopupsShown
    // counts the calls.
    void ShowResolutionPopup(const std::vector<TResolutionItem> &AItems,
                             std::function<void(const QString &)> AOnChoose) override
    {
        PopupItems = AItems;
        ChooseResolution = std::move(AOnChoose);
        ++PopupsShown;
    }

    bool IsEnabled(TControlId AControl) const
    {
        const auto it = Enabled.find(AControl);
        // A control never set counts as enabled, while a button never set counts as not pressed.
        return it == Enabled.end() || it->second; // a control starts enabled
    }
    bool IsPressed(TMenuButtonId AButton) const
    {
        const auto it = Pressed.find(AButton);
        return it != Pressed.end() && it->second;
    }

    std::map<TControlId, bool> Enabled;
    std::map<TMenuButtonId, bool> Pressed;
    std::map<TMenuButtonId, QString> Images;
    bool Waiting = false, Capturing = false, RecordTimeVisible = false;
    int CapturingShown = 0;
    // ZoomText starts at 100%, in line with the initial Scale of 1.0.
    QString ZoomText = QStringLiteral("100%"), ResolutionText, RecordTime;
    TCustomPreviewType Layout = cptNone;
    QImage Image;
    double Scale = 1.0;
    bool FullScreenOn = false, MenuVisible = true;
    int SettingDialogs = 0, CameraChoices = 0, OpenCameraPosts = 0, PopupsShown = 0;
    int CameraBinds = 0;
    bool CameraChosen = false, CameraBound = true;
    QStringList Messages;
    QStringList StatusNotes;
    QString FileToOpen, LastFilter;
    std::vector<TResolutionItem> PopupItems;
    std::function<void(const QString &)> ChooseResolution;
};
