/*
 * Draws the skin's button glyphs as vector paths in a 32 by 32 coordinate square, taking colours
 * from the TInk it is given (Line for the main strokes, with Edge, Soft, Accent and Halo for
 * outlines and secondary parts), so one glyph serves every button state. Path helpers (Polygon,
 * Circle, Segment, ArrowHead, Corner) build shapes, and Stroke and Fill draw them with the pen or
 * colour passed in. Several glyphs are composed from others: FlipHorz mirrors FlipVert, Redo
 * mirrors Undo, PenOption draws Pen, and the three boards share Board; glyphs that transform or
 * clip the painter wrap that in save/restore.
 */
#include "SkinGlyphs.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <cmath>

namespace Glyph {
namespace {

void Stroke(QPainter &APainter, const QPainterPath &APath, const QColor &AColor, qreal AWidth)
{
    // The pen goes to strokePath directly, so the painter's own pen and brush are left as they
    // were.
    APainter.strokePath(APath, InkPen(AColor, AWidth));
}

void Fill(QPainter &APainter, const QPainterPath &APath, const QColor &AColor)
{
    APainter.fillPath(APath, AColor);
}

QPainterPath Polygon(std::initializer_list<QPointF> APoints)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(APoints)));
    // Closing the path makes a stroke draw the last edge back to the first point too.
    path.closeSubpath();
    return path;
}

QPainterPath Circle(QPointF ACenter, qreal ARadius)
{
    QPainterPath path;
    path.addEllipse(ACenter, ARadius, ARadius);
    return path;
}

QPainterPath Segment(QPointF AFrom, QPointF ATo)
{
    // An open two-point path: it has no area, so it is only ever stroked.
    QPainterPath path(AFrom);
    path.lineTo(ATo);
    return path;
}

// A filled arrow head whose point is ATip, pointing along ADirection.
QPainterPath ArrowHead(QPointF ATip, QPointF ADirection, qreal ALength, qreal AHalfWidth)
{
    // ADirection may have any nonzero length; it is normalised here.
    const qreal norm = std::hypot(ADirection.x(), ADirection.y());
    const QPointF d = ADirection / norm;
    // n is d turned a quarter turn; the two back corners lie ALength behind the tip, AHalfWidth to
    // each side. Back's head (tip (3, 20.5), direction (-1, 0), length 8, half-width 6.2) has its
    // back corners at (11, 14.3) and (11, 26.7).
    const QPointF n(-d.y(), d.x());
    const QPointF base = ATip - d * ALength;
    QPainterPath head = Polygon({ATip, base + n * AHalfWidth, base - n * AHalfWidth});
    // Rounds the corners a little, as the strokes are rounded.
    QPainterPathStroker round;
    round.setWidth(1.2);
    round.setJoinStyle(Qt::RoundJoin);
    // Uniting with a 1.2-wide round-joined outline grows the triangle by 0.6 on every side, tip
    // included.
    return head.united(round.createStroke(head));
}

// An arc around ACenter from AStart degrees sweeping ASweep degrees (negative:
// clockwise on the screen) with an arrow head at its end.
void ArcArrow(QPainter &APainter, const QColor &AColor, QPointF ACenter, qreal ARadius, qreal AStart,
              qreal ASweep, qreal AWidth, qreal AHead)
{
    const QRectF box(ACenter.x() - ARadius, ACenter.y() - ARadius, 2 * ARadius, 2 * ARadius);
    QPainterPath arc;
    // Angles follow Qt's convention: 0 degrees at three o'clock, positive sweeps counter-clockwise
    // on the screen; arcMoveTo starts the path at the arc's start without a line from the origin.
    arc.arcMoveTo(box, AStart);
    arc.arcTo(box, AStart, ASweep);
    Stroke(APainter, arc, AColor, AWidth);
    const qreal end = qDegreesToRadians(AStart + ASweep);
    // y is subtracted because screen y grows downwards.
    const QPointF endPoint(ACenter.x() + ARadius * std::cos(end),
                           ACenter.y() - ARadius * std::sin(end));
    // The tangent at the arc's end in the direction of travel: (sin, cos) for a clockwise sweep
    // and (-sin, -cos) otherwise. Rotate's arc ends at 335 - 255 = 80 degrees, at about (17.8,
    // 6.7), heading (0.98, 0.17): rightwards, slightly down.
    const qreal sense = ASweep < 0 ? 1.0 : -1.0;
    const QPointF direction(sense * std::sin(end), sense * std::cos(end));
    // The tip lies 0.55 head lengths past the arc's end, so the head's base sits 0.45 head lengths
    // back along the stroke and covers its end.
    Fill(APainter, ArrowHead(endPoint + direction * (AHead * 0.55), direction, AHead, AHead * 0.78),
         AColor);
}

// An L-shaped bracket with its bend at AVertex, one arm ADx along x and the other ADy along y; the
// signs choose the corner it fits, and each call opens its own subpath.
void Corner(QPainterPath &APath, QPointF AVertex, qreal ADx, qreal ADy)
{
    APath.moveTo(AVertex + QPointF(ADx, 0));
    APath.lineTo(AVertex);
    APath.lineTo(AVertex + QPointF(0, ADy));
}

void Board(QPainter &APainter, const TInk &AInk, const QColor &ASurface, const QColor &AChalk)
{
    // The legs are drawn before the board, whose bottom edge at y = 22 covers their top ends.
    QPainterPath legs = Segment({9, 22}, {6.5, 29});
    legs.addPath(Segment({23, 22}, {25.5, 29}));
    Stroke(APainter, legs, AInk.Line, 2.4);
    QPainterPath board;
    board.addRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    Fill(APainter, board, ASurface);
    Stroke(APainter, board, AInk.Edge, 2.4);
    QPainterPath chalk(QPointF(7.5, 15));
    // Three curves make a chalk wave across the board, drawn last over the surface.
    chalk.cubicTo(9.5, 9, 12, 9, 13.5, 13);
    chalk.cubicTo(15, 17, 17.5, 17, 19, 12.5);
    chalk.cubicTo(20.5, 9, 23, 9.5, 24.5, 13);
    Stroke(APainter, chalk, AChalk, 1.7);
}

// The body of an eraser lying at 45 degrees, its rubbing end at the bottom left.
void EraserBlock(QPainter &APainter, const TInk &AInk, QPointF AFoot)
{
    APainter.save();
    // In the turned frame x runs up and to the right from AFoot: the filled rubber takes 0 to 9,
    // the outlined sleeve 8 to 24, overlapping it by one unit.
    APainter.translate(AFoot);
    APainter.rotate(-45);
    QPainterPath rubber;
    rubber.addRoundedRect(QRectF(0, -6.2, 9, 12.4), 2, 2);
    QPainterPath sleeve;
    sleeve.addRoundedRect(QRectF(8, -6.2, 16, 12.4), 2, 2);
    Fill(APainter, rubber, AInk.Line);
    Stroke(APainter, rubber, AInk.Line, 2.2);
    Stroke(APainter, sleeve, AInk.Line, 2.2);
    APainter.restore();
}

QPainterPath Magnifier(QPainter &APainter, const TInk &AInk)
{
    // Lens of radius 9 centred at (13.5, 13.5), with a thick handle from its rim down to the
    // bottom right.
    Stroke(APainter, Circle({13.5, 13.5}, 9), AInk.Line, 2.8);
    Stroke(APainter, Segment({20.6, 20.6}, {27.5, 27.5}), AInk.Line, 5);
    // The minus bar across the lens is returned unstroked, so ZoomIn can add its vertical bar and
    // stroke both at one width while ZoomOut strokes it alone.
    return Segment({9, 13.5}, {18, 13.5});
}

void RatioFrame(QPainter &APainter, const TInk &AInk, qreal AWidth, qreal AHeight, const QString &AText,
                qreal ATextSize)
{
    QPainterPath frame;
    // The frame is centred on (16, 16), the middle of the glyph square, whatever its size.
    frame.addRoundedRect(QRectF(16 - AWidth / 2, 16 - AHeight / 2, AWidth, AHeight), 2.5, 2.5);
    Stroke(APainter, frame, AInk.Line, 2.2);
    PaintText(APainter, CenteredText(AText, TTypeface::Numeral, ATextSize, {16, 16}), AInk.Line, 0.5);
}

} // namespace

void Load(QPainter &APainter, const TInk &AInk)
{
    // The folder's back is an open outline: up the left, along the tab and across to the right,
    // stopping where the front panel covers it.
    QPainterPath back(QPointF(4, 25));
    back.lineTo(4, 7.5);
    back.lineTo(12, 7.5);
    back.lineTo(15, 10.5);
    back.lineTo(26, 10.5);
    back.lineTo(26, 14);
    Stroke(APainter, back, AInk.Line, 2.4);
    const QPainterPath front = Polygon({{3.5, 26.5}, {8.5, 15.5}, {30, 15.5}, {25, 26.5}});
    Fill(APainter, front, AInk.Line);
    // Stroking the filled front in its own colour thickens it by 0.7 on each side.
    Stroke(APainter, front, AInk.Line, 1.4);
}

void Capture(QPainter &APainter, const TInk &AInk)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 9, 28, 19), 4, 4);
    QPainterPath hump;
    hump.addRoundedRect(QRectF(10, 5.5, 12, 6), 2, 2);
    // The top hump is merged into the body before the lens hole and the small dot are cut out of
    // both.
    body = body.united(hump);
    body = body.subtracted(Circle({16, 18.5}, 7.2));
    body = body.subtracted(Circle({25.3, 13}, 1.5));
    Fill(APainter, body, AInk.Line);
    // The lens disc (radius 4.6) sits inside the 7.2 hole, leaving a 2.6-wide ring of background
    // around it.
    Fill(APainter, Circle({16, 18.5}, 4.6), AInk.Line);
}

void Record(QPainter &APainter, const TInk &AInk)
{
    Stroke(APainter, Circle({16, 16}, 12.5), AInk.Line, 2.4);
    // Record and Stop share the ring and differ only in the Accent shape inside it.
    Fill(APainter, Circle({16, 16}, 8), AInk.Accent);
}

void Stop(QPainter &APainter, const TInk &AInk)
{
    Stroke(APainter, Circle({16, 16}, 12.5), AInk.Line, 2.4);
    QPainterPath square;
    square.addRoundedRect(QRectF(9.5, 9.5, 13, 13), 2.2, 2.2);
    Fill(APainter, square, AInk.Accent);
}

void AutoFocus(QPainter &APainter, const TInk &AInk)
{
    QPainterPath corners;
    // Four brackets at the corners, each with arms 7 across and 6 down or up, around centred AF
    // text.
    Corner(corners, {2.5, 4.5}, 7, 6);
    Corner(corners, {29.5, 4.5}, -7, 6);
    Corner(corners, {2.5, 27.5}, 7, -6);
    Corner(corners, {29.5, 27.5}, -7, -6);
    Stroke(APainter, corners, AInk.Line, 2.4);
    PaintText(APainter, CenteredText(QStringLiteral("AF"), TTypeface::Numeral, 15, {16, 16}), AInk.Line, 0.6);
}

void FullScreenOn(QPainter &APainter, const TInk &AInk)
{
    QPainterPath corners;
    // Brackets in the outer corners with longer arms than AutoFocus's, around a small Soft screen.
    Corner(corners, {2.5, 4}, 8.5, 7.5);
    Corner(corners, {29.5, 4}, -8.5, 7.5);
    Corner(corners, {2.5, 28}, 8.5, -7.5);
    Corner(corners, {29.5, 28}, -8.5, -7.5);
    Stroke(APainter, corners, AInk.Line, 2.8);
    QPainterPath screen;
    screen.addRoundedRect(QRectF(10, 11, 12, 10), 1.5, 1.5);
    Fill(APainter, screen, AInk.Soft);
}

void FullScreenOff(QPainter &APainter, const TInk &AInk)
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2.5, 4, 27, 24), 2.5, 2.5);
    Stroke(APainter, frame, AInk.Soft, 1.6);
    QPainterPath corners;
    // The bends sit near the centre with arms pointing outwards, the reverse of FullScreenOn's
    // corners, inside a thin Soft frame.
    Corner(corners, {12, 12.5}, -6.5, -5.5);
    Corner(corners, {20, 12.5}, 6.5, -5.5);
    Corner(corners, {12, 19.5}, -6.5, 5.5);
    Corner(corners, {20, 19.5}, 6.5, 5.5);
    Stroke(APainter, corners, AInk.Line, 2.8);
}

void InvertColor(QPainter &APainter, const TInk &AInk)
{
    QPainterPath half(QPointF(16, 16));
    // arcTo first draws a line from the centre to the arc's start at the top (90 degrees), then
    // sweeps 180 degrees through the left to the bottom; closing back to the centre fills the left
    // half.
    half.arcTo(QRectF(4, 4, 24, 24), 90, 180);
    half.closeSubpath();
    Fill(APainter, half, AInk.Line);
    Stroke(APainter, Circle({16, 16}, 12), AInk.Line, 2.4);
}

void Grayscale(QPainter &APainter, const TInk &AInk)
{
    const QColor tones[] = {QColor(0x16, 0x16, 0x18), QColor(0x5A, 0x5A, 0x5E),
                            QColor(0x9E, 0x9E, 0xA2), QColor(0xEE, 0xEE, 0xEE)};
    const QRectF box(3, 7, 26, 18);
    QPainterPath frame;
    frame.addRoundedRect(box, 3, 3);
    APainter.save();
    // Clipping to the rounded frame rounds the outer bands' corners.
    APainter.setClipPath(frame);
    for (int i = 0; i < 4; ++i)
        APainter.fillRect(QRectF(box.left() + i * box.width() / 4, box.top(), box.width() / 4 + 0.5,
                          box.height()),
                   tones[i]);
    APainter.restore();
    Stroke(APainter, frame, AInk.Line, 2.2);
}

void FlipVert(QPainter &APainter, const TInk &AInk)
{
    QPen axis = InkPen(AInk.Line, 1.8);
    // Qt dash lengths are in pen widths: dashes of 1.2 * 1.8 = 2.16 and gaps of 1.6 * 1.8 = 2.88,
    // with flat caps so the dashes keep those lengths.
    axis.setDashPattern({1.2, 1.6});
    axis.setCapStyle(Qt::FlatCap);
    APainter.strokePath(Segment({2, 16}, {30, 16}), axis);
    // Above the dashed axis at y = 16 a filled triangle points up; below it an outlined one points
    // down.
    const QPainterPath upper = Polygon({{7, 12.5}, {25, 12.5}, {16, 3}});
    Fill(APainter, upper, AInk.Line);
    Stroke(APainter, upper, AInk.Line, 1.6);
    Stroke(APainter, Polygon({{7.5, 19.5}, {24.5, 19.5}, {16, 28.5}}), AInk.Line, 2.2);
}

void FlipHorz(QPainter &APainter, const TInk &AInk)
{
    APainter.save();
    // This matrix maps (x, y) to (y, x) and is combined with the current transform, so FlipVert's
    // horizontal axis becomes vertical and its filled triangle moves to the left; it relies on the
    // glyph square being symmetric about its diagonal.
    APainter.setTransform(QTransform(0, 1, 1, 0, 0, 0), true); // mirror about the diagonal
    FlipVert(APainter, AInk);
    APainter.restore();
}

void Rotate(QPainter &APainter, const TInk &AInk)
{
    // An arc of radius 10.5 around (16, 17), from 335 degrees, 255 degrees clockwise, ending near
    // the top with its head pointing right.
    ArcArrow(APainter, AInk.Line, {16, 17}, 10.5, 335, -255, 2.8, 8);
    QPainterPath page;
    page.addRoundedRect(QRectF(12, 13, 8, 8), 1.2, 1.2);
    Fill(APainter, page, AInk.Soft);
}

void Resolution(QPainter &APainter, const TInk &AInk)
{
    QPainterPath screen;
    screen.addRoundedRect(QRectF(2.5, 4, 27, 19), 2.5, 2.5);
    Stroke(APainter, screen, AInk.Line, 2.2);
    QPainterPath stand = Segment({16, 23}, {16, 27.5});
    stand.addPath(Segment({10, 28}, {22, 28}));
    Stroke(APainter, stand, AInk.Line, 2.4);
    // HD is centred on the screen, whose rectangle runs from y = 4 to 23 with its stand below.
    PaintText(APainter, CenteredText(QStringLiteral("HD"), TTypeface::Numeral, 12.5, {16, 13.5}), AInk.Line,
              0.6);
}

void ZoomIn(QPainter &APainter, const TInk &AInk)
{
    QPainterPath plus = Magnifier(APainter, AInk);
    plus.addPath(Segment({13.5, 9}, {13.5, 18}));
    Stroke(APainter, plus, AInk.Line, 2.6);
}

void ZoomOut(QPainter &APainter, const TInk &AInk)
{
    Stroke(APainter, Magnifier(APainter, AInk), AInk.Line, 2.6);
}

void Back(QPainter &APainter, const TInk &AInk)
{
    QPainterPath path(QPointF(27, 5));
    path.lineTo(27, 14);
    // The line comes down the right side, curves into a horizontal run and stops at x = 9, where
    // the head (base at x = 11) covers its end.
    path.quadTo(27, 20.5, 20.5, 20.5);
    path.lineTo(9, 20.5);
    Stroke(APainter, path, AInk.Line, 2.8);
    Fill(APainter, ArrowHead({3, 20.5}, {-1, 0}, 8, 6.2), AInk.Line);
}

void Camera(QPainter &APainter, const TInk &AInk)
{
    // The Soft triangle is filled first so the arm and head drawn afterwards cover it.
    Fill(APainter, Polygon({{22.5, 10}, {13, 24.5}, {30, 24.5}}), AInk.Soft);
    QPainterPath base;
    base.addRoundedRect(QRectF(3, 25, 27, 4), 1.5, 1.5);
    Fill(APainter, base, AInk.Line);
    QPainterPath arm(QPointF(8, 25));
    arm.lineTo(8, 10);
    arm.lineTo(18, 6.5);
    Stroke(APainter, arm, AInk.Line, 2.6);
    QPainterPath head;
    head.addRoundedRect(QRectF(16, 3, 13, 7), 2, 2);
    Fill(APainter, head, AInk.Line);
}

void Setting(QPainter &APainter, const TInk &AInk)
{
    QPainterPath gear = Circle({16, 16}, 10);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // Each tooth lies centred on x = 0 from 14.5 to 7.5 above the origin; it is moved to (16,
        // 16) and turned by i * 45 degrees, so the eight teeth overlap the radius-10 disc and
        // reach 14.5 from the centre.
        tooth.addRoundedRect(QRectF(-3, -14.5, 6, 7), 1.3, 1.3);
        QTransform turn;
        turn.translate(16, 16);
        turn.rotate(i * 45.0);
        gear = gear.united(turn.map(tooth));
    }
    // The hub hole of radius 4.4 is cut last, after all teeth are united.
    gear = gear.subtracted(Circle({16, 16}, 4.4));
    Fill(APainter, gear, AInk.Line);
}

void Ratio4x3(QPainter &APainter, const TInk &AInk)
{
    RatioFrame(APainter, AInk, 25, 20, QStringLiteral("4:3"), 12);
}

void Ratio16x9(QPainter &APainter, const TInk &AInk)
{
    RatioFrame(APainter, AInk, 31, 18, QStringLiteral("16:9"), 11.5);
}

void Save(QPainter &APainter, const TInk &AInk)
{
    QPainterPath disk = Polygon({{3, 3}, {24, 3}, {29, 8}, {29, 29}, {3, 29}});
    QPainterPathStroker round;
    round.setWidth(2.4);
    round.setJoinStyle(Qt::RoundJoin);
    // Uniting the outline with its own 2.4-wide round-joined stroke grows the disk by 1.2 on every
    // side and rounds its corners, including the cut one at the top right.
    disk = disk.united(round.createStroke(disk));
    // The shutter window and the label are cut out of the grown disk, then the slot is filled back
    // into the shutter and two Soft lines are drawn on the label.
    disk = disk.subtracted(Polygon({{9, 2}, {22, 2}, {22, 11}, {9, 11}}));
    QPainterPath label;
    label.addRoundedRect(QRectF(7.5, 16.5, 17, 10.5), 1.5, 1.5);
    disk = disk.subtracted(label);
    Fill(APainter, disk, AInk.Line);
    QPainterPath slot;
    slot.addRoundedRect(QRectF(17, 4.5, 3, 5), 0.8, 0.8);
    Fill(APainter, slot, AInk.Line);
    QPainterPath lines = Segment({10.5, 20}, {21.5, 20});
    lines.addPath(Segment({10.5, 23.5}, {21.5, 23.5}));
    Stroke(APainter, lines, AInk.Soft, 1.4);
}

void Undo(QPainter &APainter, const TInk &AInk)
{
    // The path leaves the arrow rightwards, turns back through two curves and returns leftwards
    // along the bottom.
    QPainterPath path(QPointF(10, 10.5));
    path.lineTo(19.5, 10.5);
    path.cubicTo(25.5, 10.5, 28.5, 14, 28.5, 18.5);
    path.cubicTo(28.5, 23, 25.5, 26.5, 19.5, 26.5);
    path.lineTo(12, 26.5);
    Stroke(APainter, path, AInk.Line, 2.8);
    // The head's tip at x = 3 with length 8 puts its base at x = 11, covering the path's start at
    // x = 10.
    Fill(APainter, ArrowHead({3, 10.5}, {-1, 0}, 8, 6.2), AInk.Line);
}

void Redo(QPainter &APainter, const TInk &AInk)
{
    APainter.save();
    // Translating by 32 then scaling x by -1 maps x to 32 - x, mirroring Undo within the glyph
    // square.
    APainter.translate(32, 0);
    APainter.scale(-1, 1);
    Undo(APainter, AInk);
    APainter.restore();
}

void PenOption(QPainter &APainter, const TInk &AInk)
{
    // A near-white pen with three coloured dots at the top left, each on a Halo disc 0.7 larger in
    // radius, which gives it a rim.
    Pen(APainter, AInk, QColor(0xF4, 0xF4, 0xF4));
    const QColor dots[] = {QColor(0xDB, 0x21, 0x4C), QColor(0xEE, 0x94, 0x0C),
                           QColor(0x21, 0x6F, 0xDB)};
    const QPointF where[] = {{5, 5.5}, {11.5, 5.5}, {5, 12}};
    for (int i = 0; i < 3; ++i) {
        Fill(APainter, Circle(where[i], 3.1), AInk.Halo);
        Fill(APainter, Circle(where[i], 2.4), dots[i]);
    }
}

void EraserTool(QPainter &APainter, const TInk &AInk)
{
    EraserBlock(APainter, AInk, {6.5, 23.5});
    // The tool sits on a solid line; Eraser draws a dashed trail below a block placed further up
    // and to the right.
    Stroke(APainter, Segment({3, 28.5}, {29, 28.5}), AInk.Line, 2.2);
}

void Eraser(QPainter &APainter, const TInk &AInk)
{
    EraserBlock(APainter, AInk, {10.5, 21.5});
    QPen trail = InkPen(AInk.Line, 2.2);
    trail.setDashPattern({1.0, 1.8});
    APainter.strokePath(Segment({2.5, 28.5}, {29.5, 28.5}), trail);
}

void EraserAll(QPainter &APainter, const TInk &AInk)
{
    // The bin's lid and handle are stroked together, then the tapered open body and its two ribs
    // at narrower widths.
    QPainterPath lid = Segment({4.5, 8}, {27.5, 8});
    QPainterPath handle(QPointF(12, 7.5));
    handle.lineTo(12, 4.5);
    handle.lineTo(20, 4.5);
    handle.lineTo(20, 7.5);
    lid.addPath(handle);
    Stroke(APainter, lid, AInk.Line, 2.6);
    QPainterPath can(QPointF(7.5, 11.5));
    can.lineTo(9.5, 28.5);
    can.lineTo(22.5, 28.5);
    can.lineTo(24.5, 11.5);
    Stroke(APainter, can, AInk.Line, 2.4);
    QPainterPath ribs = Segment({13, 14.5}, {13.5, 25});
    ribs.addPath(Segment({19, 14.5}, {18.5, 25}));
    Stroke(APainter, ribs, AInk.Line, 2.0);
}

void Shape(QPainter &APainter, const TInk &AInk)
{
    QPainterPath square;
    square.addRect(QRectF(3.5, 12.5, 15, 15));
    Stroke(APainter, square, AInk.Line, 2.4);
    const QPainterPath disc = Circle({21, 11}, 8);
    // The disc is filled and outlined after the square, so it covers the square's top right
    // corner.
    Fill(APainter, disc, AInk.Soft);
    Stroke(APainter, disc, AInk.Line, 2.4);
}

void Return(QPainter &APainter, const TInk &AInk)
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(9.5, 9.5, 20, 18.5), 1.8, 1.8);
    Stroke(APainter, frame, AInk.Line, 2.2);
    // A picture frame with a mountain and a dot inside, and a hook from its top leading down the
    // left side to an arrow pointing down.
    Fill(APainter, Polygon({{12, 25.5}, {17.5, 18}, {21, 22}, {23.5, 19.5}, {27, 25.5}}), AInk.Line);
    Fill(APainter, Circle({24, 14.5}, 1.9), AInk.Line);
    QPainterPath hook(QPointF(16, 4));
    hook.lineTo(8, 4);
    hook.quadTo(3.5, 4, 3.5, 8.5);
    hook.lineTo(3.5, 16);
    Stroke(APainter, hook, AInk.Line, 2.6);
    Fill(APainter, ArrowHead({3.5, 23}, {0, 1}, 7, 5.2), AInk.Line);
}

void Move(QPainter &APainter, const TInk &AInk)
{
    QPainterPath cross = Segment({16, 7}, {16, 25});
    cross.addPath(Segment({7, 16}, {25, 16}));
    Stroke(APainter, cross, AInk.Line, 2.4);
    // Each head's tip lies at the glyph's edge with length 7, so its base covers the end of the
    // cross's arm, which stops 5 from the edge.
    Fill(APainter, ArrowHead({16, 2}, {0, -1}, 7, 5), AInk.Line);
    Fill(APainter, ArrowHead({16, 30}, {0, 1}, 7, 5), AInk.Line);
    Fill(APainter, ArrowHead({2, 16}, {-1, 0}, 7, 5), AInk.Line);
    Fill(APainter, ArrowHead({30, 16}, {1, 0}, 7, 5), AInk.Line);
}

void BlackBoard(QPainter &APainter, const TInk &AInk)
{
    // The three boards differ only in surface and chalk colour.
    Board(APainter, AInk, QColor(0x00, 0x00, 0x00), QColor(0xF2, 0xF2, 0xF2));
}

void GreenBoard(QPainter &APainter, const TInk &AInk)
{
    Board(APainter, AInk, QColor(0x22, 0x55, 0x50), QColor(0xF2, 0xF2, 0xF2));
}

void WhiteBoard(QPainter &APainter, const TInk &AInk)
{
    Board(APainter, AInk, QColor(0xFF, 0xFF, 0xFF), QColor(0x21, 0x6F, 0xDB));
}

void Line(QPainter &APainter, const TInk &AInk)
{
    // Round dots at both ends of a diagonal from bottom left to top right.
    Stroke(APainter, Segment({6, 26}, {26, 6}), AInk.Line, 2.8);
    Fill(APainter, Circle({5, 27}, 3), AInk.Line);
    Fill(APainter, Circle({27, 5}, 3), AInk.Line);
}

void Rectangle(QPainter &APainter, const TInk &AInk)
{
    QPainterPath box;
    box.addRect(QRectF(3.5, 7, 25, 18));
    Stroke(APainter, box, AInk.Line, 2.8);
}

void Ellipse(QPainter &APainter, const TInk &AInk)
{
    QPainterPath oval;
    oval.addEllipse(QRectF(2.5, 6.5, 27, 19));
    Stroke(APainter, oval, AInk.Line, 2.8);
}

void Pen(QPainter &APainter, const TInk &AInk, const QColor &AColour)
{
    // The stroke it has just drawn.
    QPainterPath line(QPointF(10.5, 29));
    // The stroke is drawn twice, Edge at 4.6 then the colour at 2.6, leaving a one-unit outline on
    // each side.
    line.cubicTo(15, 25.5, 18, 31, 22, 28.5);
    line.cubicTo(24.5, 27, 26.5, 27.5, 29.5, 28.5);
    Stroke(APainter, line, AInk.Edge, 4.6);
    Stroke(APainter, line, AColour, 2.6);

    APainter.save();
    // In the turned frame x runs up and to the right from near the start of the stroke: the point
    // at 0, the cone up to 9.5, the body from 9 to 29.5.
    APainter.translate(4, 26);
    APainter.rotate(-45);
    QPainterPath body;
    body.addRoundedRect(QRectF(9, -3.8, 20.5, 7.6), 2.4, 2.4);
    const QPainterPath cone = Polygon({{2.4, -1.3}, {9.5, -3.8}, {9.5, 3.8}, {2.4, 1.3}});
    QPainterPath point;
    point.addRoundedRect(QRectF(-0.6, -1.3, 3.6, 2.6), 1.2, 1.2);
    // Drawing order sets overlaps: the body is filled over the cone's back end, and the grip band
    // is filled last over the body.
    Fill(APainter, cone, QColor(0xE4, 0xE4, 0xE6));
    Stroke(APainter, cone, AInk.Edge, 1.5);
    Fill(APainter, point, AColour);
    Stroke(APainter, point, AInk.Edge, 1.2);
    Fill(APainter, body, AColour);
    Stroke(APainter, body, AInk.Edge, 1.7);
    QPainterPath grip;
    grip.addRect(QRectF(9.5, -3.8, 3, 7.6));
    Fill(APainter, grip, AInk.Edge);
    APainter.restore();
}

void Marker(QPainter &APainter, const TInk &AInk, const QColor &AColour)
{
    // The broad band a marker leaves: the colour mixed with white, as on paper.
    QPainterPath band(QPointF(12, 27.5));
    band.lineTo(28, 27.5);
    // Each channel goes 45 percent of the way from white to the colour: black becomes 0.55 grey,
    // while Red (0xDB214C) becomes about (0.94, 0.61, 0.68); the band is edged like Pen's stroke,
    // 7.4 then 5.2, leaving 1.1 each side.
    const QColor tint =
        QColor::fromRgbF(0.45 * AColour.redF() + 0.55, 0.45 * AColour.greenF() + 0.55,
                         0.45 * AColour.blueF() + 0.55);
    Stroke(APainter, band, AInk.Edge, 7.4);
    Stroke(APainter, band, tint, 5.2);

    APainter.save();
    APainter.translate(4.5, 24);
    APainter.rotate(-45);
    const QPainterPath nib = Polygon({{0, -2.2}, {6.5, -4.2}, {6.5, 4.2}, {2.2, 4.2}});
    QPainterPath collar;
    collar.addRect(QRectF(6.5, -5, 3.5, 10));
    QPainterPath body;
    body.addRoundedRect(QRectF(10, -5.8, 20, 11.6), 2.6, 2.6);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(21, -5.8, 9, 11.6), 2.6, 2.6);
    // The cap is filled over the body's right end, and the body's outline is drawn last so it
    // stays visible over the cap.
    Fill(APainter, nib, AColour);
    Stroke(APainter, nib, AInk.Edge, 1.5);
    Fill(APainter, collar, AInk.Edge);
    Fill(APainter, body, QColor(0xF2, 0xF2, 0xF4));
    Fill(APainter, cap, AColour);
    Stroke(APainter, cap, AInk.Edge, 1.5);
    Stroke(APainter, body, AInk.Edge, 1.7);
    APainter.restore();
}

} // namespace Glyph
