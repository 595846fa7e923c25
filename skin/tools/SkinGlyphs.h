/*
 * Declares the drawing functions for the skin's command glyphs, each taking a painter and a TInk
 * and painting one symbol into the 32 x 32 box at the painter's origin. All but Pen and Marker
 * have the TDraw signature, so they can be held as TDraw pointers. A caller typically paints the
 * face with PaintButtonFace, then moves into the box with EnterGlyphBox, which centres it on the
 * face, and then calls one of these.
 */
#pragma once

#include "SkinStyle.h"

// The command glyphs of the skin. Each draws into a 32 x 32 box at the
// painter's origin with the given ink; the caller places and scales the box.
namespace Glyph {

using TDraw = void (*)(QPainter &, const TInk &);

// These and the declarations down to Ellipse share the TDraw signature and differ only in the
// symbol they paint with the given ink.
void Load(QPainter &APainter, const TInk &AInk);
void Capture(QPainter &APainter, const TInk &AInk);
void Record(QPainter &APainter, const TInk &AInk);
void Stop(QPainter &APainter, const TInk &AInk);
void AutoFocus(QPainter &APainter, const TInk &AInk);
void FullScreenOn(QPainter &APainter, const TInk &AInk);
void FullScreenOff(QPainter &APainter, const TInk &AInk);
void InvertColor(QPainter &APainter, const TInk &AInk);
void Grayscale(QPainter &APainter, const TInk &AInk);
void FlipVert(QPainter &APainter, const TInk &AInk);
void FlipHorz(QPainter &APainter, const TInk &AInk);
void Rotate(QPainter &APainter, const TInk &AInk);
void Resolution(QPainter &APainter, const TInk &AInk);
void ZoomIn(QPainter &APainter, const TInk &AInk);
void ZoomOut(QPainter &APainter, const TInk &AInk);
void Back(QPainter &APainter, const TInk &AInk);
void Camera(QPainter &APainter, const TInk &AInk);
void Setting(QPainter &APainter, const TInk &AInk);
void Ratio4x3(QPainter &APainter, const TInk &AInk);
void Ratio16x9(QPainter &APainter, const TInk &AInk);

// The blank line above only separates two groups of declarations; their signatures are the same.
void Save(QPainter &APainter, const TInk &AInk);
void Undo(QPainter &APainter, const TInk &AInk);
void Redo(QPainter &APainter, const TInk &AInk);
void PenOption(QPainter &APainter, const TInk &AInk);
void EraserTool(QPainter &APainter, const TInk &AInk);
void Shape(QPainter &APainter, const TInk &AInk);
void Return(QPainter &APainter, const TInk &AInk);
void Move(QPainter &APainter, const TInk &AInk);
void Eraser(QPainter &APainter, const TInk &AInk);
void EraserAll(QPainter &APainter, const TInk &AInk);
void BlackBoard(QPainter &APainter, const TInk &AInk);
void GreenBoard(QPainter &APainter, const TInk &AInk);
void WhiteBoard(QPainter &APainter, const TInk &AInk);
void Line(QPainter &APainter, const TInk &AInk);
void Rectangle(QPainter &APainter, const TInk &AInk);
void Ellipse(QPainter &APainter, const TInk &AInk);

// A pen or a marker whose colour parts are drawn in AColour.
void Pen(QPainter &APainter, const TInk &AInk, const QColor &AColour);
// Pen and Marker take an extra colour for their coloured parts, so they do not match TDraw and
// need a wrapper that supplies the colour before they can be stored as one.
void Marker(QPainter &APainter, const TInk &AInk, const QColor &AColour);

} // namespace Glyph
