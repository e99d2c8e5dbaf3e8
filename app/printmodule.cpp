// The module prise-par-pli-print: Qt's print dialog and printer (see printmodule.hpp).
#include "printmodule.hpp"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

extern "C" Q_DECL_EXPORT int pppPrintSheet(QWidget* parent, const char16_t* docName, ppp::ui::PaintPage paint,
                                            void* context) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf16(docName));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return 0;
    return paint(printer, context) ? 1 : -1;
}

// The signature the program expects.
static_assert(std::is_same_v<decltype(&pppPrintSheet), ppp::ui::PrintEntry>);
