// The printed sheets on Windows: the pages of form/sheetlayout.hpp (the
// one-bend sheet) and form/bending_sheet.hpp (the profile's « Fiche de
// pliage ») painted with GDI, the print dialog, and the header the user
// writes at their top, remembered under the user's key in the registry.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>

#include "Ppp.hpp"
#include "bending_sheet.hpp"
#include "profile_form.hpp"
#include "sheetlayout.hpp"

namespace ppp::win {

// The header as the user last gave it (under HKEY_CURRENT_USER, the key
// Software\Ravelon\prise-par-pli\fiche, where the Qt window keeps it too),
// and saving it.
page::Header loadSheetHeader();
void saveSheetHeader(const page::Header& header);

// "En-tête de la fiche": a modal dialog over `owner` with the three items;
// OK saves them. Returns whether the user chose OK.
bool editSheetHeader(HWND owner, const TForm1& form);

// The warning sign that begins a warned item's words, drawn: a printer's
// fonts, and the screen's, seldom hold "⚠". A triangle in `ink` with a "!"
// in white, the height of the DC's font's capitals, at the left of `r`,
// centred down it; returns its width with a blank.
int paintWarningSign(HDC dc, const RECT& r, COLORREF ink);

// A page laid out `width` points wide, its texts measured on the device.
using MakePage = std::function<page::Page(double width, const page::Measure& measure)>;
// Paints the page `make` lays out on `dc` inside `area` (device units),
// `pointSize` device units to a point across and down, fitted into it.
void paintPage(HDC dc, const RECT& area, double pointSizeX, double pointSizeY, const MakePage& make);

// Paints the page on `dc` inside `area` (device units), `pointSize` device
// units to a point across and down.
void paintSheetPage(HDC dc, const RECT& area, double pointSizeX, double pointSizeY, const TForm1& form,
                    const page::Header& header, const SYSTEMTIME& date);

// "Imprimer la fiche…": the print dialog, then one page on the chosen
// printer, inside its printable area. Returns 1 when printed, 0 when the user
// cancelled, -1 when it could not be printed.
int printSheet(HWND owner, const TForm1& form);

// The print dialog then one page of `make`'s, titled `title` in the
// printer's queue; returns as printSheet.
int printPage(HWND owner, const std::u16string& title, const MakePage& make);

// The profile's bending sheet, its reference and material from the sheet's
// header (the profile's material first).
BendingSheet bendingSheetOf(const ProfileForm& form);
// « Imprimer la fiche de pliage… »: as printSheet.
int printBendingSheet(HWND owner, const ProfileForm& form);

// For the tests: where the print dialog would be asked, the printer chosen
// (a DC the printing deletes; nullptr: cancelled) and, when not empty, the
// file the printer writes into (« Imprimer dans un fichier »). Unset: the
// dialog.
struct PrintChoice {
    HDC dc = nullptr;
    std::wstring file;
};
extern std::function<PrintChoice()> answerPrintDialog;

}  // namespace ppp::win
