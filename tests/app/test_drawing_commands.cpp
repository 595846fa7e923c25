// The drawing commands on the real canvas library: what each tag does to the
// drawing, the files and the window, with real mouse events on the canvas.
#include "DrawingTestSupport.h"
#include "app/FileNames.h"
#include "scene/ImageButton.h"
#include "scene/OptionFrame.h"
#include "support/CustomResource.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// The colour that swatch 2 and "#FFDB214C" select. Exact comparisons mask it with 0xFFFFFF so that
// only the RGB channels count, and JPEG reads go through Near.
constexpr QRgb Red = 0xFFDB214C;

// Files of this process may grow no larger than ABytes while it lives; a
// write beyond fails (EFBIG) instead of raising SIGXFSZ.
class TFileSizeLimit
{
public:
    // Lowers only the soft limit and keeps the hard one, so the limit can be raised again. SIGXFSZ
    // is ignored first, so an oversized write returns an error to the writer instead of ending the
    // test process.
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        // The earlier handler is kept so that the destructor can put it back.
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = ABytes;
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a constructor. A
        // failure is recorded and the object is still built.
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Restores the saved limit and then the handler, so later writes in the same process are
    // unbounded again once the scope that made the limit ends.
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }

private:
    // The limits as they were before construction, value-initialised in case getrlimit leaves them
    // untouched.
    rlimit FSaved{};
    void (*FHandler)(int) = nullptr;
};

using DrawingCommands = DrawingFixture;

// The drawing, enabled and pressed states, button images, messages, pen tool and popups are all
// captured after a stroke. Clicks on unknown tags must then leave every one of them exactly as it
// was.
TEST_F(DrawingCommands, TagsWithoutCommandDoNothing)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Drag({50, 75}, {350, 75});
    const QImage before = Snapshot();
    // Copies of the view's state, taken so that they can be compared with the state after the
    // clicks.
    const auto enabled = View.Enabled;
    const auto pressed = View.Pressed;
    const auto images = View.Images;
    // A button's integer tag outside the table reaches no command.
    for (int tag : {0, 8, 15, 99, -1})
        Click(TDrawingTag(tag));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(View.Enabled, enabled);
    EXPECT_EQ(View.Pressed, pressed);
    EXPECT_EQ(View.Images, images);
    EXPECT_TRUE(View.Messages.isEmpty());
    EXPECT_EQ(Canvas->StoredPenTool(), KARVO_TOOL_PEN);
    auto &popups = Commands->Popups();
    EXPECT_FALSE(popups.PenOption.isVisible() || popups.EraserTool.isVisible() ||
                 popups.ShapeTool.isVisible() || popups.BoardTool.isVisible());
}

// The host is 800 × 600. A picture that fits is centred at its own size: 400 × 300 sits at (200,
// 150). A larger dimension is clipped to the host: 900 × 300 becomes 800 wide and is centred
// vertically at y = 150. Move is enabled only for the two pictures that are larger than the host.
TEST_F(DrawingCommands, PictureIsSizedCentredAndMoveFollowsItsSize)
{
    // Each case pairs a picture size with the surface geometry and the Move state that the test
    // expects.
    struct Case
    {
        QSize Picture;
        QRect Viewport; // the canvas's surface in its 800 × 600 host
        bool Move;
    };
    const Case cases[] = {{{400, 300}, {200, 150, 400, 300}, false},
                          {{800, 600}, {0, 0, 800, 600}, false},
                          {{1600, 1200}, {0, 0, 800, 600}, true},
                          {{900, 300}, {0, 150, 800, 300}, true}};
    for (const Case &c : cases) {
        Commands->SetCanvasPicture(Quadrants(c.Picture.width(), c.Picture.height()));
        EXPECT_EQ(Canvas->Width(), c.Picture.width());
        EXPECT_EQ(Canvas->Height(), c.Picture.height());
        // The picture width is streamed after the assertion, so a failure shows which case failed.
        EXPECT_EQ(Surface()->geometry(), c.Viewport) << c.Picture.width();
        EXPECT_EQ(View.IsEnabled(TDrawingTag::Move), c.Move) << c.Picture.width();
        EXPECT_FALSE(View.IsPressed(TDrawingTag::Rotate));
        // The background must be black. Alpha is masked off, so the check compares only the RGB
        // channels.
        EXPECT_EQ(Canvas->BackgroundColor() & 0xFFFFFF, 0u);
    }
}

// A stroke across y = 75 from x = 50 to 350 runs through both top quadrants. The saved JPEG must
// show it at x = 100 and x = 300, with the quadrant colours around it.
TEST_F(DrawingCommands, RedStrokeIsSavedWhereItWasDrawnAndUndoTakesItBack)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Drag({50, 75}, {350, 75});
    Click(TDrawingTag::Save);
    QStringList files = FilesIn(Config->PathImage);
    ASSERT_EQ(files.size(), 1);
    const QString saved = Config->PathImage + u'/' + files.first();
    ASSERT_EQ(View.Messages.size(), 1);
    // The message is the quoted full path followed by a fixed suffix.
    EXPECT_EQ(View.Messages.first(), u'"' + saved + QStringLiteral("\" 저장 되었습니다."));
    QImage jpeg(saved);
    ASSERT_EQ(jpeg.size(), QSize(400, 300));
    // JPEG is lossy, so pixels are compared with a tolerance rather than exactly.
    EXPECT_TRUE(Near(jpeg.pixel(100, 75), Red));
    EXPECT_TRUE(Near(jpeg.pixel(300, 75), Red));
    EXPECT_TRUE(Near(jpeg.pixel(100, 40), QuadrantColours[0]));
    EXPECT_TRUE(Near(jpeg.pixel(300, 110), QuadrantColours[1]));
    EXPECT_TRUE(Near(jpeg.pixel(100, 250), QuadrantColours[2]));

    // After the undo, a second save writes a second file without the stroke. The test reads the
    // last listed file as the newer one.
    Click(TDrawingTag::Undo);
    Click(TDrawingTag::Save);
    files = FilesIn(Config->PathImage);
    ASSERT_EQ(files.size(), 2);
    jpeg = QImage(Config->PathImage + u'/' + files.last());
    EXPECT_TRUE(Near(jpeg.pixel(100, 75), QuadrantColours[0]));
    EXPECT_TRUE(Near(jpeg.pixel(300, 75), QuadrantColours[1]));

    Click(TDrawingTag::Redo);
    // The redo is checked on the exact canvas snapshot, not on a JPEG, so an exact RGB match is
    // required.
    EXPECT_EQ(Snapshot().pixel(200, 75) & 0xFFFFFF, Red & 0xFFFFFF);
}

// A save that fails must show the save error, must keep the stroke on the canvas, and must keep
// the stroke in the undo history.
TEST_F(DrawingCommands, FailedSaveSaysSoAndKeepsTheDrawing)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Drag({50, 75}, {350, 75});
    // The image folder cannot be made: its parent is a plain file.
    writeFile(Home.file(QStringLiteral("blocker")), "not a folder");
    // The save has to create this folder inside a path whose parent is a file, so creating it
    // fails.
    Config->PathImage = Home.file(QStringLiteral("blocker/Image"));
    Click(TDrawingTag::Save);
    ASSERT_EQ(View.Messages.size(), 1);
    EXPECT_EQ(View.Messages.first(), Language->Msg.m_SaveError);
    EXPECT_EQ(Snapshot().pixel(200, 75) & 0xFFFFFF, Red & 0xFFFFFF);
    Click(TDrawingTag::Undo);
    // The undo reverts the stroke to the top-left quadrant colour, which shows that the failed
    // save did not clear the history.
    EXPECT_EQ(Snapshot().pixel(100, 75), QuadrantColours[0]) << "the stroke is still undoable";
}

// Each click turns the picture a quarter clockwise. A pixel at (x, y) in the 400 × 300 picture
// goes to (299 - y, x) in the 300 × 400 result. The stroke's middle (40, 20) becomes (279, 40),
// then (359, 279) after a half turn, (20, 359) after three quarters, and (40, 20) again after a
// full turn.
TEST_F(DrawingCommands, RotatingFourTimesTurnsTheDrawingAndComesBack)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Drag({20, 20}, {60, 20});
    struct Step
    {
        int Angle;
        bool Move;
        QSize Size;
        QPoint Stroke; // where the stroke's middle is now
        QRgb TopLeft;  // the picture's corner colour
    };
    // The corner colours follow from the same mapping. After a quarter turn the bottom-left
    // quadrant (2) is at the top left, after a half turn the bottom-right (3), and after three
    // quarters the top-right (1).
    const Step steps[] = {{90, true, {300, 400}, {279, 40}, QuadrantColours[2]},
                          {180, false, {400, 300}, {359, 279}, QuadrantColours[3]},
                          {270, true, {300, 400}, {20, 359}, QuadrantColours[1]},
                          {0, false, {400, 300}, {40, 20}, QuadrantColours[0]}};
    for (const Step &s : steps) {
        Click(TDrawingTag::Rotate);
        EXPECT_EQ(Commands->RotationAngle(), s.Angle);
        // Rotate is shown as pressed while the angle is not zero.
        EXPECT_EQ(View.IsPressed(TDrawingTag::Rotate), s.Angle != 0);
        EXPECT_EQ(View.IsEnabled(TDrawingTag::Move), s.Move) << s.Angle;
        // Neither a waiting state nor a hidden canvas may remain after a turn.
        EXPECT_FALSE(View.Waiting);
        EXPECT_TRUE(Canvas->Visible());
        QImage now = Snapshot();
        ASSERT_EQ(now.size(), s.Size) << s.Angle;
        EXPECT_TRUE(Near(now.pixel(s.Stroke), Red)) << s.Angle;
        EXPECT_TRUE(Near(now.pixel(5, 5), s.TopLeft)) << s.Angle;
        // The turn is part of the picture: nothing to undo.
        Click(TDrawingTag::Undo);
        EXPECT_EQ(Snapshot(), now) << s.Angle;
    }
    // The snapshot written by the fourth click was taken before that turn, so it is the 300 × 400
    // picture at 270°.
    EXPECT_EQ(QImage(GetRotateTempFileName()).size(), QSize(300, 400));
    EXPECT_TRUE(View.Messages.isEmpty());
}

// The stale 50 × 50 file must not be taken for the new snapshot when writing fails. The angle, the
// pressed state and the picture must stay at 90°, and the save error must be shown once.
TEST_F(DrawingCommands, RotateStopsWhenItsSnapshotCannotBeWritten)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Drag({20, 20}, {60, 20});
    Click(TDrawingTag::Rotate);
    ASSERT_EQ(Commands->RotationAngle(), 90);
    const QImage before = Snapshot();
    // A picture of an earlier rotation is still there, and the new snapshot
    // cannot be written: files may grow no larger than a few kilobytes.
    ASSERT_TRUE(Quadrants(50, 50).save(GetRotateTempFileName(), "BMP"));
    {
        // 4096 bytes is too small for the snapshot of a 300 × 400 picture, so that write fails.
        // The limit ends with this block, before the next click.
        TFileSizeLimit limit(4096);
        Click(TDrawingTag::Rotate);
    }
    EXPECT_EQ(Commands->RotationAngle(), 90);
    EXPECT_TRUE(View.IsPressed(TDrawingTag::Rotate));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(View.Waiting);
    ASSERT_EQ(View.Messages.size(), 1);
    EXPECT_EQ(View.Messages.first(), Language->Msg.m_SaveError);
    // Once files can be written again, the drawing turns on.
    Click(TDrawingTag::Rotate);
    // With writing possible again, the next click turns the picture from 90° to 180°, and it is
    // back to 400 × 300.
    EXPECT_EQ(Commands->RotationAngle(), 180);
    EXPECT_EQ(Snapshot().size(), QSize(400, 300));
}

// Defaults: a white pen, width frame 1 (5 px), and swatch 0 checked. The button image name is
// built from the pen family and the colour. Choosing swatch 2 and the marker changes the name
// accordingly.
TEST_F(DrawingCommands, PenColourAndTypeChooseTheButtonImagesAndChecks)
{
    auto &popup = Commands->Popups().PenOption;
    EXPECT_EQ(View.Images[TDrawingTag::PenOption], QStringLiteral("RES_DRAWING_MENU_PEN_White_"));
    EXPECT_TRUE(popup.PenFrame()->Outlined());
    EXPECT_FALSE(popup.MarkerFrame()->Outlined());
    EXPECT_TRUE(popup.WidthFrame(1)->Outlined());
    EXPECT_TRUE(popup.Swatch(0)->Checked());
    EXPECT_EQ(Commands->PenWidth(), 5);
    // The canvas takes the thickness as a float that equals the integer pen width.
    EXPECT_FLOAT_EQ(Canvas->PenThickness(), 5.0f);
    EXPECT_EQ(Canvas->PenColor() & 0xFFFFFF, 0xFFFFFFu);

    Click(TDrawingTag::PenOption);
    ASSERT_TRUE(popup.isVisible());
    QTest::mouseClick(popup.Swatch(2), Qt::LeftButton);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(popup.Swatch(k)->Checked(), k == 2) << k;
    // The canvas reports the colour with red and blue swapped relative to QRgb. #FFDB214C reads
    // back as 0x4C21DB in its low 24 bits.
    EXPECT_EQ(Canvas->PenColor() & 0xFFFFFF, 0x4C21DBu);
    EXPECT_EQ(Commands->GetPenColorText(), QStringLiteral("#FFDB214C"));
    EXPECT_EQ(View.Images[TDrawingTag::PenOption], QStringLiteral("RES_DRAWING_MENU_PEN_Red_"));

    QTest::mouseClick(popup.MarkerFrame(), Qt::LeftButton);
    EXPECT_EQ(Commands->PenType(), cptMarker);
    EXPECT_EQ(Canvas->StoredPenTool(), KARVO_TOOL_MARKER);
    EXPECT_FALSE(popup.PenFrame()->Outlined());
    EXPECT_TRUE(popup.MarkerFrame()->Outlined());
    EXPECT_EQ(View.Images[TDrawingTag::PenOption], QStringLiteral("RES_DRAWING_MENU_MARKER_Red_"));

    // The move tool keeps the images and the outlines.
    Click(TDrawingTag::Move);
    EXPECT_EQ(Canvas->StoredPenTool(), KARVO_TOOL_MOVE);
    EXPECT_TRUE(popup.MarkerFrame()->Outlined());
    EXPECT_EQ(View.Images[TDrawingTag::PenOption], QStringLiteral("RES_DRAWING_MENU_MARKER_Red_"));
}

// The five frames map in order to the widths 3, 5, 8, 10 and 15. The frame clicked is the only one
// outlined.
TEST_F(DrawingCommands, WidthFramesSetTheThickness)
{
    auto &popup = Commands->Popups().PenOption;
    Click(TDrawingTag::PenOption);
    const int widths[] = {3, 5, 8, 10, 15};
    for (int k = 0; k < 5; ++k) {
        QTest::mouseClick(popup.WidthFrame(k), Qt::LeftButton);
        EXPECT_EQ(Commands->PenWidth(), widths[k]);
        EXPECT_FLOAT_EQ(Canvas->PenThickness(), float(widths[k]));
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(popup.WidthFrame(j)->Outlined(), j == k);
    }
    // A thickness of no frame outlines none.
    Commands->SelectPenWidth(4);
    for (int j = 0; j < 5; ++j)
        EXPECT_FALSE(popup.WidthFrame(j)->Outlined());
    EXPECT_FLOAT_EQ(Canvas->PenThickness(), 4.0f);
}

// For each pen family, Move replaces the pen type. Opening the pen options then restores the
// family that was chosen before, and its canvas tool.
TEST_F(DrawingCommands, PenOptionsAfterTheMoveToolDrawAgain)
{
    struct Case
    {
        TCustomPenType Family;
        uint8_t Tool;
    };
    // Case is copied by value from the initializer list, which is enough for two small fields.
    for (const Case c : {Case{cptPen, KARVO_TOOL_PEN}, Case{cptMarker, KARVO_TOOL_MARKER}}) {
        Commands->SelectPenType(c.Family);
        Click(TDrawingTag::Move);
        ASSERT_EQ(Commands->PenType(), cptMove);
        Click(TDrawingTag::PenOption);
        EXPECT_EQ(Commands->PenType(), c.Family);
        EXPECT_EQ(Canvas->StoredPenTool(), c.Tool);
        EXPECT_TRUE(Commands->Popups().PenOption.isVisible());
        Commands->Popups().PenOption.close();
    }
    // A shape or the eraser gives way to the pen type as well.
    Click(TDrawingTag::ShapeTool);
    QTest::mouseClick(Commands->Popups().ShapeTool.Button(1), Qt::LeftButton);
    ASSERT_EQ(Canvas->StoredPenTool(), KARVO_TOOL_RECTANGLE);
    Click(TDrawingTag::PenOption);
    EXPECT_EQ(Canvas->StoredPenTool(), KARVO_TOOL_MARKER);
}

// Each tool popup opens with its top edge at the bottom of its button and is centred on the button
// horizontally. Choosing a button closes the popup and sets the canvas tool.
TEST_F(DrawingCommands, EraserAndShapePopupsChooseTools)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    auto &popups = Commands->Popups();
    struct Case
    {
        TDrawingTag Tag;
        TToolPopup *Popup;
        int Button;
        uint8_t Tool;
    };
    const Case cases[] = {{TDrawingTag::EraserTool, &popups.EraserTool, 0, KARVO_TOOL_ERASER},
                          {TDrawingTag::ShapeTool, &popups.ShapeTool, 0, KARVO_TOOL_LINE},
                          {TDrawingTag::ShapeTool, &popups.ShapeTool, 1, KARVO_TOOL_RECTANGLE},
                          {TDrawingTag::ShapeTool, &popups.ShapeTool, 2, KARVO_TOOL_ELLIPSE}};
    for (const Case &c : cases) {
        Click(c.Tag);
        ASSERT_TRUE(c.Popup->isVisible());
        // Below its button, centred on it.
        const QWidget *button = DrawingView.Buttons.at(c.Tag);
        // Centring is checked on the popup's midpoint in global coordinates, with the popup width
        // halved.
        EXPECT_EQ(c.Popup->x() + c.Popup->width() / 2,
                  button->mapToGlobal(QPoint(button->width() / 2, 0)).x());
        EXPECT_EQ(c.Popup->y(), button->mapToGlobal(QPoint(0, button->height())).y());
        QTest::mouseClick(c.Popup->Button(c.Button), Qt::LeftButton);
        EXPECT_FALSE(c.Popup->isVisible());
        EXPECT_EQ(Canvas->StoredPenTool(), c.Tool);
    }

    // The eraser's "all" takes every annotation away, undoably.
    Commands->SelectPenType(cptPen);
    Drag({50, 75}, {350, 75});
    Drag({50, 225}, {350, 225});
    Click(TDrawingTag::EraserTool);
    // Eraser button 1 removes all strokes at once. The snapshot must equal the bare picture
    // exactly.
    QTest::mouseClick(popups.EraserTool.Button(1), Qt::LeftButton);
    EXPECT_EQ(Snapshot(), Quadrants(400, 300));
    Click(TDrawingTag::Undo);
    // One undo brings back the strokes that were erased, including the second one at y = 225.
    EXPECT_EQ(Snapshot().pixel(200, 225) & 0xFFFFFF, 0xFFFFFFu);
}

// A horizontal flip brings the top-right quadrant (1) to the corner. A vertical flip after it
// brings the bottom-right (3). Inverting then complements each RGB channel of that colour.
TEST_F(DrawingCommands, FlipsAndInvertTurnTheDrawing)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Click(TDrawingTag::FlipHorz);
    EXPECT_EQ(Snapshot().pixel(5, 5), QuadrantColours[1]);
    Click(TDrawingTag::FlipVert);
    EXPECT_EQ(Snapshot().pixel(5, 5), QuadrantColours[3]);
    Click(TDrawingTag::InvertColor);
    EXPECT_EQ(Snapshot().pixel(5, 5) & 0xFFFFFF, ~QuadrantColours[3] & 0xFFFFFF);
}

// The right-click reaches the canvas as a real event and opens the board popup asynchronously,
// hence the wait. The popup's midpoint is placed at the click, with its top edge at the click.
TEST_F(DrawingCommands, BoardPopupOpensOnARightClickAndGivesAnEmptyBoard)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Drag({50, 75}, {350, 75});
    auto &board = Commands->Popups().BoardTool;
    const QPoint at(120, 90);
    QTest::mouseClick(Surface(), Qt::RightButton, {}, at);
    // Waits up to 2000 ms for the popup to be shown.
    ASSERT_TRUE(WaitUntil([&] { return board.isVisible(); }, 2000));
    EXPECT_EQ(board.x() + board.width() / 2, Surface()->mapToGlobal(at).x());
    EXPECT_EQ(board.y(), Surface()->mapToGlobal(at).y());
    // The white stroke from the drag is still there after the right-click.
    EXPECT_EQ(Snapshot().pixel(200, 75) & 0xFFFFFF, 0xFFFFFFu) << "a right-click draws nothing";

    // Board buttons 2, 1 and 0 give the colours 0xFF225550, white and black. Each board fills the
    // whole picture, corners included, and keeps its 400 × 300 size.
    struct Case
    {
        int Button;
        QRgb Colour;
    };
    for (const Case c : {Case{2, 0xFF225550}, Case{1, 0xFFFFFFFF}, Case{0, 0xFF000000}}) {
        // The popup is reopened directly for each case, because choosing a board closes it.
        Commands->ShowBoardPopup(Surface()->mapToGlobal(at));
        QTest::mouseClick(board.Button(c.Button), Qt::LeftButton);
        EXPECT_FALSE(board.isVisible());
        const QImage now = Snapshot();
        EXPECT_EQ(now.size(), QSize(400, 300));
        for (const QPoint p : {QPoint(5, 5), QPoint(200, 75), QPoint(395, 295)})
            EXPECT_EQ(now.pixel(p), c.Colour) << c.Button;
    }
    // A board is drawn on like a picture.
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Drag({50, 150}, {350, 150});
    EXPECT_EQ(Snapshot().pixel(200, 150) & 0xFFFFFF, Red & 0xFFFFFF);
}

// The loaded picture is scaled to fit the 800 × 600 host with its aspect ratio kept: 1600 × 1000
// halves to 800 × 500. A smaller picture keeps its size. A file that cannot be read shows the load
// error and leaves the drawing unchanged.
TEST_F(DrawingCommands, LoadFitsThePictureAndRefusesWhatItCannotRead)
{
    const QString big = Home.file(QStringLiteral("big.png"));
    ASSERT_TRUE(Quadrants(1600, 1000).save(big));
    View.FileToOpen = big;
    Click(TDrawingTag::Load);
    EXPECT_EQ(View.LastFilter, QStringLiteral("Images|*.PNG;*.JPG;*.JPEG;*.BMP;*.GIF"));
    EXPECT_EQ(Canvas->Width(), 800);
    EXPECT_EQ(Canvas->Height(), 500);
    EXPECT_FALSE(View.IsEnabled(TDrawingTag::Move));
    // Scaling blurs the colours a little, so the check allows a tolerance of 4 per channel.
    EXPECT_TRUE(Near(Snapshot().pixel(600, 400), QuadrantColours[3], 4));

    const QString small = Home.file(QStringLiteral("small.jpg"));
    ASSERT_TRUE(Quadrants(200, 100).save(small));
    View.FileToOpen = small;
    Click(TDrawingTag::Load);
    EXPECT_EQ(Canvas->Width(), 200) << "a smaller picture keeps its size";

    const QImage before = Snapshot();
    const QString junk = Home.file(QStringLiteral("junk.png"));
    writeFile(junk, "not a picture");
    View.FileToOpen = junk;
    Click(TDrawingTag::Load);
    ASSERT_EQ(View.Messages.size(), 1);
    EXPECT_EQ(View.Messages.first(), Language->Msg.m_LoadError);
    EXPECT_EQ(Snapshot(), before);

    // A missing file and an empty choice add no message and leave the drawing unchanged. The
    // message count stays at 1, the one from the unreadable file.
    View.FileToOpen = Home.file(QStringLiteral("gone.png"));
    Click(TDrawingTag::Load);
    View.FileToOpen.clear();
    Click(TDrawingTag::Load);
    EXPECT_EQ(View.Messages.size(), 1);
    EXPECT_EQ(Snapshot(), before);
}

// Entering captures the view's picture and maximises the window once. The picture is written over
// any earlier capture file and becomes the canvas. Back restores that picture exactly and resets
// the rotation to 0, whatever was drawn or turned since.
TEST_F(DrawingCommands, EntryDrawsOnThePreviewPictureAndKeepsItForBack)
{
    // A picture kept by an earlier entry is replaced.
    ASSERT_TRUE(Quadrants(300, 200).save(GetCaptureTempFileName(), "BMP"));
    DrawingView.Picture = Quadrants(640, 360).mirrored(true, false);
    Commands->CaptureForDrawing();
    EXPECT_EQ(DrawingView.PicturesTaken, 1);
    EXPECT_EQ(DrawingView.Maximized, 1);
    const QImage kept(GetCaptureTempFileName());
    // The capture file is read back in its own format, so it is converted before the exact
    // comparison.
    EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), DrawingView.Picture);
    const QImage entered = Snapshot();
    EXPECT_EQ(entered, DrawingView.Picture);

    Drag({100, 100}, {300, 100});
    ASSERT_NE(Snapshot(), entered);
    Click(TDrawingTag::Rotate);
    Click(TDrawingTag::Back);
    EXPECT_EQ(Snapshot(), entered);
    EXPECT_EQ(Commands->RotationAngle(), 0);

    // In full screen the window state is left alone.
    View.FullScreenOn = true;
    Commands->CaptureForDrawing();
    EXPECT_EQ(DrawingView.Maximized, 1);
}

// An empty capture is ignored. The canvas, the earlier capture file and the window state all stay
// as they were.
TEST_F(DrawingCommands, EntryWithoutAPictureLeavesTheCanvasAndTheKeptPicture)
{
    Commands->SetCanvasPicture(Quadrants(400, 300));
    ASSERT_TRUE(Quadrants(300, 200).save(GetCaptureTempFileName(), "BMP"));
    const QImage before = Snapshot();
    DrawingView.Picture = QImage();
    Commands->CaptureForDrawing();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(QImage(GetCaptureTempFileName()).size(), QSize(300, 200));
    EXPECT_EQ(DrawingView.Maximized, 0);
}

// Without a capture file, Back changes neither the drawing nor the messages.
TEST_F(DrawingCommands, BackWithoutAKeptPictureDoesNothing)
{
    QFile::remove(GetCaptureTempFileName());
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Drag({50, 75}, {350, 75});
    const QImage before = Snapshot();
    Click(TDrawingTag::Back);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(View.Messages.isEmpty());
}

// The files of the image folder that are not in ABefore.
QStringList NewFiles(const QStringList &ABefore)
{
    QStringList files = QDir(Config->PathImage).entryList(QDir::Files, QDir::Name);
    for (const QString &name : ABefore)
        files.removeAll(name);
    for (QString &name : files)
        name.prepend(Config->PathImage + u'/');
    return files;
}

// Each of entry, Back and Load replaces the page. If the page has been drawn on, it is first kept
// as a JPEG in the image folder without any message. When the page is unchanged, it is replaced
// without keeping anything.
TEST_F(DrawingCommands, AnUnsavedPageIsKeptSilentlyBeforeEntryBackOrLoadReplacesIt)
{
    const QString other = Home.file(QStringLiteral("other.png"));
    ASSERT_TRUE(Quadrants(300, 200).save(other));
    ASSERT_TRUE(Quadrants(400, 300).save(GetCaptureTempFileName(), "BMP"));
    DrawingView.Picture = Quadrants(400, 300);
    // Each replacement is named, so SCOPED_TRACE can label a failure.
    const std::pair<const char *, std::function<void()>> replacements[] = {
        {"entry",
         [&] {
             Commands->CaptureForDrawing();
         }},
        {"back",
         [&] {
             Click(TDrawingTag::Back);
         }},
        {"load",
         [&] {
             View.FileToOpen = other;
             Click(TDrawingTag::Load);
         }},
    };
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    for (const auto &[name, replace] : replacements) {
        SCOPED_TRACE(name);
        // Each round starts from a fresh page, so every replacement is tested from the same state.
        Commands->SetCanvasPicture(Quadrants(400, 300));
        const QStringList before = FilesIn(Config->PathImage);
        Drag({50, 75}, {350, 75});
        replace();
        const QStringList kept = NewFiles(before);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept.first().endsWith(QStringLiteral(".jpg")));
        const QImage jpeg(kept.first());
        ASSERT_EQ(jpeg.size(), QSize(400, 300));
        // The kept JPEG has the stroke's middle, (200, 75), in red, and the top-left quadrant
        // colour away from the stroke.
        EXPECT_TRUE(Near(jpeg.pixel(200, 75), Red));
        EXPECT_TRUE(Near(jpeg.pixel(100, 40), QuadrantColours[0]));
        EXPECT_TRUE(View.Messages.isEmpty());
        // The new page's history is its own.
        Click(TDrawingTag::Undo);
        // The undo cannot bring the stroke back, because the replacement started a new history.
        EXPECT_FALSE(Near(Snapshot().pixel(200, 75), Red));
        // Nothing has changed on the new page: replacing it keeps nothing.
        replace();
        // The count stays at 1, so replacing the unchanged new page kept nothing.
        EXPECT_EQ(NewFiles(before).size(), 1);
    }
}

// A page counts as unsaved only if it differs from what it was when it came or when it was last
// saved. Undoing back to that state clears it, and a rotation after a save does not set it.
TEST_F(DrawingCommands, OnlyChangesSinceThePageCameOrWasLastSavedAreKept)
{
    ASSERT_TRUE(Quadrants(400, 300).save(GetCaptureTempFileName(), "BMP"));
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Commands->SetCanvasPicture(Quadrants(400, 300));
    EXPECT_FALSE(Commands->PageUnsaved());
    Click(TDrawingTag::Back);
    Drag({50, 75}, {350, 75});
    EXPECT_TRUE(Commands->PageUnsaved());
    Click(TDrawingTag::Undo);
    EXPECT_FALSE(Commands->PageUnsaved()) << "undone back to the page as it came";
    Click(TDrawingTag::Back);
    // Both Backs found the page unchanged, so the folder is still empty.
    EXPECT_TRUE(FilesIn(Config->PathImage).isEmpty());

    // Saved, then turned: the file holds that work already.
    Drag({50, 75}, {350, 75});
    Click(TDrawingTag::Save);
    Click(TDrawingTag::Rotate);
    // The rotation after the save leaves the page saved.
    EXPECT_FALSE(Commands->PageUnsaved());
    Click(TDrawingTag::Back);
    const QStringList saved = FilesIn(Config->PathImage);
    EXPECT_EQ(saved.size(), 1);

    // Drawn, then turned: the turned page is kept.
    Drag({50, 75}, {350, 75});
    Click(TDrawingTag::Rotate);
    EXPECT_TRUE(Commands->PageUnsaved());
    Click(TDrawingTag::Back);
    const QStringList kept = NewFiles(saved);
    ASSERT_EQ(kept.size(), 1);
    const QImage jpeg(kept.first());
    // The quarter turn of 400 × 300 makes the kept file 300 × 400.
    ASSERT_EQ(jpeg.size(), QSize(300, 400));
    // The stroke along y = 75 stands upright at x = 299 - 75 after a quarter turn.
    EXPECT_TRUE(Near(jpeg.pixel(224, 200), Red));
    // (100, 100) in the turned page comes from (100, 199) in the original, which is in the
    // bottom-left quadrant.
    EXPECT_TRUE(Near(jpeg.pixel(100, 100), QuadrantColours[2])); // from the bottom left
    ASSERT_EQ(View.Messages.size(), 1) << "only the save's own message";
}

// While the image folder cannot be created, Back and entry each report the save error and leave
// the page, its drawing and the capture file untouched. The page stays unsaved, so the first
// replacement that succeeds keeps it.
TEST_F(DrawingCommands, APageThatCannotBeKeptStaysAndTheUserIsTold)
{
    ASSERT_TRUE(Quadrants(400, 300).save(GetCaptureTempFileName(), "BMP"));
    const QString images = Config->PathImage;
    Commands->SetCanvasPicture(Quadrants(400, 300));
    Commands->SelectPenColor(QStringLiteral("#FFDB214C"));
    Drag({50, 75}, {350, 75});
    writeFile(Home.file(QStringLiteral("blocker")), "not a folder");
    Config->PathImage = Home.file(QStringLiteral("blocker/Image"));
    DrawingView.Picture = Quadrants(640, 360);
    Click(TDrawingTag::Back);
    Commands->CaptureForDrawing();
    // Two errors, one from Back and one from entry, and no other message.
    EXPECT_EQ(View.Messages, QStringList({Language->Msg.m_SaveError, Language->Msg.m_SaveError}));
    EXPECT_EQ(Canvas->Width(), 400);
    EXPECT_EQ(Snapshot().pixel(200, 75) & 0xFFFFFF, Red & 0xFFFFFF);
    EXPECT_EQ(QImage(GetCaptureTempFileName()).size(), QSize(400, 300))
        << "back still returns to this page's picture";
    EXPECT_TRUE(Commands->PageUnsaved());

    // Once the folder can be written, the next replacement keeps it.
    Config->PathImage = images;
    Commands->CaptureForDrawing();
    // This entry succeeded, so the canvas now shows the 640-wide capture and the old page has been
    // kept.
    EXPECT_EQ(Canvas->Width(), 640);
    const QStringList kept = FilesIn(images);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(Near(QImage(images + u'/' + kept.first()).pixel(200, 75), Red));
}

} // namespace

namespace {

// The popups take every image from the skin beside the program.
TEST(DrawingPopupSkin, EveryImageComesFromTheSkin)
{
    // Skin images are read from the resource file. The popups' appearance after the skin loads
    // must differ from before, and the popups' parent must be the window they were created with.
    TCustomResource skin;
    ASSERT_TRUE(skin.Open());
    QWidget window;
    TDrawingPopups popups(&window);
    const QImage bare = popups.PenOption.grab().toImage();
    popups.LoadSkin(skin);
    EXPECT_NE(popups.PenOption.grab().toImage(), bare);
    EXPECT_EQ(popups.PenOption.parentWidget(), &window);
    EXPECT_EQ(popups.BoardTool.accessibleName(), QStringLiteral("PopupBoardTool"));
    // Every button of the eraser, shape and board popups has a 55 × 55 normal image that differs
    // from its pressed and hot images.
    for (TToolPopup *popup : {&popups.EraserTool, &popups.ShapeTool, &popups.BoardTool})
        for (int k = 0; k < popup->Count(); ++k) {
            const TImageButton *button = popup->Button(k);
            EXPECT_EQ(button->NormalImage().size(), QSize(55, 55))
                << button->objectName().toStdString();
            EXPECT_NE(button->NormalImage(), button->PressedImage());
            EXPECT_NE(button->NormalImage(), button->HotImage());
        }
    // Each board shows its own face.
    EXPECT_NE(popups.BoardTool.Button(0)->NormalImage(), popups.BoardTool.Button(2)->NormalImage());
}

} // namespace
