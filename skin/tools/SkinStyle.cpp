/*
 * Defines the shared look of skin buttons: the ink colours for each button state, the rounded
 * button face, where a glyph sits on the face, and text turned into painter paths. Text uses two
 * application fonts that LoadSkinFonts registers from one fixed folder; until it succeeds the
 * family names stay empty. A typical paint goes PaintButtonFace, then EnterGlyphBox, then a glyph
 * drawn with InkFor's ink. For text, TextOutline builds a path, CenteredText or LeftText places
 * it, and PaintText paints it.
 */
#include "SkinStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace {

// The Korean font package installs its files here (Debian's fonts-nanum).
constexpr const char *FontFolder = "/usr/share/fonts/truetype/nanum/";
// File names only; RegisterFont joins each to FontFolder to form the full path.
constexpr const char *LabelFontFile = "NanumBarunGothicBold.ttf";
constexpr const char *NumeralFontFile = "NanumSquareB.ttf";

// Filled by LoadSkinFonts and read by TextOutline to pick the font family.
QString LabelFamily;
QString NumeralFamily;

// Returns the first family of the registered file. On failure it returns an empty string and
// writes a message to AError; on success it leaves AError untouched.
QString RegisterFont(const char *AFile, QString &AError)
{
    const QString path = QString::fromLatin1(FontFolder) + QString::fromLatin1(AFile);
    const int id = QFontDatabase::addApplicationFont(path);
    // addApplicationFont returns a negative id on failure, so the family lookup is skipped in that
    // case.
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        AError =
            QStringLiteral("cannot load the font %1 (install the package fonts-nanum)").arg(path);
        return {};
    }
    return families.first();
}

// The 2.5 margin leaves room around the 50-unit face. The hover glow reaches from 0.5 to 54.5, and
// the normal shadow, shifted 1.5 down, ends at 54.
const QRectF FaceRect(2.5, 2.5, 50, 50);
constexpr qreal FaceRadius = 10;

} // namespace

// The return after the switch covers values outside the three enumerators, mapping them to N.
QChar StateLetter(TButtonState AState)
{
    switch (AState) {
    case TButtonState::Normal:
        return u'N';
    case TButtonState::Down:
        return u'D';
    case TButtonState::Over:
        return u'O';
    }
    return u'N';
}

// Only Down sets Pressed. Edge follows Line except on the pressed face.
TInk InkFor(TButtonState AState)
{
    TInk ink;
    switch (AState) {
    case TButtonState::Normal:
        ink.Line = QColor(0x34, 0x36, 0x3B);
        ink.Accent = QColor(0xE0, 0x30, 0x2A);
        ink.Halo = QColor(0xFF, 0xFF, 0xFF);
        break;
    case TButtonState::Over:
        ink.Line = QColor(0x14, 0x57, 0xA6);
        ink.Accent = QColor(0xEE, 0x33, 0x2C);
        ink.Halo = QColor(0xFF, 0xFF, 0xFF);
        break;
    case TButtonState::Down:
        ink.Line = QColor(0xFF, 0xFF, 0xFF);
        ink.Accent = QColor(0xFF, 0x45, 0x3A);
        ink.Halo = QColor(0xFF, 0xFF, 0xFF);
        ink.Pressed = true;
        break;
    }
    ink.Soft = ink.Line;
    // Soft is Line made translucent; an alpha of 0.45 is about 115 of 255.
    ink.Soft.setAlphaF(AState == TButtonState::Down ? 0.55 : 0.45);
    // On the dark pressed face a white outline would melt into a white pen.
    ink.Edge = AState == TButtonState::Down ? QColor(0x0B, 0x25, 0x45) : ink.Line;
    return ink;
}

// Soft and Edge are rebuilt from the new Line because InkFor derived them from the old one.
TInk LabelInk()
{
    TInk ink = InkFor(TButtonState::Normal);
    ink.Line = QColor(0x4D, 0x4C, 0x53);
    ink.Soft = ink.Line;
    ink.Soft.setAlphaF(0.45);
    ink.Edge = ink.Line;
    return ink;
}

void PaintButtonFace(QPainter &APainter, TButtonState AState)
{
    // Saving and restoring here keeps the antialiasing, pens and clip from leaking to the caller.
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(FaceRect, FaceRadius, FaceRadius);

    switch (AState) {
    case TButtonState::Normal: {
        // The shadow is filled before the face, so only the 1.5 strip below the face stays
        // visible.
        APainter.fillPath(face.translated(0, 1.5), QColor(0, 0, 0, 60));
        QLinearGradient fill(FaceRect.topLeft(), FaceRect.bottomLeft());
        fill.setColorAt(0.0, QColor(0xFD, 0xFD, 0xFD));
        fill.setColorAt(0.55, QColor(0xEC, 0xEC, 0xEE));
        fill.setColorAt(1.0, QColor(0xCF, 0xD0, 0xD3));
        APainter.fillPath(face, fill);
        APainter.setPen(QPen(QColor(0x5E, 0x60, 0x66), 1.0));
        APainter.drawPath(face);
        APainter.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
        // The highlight is inset 1.2 and its radius is reduced by the same amount, so its corners
        // stay concentric with the outline.
        APainter.drawRoundedRect(FaceRect.adjusted(1.2, 1.2, -1.2, -1.2), FaceRadius - 1.2,
                                 FaceRadius - 1.2);
        break;
    }
    case TButtonState::Over: {
        QPainterPath glow;
        // The glow extends 2 beyond the face on every side and is filled first, so the face covers
        // all but its rim.
        glow.addRoundedRect(FaceRect.adjusted(-2, -2, 2, 2), FaceRadius + 2, FaceRadius + 2);
        APainter.fillPath(glow, QColor(0x3C, 0x96, 0xFF, 90));
        QLinearGradient fill(FaceRect.topLeft(), FaceRect.bottomLeft());
        fill.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
        fill.setColorAt(0.5, QColor(0xF1, 0xF7, 0xFE));
        fill.setColorAt(1.0, QColor(0xCF, 0xE3, 0xFA));
        APainter.fillPath(face, fill);
        APainter.setPen(QPen(QColor(0x1E, 0x6F, 0xD0), 2.0));
        APainter.drawRoundedRect(FaceRect.adjusted(0.5, 0.5, -0.5, -0.5), FaceRadius - 0.5,
                                 FaceRadius - 0.5);
        break;
    }
    case TButtonState::Down: {
        QLinearGradient fill(FaceRect.topLeft(), FaceRect.bottomLeft());
        fill.setColorAt(0.0, QColor(0x13, 0x40, 0x78));
        fill.setColorAt(0.35, QColor(0x1D, 0x5C, 0xAA));
        fill.setColorAt(1.0, QColor(0x35, 0x82, 0xDA));
        APainter.fillPath(face, fill);
        // A shadow along the inner top edge makes the face look pushed in.
        APainter.save();
        APainter.setClipPath(face);
        // The gradient runs only 7 down from the top; below that, the pad spread keeps it
        // transparent across the rest of the face.
        QLinearGradient shade(FaceRect.topLeft(), FaceRect.topLeft() + QPointF(0, 7));
        shade.setColorAt(0.0, QColor(0, 0, 0, 110));
        shade.setColorAt(1.0, QColor(0, 0, 0, 0));
        APainter.fillRect(FaceRect, shade);
        APainter.restore();
        APainter.setPen(QPen(QColor(0x0D, 0x2B, 0x52), 1.2));
        APainter.drawPath(face);
        break;
    }
    }
    APainter.restore();
}

void EnterGlyphBox(QPainter &APainter, TButtonState AState)
{
    const qreal shift = AState == TButtonState::Down ? 1.0 : 0.0;
    APainter.translate(11.5, 11.5 + shift);
}

// Round caps and joins keep the strokes' ends and corners smooth at any width.
QPen InkPen(const QColor &AColor, qreal AWidth)
{
    QPen pen(AColor, AWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Stops at the first font that fails, so AError names that font. If the label font fails,
// NumeralFamily is not touched.
bool LoadSkinFonts(QString &AError)
{
    LabelFamily = RegisterFont(LabelFontFile, AError);
    if (LabelFamily.isEmpty())
        return false;
    NumeralFamily = RegisterFont(NumeralFontFile, AError);
    return !NumeralFamily.isEmpty();
}

QPainterPath TextOutline(const QString &AText, TTypeface AFace, qreal APixelSize)
{
    // Outlines are taken at a large size and scaled down, so that fractional
    // sizes keep their proportions and no hinting distorts the shapes.
    constexpr int Master = 200;
    QFont font(AFace == TTypeface::Label ? LabelFamily : NumeralFamily);
    font.setPixelSize(Master);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    // addText puts the baseline at y = 0, so the outline lies mostly above the origin; the callers
    // reposition it by its bounding box.
    path.addText(0, 0, font, AText);
    // For example, a size of 14 scales the 200-pixel outline by 0.07.
    return QTransform::fromScale(APixelSize / Master, APixelSize / Master).map(path);
}

QPainterPath CenteredText(const QString &AText, TTypeface AFace, qreal APixelSize, QPointF ACenter)
{
    const QPainterPath path = TextOutline(AText, AFace, APixelSize);
    // This centres the ink's bounding box, not the baseline, on ACenter, so letters with
    // descenders sit higher.
    return path.translated(ACenter - path.boundingRect().center());
}

QPainterPath LeftText(const QString &AText, TTypeface AFace, qreal APixelSize, const QRectF &ABox)
{
    const QPainterPath path = TextOutline(AText, AFace, APixelSize);
    const QRectF ink = path.boundingRect();
    // The ink's left edge is set flush with the box's left side, and the ink's vertical centre is
    // put on the box's centre line.
    return path.translated(ABox.left() - ink.left(), ABox.center().y() - ink.center().y());
}

void PaintText(QPainter &APainter, const QPainterPath &AText, const QColor &AColor, qreal AExtra)
{
    APainter.fillPath(AText, AColor);
    // A positive AExtra strokes the outline with a round pen that wide, thickening each letter by
    // AExtra / 2 on every side. Zero or a negative value only fills.
    if (AExtra > 0)
        APainter.strokePath(AText, InkPen(AColor, AExtra));
}
