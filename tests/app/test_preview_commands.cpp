// The preview commands on the real capture component and a simulated camera:
// what each tag does to the picture, the files and the settings, what the
// window is told, and how failures leave the window usable.
#include "PreviewTestSupport.h"
#include "support/IniFile.h"

#include <QDesktopServices>
#include <QImageReader>
#include <QUrl>

namespace {

// Controls a recording must disable and its stop must enable again; Record and Setting are left
// out because they stay usable while recording.
const TControlId RecordLocked[] = {
    TPreviewTag::Load,       TPreviewTag::InvertColor, TPreviewTag::GrayScale,
    TPreviewTag::FlipVert,   TPreviewTag::FlipHorz,    TPreviewTag::Rotate,
    TPreviewTag::Resolution, TPreviewTag::AutoFocus,   TPreviewTag::FullScreen,
    TPreviewTag::Wide,       TPreviewTag::Capture,     TPreviewTag::ZoomIn,
    TPreviewTag::ZoomOut,    TTabTag::Drawing};

// A folder path that cannot be created: its parent is a regular file.
QString Unwritable(const TempHome &home)
{
    // A regular file named blocker makes blocker/Out impossible to create, since its parent is not
    // a folder.
    writeFile(home.file(QStringLiteral("blocker")), "not a folder");
    return home.file(QStringLiteral("blocker/Out"));
}

// Whether an image is grey: each pixel's channels within a JPEG's rounding.
bool IsGrey(const QImage &image)
{
    // Every 37th pixel in each direction is sampled, which keeps the check quick on a 1200 x 1600
    // still; a difference of 4 per channel pair allows for JPEG rounding.
    for (int y = 0; y < image.height(); y += 37)
        for (int x = 0; x < image.width(); x += 37) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) > 4 || std::abs(c.green() - c.blue()) > 4)
                return false;
        }
    return true;
}

using PreviewCommands = PreviewFixture;

TEST_F(PreviewCommands, TagsWithoutCommandDoNothing)
{
    // Snapshots taken before the clicks, so any change an unknown tag makes shows up in the
    // comparisons below.
    const auto enabled = View.Enabled;
    const auto pressed = View.Pressed;
    // A button's integer tag outside the table reaches no command.
    for (int tag : {0, 11, 19, 99, -1}) {
        Click(TPreviewTag(tag));
        // Spin lets queued work run, so a command that reacts late would still be caught.
        Spin(50);
    }
    EXPECT_EQ(View.Enabled, enabled);
    EXPECT_EQ(View.Pressed, pressed);
    EXPECT_TRUE(View.Messages.isEmpty());
    EXPECT_EQ(View.PopupsShown + View.SettingDialogs + View.CameraChoices, 0);
    EXPECT_TRUE(Cap.Previewing());
    EXPECT_EQ(Cap.VideoWidth(), 1600);
    EXPECT_EQ(Commands->PreviewType(), cptPreview);
}

TEST_F(PreviewCommands, EffectTogglesFollowTheComponent)
{
    struct Case
    {
        TPreviewTag Button;
        // Pointer to the component's getter, so one loop checks all four toggles.
        bool (TCustomVideoCap::*Get)() const;
    };
    const Case cases[] = {{TPreviewTag::InvertColor, &TCustomVideoCap::InvertColor},
                          {TPreviewTag::GrayScale, &TCustomVideoCap::Grayscale},
                          {TPreviewTag::FlipVert, &TCustomVideoCap::Vertical},
                          {TPreviewTag::FlipHorz, &TCustomVideoCap::Horizontal}};
    for (const Case &c : cases) {
        Click(c.Button);
        // Calls the getter through the member pointer on Cap; NameOf names the failing button.
        EXPECT_TRUE((Cap.*c.Get)()) << NameOf(c.Button);
        EXPECT_TRUE(View.IsPressed(c.Button));
        // A second click must turn the effect and the pressed look off again.
        Click(c.Button);
        EXPECT_FALSE((Cap.*c.Get)()) << NameOf(c.Button);
        EXPECT_FALSE(View.IsPressed(c.Button));
    }
}

TEST_F(PreviewCommands, RotateTurnsThePictureAndKeepsTheSetting)
{
    const QString cfg = PathData + QStringLiteral("/Ovilen.cfg");
    Click(TPreviewTag::Rotate);
    EXPECT_EQ(Cap.VideoRotate(), vrt90);
    EXPECT_TRUE(View.IsPressed(TPreviewTag::Rotate));
    // One quarter turn is stored as 1 under VIDEO/VideoRotate at once, before any frame arrives.
    EXPECT_EQ(TIniFile(cfg).ReadString("VIDEO", "VideoRotate", {}), QStringLiteral("1"));
    ASSERT_TRUE(WaitForPicture());
    // The mode stays 1600 x 1200; a quarter turn swaps the picture's sides.
    EXPECT_EQ(Cap.VideoWidth(), 1200);
    EXPECT_EQ(Cap.VideoHeight(), 1600);
    // Three more turns make four in all, which brings the rotation back to none, stored as 0, with
    // the button released.
    for (int i = 0; i < 3; ++i)
        Click(TPreviewTag::Rotate);
    EXPECT_EQ(Cap.VideoRotate(), vrtNone);
    EXPECT_FALSE(View.IsPressed(TPreviewTag::Rotate));
    EXPECT_EQ(TIniFile(cfg).ReadString("VIDEO", "VideoRotate", {}), QStringLiteral("0"));
    EXPECT_TRUE(WaitForPicture());
}

TEST_F(PreviewCommands, StillIsSavedAsJpegTurnedAndWithItsEffects)
{
    Click(TPreviewTag::Rotate); // a quarter turn
    ASSERT_TRUE(WaitForPicture());
    Click(TPreviewTag::GrayScale);
    Click(TPreviewTag::Capture);
    // Right after the click the still is pending and the window shows that it is capturing; both
    // end once the file is written.
    EXPECT_TRUE(View.Capturing);
    EXPECT_TRUE(Commands->StillPending());
    ASSERT_TRUE(WaitUntil([&] { return !Commands->StillPending(); }));
    EXPECT_FALSE(View.Capturing);
    const QStringList files = FilesIn(Config->PathImage);
    ASSERT_EQ(files.size(), 1);
    // The name must be four, then four pairs of two digits separated by underscores, ending in
    // .jpg.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.jpg$"))
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    QImageReader reader(Config->PathImage + u'/' + files[0]);
    // The reader checks the content, so a file merely named .jpg would fail here.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage still = reader.read();
    // 1200 x 1600 shows the still is saved turned, as the preview is after one rotation.
    EXPECT_EQ(still.size(), QSize(1200, 1600));
    EXPECT_TRUE(IsGrey(still));
    EXPECT_TRUE(View.Messages.isEmpty());
    // Success shows no message, only a status note with the bare file name.
    EXPECT_EQ(View.StatusNotes, QStringList{files[0]}) << "the status area names the file";
}

TEST_F(PreviewCommands, StillInFullScreenHidesTheMenuUntilItIsSaved)
{
    View.FullScreenOn = true;
    Click(TPreviewTag::Capture);
    // In full screen the menu is hidden first and the capturing notice is not shown yet; both are
    // checked straight after the click.
    EXPECT_FALSE(View.MenuVisible);
    EXPECT_FALSE(View.Capturing); // the menu leaves first
    // CapturingShown counts notices even after they are gone, so this waits until the notice was
    // shown once and the still has been handled.
    ASSERT_TRUE(WaitUntil([&] { return View.CapturingShown > 0 && !Commands->StillPending(); }));
    EXPECT_TRUE(View.MenuVisible);
    EXPECT_FALSE(View.Capturing);
    EXPECT_EQ(FilesIn(Config->PathImage).size(), 1);
}

TEST_F(PreviewCommands, StalledStillGivesTheWindowBack)
{
    View.FullScreenOn = true;
    // No frame comes: the picture is stopped. (A paused one still lets the
    // frames on their way through the pipeline pass the grabber, one of
    // which could be taken as the still on a busy machine.)
    Cap.StopPreview();
    Click(TPreviewTag::Capture);
    // Waits up to 2000 ms for the capturing notice, which must come even though no frame will.
    ASSERT_TRUE(WaitUntil([&] { return View.Capturing; }, 2000));
    EXPECT_FALSE(View.MenuVisible);
    Click(TPreviewTag::Capture); // a second click while one is on its way asks for nothing more
    // Three times the still timeout leaves slack for a busy machine before the notice must be
    // gone.
    ASSERT_TRUE(WaitUntil([&] { return !View.Capturing; }, 3 * TPreviewCommands::StillTimeoutMs));
    EXPECT_TRUE(View.MenuVisible);
    EXPECT_FALSE(Commands->StillPending());
    // One notice in all proves the second click started no second request.
    EXPECT_EQ(View.CapturingShown, 1);
    EXPECT_TRUE(FilesIn(Config->PathImage).isEmpty());
    // The user learns that no still came.
    ASSERT_TRUE(WaitUntil([&] { return !View.Messages.isEmpty(); }, 2000));
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_SaveError});
    EXPECT_TRUE(View.StatusNotes.isEmpty());
}

TEST_F(PreviewCommands, AStillThatCannotComeIsReportedAtOnceAndNeverWrittenLater)
{
    // The recording case needs a sound device for the recorder.
    UseTestSoundDevice(Home);
    const QString page = Home.file(QStringLiteral("page.png"));
    // A small picture the first case can load to switch to the image view.
    ASSERT_TRUE(QImage(64, 48, QImage::Format_RGB32).save(page));
    // Each case asks for a still and then takes away the picture it was
    // asked of, before any frame can have been handed to the window.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"the image view is shown",
         [&] {
             Click(TPreviewTag::Capture);
             View.FileToOpen = page;
             Click(TPreviewTag::Load);
         }},
        {"a recording starts",
         [&] {
             Click(TPreviewTag::Capture);
             Click(TPreviewTag::Record);
         }},
        {"the picture is started again",
         [&] {
             Cap.StopPreview();
             Click(TPreviewTag::Capture);
             ASSERT_TRUE(Cap.StartPreview());
         }},
    };
    for (const auto &[name, takeAway] : cases) {
        SCOPED_TRACE(name);
        // View is shared by all cases, so each clears its messages and expects exactly one new
        // one.
        View.Messages.clear();
        takeAway();
        ASSERT_TRUE(WaitUntil([&] { return !View.Messages.isEmpty(); }));
        EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_SaveError});
        EXPECT_FALSE(Commands->StillPending());
        EXPECT_FALSE(View.Capturing);
        // Back to the live picture: a frame that comes now writes nothing.
        if (Cap.Recording())
            Click(TPreviewTag::Record);
        Click(TPreviewTag::Back);
        ASSERT_TRUE(WaitForPicture());
        // Gives a late frame 300 ms to arrive; no file may appear, since the request was dropped
        // when the failure was reported.
        QTest::qWait(300);
        EXPECT_TRUE(FilesIn(Config->PathImage).isEmpty());
        EXPECT_EQ(View.Messages.size(), 1);
    }
    // The recording from the second case must finish writing before the fixture tears down.
    ASSERT_TRUE(Cap.WaitForFile());
}

TEST_F(PreviewCommands, StillThatCannotBeWrittenIsReported)
{
    Config->PathImage = Unwritable(Home);
    Click(TPreviewTag::Capture);
    ASSERT_TRUE(WaitUntil([&] { return !View.Messages.isEmpty(); }));
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_SaveError});
    // Pins the table's text for m_SaveError, so an empty or changed entry fails here.
    EXPECT_EQ(Language->Msg.m_SaveError, QStringLiteral("이미지를 저장하지 못했습니다."));
    EXPECT_FALSE(View.Capturing);
    // A failed write leaves the live picture running.
    EXPECT_TRUE(Cap.Previewing());
}

TEST_F(PreviewCommands, RecordingLocksTheMenuAndRestoresThePreview)
{
    UseTestSoundDevice(Home);
    // The recording runs upright at 1280 wide, while the restored preview must come back turned.
    Click(TPreviewTag::Rotate); // the recording is upright; the preview comes back turned
    ASSERT_TRUE(WaitForPicture());
    Click(TPreviewTag::Record);
    ASSERT_TRUE(Cap.Recording());
    for (const TControlId &control : RecordLocked)
        EXPECT_FALSE(View.IsEnabled(control)) << NameOf(control);
    EXPECT_TRUE(View.IsEnabled(TPreviewTag::Record));
    EXPECT_TRUE(View.IsEnabled(TPreviewTag::Setting));
    EXPECT_TRUE(View.IsPressed(TPreviewTag::Record));
    // The Record button shows its stop image while recording and its record image after the stop.
    EXPECT_EQ(View.Images[TPreviewTag::Record], QStringLiteral("RES_PREVIEW_MENU_STOP_"));
    ASSERT_TRUE(WaitUntil([&] { return View.RecordTimeVisible; }));
    // The time text reaching two seconds proves the timer counts, not just that the label is
    // shown.
    ASSERT_TRUE(WaitUntil([&] { return View.RecordTime == QStringLiteral("00:00:02"); }));
    EXPECT_EQ(Cap.VideoWidth(), 1280);

    Click(TPreviewTag::Record);
    EXPECT_FALSE(Cap.Recording());
    EXPECT_FALSE(View.RecordTimeVisible);
    for (const TControlId &control : RecordLocked)
        EXPECT_TRUE(View.IsEnabled(control)) << NameOf(control);
    EXPECT_FALSE(View.IsPressed(TPreviewTag::Record));
    EXPECT_EQ(View.Images[TPreviewTag::Record], QStringLiteral("RES_PREVIEW_MENU_RECORDING_"));
    EXPECT_TRUE(View.Messages.isEmpty());
    ASSERT_TRUE(WaitForPicture());
    // After the stop the rotation, the 1600 x 1200 mode and the swapped picture size all come
    // back.
    EXPECT_EQ(Cap.VideoRotate(), vrt90);
    EXPECT_EQ(Cap.VideoWidth(), 1200);
    EXPECT_EQ(Cap.VideoHeight(), 1600);

    ASSERT_TRUE(Cap.WaitForFile());
    // The file is checked only after WaitForFile, once the recorder has finished it.
    ExpectRecording(Config->PathMovie, 1.5);
}

TEST_F(PreviewCommands, RecordingThatCannotStartShowsTheErrorAndRestartsThePreview)
{
    // The movie folder cannot be created, so starting the recording fails.
    Config->PathMovie = Unwritable(Home);
    Click(TPreviewTag::Record);
    EXPECT_FALSE(Cap.Recording());
    // The failure is reported once, and every locked control is enabled again.
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_RecordError});
    for (const TControlId &control : RecordLocked)
        EXPECT_TRUE(View.IsEnabled(control)) << NameOf(control);
    EXPECT_FALSE(View.IsPressed(TPreviewTag::Record));
    ASSERT_TRUE(WaitForPicture());
    // The preview restarts in its former 1600 x 1200 mode.
    EXPECT_EQ(Cap.VideoWidth(), 1600);
}

TEST_F(PreviewCommands, AfterAStopThePreviewFallsBackToAModeThatStarts)
{
    // The preview size of before the recording is no longer offered.
    Commands->SetPreviewSize({1024, 768, QStringLiteral("MJPG")});
    Click(TPreviewTag::Record);
    ASSERT_TRUE(Cap.Recording());
    ASSERT_TRUE(WaitUntil([&] { return View.RecordTimeVisible; }));
    Click(TPreviewTag::Record);
    ASSERT_TRUE(WaitForPicture());
    // After the stop the preview falls back to 1600 x 1200, and the stored size, the shown text
    // and the configured format follow.
    EXPECT_EQ(Cap.VideoWidth(), 1600);
    EXPECT_EQ(Commands->PreviewSize().Width, 1600);
    EXPECT_EQ(View.ResolutionText, QStringLiteral("1600x1200"));
    EXPECT_EQ(Config->VideoDevice.Format, QStringLiteral("1600x1200 MJPG"));
}

TEST_F(PreviewCommands, CameraLostDuringARecordingLeavesAPlayableFileAndAUsableMenu)
{
    Click(TPreviewTag::Record);
    ASSERT_TRUE(Cap.Recording());
    ASSERT_TRUE(WaitUntil([&] { return View.RecordTime == QStringLiteral("00:00:01"); }));
    // The simulated camera vanishes mid-recording, one second in.
    ASSERT_TRUE(TSimulatedCameras::DropOut(PreviewCam));
    // Waiting on both conditions ensures the recording ended and the menu was unlocked, not just
    // one of them.
    ASSERT_TRUE(WaitUntil([&] { return !Cap.Recording() && View.IsEnabled(TPreviewTag::Load); }));
    EXPECT_FALSE(View.RecordTimeVisible);
    EXPECT_FALSE(View.IsPressed(TPreviewTag::Record));
    ASSERT_TRUE(Cap.WaitForFile());
    // More than five frames shows the second recorded before the loss was kept in a readable file.
    EXPECT_GT(RecordedFrames(Config->PathMovie), 5u);

    // The camera comes back and is opened again: recording works again.
    ASSERT_TRUE(TSimulatedCameras::PlugIn(PreviewCam));
    // After the camera is plugged in again, it must be opened again before recording can work.
    OpenCamera();
    Click(TPreviewTag::Record);
    EXPECT_TRUE(Cap.Recording());
}

TEST_F(PreviewCommands, ResolutionPopupListsMjpegModesAndMarksTheModeInUseWhenTurned)
{
    // The mark follows the camera mode, not the turned picture's size.
    Click(TPreviewTag::Rotate); // 90°: the picture is 1200 x 1600, the mode still 1600 x 1200
    ASSERT_TRUE(WaitForPicture());
    Click(TPreviewTag::Resolution);
    ASSERT_EQ(View.PopupsShown, 1);
    std::vector<std::pair<QString, bool>> lines;
    for (const TResolutionItem &item : View.PopupItems)
        lines.emplace_back(item.Text, item.Current);
    EXPECT_EQ(
        lines,
        (std::vector<std::pair<QString, bool>>{
            {"1600x1200", true}, {"1280x720", false}, {"800x600", false}, {"640x480", false}}));
}

TEST_F(PreviewCommands, ChosenResolutionIsAppliedShownAndKept)
{
    Click(TPreviewTag::Resolution);
    ASSERT_TRUE(View.ChooseResolution);
    // The popup's choice arrives as text with the format in brackets; the configuration stores it
    // as "1280x720 MJPG".
    View.ChooseResolution(QStringLiteral("1280x720 (MJPG)"));
    EXPECT_TRUE(View.Messages.isEmpty());
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(Cap.VideoWidth(), 1280);
    EXPECT_EQ(Cap.VideoHeight(), 720);
    EXPECT_EQ(View.ResolutionText, QStringLiteral("1280x720"));
    EXPECT_EQ(Commands->PreviewSize().Width, 1280);
    EXPECT_EQ(Config->VideoDevice.Format, QStringLiteral("1280x720 MJPG"));
    Click(TPreviewTag::Resolution);
    // Reopening the popup marks the new mode, the second line.
    EXPECT_TRUE(View.PopupItems[1].Current);
}

TEST_F(PreviewCommands, RefusedResolutionKeepsThePreviousMode)
{
    Click(TPreviewTag::Resolution);
    View.ChooseResolution(QStringLiteral("800x600 (MJPG)"));
    // The camera refuses 800x600: the message is shown, and the size, text and configuration keep
    // the 1600 x 1200 mode.
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_NotSupportRes});
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(Cap.VideoWidth(), 1600);
    EXPECT_EQ(View.ResolutionText, QStringLiteral("1600x1200"));
    EXPECT_EQ(Commands->PreviewSize().Width, 1600);
    EXPECT_EQ(Config->VideoDevice.Format, QStringLiteral("1600x1200 MJPG"));
}

TEST_F(PreviewCommands, ModeThatFailsBeforeItsFirstFrameIsNotKept)
{
    // The camera takes the mode, then its stream fails at once.
    ASSERT_TRUE(TSimulatedCameras::SetDropAfterFrames(PreviewCam, 0));
    Click(TPreviewTag::Resolution);
    View.ChooseResolution(QStringLiteral("1280x720 (MJPG)"));
    ASSERT_TRUE(WaitUntil([&] { return !View.Messages.isEmpty(); }));
    // A mode whose stream fails before its first frame is reported like a refused one and is not
    // stored.
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_NotSupportRes});
    EXPECT_EQ(View.ResolutionText, QStringLiteral("1600x1200"));
    EXPECT_EQ(Commands->PreviewSize().Width, 1600);
    EXPECT_EQ(Config->VideoDevice.Format, QStringLiteral("1600x1200 MJPG"));
    // No waiting notice may be left on screen after the failure.
    EXPECT_FALSE(View.Waiting);
    // The camera recovers: the previous mode runs again when the camera is opened.
    ASSERT_TRUE(TSimulatedCameras::SetDropAfterFrames(PreviewCam, -1));
    // RestorePreview restarts the kept 1600 x 1200 mode.
    EXPECT_TRUE(Commands->RestorePreview());
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(Cap.VideoWidth(), 1600);
    // Recovering adds no further message.
    EXPECT_EQ(View.Messages.size(), 1);
}

TEST_F(PreviewCommands, OpeningTheCameraTakesTheFirstMjpegModeThatRunsWhenTheConfiguredOneDoesNot)
{
    struct Case
    {
        const char *Configured;
        const char *Why;
    };
    const Case cases[] = {{"800x600 MJPG", "listed, but the camera refuses to start in it"},
                          {"1024x768 MJPG", "not offered at all"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        Config->VideoDevice.Format = QLatin1String(c.Configured);
        // A turned rotation is configured so the test also checks it survives the fallback.
        Config->VideoRotate = int(vrt90);
        OpenCamera();
        EXPECT_EQ(Cap.CaptureMode().Width, 1600);
        EXPECT_EQ(Cap.CaptureMode().Height, 1200);
        EXPECT_EQ(Cap.VideoRotate(), vrt90);
        EXPECT_EQ(View.ResolutionText, QStringLiteral("1600x1200"));
        EXPECT_EQ(Commands->PreviewSize().Width, 1600);
        // The configuration is rewritten to the mode that ran, with no message to the user.
        EXPECT_EQ(Config->VideoDevice.Format, QStringLiteral("1600x1200 MJPG"));
        EXPECT_FALSE(View.Waiting);
        EXPECT_TRUE(View.Messages.isEmpty());
    }
}

TEST_F(PreviewCommands, OpeningWithoutACameraToBindStartsNothing)
{
    // With no camera to bind, OpenCamera tries once and starts nothing.
    View.CameraBound = false;
    const int binds = View.CameraBinds;
    EXPECT_FALSE(Commands->OpenCamera());
    EXPECT_EQ(View.CameraBinds, binds + 1);
    EXPECT_FALSE(Cap.Previewing());
    EXPECT_TRUE(View.Waiting) << "the notice stays until the program ends";
    // Spin confirms that nothing starts the preview later.
    Spin(200);
    EXPECT_FALSE(Cap.Previewing());
}

TEST_F(PreviewCommands, LoadedPictureIsShownZoomedWithinLimitsAndLeftWithBack)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The mixed-case extension checks that matching ignores case.
    View.FileToOpen = Home.file(QStringLiteral("Page.PnG"));
    ASSERT_TRUE(picture.save(View.FileToOpen, "PNG"));
    Click(TPreviewTag::Load);
    // The filter handed to the file dialog starts with the Image list in capitals.
    EXPECT_TRUE(View.LastFilter.startsWith(QStringLiteral("Image|*.PNG;")));
    EXPECT_EQ(View.Image.size(), QSize(300, 200));
    EXPECT_EQ(View.Image.pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_EQ(Commands->PreviewType(), cptImage);
    EXPECT_EQ(View.Layout, cptImage);
    using enum TPreviewTag;
    for (const TPreviewTag button : {Back, ZoomIn, ZoomOut, FullScreen, Load})
        EXPECT_TRUE(View.IsEnabled(button)) << NameOf(button);
    for (const TPreviewTag button :
         {Capture, Record, Wide, InvertColor, GrayScale, Rotate, Resolution})
        EXPECT_FALSE(View.IsEnabled(button)) << NameOf(button);

    // The live zoom and its text are kept, to show that image zoom never touches them.
    const QString liveZoomText = View.ZoomText;
    const float liveZoom = Cap.Zoom();
    Click(TPreviewTag::ZoomIn);
    // One ZoomIn takes the image scale from 1.0 to 1.2.
    EXPECT_DOUBLE_EQ(View.Scale, 1.2);
    // Ten clicks are more than enough to reach the lower limit of 0.2, and sixty the upper limit
    // of 10.
    for (int i = 0; i < 10; ++i)
        Click(TPreviewTag::ZoomOut);
    EXPECT_DOUBLE_EQ(View.Scale, 0.2);
    for (int i = 0; i < 60; ++i)
        Click(TPreviewTag::ZoomIn);
    EXPECT_DOUBLE_EQ(View.Scale, 10.0);
    EXPECT_EQ(View.ZoomText, liveZoomText); // the live picture's zoom only
    EXPECT_FLOAT_EQ(Cap.Zoom(), liveZoom);

    // Back returns to the live layout; Back is disabled there and Capture enabled again.
    Click(TPreviewTag::Back);
    EXPECT_EQ(Commands->PreviewType(), cptPreview);
    EXPECT_EQ(View.Layout, cptPreview);
    EXPECT_FALSE(View.IsEnabled(TPreviewTag::Back));
    EXPECT_TRUE(View.IsEnabled(TPreviewTag::Capture));
    EXPECT_TRUE(WaitForPicture());
}

TEST_F(PreviewCommands, BrokenOrUnknownFilesLeaveTheLivePicture)
{
    View.FileToOpen = Home.file(QStringLiteral("broken.jpg"));
    // Text with a .jpg name fails to decode and gives m_LoadError; the live picture stays.
    writeFile(View.FileToOpen, "this is not a picture");
    Click(TPreviewTag::Load);
    EXPECT_EQ(View.Messages, QStringList{Language->Msg.m_LoadError});
    EXPECT_EQ(Commands->PreviewType(), cptPreview);
    EXPECT_TRUE(View.Image.isNull());
    EXPECT_TRUE(Cap.Previewing());

    // Only a whole extension of the list counts, and a vanished file is ignored.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // "JP" and "P" are only starts of listed extensions and gone.png does not exist; none of them
    // loads or adds a message.
    for (const char *name : {"page.JP", "page.P", "gone.png"}) {
        View.FileToOpen = Home.file(QString::fromLatin1(name));
        if (QLatin1String(name) != QLatin1String("gone.png")) {
            ASSERT_TRUE(picture.save(View.FileToOpen, "PNG"));
        }
        Click(TPreviewTag::Load);
    }
    EXPECT_EQ(View.Messages.size(), 1);
    EXPECT_EQ(Commands->PreviewType(), cptPreview);
    EXPECT_TRUE(View.Image.isNull());
}

TEST_F(PreviewCommands, VideoFileIsHandedToTheDesktopPlayer)
{
    TUrlCatcher catcher;
    // QDesktopServices sends file URLs to the catcher's Open slot instead of a real player; the
    // handler is removed right after the click so it does not reach later tests.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    View.FileToOpen = Home.file(QStringLiteral("Lesson 1.MP4"));
    writeFile(View.FileToOpen, "a recording");
    Click(TPreviewTag::Load);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The recording is handed over exactly once as a local file URL, and the live picture keeps
    // running.
    EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl::fromLocalFile(View.FileToOpen)});
    EXPECT_EQ(Commands->PreviewType(), cptPreview);
    EXPECT_TRUE(View.Messages.isEmpty());
    EXPECT_TRUE(Cap.Previewing());
}

TEST_F(PreviewCommands, LiveZoomAndSplitView)
{
    // The picture starts fitted to the control's height (360 / 1200).
    EXPECT_FLOAT_EQ(Cap.Zoom(), 0.3f);
    EXPECT_EQ(View.ZoomText, QStringLiteral("30%"));
    Click(TPreviewTag::ZoomIn);
    // Each ZoomIn adds 0.1 to the live zoom, and the text shows it as a percentage.
    EXPECT_FLOAT_EQ(Cap.Zoom(), 0.4f);
    EXPECT_EQ(View.ZoomText, QStringLiteral("40%"));
    Click(TPreviewTag::ZoomIn);
    Click(TPreviewTag::ZoomOut);
    // One ZoomIn followed by one ZoomOut brings the zoom back to 40%.
    EXPECT_EQ(View.ZoomText, QStringLiteral("40%"));

    Commands->SetPreviewType(cptSplit);
    EXPECT_EQ(View.Layout, cptSplit);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_TRUE(View.IsEnabled(TPreviewTag::Back));
    EXPECT_TRUE(View.IsEnabled(TPreviewTag::Record));
    // In split view Back and Record stay enabled while Capture and Wide are disabled.
    EXPECT_FALSE(View.IsEnabled(TPreviewTag::Capture));
    EXPECT_FALSE(View.IsEnabled(TPreviewTag::Wide));
    const float before = Cap.Zoom();
    Click(TPreviewTag::ZoomIn);
    EXPECT_FLOAT_EQ(Cap.Zoom(), before + 0.1f);
    // Zoom in split view acts on the live picture only; the image scale stays 1.0.
    EXPECT_DOUBLE_EQ(View.Scale, 1.0);
}

TEST_F(PreviewCommands, AutofocusDrivesTheCameraFocus)
{
    // A manual focus of 100 is set first, so autofocus has to move it.
    Cap.SetMFFocus(100);
    ASSERT_EQ(Cap.MFFocus(), 100);
    Click(TPreviewTag::AutoFocus);
    int low = -1, high = -1, focus = -1;
    Cap.GetFocusRange(low, high, focus);
    // The expected focus is 250 clamped into the range the camera reports, so the check holds
    // whatever that range is.
    EXPECT_EQ(focus, std::clamp(250, low, high));
    EXPECT_TRUE(Cap.Previewing());
}

TEST_F(PreviewCommands, FullScreenWideSettingsAndCamera)
{
    Click(TPreviewTag::FullScreen);
    EXPECT_TRUE(View.FullScreenOn);
    EXPECT_TRUE(View.IsPressed(TPreviewTag::FullScreen));
    Click(TPreviewTag::FullScreen);
    EXPECT_FALSE(View.FullScreenOn);
    EXPECT_FALSE(View.IsPressed(TPreviewTag::FullScreen));

    Click(TPreviewTag::Wide);
    // Wide mode is toggled in the component, and the button's image switches between two names
    // with each click.
    EXPECT_TRUE(Cap.WideMOde());
    EXPECT_EQ(View.Images[TPreviewTag::Wide], QStringLiteral("RES_PREVIEW_MENU_4_3_"));
    Click(TPreviewTag::Wide);
    EXPECT_FALSE(Cap.WideMOde());
    EXPECT_EQ(View.Images[TPreviewTag::Wide], QStringLiteral("RES_PREVIEW_MENU_16_9_"));

    Click(TPreviewTag::Setting);
    EXPECT_EQ(View.SettingDialogs, 1);

    // With one camera, the choice is counted but nothing is posted to open it.
    Click(TPreviewTag::Camera); // one camera: nothing to choose
    EXPECT_EQ(View.CameraChoices, 1);
    EXPECT_EQ(View.OpenCameraPosts, 0);
    // Once a camera is reported as chosen, Camera posts one request to open it.
    View.CameraChosen = true;
    Click(TPreviewTag::Camera);
    EXPECT_EQ(View.OpenCameraPosts, 1);
}

} // namespace
