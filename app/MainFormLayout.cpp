// Placement of the main window's controls: the menu bar's docking, computed
// from the numbers of MenuTable.h, and the work areas below it.
#include "app/MainForm.h"
#include "app/VclPanel.h"
#include "capture/component/CustomVideoCap.h"
#include "scene/GlyphButton.h"
#include "scene/GradientPanel.h"
#include "scene/ImageButton.h"
#include "scene/ImageViewer.h"
#include "scene/NoticePanel.h"
#include "scene/PathIcon.h"
#include "scene/TabButton.h"
#include "scene/TextItem.h"

using namespace MenuGeometry;

void TMainForm::resizeEvent(QResizeEvent *e)
{
    // Controls are placed after the base resize has set the new size, and the video is then
    // centred in its newly sized panel.
    QWidget::resizeEvent(e);
    PlaceControls();
    if (FVideoCap)
        FVideoCap->Centre();
}

void TMainForm::PlaceControls()
{
    // This returns early until CreateControls has made the menu, since resize events can come
    // before it.
    if (!vgSceneMenu)
        return;
    const int w = width(), h = height();
    if (FFullScreen) {
        // The menu floats over the picture across the whole width; its top
        // is the slide's position.
        vgSceneMenu->setGeometry(0, vgSceneMenu->y(), w, MenuHeight);
    } else if (FMenuAlign == cmaBottom) {
        // With a padding of 5, a height of 600 and a MenuHeight of 100, for example, a
        // bottom-aligned menu starts at y = 495.
        vgSceneMenu->setGeometry(WindowPadding, h - WindowPadding - MenuHeight,
                                 w - 2 * WindowPadding, MenuHeight);
    } else {
        vgSceneMenu->setGeometry(WindowPadding, WindowPadding, w - 2 * WindowPadding, MenuHeight);
    }
    PlaceMenuBar();
    PlaceWorkAreas();
}

void TMainForm::PlaceMenuBar()
{
    const int menuWidth = vgSceneMenu->width();
    LayoutMenu->setGeometry(0, 0, menuWidth, MenuTop);
    imgIcon->setGeometry(5, 5, IconSize, IconSize);
    Layout29->setGeometry(5 + IconSize + 5, 11, 160, TabHeight);
    tabPreview->setGeometry(TabPreviewX, 0, TabWidth, TabHeight);
    tabDrawing->setGeometry(TabDrawingX, 0, TabWidth, TabHeight);
    // The close button sits at the far right. LayoutSystem lies just left of it, with maximise at
    // its right end and minimise before it.
    btnSystemClose->setGeometry(menuWidth - WindowButtonWidth, 2, WindowButtonWidth, WindowButtonHeight);
    LayoutSystem->setGeometry(menuWidth - WindowButtonWidth - SystemWidth, 0, SystemWidth, MenuTop);
    btnSystemMax->setGeometry(SystemWidth - WindowButtonWidth, 2, WindowButtonWidth,
                              WindowButtonHeight);
    btnSystemMin->setGeometry(SystemWidth - 2 * WindowButtonWidth, 2, WindowButtonWidth,
                              WindowButtonHeight);

    LayoutSubMenu->setGeometry(0, MenuTop, menuWidth, SubMenuHeight);
    rectSubMenu->setGeometry(SubMenuMargin, 0, menuWidth - 2 * SubMenuMargin, SubMenuHeight);
    const QRect menus(MenuInset, MenuInset, rectSubMenu->width() - 2 * MenuInset,
                      SubMenuHeight - 2 * MenuInset);
    layoutMenuPreview->setGeometry(menus);
    LayoutMenuDrawing->setGeometry(menus);

    // buttonTop centres the buttons vertically, and margin centres each button in its holder. A
    // row button in slot n sits at n·Holder + margin; for example, with a Holder of 50 and a
    // Button of 40, slot 2 is at x = 105.
    const int buttonTop = (menus.height() - Button) / 2;
    const int margin = (Holder - Button) / 2;
    int rowEnd = 0;
    for (TImageButton *button : FMenuButtons) {
        const TMenuButtonEntry *entry = FindMenuButton(button->objectName());
        if (entry->Place == TMenuPlace::Row) {
            button->move(entry->Slot * Holder + margin, buttonTop);
            if (entry->Menu() == TMenuKind::Preview)
                rowEnd = std::max(rowEnd, (entry->Slot + 1) * Holder);
        } else if (entry->Place == TMenuPlace::Zoom) {
            // Zoom buttons sit side by side in slot order inside the ZoomBox, which is centred in
            // the zoom layout.
            button->move((ZoomWidth - ZoomBox) / 2 + entry->Slot * Button, buttonTop);
        }
    }
    LayoutZoom->setGeometry(menus.width() - ZoomWidth, 0, ZoomWidth, menus.height());

    // The recording clock and the status strip sit left of the zoom box; in
    // a narrow window they keep clear of the buttons and shrink.
    const int columnRight = LayoutZoom->x();
    // The column is at most StatusWidth wide, ends at the zoom box, and never starts left of
    // rowEnd. For example, a columnRight of 600, a StatusWidth of 200 and a rowEnd of 450 give a
    // column from 450 that is 150 wide; a row that reaches past 600 gives 0.
    const int columnLeft = std::max(rowEnd, columnRight - StatusWidth);
    const int column = std::max(0, columnRight - columnLeft);
    txtRecordTime->setGeometry(columnLeft, 0, column, RecordTimeHeight);
    txtStatusNote->setGeometry(columnLeft, 0, column, RecordTimeHeight);
    const int strip = std::min(StripWidth, column);
    // The 20-pixel-high info strip is centred in a band StripHeight high that lies 5 above the
    // bottom of the sub-menu.
    const int stripTop = menus.height() - 5 - StripHeight + (StripHeight - 20) / 2;
    const int zoomInfo = std::min(64, strip);
    LayoutZoomInfo->setGeometry(columnRight - zoomInfo, stripTop, zoomInfo, 20);
    imgZoom->setGeometry(0, 0, 20, 20);
    txtZoom->setGeometry(zoomInfo - 36, 0, 36, 20);
    // Zoom info takes up to 64 at the right end, and resolution info gets the rest less a gap of
    // 4, capped at 84 and never negative. For example, a strip of 120 gives 64 and 52.
    const int resInfo = std::max(0, std::min(84, strip - zoomInfo - 4));
    LayoutResInfo->setGeometry(columnRight - strip, stripTop, resInfo, 20);
    imgResolution->setGeometry(0, 0, 20, 20);
    txtResolution->setGeometry(24, 0, std::max(0, resInfo - 24), 20);
}

void TMainForm::PlaceWorkAreas()
{
    const int w = width(), h = height();
    QRect area;
    // A bottom menu leaves the work area starting at the top padding, while a top menu pushes it
    // down by MenuHeight. Full screen uses the whole window under the floating menu.
    if (FFullScreen)
        area = rect();
    else if (FMenuAlign == cmaBottom)
        area = QRect(WindowPadding, WindowPadding, w - 2 * WindowPadding,
                     h - 2 * WindowPadding - MenuHeight);
    else
        area = QRect(WindowPadding, WindowPadding + MenuHeight, w - 2 * WindowPadding,
                     h - 2 * WindowPadding - MenuHeight);
    pnlPreview->setGeometry(area);
    pnlDrawing->setGeometry(area);
    pnlCanvas->setGeometry(0, 0, area.width(), area.height());
    // The panel kept in FVclPanel follows the canvas's size.
    if (FVclPanel)
        FVclPanel->setGeometry(pnlCanvas->rect());

    const QRect inner(0, 0, area.width(), area.height());
    constexpr int SplitterWidth = 4;
    // In split view the image takes the left half, and the video takes what is left after the
    // splitter. For example, a width of 801 gives the image 400, the splitter 400–404 and the
    // video 397.
    if (PreviewType() == cptSplit) {
        const int half = inner.width() / 2;
        pnlImage->setGeometry(0, 0, half, inner.height());
        Splitter->setGeometry(half, 0, SplitterWidth, inner.height());
        pnlVideo->setGeometry(half + SplitterWidth, 0, inner.width() - half - SplitterWidth,
                              inner.height());
    } else {
        pnlImage->setGeometry(inner);
        pnlVideo->setGeometry(inner);
    }
    imgViewer->setGeometry(pnlImage->rect());
    if (FVideoCap)
        FVideoCap->setGeometry(pnlVideo->rect());
    // Only notices that are shown within their parent are centred again.
    for (TNoticePanel *notice : {pnlPreviewLoading, pnlDrawingLoading})
        if (notice->isVisibleTo(notice->parentWidget()))
            notice->CentreInParent();
}
