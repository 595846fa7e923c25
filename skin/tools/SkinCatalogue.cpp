/*
 * Lists every image the skin package needs, each with its resource name, pixel size and a callback
 * that paints it. Button builds the square three-state buttons: each state paints the shared
 * button face, then the glyph inside the glyph box with the ink for that state; Single builds
 * one-picture images whose callback ignores the state. SkinCatalogue returns the entries in a
 * fixed order: preview-menu buttons, drawing-menu buttons, a pen and then a marker button for each
 * pen colour, the four menu-bar tabs, and the pieces of the pen-option popup. ResourceNames turns
 * an entry into the file names it stands for, and PenColours is shared with the contact sheet.
 */
#include "SkinCatalogue.h"

#include "SkinGlyphs.h"

#include <QLinearGradient>
#include <QPainter>

// The nine pen colours in swatch order, each a name used in resource names and a QRgb value
// (#AARRGGBB, all fully opaque here); the contact sheet indexes them 0 to 8.
const TPenColour PenColours[9] = {
    {"White", 0xFFFFFFFF},     {"Black", 0xFF000000},  {"Red", 0xFFDB214C},
    {"Orange", 0xFFDB5C21},    {"Yellow", 0xFFEE940C}, {"Green", 0xFF42C734},
    {"LightBlue", 0xFF216FDB}, {"Blue", 0xFF233D9F},   {"Purple", 0xFF962FCD},
};

// A single image stands for its own name; a three-state one for its base name followed by the
// StateLetter of Normal, Down and Over, in that order.
QStringList TSkinImage::ResourceNames() const
{
    if (!ThreeState)
        return {Name};
    QStringList names;
    for (const TButtonState state : {TButtonState::Normal, TButtonState::Down, TButtonState::Over})
        names << Name + StateLetter(state);
    return names;
}

namespace {

// ABase is the full name up to the state letter (callers end it with '_'); the image is a
// ButtonSide square.
TSkinImage Button(const QString &ABase, const std::function<void(QPainter &, const TInk &)> &AGlyph)
{
    TSkinImage image;
    image.Name = ABase;
    image.Size = QSize(ButtonSide, ButtonSide);
    image.ThreeState = true;
    // The glyph is captured by value, so the callback stays valid after SkinCatalogue's tables are
    // gone.
    image.Paint = [AGlyph](QPainter &APainter, TButtonState AState) {
        PaintButtonFace(APainter, AState);
        // The save/restore pair keeps painter changes made by EnterGlyphBox or the glyph from
        // outlasting the glyph; the face is painted before it.
        APainter.save();
        EnterGlyphBox(APainter, AState);
        AGlyph(APainter, InkFor(AState));
        APainter.restore();
    };
    return image;
}

// ThreeState is left as TSkinImage initialises it, and the state passed to Paint is ignored, so
// every call paints the same picture.
TSkinImage Single(const QString &AName, QSize ASize, std::function<void(QPainter &)> APaint)
{
    TSkinImage image;
    image.Name = AName;
    image.Size = ASize;
    image.Paint = [APaint](QPainter &APainter, TButtonState) {
        APaint(APainter);
    };
    return image;
}

// A tab of the menu bar: rounded at the top, bright when selected.
void PaintTab(QPainter &APainter, const QString &AText, bool AOn)
{
    // The half-unit offset puts the 1-unit outline on pixel centres of the 80 by 20 image.
    const QRectF box(0.5, 0.5, 79, 20);
    QPainterPath tab;
    // Up the left side to 6 below the top, a quadratic curve with the corner as control point
    // rounding into the top edge, across, the same curve down into the right side, and a straight
    // bottom.
    tab.moveTo(box.bottomLeft());
    tab.lineTo(box.left(), box.top() + 6);
    tab.quadTo(box.topLeft(), QPointF(box.left() + 6, box.top()));
    tab.lineTo(box.right() - 6, box.top());
    tab.quadTo(box.topRight(), QPointF(box.right(), box.top() + 6));
    tab.lineTo(box.bottomRight());
    tab.closeSubpath();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // The selected tab gets a near-white fill; an unselected one a dark grey fill and a grey
    // outline.
    if (AOn) {
        fill.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
        fill.setColorAt(1.0, QColor(0xF4, 0xF4, 0xF6));
    } else {
        fill.setColorAt(0.0, QColor(0x80, 0x80, 0x84));
        fill.setColorAt(1.0, QColor(0x4A, 0x4A, 0x4E));
    }
    APainter.fillPath(tab, fill);
    APainter.strokePath(tab, QPen(AOn ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x9A, 0x9A, 0x9E), 1.0));
    const QColor ink = AOn ? QColor(0x1F, 0x5F, 0xAE) : QColor(0xE4, 0xE4, 0xE6);
    // The label is centred at (40, 11), the middle of the tab, in blue when selected and light
    // grey otherwise.
    PaintText(APainter, CenteredText(AText, TTypeface::Label, 12.5, QPointF(40, 11)), ink, 0.3);
}

// A heading of the pen-option popup: its word at the left, in the popup's grey.
void PaintHeading(QPainter &APainter, const QString &AText)
{
    // The word is left-aligned in a 51 by 20 box starting one pixel in, in LabelInk's line colour.
    const TInk ink = LabelInk();
    PaintText(APainter, LeftText(AText, TTypeface::Label, 13, QRectF(1, 0, 51, 20)), ink.Line, 0.35);
}

void PaintChoice(QPainter &APainter, bool AMarker)
{
    // The glyph's 32-unit square is scaled to 36 and moved 4.5 in, so it spans 4.5 to 40.5 and is
    // centred in the 45 by 45 image.
    APainter.translate(4.5, 4.5);
    APainter.scale(36.0 / 32.0, 36.0 / 32.0);
    const TInk ink = LabelInk();
    const QColor body(0x6E, 0x6E, 0x76);
    if (AMarker)
        Glyph::Marker(APainter, ink, body);
    else
        Glyph::Pen(APainter, ink, body);
}

void PaintThickness(QPainter &APainter, int AWidth)
{
    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, 46, 37), 3, 3);
    APainter.fillPath(back, QColor(0xF7, 0xF7, 0xF8));
    const qreal y = 18.5;
    // The line sits at the image's mid-height, its ends pulled in by half its width: width 15 runs
    // from 16.5 to 29.5, width 3 from 10.5 to 35.5.
    QPainterPath stroke(QPointF(9 + AWidth / 2.0, y));
    stroke.lineTo(37 - AWidth / 2.0, y);
    APainter.strokePath(stroke, InkPen(LabelInk().Line, AWidth));
}

void PaintCheck(QPainter &APainter)
{
    QPainterPath tick(QPointF(4.5, 10));
    tick.lineTo(10, 15);
    tick.lineTo(20.5, 4);
    // A wide translucent dark stroke, then a narrower white one over it, leaves a white tick with
    // a dark edge on light and dark swatches alike.
    APainter.strokePath(tick, InkPen(QColor(0x26, 0x26, 0x2A, 220), 5.6));
    APainter.strokePath(tick, InkPen(QColor(0xFF, 0xFF, 0xFF), 3.0));
}

} // namespace

QList<TSkinImage> SkinCatalogue()
{
    using namespace Glyph;
    QList<TSkinImage> list;
    const QString preview = QStringLiteral("RES_PREVIEW_MENU_");
    // Each row is a word and the glyph drawn for it; the resource base name is the prefix, the
    // word and '_', e.g. RES_PREVIEW_MENU_LOAD_.
    const struct
    {
        const char *Word;
        TDraw Draw;
    } previewButtons[] = {
        {"LOAD", Load},
        {"CAPTURE", Capture},
        {"RECORDING", Record},
        {"STOP", Stop},
        {"AF", AutoFocus},
        {"FULLSCREENON", FullScreenOn},
        {"FULLSCREENOFF", FullScreenOff},
        {"INVERTCOLOR", InvertColor},
        {"GRAYSCALE", Grayscale},
        {"FLIPVERT", FlipVert},
        {"FLIPHORZ", FlipHorz},
        {"ROTATE", Rotate},
        {"RESOLUTION", Resolution},
        {"ZOOMIN", ZoomIn},
        {"ZOOMOUT", ZoomOut},
        {"BACK", Back},
        {"CAMERA", Camera},
        {"SETTING", Setting},
        {"4_3", Ratio4x3},
        {"16_9", Ratio16x9},
    };
    for (const auto &b : previewButtons)
        list << Button(preview + QLatin1String(b.Word) + u'_', b.Draw);

    const QString drawing = QStringLiteral("RES_DRAWING_MENU_");
    const struct
    {
        const char *Word;
        TDraw Draw;
    } drawingButtons[] = {
        {"LOAD", Load},
        {"Save", Save},
        {"UNDO", Undo},
        {"REDO", Redo},
        {"PENOPTION", PenOption},
        {"ERASERTOOL", EraserTool},
        {"SHAPE", Shape},
        {"ROTATE", Rotate},
        {"INVERTCOLOR", InvertColor},
        {"FLIPHORZ", FlipHorz},
        {"FLIPVERT", FlipVert},
        {"RETURN", Return},
        {"MOVE", Move},
        {"ERASER", Eraser},
        {"ERASERALL", EraserAll},
        {"BLACKBOARD", BlackBoard},
        {"GREENBOARD", GreenBoard},
        {"WHITEBOARD", WhiteBoard},
        {"LINE", Line},
        {"RECTANGLE", Rectangle},
        {"ELLIPSE", Ellipse},
    };
    // The words go into the names as written, case included.
    for (const auto &b : drawingButtons)
        list << Button(drawing + QLatin1String(b.Word) + u'_', b.Draw);

    // All nine pens come first, then all nine markers: 18 buttons with names such as
    // RES_DRAWING_MENU_PEN_Red_ and RES_DRAWING_MENU_MARKER_Red_.
    for (const bool marker : {false, true}) {
        for (const TPenColour &c : PenColours) {
            const QColor colour = QColor::fromRgba(c.Value);
            const QString base = drawing +
                                 (marker ? QStringLiteral("MARKER_") : QStringLiteral("PEN_")) +
                                 QLatin1String(c.Word) + u'_';
            // marker and colour are captured by value, so each button keeps its own pair after the
            // loop moves on.
            list << Button(base, [marker, colour](QPainter &APainter, const TInk &AInk) {
                if (marker)
                    Glyph::Marker(APainter, AInk, colour);
                else
                    Glyph::Pen(APainter, AInk, colour);
            });
        }
    }

    // Each of the two menu-bar tabs comes as a selected (ON) and an unselected (OFF) 80 by 20
    // image.
    list << Single(QStringLiteral("RES_MENU_PREVIEW_ON"), {80, 20},
                   [](QPainter &APainter) { PaintTab(APainter, QStringLiteral("프리뷰"), true); });
    list << Single(QStringLiteral("RES_MENU_PREVIEW_OFF"), {80, 20},
                   [](QPainter &APainter) { PaintTab(APainter, QStringLiteral("프리뷰"), false); });
    list << Single(QStringLiteral("RES_MENU_DRAWING_ON"), {80, 20},
                   [](QPainter &APainter) { PaintTab(APainter, QStringLiteral("판서"), true); });
    list << Single(QStringLiteral("RES_MENU_DRAWING_OFF"), {80, 20},
                   [](QPainter &APainter) { PaintTab(APainter, QStringLiteral("판서"), false); });

    // The popup pieces share the base RES_DRAWING_MENU_PENOPTION_.
    const QString option = drawing + QStringLiteral("PENOPTION_");
    list << Single(option + QStringLiteral("PENTYPE"), {52, 20},
                   [](QPainter &APainter) { PaintHeading(APainter, QStringLiteral("펜 종류")); });
    list << Single(option + QStringLiteral("PENWIDTH"), {52, 20},
                   [](QPainter &APainter) { PaintHeading(APainter, QStringLiteral("펜 굵기")); });
    list << Single(option + QStringLiteral("PENCOLOR"), {52, 20},
                   [](QPainter &APainter) { PaintHeading(APainter, QStringLiteral("펜 색상")); });
    list << Single(option + QStringLiteral("PEN"), {45, 45},
                   [](QPainter &APainter) { PaintChoice(APainter, false); });
    list << Single(option + QStringLiteral("MARKER"), {45, 45},
                   [](QPainter &APainter) { PaintChoice(APainter, true); });
    // THICKNESS_1 to THICKNESS_5 show line widths 3, 5, 8, 10 and 15; each callback captures its
    // own width.
    const int widths[] = {3, 5, 8, 10, 15};
    for (int i = 0; i < 5; ++i)
        list << Single(option + QStringLiteral("THICKNESS_%1").arg(i + 1), {46, 37},
                       [w = widths[i]](QPainter &APainter) { PaintThickness(APainter, w); });
    // A name ending in CHECKED makes the contact sheet show this image on every pen-colour swatch.
    list << Single(option + QStringLiteral("CHECKED"), {25, 19}, PaintCheck);
    return list;
}
