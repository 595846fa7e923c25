// The window chrome of the borderless main window: its own maximised state,
// full screen with the sliding menu, dragging by the title bar and resizing
// by the edges. On Wayland, where a client cannot place its own window, the
// states map to the compositor's maximised, normal and full-screen states.
#include "app/MainForm.h"
#include "app/MainGlyphs.h"
#include "capture/component/CustomVideoCap.h"
#include "scene/GlyphButton.h"
#include "scene/ImageButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

using namespace MenuGeometry;

namespace {

// The name is matched by prefix so that variants such as "wayland-egl" count as well. Each state
// change below asks this before choosing between the compositor's states and setting the geometry
// itself.
bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

// The maximise button shows the restore glyph only while the custom state is cwsMax. This must
// therefore run again after every change of FCustomWindowState, as SetCustomWindowState does.
void TMainForm::SetWindowGlyphs()
{
    // Each glyph is stretched into the button's 13 × 13 inner box; the
    // minimise bar lies at the bottom of it, 13 × 5.
    const QRectF box(9, 7, WindowButtonWidth - 18, WindowButtonHeight - 14);
    btnSystemClose->SetGlyph(CloseGlyph(), box);
    btnSystemMin->SetGlyph(MinimiseGlyph(), QRectF(box.left(), box.bottom() - 5, box.width(), 5));
    btnSystemMax->SetGlyph(FCustomWindowState == cwsMax ? RestoreGlyph() : MaximiseGlyph(), box);
}

// Maximise toggles the custom state instead of Qt's own maximise, so that the window's saved
// normal bounds (FOldBound2) are kept. Minimise and close go straight to Qt.
void TMainForm::SystemButtonClick(TSystemTag ATag)
{
    switch (ATag) {
    case TSystemTag::Min:
        showMinimized();
        break;
    case TSystemTag::Max:
        SetCustomWindowState(FCustomWindowState == cwsMax ? cwsNormal : cwsMax);
        break;
    case TSystemTag::Close:
        close();
        break;
    }
}

void TMainForm::SetWindowBounds(const QRect &ABounds)
{
    setGeometry(ABounds);
}

void TMainForm::SetCustomWindowState(TCustomWindowState Value)
{
    // The early return keeps FOldBound2 from being overwritten with the already maximised
    // geometry.
    if (Value == FCustomWindowState)
        return;
    FCustomWindowState = Value;
    // The state is stored before the glyphs are set, because SetWindowGlyphs reads it.
    SetWindowGlyphs();
    if (OnWayland()) {
        // In full screen only the stored state changes; leaving full screen later shows maximised
        // or normal from it.
        if (!FFullScreen)
            Value == cwsMax ? showMaximized() : showNormal();
        return;
    }
    if (Value == cwsNormal) {
        SetWindowBounds(FOldBound2);
    } else {
        // The normal bounds are saved before the window fills the screen's available area. If
        // screen() is null, the state still becomes cwsMax but the geometry stays as it was.
        FOldBound2 = geometry();
        if (const QScreen *s = screen())
            SetWindowBounds(s->availableGeometry());
    }
}

void TMainForm::SetFullScreen(bool Value)
{
    if (Value == FFullScreen)
        return;
    FFullScreen = Value;
    if (Value) {
        // FOldBound is kept apart from FOldBound2, so leaving full screen returns a maximised
        // window to maximised and a normal one to its own bounds.
        FOldBound = geometry();
        if (OnWayland())
            showFullScreen();
        else if (const QScreen *s = screen())
            SetWindowBounds(s->geometry());
        // The menu floats over the picture from the window's left edge.
        vgSceneMenu->move(0, 0);
        // In full screen PlaceControls takes the menu's current y as its top. Moving it to 0 first
        // puts it at the top before SlideMenu(true) slides it up out of view.
        PlaceControls();
        vgSceneMenu->raise();
        FIdleCheck.start();
        SlideMenu(true);
    } else {
        FIdleCheck.stop();
        if (OnWayland())
            FCustomWindowState == cwsMax ? showMaximized() : showNormal();
        else
            SetWindowBounds(FOldBound);
        // Controls are placed twice: once for the restored bounds, and again after the menu is put
        // back in its padded place.
        PlaceControls();
        SlideMenu(false);
        vgSceneMenu->move(WindowPadding, WindowPadding);
        // SlideMenu(false) may have started the timer. Stopping it here keeps a leftover step from
        // moving the menu off its padded place.
        FTimerMenu.stop();
        PlaceControls();
    }
    // The same rule as in SetMenuType: the window buttons show only in the preview menu and
    // outside full screen.
    LayoutSystem->setVisible(!Value && FMenuType == cmtPreview);
    if (FVideoCap)
        FVideoCap->FitHeight();
    // The button shows the opposite action, so its OFF image is used while the window is full
    // screen.
    SetButtonImages(TPreviewTag::FullScreen,
                    Value ? QStringLiteral("RES_PREVIEW_MENU_FULLSCREENOFF_")
                          : QStringLiteral("RES_PREVIEW_MENU_FULLSCREENON_"));
    update();
}

// Hidden means the whole menu lies above the window's top (-MenuHeight), and shown means a top of
// 0. Reversing during a slide only flips the step, and the running timer carries on.
void TMainForm::SlideMenu(bool Hide)
{
    const int step = Hide ? -SlideStep : SlideStep;
    const int target = Hide ? -MenuHeight : 0;
    if (vgSceneMenu->y() == target)
        return;
    FTimerMenuStep = step;
    if (!FTimerMenu.isActive())
        FTimerMenu.start();
}

void TMainForm::TimerMenuTimer()
{
    const QRect before = vgSceneMenu->geometry();
    // The last step is clamped to the target, and the timer then stops. For example, with a step
    // of 10 and a top of -6, the next top of 4 is not below 0, so the menu is put at exactly 0.
    const int top = before.top() + FTimerMenuStep;
    if (FTimerMenuStep > 0) {
        if (top < 0) {
            vgSceneMenu->move(before.left(), top);
        } else {
            vgSceneMenu->move(before.left(), 0);
            FTimerMenu.stop();
        }
    } else if (top > -MenuHeight) {
        vgSceneMenu->move(before.left(), top);
    } else {
        vgSceneMenu->move(before.left(), -MenuHeight);
        FTimerMenu.stop();
    }
    vgSceneMenu->raise();
    // The menu's old rectangle, cut to the window and mapped into the video's coordinates, is
    // repainted so that the picture it uncovered shows again. TRect takes right and bottom, which
    // are built from the width and the height.
    const QRect uncovered = before.intersected(rect());
    if (FVideoCap && !uncovered.isEmpty()) {
        const QPoint at = FVideoCap->mapFrom(this, uncovered.topLeft());
        FVideoCap->CustomInvalidate(
            TRect{at.x(), at.y(), at.x() + uncovered.width(), at.y() + uncovered.height()});
    }
}

void TMainForm::ApplicationEvents1Idle()
{
    if (!FFullScreen)
        return;
    const QPoint cursor = QCursor::pos();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // A cursor at or above the window's top shows the menu, and one below the menu's bottom hides
    // it. Between the two nothing changes, so the menu stays while the pointer is over it.
    if (cursor.y() <= origin.y())
        SlideMenu(false);
    else if (cursor.y() > mapToGlobal(vgSceneMenu->geometry().bottomLeft()).y())
        SlideMenu(true);
}

void TMainForm::LayoutMenuMouseDown(const QPointF &AGlobalPos)
{
    if (FFullScreen || FMenuType != cmtPreview)
        return;
    // A maximised window is restored first. Off Wayland it is then centred horizontally on the
    // pointer at the screen's top, so the drag goes on from under the pointer. Without a screen,
    // the empty QRect gives a top of 0.
    if (FCustomWindowState == cwsMax) {
        SetCustomWindowState(cwsNormal);
        if (!OnWayland()) {
            const QRect area = screen() ? screen()->geometry() : QRect();
            move(int(AGlobalPos.x()) - width() / 2, area.top());
        }
    }
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

// Corners are tested before single edges, so a point in both bands gets the diagonal. The top edge
// is never returned. For example, with a padding of 5 and a width of 800, x = 796 at y = 10 gives
// RightEdge.
Qt::Edges TMainForm::EdgeAt(const QPoint &APos) const
{
    const int w = width(), h = height();
    const int x = APos.x(), y = APos.y();
    const int padLeft = WindowPadding, padRight = WindowPadding, padBottom = WindowPadding;
    if (x < padLeft && y > h - padBottom)
        return Qt::LeftEdge | Qt::BottomEdge;
    if (x > w - padRight && y > h - padBottom)
        return Qt::RightEdge | Qt::BottomEdge;
    if (x > w - padRight)
        return Qt::RightEdge;
    if (x < padLeft)
        return Qt::LeftEdge;
    if (y > h - padBottom)
        return Qt::BottomEdge;
    return {};
}

void TMainForm::mouseMoveEvent(QMouseEvent *e)
{
    if (FMenuType == cmtDrawing)
        return;
    // The cursor is reset on each move, so it leaves the resize shape as soon as the pointer
    // leaves an edge band.
    setCursor(Qt::ArrowCursor);
    if (windowState().testFlag(Qt::WindowMaximized) || FFullScreen)
        return;
    const Qt::Edges edges = EdgeAt(e->position().toPoint());
    if (edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        setCursor(Qt::SizeHorCursor);
    else if (edges == Qt::BottomEdge)
        setCursor(Qt::SizeVerCursor);
}

void TMainForm::mousePressEvent(QMouseEvent *e)
{
    // Only a press inside an edge band hands the resize to the window system; any other press does
    // nothing here.
    if (FMenuType == cmtDrawing || windowState().testFlag(Qt::WindowMaximized) || FFullScreen)
        return;
    const Qt::Edges edges = EdgeAt(e->position().toPoint());
    if (edges && windowHandle())
        windowHandle()->startSystemResize(edges);
}
