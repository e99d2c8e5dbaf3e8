// The words the calculator shows about its values, for every front end: the
// nine fields' names and descriptions (what a screen reader says, what a
// tooltip shows), the read-out's, and the bend sheet, the list of the values
// a user takes to the press brake, as plain text and as an HTML table.
//
// Plain C++ computed from the form's state: a front end only hands these
// texts to its toolkit (accessible names, tooltips, clipboard, printed page).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Ppp.hpp"

namespace ppp {

// What an entry field stands for: a short name (the accessible name, the
// label on the sheet) and a sentence saying how it is measured.
struct FieldWords {
    std::u16string_view name;
    std::u16string_view description;
};
const FieldWords& fieldWords(Field field);

// The description of the developed-length read-out.
std::u16string_view readoutDescription();
// The read-out's accessible name for the read-out text `readout`.
std::u16string readoutName(std::u16string_view readout);

// A field's tooltip: its description, followed on a line of its own by the
// field's whole text when the field is too narrow to show it (a very long
// text is cut, and its length given).
std::u16string fieldToolTip(Field field, std::u16string_view text, bool textWiderThanField);
// The read-out's tooltip: the developed length with the neutral fibre's place.
std::u16string readoutToolTip(const TForm1& form);

// A bend sheet: one line per item, in the order it is read.
struct SheetLine {
    std::u16string label;
    std::u16string value;
};
struct BendSheet {
    std::u16string title;  // "Fiche de pliage"
    // The nine fields in tab order, then the neutral fibre, then the developed
    // length. Values as the form shows them, without their leading blanks.
    std::vector<SheetLine> lines;
};
BendSheet bendSheet(const TForm1& form);

// One line per item, "label<TAB>value", each line ended by a line feed. A tab
// or line break held in a value is written as a blank, so that every item
// stays on one line and in two columns.
std::u16string sheetText(const BendSheet& sheet);
// The same items as an HTML table of two columns (UTF-8), values escaped.
std::string sheetHtml(const BendSheet& sheet);

// The commands that take the sheet away, as menus and buttons name them
// ("Copier la fiche", "Imprimer la fiche"; a command that opens a dialog first
// adds its "…"), the sheet's date line ("Date : " before the date) and the
// printed page's footer.
std::u16string_view copySheetCommand();
std::u16string_view printSheetCommand();
std::u16string_view sheetDatePrefix();
std::u16string_view sheetFooter();

// Text without its leading blanks.
std::u16string_view withoutLeadingBlanks(std::u16string_view text);

}  // namespace ppp
