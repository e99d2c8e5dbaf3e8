// Printing lives in a module of its own, prise-par-pli-print, that the window
// loads at the first print: Qt's print support (QPrinter, QPrintDialog and the
// libraries behind them) costs the start-up nothing. The module shows Qt's
// print dialog and, once the user has chosen a printer, calls back into the
// program to paint the page.
#pragma once

class QPagedPaintDevice;
class QWidget;

namespace ppp::ui {

// Paints the page on the printer the user chose; false when it could not be done.
using PaintPage = bool (*)(QPagedPaintDevice& device, void* context);

// The module's one entry point, exported as kPrintEntry. Shows the print
// dialog over `parent` for a document named `docName` (UTF-16, nul-terminated)
// with 15 mm margins; returns 1 when the page was printed, 0 when the user
// cancelled, -1 when `paint` failed.
using PrintEntry = int (*)(QWidget* parent, const char16_t* docName, PaintPage paint, void* context);
inline constexpr const char* kPrintEntry = "pppPrintSheet";

}  // namespace ppp::ui
