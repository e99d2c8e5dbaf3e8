// The printed sheets of a profile. The profile sheet: the title and date, the header lines of the
// bend sheet (Référence, Matière, Quantité), a warning while anything is
// marked, the section and the blank drawn to scale, the inputs and the
// developed length, and the tables of the bends and the flanges. The bending
// sheet (« Fiche de pliage », form/bending_sheet.hpp) for the press brake:
// laid out by form/ as every front end prints it, painted with the one-bend
// sheet's painters (sheetpage.hpp).
#pragma once

#include <QDate>

#include "profile_form.hpp"
#include "sheetpage.hpp"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace ppp::ui {

// Paints the page into `page`, in the painter's units (points).
void paintProfileSheetPage(QPainter& p, const QRectF& page, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header = {});
// Prints the page inside the device's margins; false when it cannot be painted on.
bool printProfileSheetPage(QPagedPaintDevice& device, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header = {});

// The bending sheet painted into `page`, in the painter's units; `pointSize`
// is the size of a point in those units. The header gives the reference, and
// the material when the profile names none.
void paintBendingSheetPage(QPainter& p, const QRectF& page, double pointSize, const ProfileForm& form,
                           const QDate& date, const SheetHeader& header = {});
// ... printed inside the device's margins; false when it cannot be painted on.
bool printBendingSheetPage(QPagedPaintDevice& device, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header = {});

}  // namespace ppp::ui
