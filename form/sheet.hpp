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
// label on the sheet), a sentence saying how it is measured, and its unit.
struct FieldWords {
    std::u16string_view name;
    std::u16string_view description;
    std::u16string_view unit;  // "mm" or "°"
};
const FieldWords& fieldWords(Field field);

// The description of the developed-length read-out.
std::u16string_view readoutDescription();
// The read-out's accessible name for the read-out text `readout`.
std::u16string readoutName(std::u16string_view readout);

// What the form's marks (marks.hpp) mean, in French, one or two sentences
// each ending with "."; empty when there is nothing to say:
//   « 2,5 » est lu 2 : le séparateur décimal est le point.
//   Pas à jour : angle inutilisable.
std::u16string readingWords(Field field, std::u16string_view text, const FieldReading& reading);
std::u16string resultWords(const ResultMark& mark);
// A field's marks: how its text is read, then whether it is up to date.
std::u16string fieldMarkWords(const TForm1& form, Field field);
// The read-out's mark: "Développé pas à jour : angle inutilisable."
std::u16string readoutMarkWords(const TForm1& form);

// A field's tooltip: its mark when it has one, its description, then on a
// line of its own the field's whole text when the field is too narrow to
// show it (a very long text is cut, and its length given).
std::u16string fieldToolTip(Field field, std::u16string_view text, bool textWiderThanField,
                            std::u16string_view mark = {});
// A field's accessible description: its mark first, then its description.
std::u16string fieldDescription(Field field, std::u16string_view mark);
// The read-out's tooltip: its mark when it has one, the developed length
// with the neutral fibre's place.
std::u16string readoutToolTip(const TForm1& form);
// The read-out's accessible description: its mark first, then its description.
std::u16string readoutDescription(const TForm1& form);

// A bend sheet: one line per item, in the order it is read.
struct SheetLine {
    std::u16string label;  // with its unit: "Épaisseur (mm)"
    std::u16string value;
    std::u16string unit;   // "mm", "°", or empty (the neutral fibre)
    std::u16string note;   // the item's mark, empty when it has none
};
struct BendSheet {
    std::u16string title;  // "Fiche de pliage"
    // The printed page's header: the labels of the lines to write on, in
    // order ("Référence :", "Matière :", "Quantité :").
    std::vector<std::u16string> header;
    // While anything is marked, a sentence that says so (else empty).
    std::u16string warning;
    // The nine fields in tab order, then the neutral fibre, the developed
    // length, and where the bend line goes on the blank from the edge of the
    // inclined flange and from that of the horizontal one (the part as a
    // profile of one bend, onebend.hpp; empty while it has none, remarked
    // while the values it comes from are). Values as the form shows them,
    // without their leading blanks.
    std::vector<SheetLine> lines;

    static constexpr std::size_t kFibre = kFieldCount;
    static constexpr std::size_t kDeveloped = kFieldCount + 1;
    static constexpr std::size_t kLineFromStart = kFieldCount + 2;
    static constexpr std::size_t kLineFromEnd = kFieldCount + 3;
    const SheetLine& fibre() const { return lines[kFibre]; }
    const SheetLine& developed() const { return lines[kDeveloped]; }
};
BendSheet bendSheet(const TForm1& form);

// While anything is marked, the words the printed result box shows in large
// type instead of the developed length, which is then set small beneath them
// and struck through, so that no printout, even in black and white, looks
// like a valid result: "À VÉRIFIER". Empty when nothing is marked.
std::u16string_view resultStamp(const BendSheet& sheet);

// A value as a spreadsheet in a French locale reads it: a number text with
// the decimal comma ("80,71"); any other text as it stands. The window keeps
// showing the point; the copied sheet uses this.
std::u16string withDecimalComma(std::u16string_view value);

// A line's value with its unit, as the printed page writes it: "2 mm",
// "90°"; the value alone when it has no unit or is empty.
std::u16string valueWithUnit(const SheetLine& line);

// One line per item, "label<TAB>value" (numbers with the decimal comma,
// withDecimalComma), each line ended by a line feed; a
// marked item has its note in a third column, and a warning comes first, on
// a line of its own. A tab or line break held in a value is written as a
// blank, so that every item stays on one line and in its columns.
std::u16string sheetText(const BendSheet& sheet);
// The same as HTML (UTF-8, numbers with the decimal comma): the warning in a paragraph, the items in a table
// of two columns (three while anything is marked), texts escaped.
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
