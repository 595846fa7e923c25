// What the preview commands see of the main window (IMainView): buttons and
// tabs by their tags, notices, status texts, the preview work area, dialogs
// and the resolution popup.
#include "app/MainForm.h"
#include "app/MessageDlg.h"
#include "app/PreviewCommands.h"
#include "app/PreviewRules.h"
#include "app/dialogs/InfoForm.h"
#include "app/dialogs/SettingForm.h"
#include "capture/component/CustomVideoCap.h"
#include "scene/ImageButton.h"
#include "scene/ImageViewer.h"
#include "scene/NoticePanel.h"
#include "scene/ResolutionPopup.h"
#include "scene/TabButton.h"
#include "scene/TextItem.h"
#include "support/Config.h"
#include "support/Language.h"

#include <QFileDialog>
#include <QGraphicsOpacityEffect>

// Menu-button ids go through MenuButton. Anything else must hold a TTabTag and maps to one of the
// two tab widgets, with null only for a tag value outside the switch.
QWidget *TMainForm::Control(TControlId AControl) const
{
    if (const std::optional<TMenuButtonId> button = MenuButtonIdOf(AControl))
        return MenuButton(*button);
    switch (std::get<TTabTag>(AControl)) {
    case TTabTag::Preview:
        return tabPreview;
    case TTabTag::Drawing:
        return tabDrawing;
    }
    return nullptr;
}

// The preview commands own the type, so without them the window reports cptNone and ignores a set.
TCustomPreviewType TMainForm::PreviewType() const
{
    return FPreviewCommands ? FPreviewCommands->PreviewType() : cptNone;
}

void TMainForm::SetPreviewType(TCustomPreviewType Value)
{
    if (FPreviewCommands)
        FPreviewCommands->SetPreviewType(Value);
}

// Image buttons keep their own enabled look. A null control falls through the cast and is ignored
// at the null check.
void TMainForm::SetButtonEnabled(QWidget *AControl, bool AEnabled)
{
    if (auto *button = qobject_cast<TImageButton *>(AControl)) {
        button->SetButtonEnabled(AEnabled);
        return;
    }
    if (!AControl)
        return;
    // Other controls (the tabs) fade through an opacity effect.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(AControl->graphicsEffect());
    // The effect is made once, owned by the control, and reused on later calls. An effect of
    // another kind on the control is replaced, and Qt deletes the old one.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(AControl);
        AControl->setGraphicsEffect(effect);
    }
    effect->setOpacity(AEnabled ? 1.0 : 0.5);
    // While disabled, mouse events pass through the control to what lies beneath instead of
    // stopping on it.
    AControl->setAttribute(Qt::WA_TransparentForMouseEvents, !AEnabled);
    AControl->setEnabled(AEnabled);
}

void TMainForm::SetButtonEnabled(TControlId AControl, bool AEnabled)
{
    SetButtonEnabled(Control(AControl), AEnabled);
}

void TMainForm::SetButtonPressed(TMenuButtonId AButton, bool APressed)
{
    if (TImageButton *button = MenuButton(AButton))
        button->SetIsPressed(APressed);
}

void TMainForm::SetButtonImages(TMenuButtonId AButton, const QString &ABaseName)
{
    LoadButtonImages(MenuButton(AButton), ABaseName);
}

void TMainForm::InitWaitTexts()
{
    pnlPreviewLoading->SetText(Language->Msg.m_PleaseWait);
    pnlDrawingLoading->SetText(Language->Msg.m_PleaseWait);
}

void TMainForm::ShowWaiting(bool Value)
{
    // Only the preview and drawing menus have a wait panel; under any other menu type the call
    // does nothing.
    TNoticePanel *panel = FMenuType == cmtPreview   ? pnlPreviewLoading
                          : FMenuType == cmtDrawing ? pnlDrawingLoading
                                                    : nullptr;
    // Visibility is checked against the parent, not the screen, so the panel's own state decides.
    // A call that changes nothing returns early and does not re-centre the panel.
    if (!panel || panel->isVisibleTo(panel->parentWidget()) == Value)
        return;
    // The text is set again because ShowCapturing shares pnlPreviewLoading and may have left its
    // own text there.
    panel->SetText(Language->Msg.m_PleaseWait);
    panel->setVisible(Value);
    if (Value)
        panel->CentreInParent();
}

void TMainForm::ShowCapturing(bool Value)
{
    pnlPreviewLoading->SetText(Language->Msg.m_Capturing);
    // Hiding the capturing notice also hides a wait notice over the preview area, since both are
    // the same panel.
    pnlPreviewLoading->setVisible(Value);
    if (Value)
        pnlPreviewLoading->CentreInParent();
}

void TMainForm::SetZoomText(const QString &AText)
{
    txtZoom->SetText(AText);
}

void TMainForm::SetResolutionText(const QString &AText)
{
    txtResolution->SetText(AText);
    // LayoutResInfo stays hidden until a resolution text first arrives.
    LayoutResInfo->show();
}

void TMainForm::SetRecordTime(const QString &AText, bool AVisible)
{
    txtRecordTime->SetText(AText);
    txtRecordTime->setVisible(AVisible);
    // The clock has the place to itself.
    if (AVisible) {
        // The timer is stopped along with the hide, so a note hidden by the clock is not left with
        // a pending timeout.
        FStatusNoteTimer.stop();
        txtStatusNote->hide();
    }
}

void TMainForm::ShowStatusNote(const QString &AText)
{
    txtStatusNote->SetText(AText);
    txtStatusNote->show();
    txtStatusNote->raise();
    // Starting a running QTimer restarts it, so each new note gets the full StatusNoteMs. raise
    // lifts the note above its siblings.
    FStatusNoteTimer.start(StatusNoteMs);
}

void TMainForm::SetPreviewLayout(TCustomPreviewType AType)
{
    // The placement asks the preview commands for the type, which they have
    // set before they call here.
    pnlVideo->setVisible(AType != cptImage);
    // Traced: cptSplit shows video, image and splitter; cptImage shows the image alone; cptNone
    // shows only the video, as cptPreview does.
    pnlImage->setVisible(AType == cptSplit || AType == cptImage);
    Splitter->setVisible(AType == cptSplit);
    PlaceWorkAreas();
}

void TMainForm::ShowImage(const QImage &AImage)
{
    imgViewer->SetImage(AImage);
}

double TMainForm::ImageScale() const
{
    return imgViewer->Scale();
}

void TMainForm::SetImageScale(double AScale)
{
    imgViewer->SetScale(AScale);
}

void TMainForm::SetMenuVisible(bool AValue)
{
    vgSceneMenu->setVisible(AValue);
}

void TMainForm::imgIconClick()
{
    // The dialog lives on the stack and is destroyed when its modal loop returns.
    TInfoForm form(this);
    form.exec();
}

void TMainForm::ShowSettingDialog()
{
    TSettingForm form(this);
    // OnVideoSetting is read at click time, not when the dialog opens. Capturing this is valid
    // because the dialog ends before this method returns.
    form.OnVideoSetting = [this](QWidget *AOwner) {
        if (OnVideoSetting)
            OnVideoSetting(AOwner);
    };
    form.exec();
}

void TMainForm::ShowInformation(const QString &AText)
{
    ShowMessageDlg(MessageCaption(), AText, TMsgDlgType::mtCustom, mbOK, mrOk);
}

QString TMainForm::OpenFileDialog(const QString &AFilter)
{
    // The dialog starts in the image folder, and the pipe-separated filter is converted to Qt's
    // form. Qt returns an empty string on cancel.
    return QFileDialog::getOpenFileName(this, QString(), Config->PathImage,
                                        QtFileDialogFilter(AFilter));
}

void TMainForm::ShowResolutionPopup(const std::vector<TResolutionItem> &AItems,
                                    std::function<void(const QString &ATagText)> AOnChoose)
{
    std::vector<TResolutionPopup::TItem> lines;
    // Lines keep the order of AItems, and the popup is anchored under the resolution button.
    lines.reserve(AItems.size());
    for (const TResolutionItem &item : AItems)
        lines.push_back({item.Text, item.TagText, item.Current});
    PopupResolution->Open(MenuButton(TPreviewTag::Resolution), std::move(lines),
                          std::move(AOnChoose));
}
