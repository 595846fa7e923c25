// The main window driven offscreen on a simulated camera in a temporary home,
// on a 1920 × 1080 screen: the menu bar's layout against the menu table at
// the largest and the smallest size, the tabs, the dispatch by tag, the
// window's own maximised state, full screen and the sliding menu.
#include "MainWindowFixture.h"
#include "app/MenuTable.h"
#include "scene/CalloutPopup.h"
#include "scene/GlyphButton.h"
#include "scene/ImageButton.h"
#include "scene/TabButton.h"
#include "scene/TextItem.h"
#include "support/CustomResource.h"
#include "support/Language.h"

#include <QScreen>

namespace {

using namespace MenuGeometry;

// Maps AWidget's origin up the parent chain and keeps its own size, so placements compare against
// the window corner however deeply the widget is nested.
QRectF InWindow(const QWidget *AWidget, const QWidget *AWindow)
{
    return QRectF(QRect(AWidget->mapTo(AWindow, QPoint(0, 0)), AWidget->size()));
}

// Returns on the first pixel with nonzero alpha; an image left fully transparent, as an unskinned
// button's would be, gives false.
bool HasOpaquePixel(const QImage &AImage)
{
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qAlpha(AImage.pixel(x, y)) > 0)
                return true;
    return false;
}

// Clicks through the window's native handle, so whichever widget lies on top at that point takes
// the click. AAt is in the control's coordinates; a negative x means the control's centre.
void ClickInWindow(QWidget *AWindow, QWidget *AControl, QPoint AAt = {-1, -1})
{
    const QPoint local = AAt.x() < 0 ? AControl->rect().center() : AAt;
    QTest::mouseClick(AWindow->windowHandle(), Qt::LeftButton, {}, AControl->mapTo(AWindow, local));
}

// Run at the full screen size and at the minimum size.
class MenuLayout : public MainWindowTest, public ::testing::WithParamInterface<QSize>
{};

TEST_P(MenuLayout, ControlsSitWhereTheMenuTablePutsThem)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    // Leaves the maximised state the window opens in, so setGeometry can apply the requested size.
    Form->SetCustomWindowState(cwsNormal);
    const QSize size = GetParam();
    Form->setGeometry(QRect(QPoint(0, 0), size));
    QCoreApplication::processEvents();
    ASSERT_EQ(Form->size(), size);
    const int w = size.width(), h = size.height();
    QWidget *window = Form.get();

    // Every table entry must have a button found by its name, with tags that match both ways.
    for (const TMenuButtonEntry &entry : MenuButtons()) {
        SCOPED_TRACE(entry.Name);
        TImageButton *button = Form->MenuButton(QLatin1String(entry.Name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Tag(), entry.Tag());
        // The typed tag names this button, and the button's integer tag maps back to it.
        EXPECT_EQ(Form->MenuButton(entry.Command), button);
        // The integer tag is decoded with the table of the button's own menu.
        if (entry.Menu() == TMenuKind::Preview)
            EXPECT_EQ(TMenuButtonId(*PreviewTagOf(button->Tag())), entry.Command);
        else
            EXPECT_EQ(TMenuButtonId(*DrawingTagOf(button->Tag())), entry.Command);
        EXPECT_FALSE(button->accessibleName().isEmpty());
        EXPECT_TRUE(HasOpaquePixel(button->NormalImage())) << "not skinned";
        EXPECT_TRUE(HasOpaquePixel(button->HotImage()));
        EXPECT_TRUE(HasOpaquePixel(button->PressedImage()));
        const QRectF r = InWindow(button, window);
        EXPECT_EQ(r.size(), QSizeF(Button, Button));
        switch (entry.Place) {
        case TMenuPlace::Hidden:
            EXPECT_FALSE(button->isVisibleTo(button->parentWidget()));
            break;
        case TMenuPlace::Row:
            // Row buttons are 65 apart from a first centre of 47.5, so slot 3 is centred at 242.5
            // whatever the window width.
            EXPECT_DOUBLE_EQ(r.center().x(), 47.5 + 65 * entry.Slot);
            EXPECT_EQ(r.top(), 46);
            break;
        case TMenuPlace::Zoom:
            // Zoom buttons hang from the right edge, 55 apart: at 1920 wide, slot 0 is centred at
            // 1817.5 and slot 1 at 1872.5.
            EXPECT_DOUBLE_EQ(r.center().x(), entry.Slot == 0 ? w - 102.5 : w - 47.5);
            EXPECT_EQ(r.top(), 46);
            break;
        }
    }

    // The menu bar and the panel keep a 5-pixel margin; the panel starts at 112, just under the
    // 107-high bar at y 5, and ends 5 pixels above the bottom.
    EXPECT_EQ(InWindow(Form->vgSceneMenu, window), QRectF(5, 5, w - 10, 107));
    EXPECT_EQ(InWindow(Form->imgIcon, window), QRectF(10, 10, 21, 21));
    EXPECT_EQ(InWindow(Form->tabPreview, window), QRectF(37, 16, 80, 20));
    EXPECT_EQ(InWindow(Form->tabDrawing, window), QRectF(111, 16, 80, 20));
    // The system buttons are 31 wide each and stack leftwards from the right edge: at 1920, close
    // starts at 1884, max at 1853 and min at 1822.
    EXPECT_EQ(InWindow(Form->btnSystemClose, window), QRectF(w - 36, 7, 31, 27));
    EXPECT_EQ(InWindow(Form->btnSystemMax, window), QRectF(w - 67, 7, 31, 27));
    EXPECT_EQ(InWindow(Form->btnSystemMin, window), QRectF(w - 98, 7, 31, 27));
    EXPECT_EQ(InWindow(Form->pnlPreview, window), QRectF(5, 112, w - 10, h - 117));

    // The status texts never cover a button, also in the narrowest window.
    for (QWidget *status :
         {static_cast<QWidget *>(Form->txtRecordTime), Form->LayoutResInfo, Form->LayoutZoomInfo})
        for (const TMenuButtonEntry &entry : MenuButtons()) {
            // Only visible preview buttons are compared, since the status texts sit in the preview
            // menu.
            if (entry.Menu() != TMenuKind::Preview || entry.Place == TMenuPlace::Hidden)
                continue;
            EXPECT_FALSE(
                InWindow(status, window).intersects(InWindow(Form->MenuButton(entry.Name), window)))
                << entry.Name << " under " << qPrintable(status->objectName());
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayout,
                         ::testing::Values(QSize(1920, 1080), QSize(MinWidth, MinHeight)),
                         [](const auto &info) {
                             return "W" + std::to_string(info.param.width()) + "xH" +
                                    std::to_string(info.param.height());
                         });

TEST_F(MainWindowTest, EveryControlHasItsDesignNameAndAnAccessibleName)
{
    Start();
    ASSERT_TRUE(Form->Created());
    // Each control is looked up by object name, so a renamed control fails here.
    for (const char *name :
         {"vgSceneMenu",       "LayoutMenu",        "imgIcon",           "Layout29",
          "tabPreview",        "tabDrawing",        "LayoutSystem",      "btnSystemMin",
          "btnSystemMax",      "btnSystemClose",    "LayoutSubMenu",     "rectSubMenu",
          "layoutMenuPreview", "LayoutMenuDrawing", "LayoutZoom",        "LayoutResInfo",
          "LayoutZoomInfo",    "txtRecordTime",     "txtResolution",     "txtZoom",
          "pnlPreview",        "pnlVideo",          "Splitter",          "pnlImage",
          "imgViewer",         "pnlPreviewLoading", "txtPreviewLoading", "pnlDrawing",
          "pnlCanvas",         "pnlDrawingLoading", "txtDrawingLoading", "PopupResolution",
          "PopupPenOption",    "PopupEraserTool",   "PopupBoardTool",    "PopupShapeTool"}) {
        auto *control = Form->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name;
    }
    // The names come from the language tables, not from fixed text.
    EXPECT_EQ(Form->tabPreview->accessibleName(), Language->MainMenu.Preview);
    EXPECT_EQ(Form->MenuButton(QStringLiteral("btnPreview_Capture"))->accessibleName(),
              Language->PreviewMenu.Capture);
}

TEST_F(MainWindowTest, TabsSwitchMenuAndWorkAreaWithTheActiveTabInFront)
{
    StartLive();
    QWidget *window = Form.get();
    const QPoint overlap(77, 10); // in tabPreview: its last 6 columns lie under tabDrawing
    auto fill = [](const char *name) {
        QImage image(80, 20, QImage::Format_ARGB32_Premultiplied);
        SkinResource->LoadFromResource(&image, QLatin1String(name));
        return image;
    };
    // The window starts in the preview menu with its tab on top over the shared columns.
    ASSERT_EQ(Form->MenuType(), cmtPreview);
    EXPECT_EQ(Form->Layout29->childAt(Form->tabPreview->geometry().topLeft() + overlap),
              Form->tabPreview);

    // x 60 lies outside the columns that tabDrawing shares with tabPreview.
    ClickInWindow(window, Form->tabDrawing, QPoint(60, 10));
    EXPECT_EQ(Form->MenuType(), cmtDrawing);
    EXPECT_TRUE(Form->LayoutMenuDrawing->isVisible());
    EXPECT_FALSE(Form->layoutMenuPreview->isVisible());
    // The system group hides in the drawing menu, while the close button stays visible.
    EXPECT_FALSE(Form->LayoutSystem->isVisible());
    EXPECT_TRUE(Form->btnSystemClose->isVisible());
    EXPECT_TRUE(Form->pnlDrawing->isVisible());
    // Switching raises the active tab, so the shared columns now belong to tabDrawing.
    EXPECT_EQ(Form->Layout29->childAt(Form->tabPreview->geometry().topLeft() + overlap),
              Form->tabDrawing);
    // Each tab's fill must equal the skin image for its on or off state, loaded at the tab's 80×20
    // size.
    EXPECT_EQ(Form->tabDrawing->Fill(), fill("RES_MENU_DRAWING_ON"));
    EXPECT_EQ(Form->tabPreview->Fill(), fill("RES_MENU_PREVIEW_OFF"));
    // The live picture goes on under the drawing area.
    EXPECT_TRUE(Form->VideoCap()->Previewing());

    ClickInWindow(window, Form->tabPreview, QPoint(20, 10));
    EXPECT_EQ(Form->MenuType(), cmtPreview);
    EXPECT_TRUE(Form->layoutMenuPreview->isVisible());
    EXPECT_TRUE(Form->LayoutSystem->isVisible());
    EXPECT_FALSE(Form->pnlDrawing->isVisible());
    EXPECT_EQ(Form->Layout29->childAt(Form->tabPreview->geometry().topLeft() + overlap),
              Form->tabPreview);
    EXPECT_EQ(Form->tabPreview->Fill(), fill("RES_MENU_PREVIEW_ON"));
}

TEST_F(MainWindowTest, ClicksReachTheCommandHandlerByTagAndDisabledButtonsTakeNone)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    std::vector<TMenuButtonId> preview, drawing;
    // The handlers record the typed tag of each click that reaches dispatch.
    Form->OnPreviewCommand = [&](TPreviewTag ATag) {
        preview.push_back(ATag);
    };
    Form->OnDrawingCommand = [&](TDrawingTag ATag) {
        drawing.push_back(ATag);
    };
    QWidget *window = Form.get();

    // In the live picture, Back is disabled: half opacity, no hit-testing.
    TImageButton *back = Form->MenuButton(QStringLiteral("btnPreview_Back"));
    EXPECT_EQ(back->Opacity(), 0.5);
    EXPECT_FALSE(back->HitTest());
    // Every visible button of the current menu is clicked; only those that hit-test are expected
    // at the handler, in table order.
    for (const TMenuKind menu : {TMenuKind::Preview, TMenuKind::Drawing}) {
        Form->TabClick(menu == TMenuKind::Preview ? TTabTag::Preview : TTabTag::Drawing);
        std::vector<TMenuButtonId> expected;
        for (const TMenuButtonEntry &entry : MenuButtons()) {
            TImageButton *button = Form->MenuButton(QLatin1String(entry.Name));
            if (entry.Menu() != menu || !button->isVisible())
                continue;
            ClickInWindow(window, button);
            if (button->HitTest())
                expected.push_back(entry.Command);
        }
        EXPECT_EQ(menu == TMenuKind::Preview ? preview : drawing, expected);
    }
    // Converted so that it compares with the recorded ids.
    const TMenuButtonId backTag = TPreviewTag::Back;
    EXPECT_EQ(std::count(preview.begin(), preview.end(), backTag), 0);

    // Enabled again, it is opaque and takes the click.
    Form->TabClick(TTabTag::Preview);
    Form->SetButtonEnabled(TPreviewTag::Back, true);
    EXPECT_EQ(back->Opacity(), 1.0);
    ClickInWindow(window, back);
    EXPECT_EQ(preview.back(), backTag);

    // A button whose integer tag is in no table (no button carries 11 or 8)
    // reaches no command.
    const std::size_t clicks = preview.size() + drawing.size();
    // Load's integer tag is swapped for one no table knows, the button is clicked, and the tag is
    // restored before the next menu.
    for (const auto &[menu, tag] :
         {std::pair{TTabTag::Preview, 11}, std::pair{TTabTag::Drawing, 8}}) {
        Form->TabClick(menu);
        TImageButton *button =
            Form->MenuButton(menu == TTabTag::Preview ? TMenuButtonId(TPreviewTag::Load)
                                                      : TMenuButtonId(TDrawingTag::Load));
        const int own = button->Tag();
        button->SetTag(tag);
        ClickInWindow(window, button);
        button->SetTag(own);
    }
    // No click made with a swapped tag was dispatched.
    EXPECT_EQ(preview.size() + drawing.size(), clicks);
}

TEST_F(MainWindowTest, MaximiseTwiceReturnsToTheBoundsBefore)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    const QRect area = Form->screen()->availableGeometry();
    // The expected rectangles below rely on this 1920×1080 work area.
    ASSERT_EQ(area.size(), QSize(1920, 1080));
    // The window opens over the work area; the first restore gives its own
    // size centred on the screen.
    EXPECT_EQ(Form->CustomWindowState(), cwsMax);
    EXPECT_EQ(Form->geometry(), area);
    ClickInWindow(Form.get(), Form->btnSystemMax);
    EXPECT_EQ(Form->CustomWindowState(), cwsNormal);
    // The first restore applies the design size, placed about the screen centre at 960,540.
    EXPECT_EQ(Form->geometry(), QRect(960 - 619, 540 - 346, DesignWidth, DesignHeight));

    const QRect before(100, 50, 1100, 700);
    Form->setGeometry(before);
    // Two rounds show the saved bounds survive repeated maximise and restore, not only the first.
    for (int round = 0; round < 2; ++round) {
        ClickInWindow(Form.get(), Form->btnSystemMax);
        EXPECT_EQ(Form->CustomWindowState(), cwsMax);
        EXPECT_EQ(Form->geometry(), area);
        ClickInWindow(Form.get(), Form->btnSystemMax);
        EXPECT_EQ(Form->CustomWindowState(), cwsNormal);
        EXPECT_EQ(Form->geometry(), before);
    }
}

TEST_F(MainWindowTest, TheWindowDoesNotShrinkBelowItsMinimum)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    Form->SetCustomWindowState(cwsNormal);
    // Both sides are below the minimum, so the window clamps to MinWidth by MinHeight.
    Form->resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->size(), QSize(MinWidth, MinHeight));
}

TEST_F(MainWindowTest, FullScreenFloatsTheMenuFromTheLeftEdgeAndRestoresTheExactBounds)
{
    StartLive();
    Form->SetCustomWindowState(cwsNormal);
    const QRect before(130, 70, 1200, 760);
    Form->setGeometry(before);
    QCoreApplication::processEvents();

    Form->SetFullScreen(true);
    // Full screen covers the whole screen, not only the work area, and the menu runs edge to edge
    // over the preview.
    EXPECT_EQ(Form->geometry(), Form->screen()->geometry());
    EXPECT_EQ(Form->vgSceneMenu->x(), 0);
    EXPECT_EQ(Form->vgSceneMenu->width(), Form->width());
    EXPECT_FALSE(Form->LayoutSystem->isVisible());
    EXPECT_EQ(Form->pnlPreview->geometry(), Form->rect());
    // The full-screen button now shows the skin image for leaving full screen.
    QImage off(55, 55, QImage::Format_ARGB32_Premultiplied);
    SkinResource->LoadFromResource(&off, QStringLiteral("RES_PREVIEW_MENU_FULLSCREENOFF_N"));
    EXPECT_EQ(Form->MenuButton(QStringLiteral("btnPreview_FullScreen"))->NormalImage(), off);

    Form->SetFullScreen(false);
    // Leaving full screen restores the exact earlier bounds and the menu's 5-pixel margins.
    EXPECT_EQ(Form->geometry(), before);
    EXPECT_EQ(Form->vgSceneMenu->geometry(), QRect(5, 5, before.width() - 10, 107));
    EXPECT_TRUE(Form->LayoutSystem->isVisible());
    EXPECT_FALSE(Form->MenuSliding());
}

// The menu's top after each tick until the slide ends.
std::vector<int> Slide(TMainForm &AForm)
{
    std::vector<int> tops;
    // Ticks are driven by hand and capped at 20, so a slide that never ends cannot hang the test.
    while (AForm.MenuSliding() && tops.size() < 20) {
        AForm.TimerMenuTimer();
        tops.push_back(AForm.vgSceneMenu->y());
    }
    return tops;
}

TEST_F(MainWindowTest, TheFullScreenMenuSlidesInSixTicksAndReverses)
{
    StartLive();
    Form->SetFullScreen(true);
    ASSERT_TRUE(Form->MenuSliding());
    // The menu moves up 20 pixels a tick, and the sixth tick clamps at the bar's full 107.
    EXPECT_EQ(Slide(*Form), (std::vector<int>{-20, -40, -60, -80, -100, -107}));
    Form->SlideMenu(false);
    // Coming back from -107, the menu moves down 20 pixels a tick, and the last tick clamps at 0.
    EXPECT_EQ(Slide(*Form), (std::vector<int>{-87, -67, -47, -27, -7, 0}));

    // A slide under way changes direction at once.
    Form->SlideMenu(true);
    // Two ticks up reach -40; after the reversal the menu steps back down from there, to -20 and
    // then 0.
    Form->TimerMenuTimer();
    Form->TimerMenuTimer();
    Form->SlideMenu(false);
    EXPECT_EQ(Slide(*Form), (std::vector<int>{-20, 0}));

    // Left alone, the timer finishes the slide.
    Form->SlideMenu(true);
    // No manual ticks here: the form's own timer must finish the slide within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->MenuSliding(); }, 5000));
    EXPECT_EQ(Form->vgSceneMenu->y(), -MenuBarHeight);
}

} // namespace

namespace {

TEST_F(MainWindowTest, PressingTheTitleBarWhileMaximisedRestoresTheWindowUnderTheMouse)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    ASSERT_EQ(Form->CustomWindowState(), cwsMax);
    // In the drawing menu the title bar does nothing.
    Form->TabClick(TTabTag::Drawing);
    const QPoint free(900, 15); // on LayoutMenu, clear of the tabs and buttons
    ASSERT_EQ(Form->childAt(free), Form->LayoutMenu);
    QTest::mousePress(Form->windowHandle(), Qt::LeftButton, {}, free);
    QTest::mouseRelease(Form->windowHandle(), Qt::LeftButton, {}, free);
    // A press and release on free title-bar space in the drawing menu leaves the window maximised.
    EXPECT_EQ(Form->CustomWindowState(), cwsMax);

    Form->TabClick(TTabTag::Preview);
    QTest::mousePress(Form->windowHandle(), Qt::LeftButton, {}, free);
    QTest::mouseRelease(Form->windowHandle(), Qt::LeftButton, {}, free);
    EXPECT_EQ(Form->CustomWindowState(), cwsNormal);
    // The restored window is centred on the mouse x of 900 at the top of the screen, at the design
    // size.
    EXPECT_EQ(Form->geometry(), QRect(900 - DesignWidth / 2, 0, DesignWidth, DesignHeight));
}

struct TEdgeCase
{
    const char *Name;
    QPoint At; // negative: from the right or bottom edge
    Qt::CursorShape Cursor;
};

// Lets gtest print a case by its name.
void PrintTo(const TEdgeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class WindowEdges : public MainWindowTest, public ::testing::WithParamInterface<TEdgeCase>
{};

TEST_P(WindowEdges, ShowTheirResizeCursorOnlyInThePreviewMenuOutsideFullScreen)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    Form->SetCustomWindowState(cwsNormal);
    const QPoint raw = GetParam().At;
    // Negative coordinates count from the far edge: BottomRight's (-2,-2) becomes (width-2,
    // height-2).
    const QPoint at(raw.x() < 0 ? Form->width() + raw.x() : raw.x(),
                    raw.y() < 0 ? Form->height() + raw.y() : raw.y());
    QTest::mouseMove(Form->windowHandle(), at);
    EXPECT_EQ(Form->cursor().shape(), GetParam().Cursor);

    Form->TabClick(TTabTag::Drawing);
    // The cursor is reset first, so a resize cursor left over from the preview move would fail
    // this check.
    Form->setCursor(Qt::ArrowCursor);
    QTest::mouseMove(Form->windowHandle(), at + QPoint(0, 0));
    EXPECT_EQ(Form->cursor().shape(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Edges, WindowEdges,
                         ::testing::Values(TEdgeCase{"BottomLeft", {2, -2}, Qt::SizeBDiagCursor},
                                           TEdgeCase{"BottomRight", {-2, -2}, Qt::SizeFDiagCursor},
                                           TEdgeCase{"Right", {-2, 300}, Qt::SizeHorCursor},
                                           TEdgeCase{"Left", {2, 300}, Qt::SizeHorCursor},
                                           TEdgeCase{"Bottom", {500, -2}, Qt::SizeVerCursor},
                                           TEdgeCase{"TopIsNoEdge", {500, 2}, Qt::ArrowCursor}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, InFullScreenTheCursorAtTheTopBringsTheMenuAndBelowItSendsItAway)
{
    StartLive();
    // The cursor starts low, so the menu slides away once full screen begins.
    QCursor::setPos(960, 700);
    Form->SetFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->vgSceneMenu->y() == -MenuBarHeight; }, 5000));
    QCursor::setPos(960, 0);
    // Some platforms ignore setPos, and then the hover checks cannot run.
    if (QCursor::pos() != QPoint(960, 0))
        GTEST_SKIP() << "this platform does not move the cursor";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->vgSceneMenu->y() == 0; }, 5000));
    QCursor::setPos(960, 60); // over the menu: it stays
    // The menu must still be in place after 300 ms with the cursor over it.
    QTest::qWait(300);
    EXPECT_EQ(Form->vgSceneMenu->y(), 0);
    QCursor::setPos(960, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->vgSceneMenu->y() == -MenuBarHeight; }, 5000));
}

TEST_F(MainWindowTest, TheProgramIconOpensTheInformationForm)
{
    Start();
    ASSERT_TRUE(Form->Created());
    Form->show();
    QString shown;
    // The icon opens the form modally, so this check is queued first. It runs inside the dialog's
    // event loop, notes the dialog's object name and closes it with Escape so the click returns.
    QTimer::singleShot(100, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    ClickInWindow(Form.get(), Form->imgIcon);
    // shown stays empty if no modal dialog was up when the timer fired.
    EXPECT_EQ(shown, QStringLiteral("InfoForm"));
}

} // namespace
