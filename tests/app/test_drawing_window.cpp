// The drawing menu end to end: the real window on a simulated camera in a
// temporary home, driven through its buttons and the canvas with real mouse
// events sent to the window; saved JPEGs and the canvas read back, also the
// ones an unsaved drawing leaves when it is replaced or the program ends.
#include "MainWindowFixture.h"
#include "app/DrawingCommands.h"
#include "app/FileNames.h"
#include "app/MessageDlg.h"
#include "app/TerminationSignals.h"
#include "canvas/TKARVOCanvas.h"
#include "scene/ImageButton.h"
#include "scene/ImageViewer.h"
#include "scene/OptionFrame.h"
#include "scene/TabButton.h"
#include "support/ComponentUSB.h"
#include "support/Config.h"
#include "support/CustomResource.h"
#include "support/Language.h"

#include <QDir>
#include <csignal>

namespace {

constexpr QRgb Red = 0xFFDB214C;

// Compares the RGB channels with a tolerance of 28 each and ignores alpha, so a JPEG's loss does
// not fail the comparisons.
bool Near(QRgb ALeft, QRgb ARight, int ATolerance = 28)
{
    return std::abs(qRed(ALeft) - qRed(ARight)) <= ATolerance &&
           std::abs(qGreen(ALeft) - qGreen(ARight)) <= ATolerance &&
           std::abs(qBlue(ALeft) - qBlue(ARight)) <= ATolerance;
}

class DrawingWindow : public MainWindowTest
{
protected:
    // Each test starts with the window already showing the live picture from the simulated camera.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartLive();
    }

    QWidget *Button(const char *AName) const { return Form->MenuButton(QLatin1String(AName)); }
    // A left click on a control, sent to its window at the control's middle.
    static void Click(QWidget *AControl, Qt::MouseButton AButton = Qt::LeftButton,
                      QPoint AAt = {-1, -1})
    {
        // The event is sent to the top-level window, so the window decides which control receives
        // it, as it would for a real click.
        QWidget *window = AControl->window();
        // An x below 0 means "no point given", and the control's centre is used instead.
        const QPoint at = AAt.x() < 0 ? AControl->rect().center() : AAt;
        QTest::mouseClick(window->windowHandle(), AButton, {}, AControl->mapTo(window, at));
    }
    // The tab is clicked at (60, 10). The entry must switch the menu type to drawing and show the
    // drawing panel.
    void EnterDrawing()
    {
        Click(Form->tabDrawing, Qt::LeftButton, QPoint(60, 10));
        ASSERT_EQ(Form->MenuType(), cmtDrawing);
        ASSERT_TRUE(Form->pnlDrawing->isVisible());
    }
    // The canvas's surface in the drawing area.
    QWidget *Surface() const { return Form->CanvasHost()->findChild<QWidget *>(); }
    // A drawing point in the window's coordinates (the drawing is centred).
    QPoint InWindow(QPoint ADrawing) const
    {
        const QWidget *surface = Surface();
        // The drawing is centred in the surface. If the surface is 800 wide and the drawing 640,
        // drawing x = 0 falls at surface x = 80.
        const QPoint origin((surface->width() - Form->Canvas()->Width()) / 2,
                            (surface->height() - Form->Canvas()->Height()) / 2);
        return surface->mapTo(Form.get(), ADrawing + origin);
    }
    // A left-button drag through the window, in drawing coordinates.
    void Drag(QPoint AFrom, QPoint ATo, int ASteps = 16)
    {
        QWindow *window = Form->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, InWindow(AFrom));
        // ASteps intermediate moves, each a whole-pixel step along the line. The last step, i =
        // ASteps, lands exactly on ATo.
        for (int i = 1; i <= ASteps; ++i)
            QTest::mouseMove(window, InWindow(AFrom + (ATo - AFrom) * i / ASteps));
        QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(ATo));
    }
    QImage Snapshot()
    {
        // The snapshot goes through a PNG file in the temporary home. It is converted to RGB32 so
        // that exact comparisons do not depend on the saved format.
        const QString name = Home.file(QStringLiteral("snapshot.png"));
        EXPECT_TRUE(Form->Canvas()->SaveToSnapshot(name));
        return QImage(name).convertToFormat(QImage::Format_RGB32);
    }
    // Clicks the save button, answers the message and returns it and the
    // newest file of the image folder.
    std::pair<QString, QString> Save()
    {
        const QStringList before = QDir(Config->PathImage).entryList(QDir::Files);
        TDialogAnswer answer(mrOk);
        Click(Button("btnDrawing_Save"));
        // Waits up to 5 s for exactly one message to be answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.Answered() == 1; }, 5000));
        QStringList after = QDir(Config->PathImage).entryList(QDir::Files, QDir::Name);
        for (const QString &name : before)
            after.removeAll(name);
        return {answer.Text(),
                after.isEmpty() ? QString() : Config->PathImage + u'/' + after.first()};
    }
    QImage Skin(const QString &AName)
    {
        // An empty image is returned if the name is not in the skin.
        QImage image;
        SkinResource->LoadFromResource(&image, AName);
        return image;
    }
    bool Pressed(const char *AName) const
    {
        // The named control is assumed to be a TImageButton.
        return static_cast<TImageButton *>(Button(AName))->IsPressed();
    }
    void EnterPreview()
    {
        Click(Form->tabPreview, Qt::LeftButton, QPoint(20, 10));
        ASSERT_EQ(Form->MenuType(), cmtPreview);
    }
    // A red stroke across the drawing at y = 150, from x = 200 to 600.
    void DrawRedStroke()
    {
        Click(Button("btnDrawing_PenOption"));
        TPenOptionPopup &popup = Form->DrawingCommands()->Popups().PenOption;
        Click(popup.Swatch(2));
        popup.close();
        Drag({200, 150}, {600, 150});
    }
    QStringList Images() const
    {
        QStringList files =
            QDir(Config->PathImage).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        for (QString &name : files)
            name.prepend(Config->PathImage + u'/');
        return files;
    }
    // The one JPEG of the image folder holds the red stroke on the picture.
    void ExpectKeptStroke()
    {
        // Exactly one JPEG must be in the folder. It must be the camera window's size, show red at
        // three points along y = 150, and show no red at (400, 300).
        const QStringList files = Images();
        ASSERT_EQ(files.size(), 1);
        const QImage jpeg(files.first());
        ASSERT_EQ(jpeg.size(), Form->VideoCap()->size());
        for (const int x : {220, 400, 580})
            EXPECT_TRUE(Near(jpeg.pixel(x, 150), Red)) << x;
        EXPECT_FALSE(Near(jpeg.pixel(400, 300), Red));
    }
};

// Saves the red stroke, then saves again after an undo, turns the drawing four times and goes
// Back. The message, the kept files and the drawing are checked at each step.
TEST_F(DrawingWindow, RedStrokeIsSavedUndoneTurnedAndTheEntryPictureComesBack)
{
    EnterDrawing();
    const QImage entered = Snapshot();
    ASSERT_EQ(entered.size(), Form->VideoCap()->size()) << "the component's whole window";
    // On entry, the canvas matches the capture file exactly.
    EXPECT_EQ(entered, QImage(GetCaptureTempFileName()).convertToFormat(QImage::Format_RGB32));

    // Red from the pen options.
    Click(Button("btnDrawing_PenOption"));
    TPenOptionPopup &popup = Form->DrawingCommands()->Popups().PenOption;
    ASSERT_TRUE(popup.isVisible());
    Click(popup.Swatch(2));
    popup.close();

    const QPoint from(200, 150), to(600, 150);
    Drag(from, to);
    const auto [message, saved] = Save();
    ASSERT_FALSE(saved.isEmpty());
    // The message is the quoted path followed by the localised saved text.
    EXPECT_EQ(message, u'"' + saved + QStringLiteral("\" ") + Language->Msg.m_Saved);
    QImage jpeg(saved);
    ASSERT_EQ(jpeg.size(), entered.size());
    for (const int x : {220, 400, 580})
        EXPECT_TRUE(Near(jpeg.pixel(x, 150), Red)) << x;
    // Points away from the stroke keep the colours of the picture as it was on entry.
    for (const QPoint p : {QPoint(400, 120), QPoint(100, 150), QPoint(700, 300)})
        EXPECT_TRUE(Near(jpeg.pixel(p), entered.pixel(p))) << p.x() << "," << p.y();

    Click(Button("btnDrawing_Undo"));
    jpeg = QImage(Save().second);
    for (const int x : {220, 400, 580})
        EXPECT_TRUE(Near(jpeg.pixel(x, 150), entered.pixel(x, 150))) << x;

    // The redo restores the stroke, which is then turned. After four quarter turns it is back at
    // (400, 150).
    Click(Button("btnDrawing_Redo"));
    const int move[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        Click(Button("btnDrawing_Rotate"));
        // (i + 1) % 4 * 90 gives 90, 180, 270 and 0.
        EXPECT_EQ(Form->DrawingCommands()->RotationAngle(), (i + 1) % 4 * 90);
        EXPECT_EQ(Pressed("btnDrawing_Rotate"), i < 3);
        EXPECT_EQ(Button("btnDrawing_Move")->isEnabled(), bool(move[i])) << i;
        const QImage turned = Snapshot();
        Click(Button("btnDrawing_Undo"));
        EXPECT_EQ(Snapshot(), turned) << "nothing to undo after a rotation";
    }
    EXPECT_EQ(Snapshot().size(), entered.size());
    EXPECT_TRUE(Near(Snapshot().pixel(400, 150), Red));

    Click(Button("btnDrawing_Back"));
    EXPECT_EQ(Snapshot(), entered);
}

// When the image view is showing, entry captures the viewer as it is drawn: the viewer's size,
// with the page in the centre and the black background at the corner.
TEST_F(DrawingWindow, EntryFromTheImageViewDrawsOnTheViewersPicture)
{
    // A page shown in the image view, as the load command shows it.
    QImage page(320, 240, QImage::Format_RGB32);
    page.fill(QColor(30, 160, 90));
    Form->ShowImage(page);
    Form->SetPreviewType(cptImage);
    ASSERT_FALSE(Form->pnlVideo->isVisible());
    EnterDrawing();
    const QImage entered = Snapshot();
    ASSERT_EQ(entered.size(), Form->imgViewer->size()) << "the viewer as it is drawn";
    EXPECT_EQ(entered.pixel(entered.width() / 2, entered.height() / 2), page.pixel(0, 0));
    EXPECT_EQ(entered.pixel(2, 2), qRgb(0, 0, 0)) << "the viewer's background around the page";
}

TEST_F(DrawingWindow, MarkerWithAColourShowsTheMarkerImages)
{
    EnterDrawing();
    // The button's images come from the skin names. The suffixes N, D and O match the normal,
    // pressed and hot images.
    auto *penOption = static_cast<TImageButton *>(Button("btnDrawing_PenOption"));
    EXPECT_EQ(penOption->NormalImage(), Skin(QStringLiteral("RES_DRAWING_MENU_PEN_White_N")));
    Click(penOption);
    TPenOptionPopup &popup = Form->DrawingCommands()->Popups().PenOption;
    ASSERT_TRUE(popup.isVisible());
    Click(popup.Swatch(2));
    EXPECT_EQ(penOption->NormalImage(), Skin(QStringLiteral("RES_DRAWING_MENU_PEN_Red_N")));
    Click(popup.MarkerFrame());
    EXPECT_TRUE(popup.MarkerFrame()->Outlined());
    EXPECT_EQ(penOption->NormalImage(), Skin(QStringLiteral("RES_DRAWING_MENU_MARKER_Red_N")));
    EXPECT_EQ(penOption->PressedImage(), Skin(QStringLiteral("RES_DRAWING_MENU_MARKER_Red_D")));
    EXPECT_EQ(penOption->HotImage(), Skin(QStringLiteral("RES_DRAWING_MENU_MARKER_Red_O")));
    popup.close();

    // The marker draws translucent red over the picture.
    const QImage before = Snapshot();
    Drag({200, 300}, {600, 300});
    const QRgb after = Snapshot().pixel(400, 300);
    // The marker changes the pixel and leaves more red than blue, so the red shows through over
    // the picture.
    EXPECT_NE(after, before.pixel(400, 300));
    EXPECT_GT(qRed(after), qBlue(after));
}

TEST_F(DrawingWindow, BoardPopupGivesAnEmptyBoardOfItsColour)
{
    EnterDrawing();
    Drag({200, 150}, {600, 150});
    // The right-click goes to the surface at (300, 200). The popup is waited for because it is
    // shown after the event has been handled.
    Click(Surface(), Qt::RightButton, QPoint(300, 200));
    TToolPopup &board = Form->DrawingCommands()->Popups().BoardTool;
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.isVisible(); }, 2000));
    Click(board.Button(2)); // green
    EXPECT_FALSE(board.isVisible());
    const QImage green = Snapshot();
    // The board replaces the picture, the drawn stroke included, with one colour over the whole
    // camera-sized page.
    ASSERT_EQ(green.size(), Form->VideoCap()->size());
    for (const QPoint p :
         {QPoint(0, 0), QPoint(400, 150), QPoint(green.width() - 1, green.height() - 1)})
        EXPECT_EQ(green.pixel(p), 0xFF225550u) << p.x() << "," << p.y();

    // Written on in white and saved.
    Click(Button("btnDrawing_PenOption"));
    Click(Form->DrawingCommands()->Popups().PenOption.Swatch(0));
    Form->DrawingCommands()->Popups().PenOption.close();
    Drag({100, 400}, {500, 400});
    // White writing on the board is kept in the saved JPEG, with the board colour beside it.
    const QImage jpeg(Save().second);
    EXPECT_TRUE(Near(jpeg.pixel(300, 400), 0xFFFFFFFF));
    EXPECT_TRUE(Near(jpeg.pixel(300, 200), 0xFF225550));
}

TEST_F(DrawingWindow, PreviewThenDrawingAgainKeepsTheStrokesInTheImageFolder)
{
    // An OK answer is installed, so any message would be answered and show up in the count, which
    // must stay at 0.
    TDialogAnswer ok(mrOk);
    EnterDrawing();
    DrawRedStroke();
    EnterPreview();
    EnterDrawing();
    ExpectKeptStroke();
    EXPECT_EQ(ok.Answered(), 0) << "kept without a message";

    // The new page is the live picture again, and undo cannot reach the old one.
    EXPECT_FALSE(Near(Snapshot().pixel(400, 150), Red));
    Click(Button("btnDrawing_Undo"));
    EXPECT_FALSE(Near(Snapshot().pixel(400, 150), Red));
    // An unchanged page is not kept again.
    EnterPreview();
    EnterDrawing();
    // The new page was unchanged, so the second round trip adds no file.
    EXPECT_EQ(Images().size(), 1);
}

// The ways the program ends with a drawing that was never saved.
enum class TEnd
{
    CameraLost,
    Sigterm,
    ExitQuestion,
};

class DrawingAtTheEnd : public DrawingWindow, public ::testing::WithParamInterface<TEnd>
{};

TEST_P(DrawingAtTheEnd, KeepsTheUnsavedStrokesInTheImageFolder)
{
    EnterDrawing();
    DrawRedStroke();
    EnterPreview();
    ASSERT_TRUE(Images().isEmpty());
    // SIGTERM is routed to closing the window without the exit question, so the signal case cannot
    // block on a dialog.
    TTerminationSignals termination;
    termination.OnTerminate = [this](int) {
        Form->CloseWithoutQuestion();
    };
    switch (GetParam()) {
    case TEnd::CameraLost: {
        // With no cameras left, the device change makes the program show the device message and
        // end. Terminated is waited on for up to 20 s.
        TSimulatedCameras::Clear();
        TDialogAnswer ok(mrOk);
        Form->ComponentUSB()->DeviceChanged(); // as the system reports an unplug
        ASSERT_TRUE(QTest::qWaitFor([&] { return Terminated == 1; }, 20000));
        EXPECT_EQ(ok.Text(), Language->Msg.m_DeviceNotFound);
        break;
    }
    case TEnd::Sigterm:
        ASSERT_TRUE(termination.Installed());
        // The handler runs asynchronously, so the test waits for the window to hide.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isVisible(); }, 20000));
        break;
    case TEnd::ExitQuestion: {
        TDialogAnswer yes(mrYes);
        // The exit question is answered yes, so the close goes through.
        Form->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->isVisible(); }, 20000));
        EXPECT_EQ(yes.Text(), Language->Msg.q_Exit);
        break;
    }
    }
    ExpectKeptStroke();
}

// Names each case after its enum value, so the test names read "CameraLost", "Sigterm" and
// "ExitQuestion".
INSTANTIATE_TEST_SUITE_P(Ways, DrawingAtTheEnd,
                         ::testing::Values(TEnd::CameraLost, TEnd::Sigterm, TEnd::ExitQuestion),
                         [](const auto &info) {
                             switch (info.param) {
                             case TEnd::CameraLost:
                                 return std::string("CameraLost");
                             case TEnd::Sigterm:
                                 return std::string("Sigterm");
                             case TEnd::ExitQuestion:
                                 return std::string("ExitQuestion");
                             }
                             // Reached only for a value outside the three enumerators.
                             return std::string();
                         });

} // namespace
