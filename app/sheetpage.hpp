// The printed bend sheet: one page with the title, the date, the drawing of
// the part with the nine values on their dimension lines, the neutral fibre,
// the developed length in large type and the list of the values.
#pragma once

#include <QDate>

#include "Ppp.hpp"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace ppp::ui {

// Paints the page into `page`, in the painter's units; `pointSize` is the
// size of a typographic point (1/72 inch) in those units.
void paintSheetPage(QPainter& p, const QRectF& page, double pointSize, const TForm1& form, const QDate& date);

// Prints the page on a printer or into a PDF writer, inside its margins.
// Returns false when the device cannot be painted on.
bool printSheetPage(QPagedPaintDevice& device, const TForm1& form, const QDate& date);

// "5 novembre 2026".
QString frenchDate(const QDate& date);

}  // namespace ppp::ui
