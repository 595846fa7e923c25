/*
 * Renders a review image of the skin: every catalogue entry becomes a cell that shows its package
 * pictures at 1x and then at 2x, on the background that entry is shown on (the sub-menu gradient
 * for three-state buttons, black for menu-bar tabs, near-white for popup pieces), with cells
 * flowing in rows across a sheet of fixed width. MakeContactSheet first measures and places every
 * cell (MakeCell, TCell), because the sheet's height is known only once the last row is placed. It
 * then paints a header caption with the picture count and each cell through PaintCell, which loads
 * each picture through PaintImage. Pictures that cannot be loaded or have the wrong pixel size are
 * drawn as red boxes, and their paths are appended to the caller's AMissing list, which is never
 * cleared here.
 */
#include "ContactSheet.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Rows break against this width less the right margin; the sheet is always this wide.
constexpr int SheetWidth = 1860;
constexpr int Margin = 24;
constexpr int Gap = 8;
// The caption band above a cell's picture strips.
constexpr int LabelHeight = 22;
constexpr int StripHeight = 76; // the height of the sub-menu strip

const QColor SheetColour(0x2B, 0x2B, 0x2F);
const QColor TextColour(0xEE, 0xEE, 0xF0);

// The sub-menu's grey gradient, on which every button is shown.
void PaintSubMenu(QPainter &APainter, const QRectF &ABox)
{
    // The gradient runs from the box's top to its bottom, so each stop is a fraction of its
    // height: white only in the top tenth, then greys darkening downwards.
    QLinearGradient g(ABox.topLeft(), ABox.bottomLeft());
    g.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(0.1, QColor(0x90, 0x90, 0x90));
    g.setColorAt(0.6069, QColor(0x82, 0x82, 0x82));
    g.setColorAt(1.0, QColor(0x6E, 0x6E, 0x6E));
    APainter.fillRect(ABox, g);
}

void PaintCaption(QPainter &APainter, const QString &AText, QPointF ALeftMiddle, qreal ASize)
{
    // The caption line is 600 wide and 20 high, centred vertically on ALeftMiddle.
    const QRectF line(ALeftMiddle.x(), ALeftMiddle.y() - 10, 600, 20);
    APainter.fillPath(LeftText(AText, TTypeface::Numeral, ASize, line), TextColour);
}

// How one catalogue entry is laid out: its images side by side at 1x, then at 2x.
struct TCell
{
    const TSkinImage *Image = nullptr;
    int Count = 0; // pictures per density
    QSize Slot;    // the room of one picture at 1x
    // True when the entry is drawn once on each pen colour instead of once per resource name.
    bool Swatches = false;

    // Each picture takes its slot plus one Gap, with one more Gap at the end; e.g. 3 pictures in
    // 40-wide slots give 3 * (40 + 8) + 8 = 152 at 1x and 3 * (80 + 8) + 8 = 272 at 2x.
    int BlockWidth(int AScale) const { return Count * (Slot.width() * AScale + Gap) + Gap; }
    // Both blocks side by side with 2 * Gap between, but never narrower than 420: 152 + 16 + 272 =
    // 440 in the example above.
    int Width() const { return qMax(BlockWidth(1) + 2 * Gap + BlockWidth(2), 420); }
    // The 2x strip is the taller of the two side-by-side strips, so the height is the label plus 2
    // * StripHeight plus 18 below: 22 + 152 + 18 = 192.
    int Height() const { return LabelHeight + 2 * StripHeight + 18; }
};

TCell MakeCell(const TSkinImage &AImage)
{
    TCell cell;
    cell.Image = &AImage;
    // The check mark is reviewed on each of the nine colour swatches it is shown on.
    cell.Swatches = AImage.Name.endsWith(QStringLiteral("CHECKED"));
    // 9 is the number of PenColours entries, which PaintCell indexes as k; other entries show one
    // picture per resource name: 3 for a three-state button, 1 otherwise.
    cell.Count = cell.Swatches ? 9 : int(AImage.ResourceNames().size());
    // Each swatch is a 30 by 30 square with the picture centred in it; other entries use the
    // picture's own size as the slot.
    cell.Slot = cell.Swatches ? QSize(30, 30) : AImage.Size;
    return cell;
}

// Draws one image of the package at its pixel size, or a red box when it is missing.
void PaintImage(QPainter &APainter, const QString &ARoot, const QString &AName, int AScale, QPointF AAt,
                QSize ASize, QStringList &AMissing)
{
    // Plain concatenation, so ARoot must end with a separator; 2x pictures sit in a 2x/ folder
    // under it with the same names.
    const QString path = ARoot + (AScale == 2 ? QStringLiteral("2x/") : QString()) + AName;
    const QImage image(path);
    // A picture whose size is not exactly ASize times AScale counts as missing too, and the red
    // box then covers the size that was expected.
    if (image.isNull() || image.size() != ASize * AScale) {
        AMissing << path;
        APainter.fillRect(QRectF(AAt, ASize * AScale), QColor(0xD0, 0x20, 0x20));
        return;
    }
    // Drawn at its own pixel size, without scaling.
    APainter.drawImage(AAt, image);
}

void PaintCell(QPainter &APainter, const TCell &ACell, QPointF AAt, const QString &ARoot,
               QStringList &AMissing)
{
    const TSkinImage &entry = *ACell.Image;
    // Three-state entries get the N / D / O suffix, as their three pictures appear in the order
    // ResourceNames gives.
    PaintCaption(APainter, entry.ThreeState ? entry.Name + QStringLiteral("  N / D / O") : entry.Name,
                 AAt + QPointF(0, LabelHeight / 2.0), 12.5);
    const QStringList names = entry.ResourceNames();
    // Menu-bar tabs are the entries named with this prefix.
    const bool tab = entry.Name.startsWith(QStringLiteral("RES_MENU_"));
    qreal left = AAt.x();
    // The 1x block is painted first; the 2x block starts 2 * Gap to its right.
    for (int scale = 1; scale <= 2; ++scale) {
        const QRectF back(left, AAt.y() + LabelHeight, ACell.BlockWidth(scale),
                          StripHeight * scale);
        // The three-state test comes first, so a three-state entry gets the sub-menu gradient
        // whatever its name.
        if (entry.ThreeState)
            PaintSubMenu(APainter, back);
        else if (tab)
            APainter.fillRect(back, Qt::black); // the menu bar
        else
            APainter.fillRect(back, QColor(0xFA, 0xFA, 0xFB)); // a popup
        const QSize slot = ACell.Slot * scale;
        for (int k = 0; k < ACell.Count; ++k) {
            // Slots run left to right after a leading Gap and are centred vertically in the strip.
            const QRectF room(back.left() + Gap + k * (slot.width() + Gap),
                              back.center().y() - slot.height() / 2.0, slot.width(), slot.height());
            // The swatch is filled with pen colour k and outlined in grey with a pen as wide as
            // the scale.
            if (ACell.Swatches) {
                APainter.fillRect(room, QColor::fromRgba(PenColours[k].Value));
                APainter.setPen(QPen(QColor(0xBF, 0xBF, 0xBF), scale));
                APainter.drawRect(room);
            }
            const QSizeF size = QSizeF(entry.Size * scale);
            // The picture is centred in its slot, which matters for swatches, where the 30 by 30
            // slot is larger than the picture.
            const QPointF at = room.center() - QPointF(size.width(), size.height()) / 2.0;
            // Swatches repeat the entry's one resource name; otherwise k stays below Count, the
            // size of names. PaintImage multiplies entry.Size by the scale itself.
            PaintImage(APainter, ARoot, names[ACell.Swatches ? 0 : k], scale, at, entry.Size, AMissing);
        }
        left = back.right() + 2 * Gap;
    }
}

} // namespace

QImage MakeContactSheet(const QList<TSkinImage> &ACatalogue, const QString &ARoot,
                        QStringList &AMissing)
{
    // Flow layout: cells left to right, a new row when the next one does not fit.
    QList<TCell> cells;
    QList<QPoint> places;
    int x = Margin;
    // The first row starts below the header caption painted at Margin + 10.
    int y = Margin + 34;
    int rowHeight = 0;
    for (const TSkinImage &image : ACatalogue) {
        const TCell cell = MakeCell(image);
        // A row breaks only when it already holds a cell, so a cell wider than the sheet is still
        // placed, at the left margin, and runs past the right edge instead of being skipped.
        if (x > Margin && x + cell.Width() > SheetWidth - Margin) {
            x = Margin;
            y += rowHeight;
            rowHeight = 0;
        }
        cells << cell;
        places << QPoint(x, y);
        // Cells in a row are 3 * Gap apart; rows are stacked by their tallest cell with no extra
        // gap, the 18 in TCell::Height giving the space below.
        x += cell.Width() + 3 * Gap;
        rowHeight = qMax(rowHeight, cell.Height());
    }

    // The height ends one margin below the last row; an empty catalogue gives 24 + 34 + 0 + 24 =
    // 82.
    QImage sheet(SheetWidth, y + rowHeight + Margin, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(SheetColour);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    // Counts resource names, so the check mark counts once though it is shown on nine swatches.
    int count = 0;
    for (const TSkinImage &image : ACatalogue)
        count += int(image.ResourceNames().size());
    PaintCaption(
        painter,
        QStringLiteral("Ovilen skin: %1 images. States N (normal), D (pressed), O (hover); "
                       "each at 1x, then 2x.")
            .arg(count),
        QPointF(Margin, Margin + 10), 15);
    // Painting waits until every cell has been placed, because the sheet's height depends on the
    // last row.
    for (int i = 0; i < cells.size(); ++i)
        PaintCell(painter, cells[i], places[i], ARoot, AMissing);
    return sheet;
}
