// The preview menu: dispatch by tag, the preview work area, the picture
// effects, zoom, wide, load, settings and camera, and the status texts that
// follow the capture component's events. Stills, recording and the resolution
// list are in PreviewCapture.cpp, opening the camera in PreviewCamera.cpp.
#include "app/PreviewCommands.h"

#include "app/AppLog.h"
#include "app/PreviewRules.h"
#include "capture/component/CustomVideoCap.h"
#include "support/Config.h"
#include "support/Language.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <array>
#include <utility>

namespace {

using TCommand = void (TPreviewCommands::*)();

// The controls that take the live picture: usable only while it is shown.
constexpr std::array LiveControls = {TPreviewTag::Record,      TPreviewTag::AutoFocus,
                                     TPreviewTag::InvertColor, TPreviewTag::GrayScale,
                                     TPreviewTag::FlipVert,    TPreviewTag::FlipHorz,
                                     TPreviewTag::Rotate,      TPreviewTag::Resolution};

} // namespace

TPreviewCommands::TPreviewCommands(TCustomVideoCap &AVideoCap, TConfig &AConfig,
                                   const TLanguage &ALanguage, IMainView &AView)
    : FVideoCap(AVideoCap)
    , FVideoCapAlive(&AVideoCap)
    , FConfig(AConfig)
    , FLanguage(ALanguage)
    , FView(AView)
{
    // Single-shot, so each start of the delay runs AskForStill exactly once; the full-screen
    // capture path waits this long first.
    FCaptureDelay.setSingleShot(true);
    FCaptureDelay.setInterval(FullScreenCaptureDelayMs);
    connect(&FCaptureDelay, &QTimer::timeout, this, &TPreviewCommands::AskForStill);
    // This timer has no interval set here; whatever starts it supplies the wait. On timeout the
    // pending still is given up.
    FStillTimeout.setSingleShot(true);
    connect(&FStillTimeout, &QTimer::timeout, this,
            [this] { StillNotArrived("it did not arrive in time"); });
    // AttachEvents overwrites any handlers the component already had for these events.
    AttachEvents();
}

TPreviewCommands::~TPreviewCommands()
{
    // The owner may have freed the component first; it then raises nothing more.
    if (!FVideoCapAlive)
        return;
    // The handlers are cleared so the component can no longer call a lambda that captured this
    // destroyed object. OnCapturedEvent and OnRecording are cleared on their own lines because
    // their handlers take different arguments from the chained ones.
    FVideoCap.OnStartPreview = FVideoCap.OnCaptureEvent = FVideoCap.OnStartRecord =
        FVideoCap.OnStopRecord = FVideoCap.OnChangeFilter = FVideoCap.OnChangeZoom =
            FVideoCap.OnError = nullptr;
    FVideoCap.OnCapturedEvent = nullptr;
    FVideoCap.OnRecording = nullptr;
}

void TPreviewCommands::PreviewMenuClick(TPreviewTag ATag)
{
    using enum TPreviewTag;
    // The table is built once, on the first call, and searched linearly. Each tag appears once,
    // and each entry calls its member through a member-function pointer.
    static const std::array<std::pair<TPreviewTag, TCommand>, 17> commands = {{
        {Load, &TPreviewCommands::Load},
        {Capture, &TPreviewCommands::Capture},
        {Record, &TPreviewCommands::Record},
        {AutoFocus, &TPreviewCommands::Autofocus},
        {FullScreen, &TPreviewCommands::FullScreen},
        {InvertColor, &TPreviewCommands::InvertColor},
        {GrayScale, &TPreviewCommands::GrayScale},
        {FlipVert, &TPreviewCommands::FlipVert},
        {FlipHorz, &TPreviewCommands::FlipHorz},
        {Rotate, &TPreviewCommands::Rotate},
        {Resolution, &TPreviewCommands::Resolution},
        {ZoomIn, &TPreviewCommands::ZoomIn},
        {ZoomOut, &TPreviewCommands::ZoomOut},
        {Wide, &TPreviewCommands::Wide},
        {Back, &TPreviewCommands::Back},
        {Setting, &TPreviewCommands::Setting},
        {Camera, &TPreviewCommands::Camera},
    }};
    for (const auto &[tag, command] : commands)
        if (tag == ATag) {
            (this->*command)();
            // A tag that is not in the table matches nothing, and the call has no effect.
            return;
        }
}

// ---- the preview work area ----

void TPreviewCommands::SetPreviewType(TCustomPreviewType Value)
{
    // Setting the same type again does nothing: no pause, no resume and no relayout.
    if (Value == FPreviewType)
        return;
    // A still is only taken of the live picture alone.
    if (FStillPending && Value != cptPreview)
        StillNotArrived("the view changed");
    // cptPreview and cptSplit resume the live picture and cptImage pauses it. Any other value,
    // such as cptNone, leaves the component as it is.
    if (Value == cptPreview || Value == cptSplit)
        FVideoCap.ResumePreview();
    else if (Value == cptImage)
        FVideoCap.PausePreview();
    // The view lays the area out for the type it gets and asks for it again
    // when it is resized.
    FPreviewType = Value;
    // FPreviewType is stored first because UpdatePreviewTypeControls reads it.
    FView.SetPreviewLayout(Value);
    UpdatePreviewTypeControls();
    // The picture window is resized only while a preview runs.
    if (FVideoCap.Previewing())
        FVideoCap.ResizeWindow();
}

void TPreviewCommands::UpdatePreviewTypeControls()
{
    // "video" is true for every type except cptImage, cptNone included, so the live controls are
    // disabled only while a loaded picture is shown.
    const bool video = FPreviewType != cptImage;
    for (const TPreviewTag control : LiveControls)
        FView.SetButtonEnabled(control, video);
    // Back is enabled in the split and image views and returns them to the plain live picture;
    // Wide and Capture work only in that plain live view.
    FView.SetButtonEnabled(TPreviewTag::Back, FPreviewType != cptPreview);
    FView.SetButtonEnabled(TPreviewTag::Wide, FPreviewType == cptPreview);
    FView.SetButtonEnabled(TPreviewTag::Capture, FPreviewType == cptPreview);
}

void TPreviewCommands::SetPreviewSize(const TResolutionInfo &Info)
{
    FPreviewSize = Info;
    FView.SetResolutionText(ResolutionText(Info));
}

void TPreviewCommands::SetWide(bool Value)
{
    // The button shows the images of the other mode: the 4_3 set while wide is on, the 16_9 set
    // while it is off.
    FView.SetButtonImages(TPreviewTag::Wide, Value ? QStringLiteral("RES_PREVIEW_MENU_4_3_")
                                                   : QStringLiteral("RES_PREVIEW_MENU_16_9_"));
    FVideoCap.SetWideMOde(Value);
    // The window is resized right after the mode changes so its placement follows the new mode.
    FVideoCap.ResizeWindow();
}

// ---- commands ----

void TPreviewCommands::Load()
{
    // A cancelled dialog gives an empty name. isFile also turns away folders and files that have
    // vanished since they were chosen.
    const QString file = FView.OpenFileDialog(LoadDialogFilter());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    switch (LoadKindOf(file)) {
    case TLoadKind::Picture: {
        // The reader is kept rather than loading through QImage directly, so that its errorString
        // can go into the log.
        QImageReader reader(file);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            // The live picture stays; the user learns why nothing changed.
            qCWarning(lcApp).noquote()
                << "the picture" << file << "cannot be read:" << reader.errorString();
            FView.ShowInformation(FLanguage.Msg.m_LoadError);
            return;
        }
        FView.ShowImage(picture);
        // The picture is handed over before the switch to cptImage pauses the live view.
        SetPreviewType(cptImage);
        break;
    }
    case TLoadKind::Movie:
        // The desktop's player plays it; its answer is not ours to check.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        break;
    case TLoadKind::None:
        break;
    }
}

void TPreviewCommands::Autofocus()
{
    FVideoCap.Autofocus(AutofocusDelayMs);
}

void TPreviewCommands::FullScreen()
{
    // The button takes the state the view reports after the toggle, not the value that was asked
    // for.
    FView.SetFullScreen(!FView.FullScreen());
    FView.SetButtonPressed(TPreviewTag::FullScreen, FView.FullScreen());
}

void TPreviewCommands::InvertColor()
{
    // Each effect command only toggles the component's own flag. The pressed states of the buttons
    // are set in ChangeFilterEvent.
    FVideoCap.SetInvertColor(!FVideoCap.InvertColor());
}

void TPreviewCommands::GrayScale()
{
    FVideoCap.SetGrayscale(!FVideoCap.Grayscale());
}

void TPreviewCommands::FlipVert()
{
    FVideoCap.SetVertical(!FVideoCap.Vertical());
}

void TPreviewCommands::FlipHorz()
{
    FVideoCap.SetHorizontal(!FVideoCap.Horizontal());
}

void TPreviewCommands::Rotate()
{
    // The rotation is stored in the configuration as an int and saved at once, so it survives the
    // next start.
    const TVideoRotationType next = NextRotation(FVideoCap.VideoRotate());
    FVideoCap.SetVideoRotate(next);
    FVideoCap.Centre();
    FConfig.VideoRotate = int(next);
    FConfig.Save();
}

void TPreviewCommands::ZoomIn()
{
    // The live picture zooms by 0.1 per step and a loaded picture by ImageScaleStep.
    Zoom(0.1, ImageScaleStep);
}

void TPreviewCommands::ZoomOut()
{
    Zoom(-0.1, -ImageScaleStep);
}

void TPreviewCommands::Zoom(double ALiveStep, double AImageStep)
{
    // The live zoom is added in double and then narrowed to float, so 1.0 becomes 1.1. With any
    // other preview type, such as cptNone, neither zoom changes. The zoom text is updated in
    // ChangeZoomEvent.
    if (FPreviewType == cptPreview || FPreviewType == cptSplit)
        FVideoCap.SetZoom(float(double(FVideoCap.Zoom()) + ALiveStep));
    else if (FPreviewType == cptImage)
        FView.SetImageScale(StepImageScale(FView.ImageScale(), AImageStep));
}

void TPreviewCommands::Wide()
{
    // The new mode is the opposite of the component's current mode, not of a copy kept here.
    SetWide(!FVideoCap.WideMOde());
}

void TPreviewCommands::Back()
{
    SetPreviewType(cptPreview);
}

void TPreviewCommands::Setting()
{
    FView.ShowSettingDialog();
}

void TPreviewCommands::Camera()
{
    // Nothing is opened when the user does not choose a camera.
    if (FView.ChooseCamera())
        FView.PostOpenCamera();
}

// ---- the capture component's events ----

void TPreviewCommands::AttachEvents()
{
    // Each handler ignores the component pointer it is given and forwards to the member of the
    // same name.
    FVideoCap.OnStartPreview = [this](TCustomVideoCap *) {
        StartPreviewEvent();
    };
    FVideoCap.OnCaptureEvent = [this](TCustomVideoCap *) {
        CaptureEvent();
    };
    FVideoCap.OnCapturedEvent = [this](TCustomVideoCap *, const QImage &Image) {
        CapturedEvent(Image);
    };
    FVideoCap.OnStartRecord = [this](TCustomVideoCap *) {
        StartRecordEvent();
    };
    FVideoCap.OnStopRecord = [this](TCustomVideoCap *) {
        StopRecordEvent();
    };
    FVideoCap.OnRecording = [this](TCustomVideoCap *, std::int64_t ATimeStamp) {
        RecordingEvent(ATimeStamp);
    };
    FVideoCap.OnChangeFilter = [this](TCustomVideoCap *) {
        ChangeFilterEvent();
    };
    FVideoCap.OnChangeZoom = [this](TCustomVideoCap *) {
        ChangeZoomEvent();
    };
    FVideoCap.OnError = [this](TCustomVideoCap *) {
        ErrorEvent();
    };
}

void TPreviewCommands::StartPreviewEvent()
{
    // Every start resizes and centres the picture window and takes down the waiting notice.
    FVideoCap.ResizeWindow();
    FVideoCap.Centre();
    FView.ShowWaiting(false);
    // Starting the picture again drops a still asked of the one before.
    if (FStillPending && FStillWindow != FVideoCap.VideoWindow())
        StillNotArrived("the picture was started again");
    // The first frame after a chosen mode started is what accepts that mode.
    if (FResolutionTrial.Active)
        ResolutionAccepted();
}

void TPreviewCommands::ChangeFilterEvent()
{
    // The pressed states mirror the component's own flags, so they stay right whatever changed the
    // filter.
    FView.SetButtonPressed(TPreviewTag::FlipHorz, FVideoCap.Horizontal());
    FView.SetButtonPressed(TPreviewTag::FlipVert, FVideoCap.Vertical());
    FView.SetButtonPressed(TPreviewTag::InvertColor, FVideoCap.InvertColor());
    FView.SetButtonPressed(TPreviewTag::GrayScale, FVideoCap.Grayscale());
    // Any rotation other than vrtNone shows Rotate as pressed.
    FView.SetButtonPressed(TPreviewTag::Rotate, FVideoCap.VideoRotate() != vrtNone);
}

void TPreviewCommands::ChangeZoomEvent()
{
    FView.SetZoomText(ZoomText(double(FVideoCap.Zoom())));
}

void TPreviewCommands::ErrorEvent()
{
    // The tag is copied out before the trial is cleared. Clearing it at once keeps a later
    // StartPreviewEvent from accepting the mode that failed. The refusal runs on a zero-delay
    // timer tied to this object, so it is dropped if this object is destroyed first.
    FView.ShowWaiting(false);
    if (FResolutionTrial.Active) {
        // The chosen mode failed before its first frame; the picture is
        // restarted once the component has finished reporting.
        const QString tag = FResolutionTrial.TagText;
        FResolutionTrial = {};
        QTimer::singleShot(0, this, [this, tag] { ResolutionRefused(tag); });
    }
    // A still asked for from a picture that failed will not come.
    if (FStillPending && !FVideoCap.Previewing())
        StillNotArrived("the picture failed");
}

void TPreviewCommands::ShowInformationLater(const QString &AText)
{
    // The text is captured by value so it outlives the caller's string. Because this object is the
    // timer's context, the message is dropped if the object is destroyed before the event loop
    // runs it.
    QTimer::singleShot(0, this, [this, AText] { FView.ShowInformation(AText); });
}
