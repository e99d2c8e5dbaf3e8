// The printed bend sheet, as form/sheetlayout lays it out, painted with
// QPainter: one page with the title, the date, the lines for
// Référence, Matière and Quantité, a warning while anything is marked, the
// part drawn to scale with its blank and bend line, the
// neutral fibre, the developed length in large type and the list of the values
// with their units and their remarks.
#pragma once

#include <QDate>

#include <functional>

#include "Ppp.hpp"
#include "sheetlayout.hpp"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace ppp::ui {

// What the user writes at the top of the sheet; an empty item is printed as a
// line to write on.
struct SheetHeader {
    QString reference;
    QString material;
    QString quantity;
};
// The header as the user last gave it (QSettings of the user), and saving it.
SheetHeader loadSheetHeader();
void saveSheetHeader(const SheetHeader& header);

// Paints the page into `page`, in the painter's units; `pointSize` is the
// size of a typographic point (1/72 inch) in those units.
void paintSheetPage(QPainter& p, const QRectF& page, double pointSize, const TForm1& form, const QDate& date,
                    const SheetHeader& header = {});

// Prints the page on a printer or into a PDF writer, inside its margins.
// Returns false when the device cannot be painted on.
bool printSheetPage(QPagedPaintDevice& device, const TForm1& form, const QDate& date,
                    const SheetHeader& header = {});

// A page laid out by form/ (page::Page) painted item by item, in the
// painter's units (points): the one-bend sheet's and the bending sheet's
// texts, frames, rules and drawings alike.
void paintPageItems(QPainter& p, const page::Page& laidOut);
// The page `layout` lays out for a width in points painted into `page`, in
// the painter's units (`pointSize` of them a point); a page too short for it
// (landscape) gets it smaller, centred.
void paintLaidOutPage(QPainter& p, const QRectF& page, double pointSize,
                      const std::function<page::Page(double width)>& layout);
// `paint(painter, page, pointSize)` on a printer or into a PDF writer, inside
// its margins; false when the device cannot be painted on.
bool printPage(QPagedPaintDevice& device, const std::function<void(QPainter&, const QRectF&, double)>& paint);
// The width of a text in the page's font, for laying a page out.
page::Measure pageMeasure();

// "5 novembre 2026".
QString frenchDate(const QDate& date);

}  // namespace ppp::ui
