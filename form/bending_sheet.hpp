// The bending sheet (« Fiche de pliage »): what the press-brake operator
// takes to the machine. The part, its material, thickness, V, width and
// mass; then per bend, in the order they are bent along the blank: the
// angle, the side, the inner radius, the compensation v and where it came
// from, the force, and the bend line from each end of the blank (the back
// gauge's distances); then the warnings.
//
// Written once here for every front end: the data (bendingSheet), the text
// and HTML the windows copy, and the printed page as plain items (page::Page,
// painted by QPainter in app/, GDI in win/; the page prints the HTML).
//
// A sheet that does not follow from the inputs, or that carries warnings,
// says so in words, not in colour alone: a marked sheet has a framed
// « NON VALABLE » line, each warning begins with « Avertissement : », so
// that a black and white copy cannot be read as clean.
//
// Numbers with the decimal comma, as every sheet: "U 40/100/40, 2 mm, V 16,
// 1000 mm wide, Acier S235" gives per bend « 90 | haut | 2,56 | -3,53 |
// calculée | 149,1 | 38,24 | 134,71 » and a mass of « 2,715 ».
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile_form.hpp"
#include "profile_sheet.hpp"
#include "sheetlayout.hpp"

namespace ppp {

struct BendingSheet {
    std::string title;  // kBendingSheetTitle
    // While the results shown do not follow from the inputs: why (the
    // read-out's words), printed after kNotValid; else empty.
    std::string mark;
    // The part: Référence, Profil, Matière, Épaisseur (mm), Vé (mm), Largeur
    // (mm), Développé (mm), Masse (kg); a value unknown is empty.
    std::vector<ProfileSheetLine> part;
    // A row of column titles, then one row per bend.
    std::vector<std::vector<std::string>> bends;
    // Under the table while it has rows: kRoundedSeparately.
    std::string bendsNote;
    // Each warning with kWarningWord before it.
    std::vector<std::string> warnings;
};

inline constexpr const char* kBendingSheetTitle = "Fiche de pliage";
inline constexpr const char* kNotValid = "NON VALABLE : ";
inline constexpr const char* kWarningWord = "Avertissement : ";
// What the sheet says where there is nothing to bend yet.
inline constexpr const char* kNoBends = "Aucun pli : le profil n'est pas encore donné.";

// `reference` is the sheet header's (page::Header); the material is the
// profile's, else the header's.
BendingSheet bendingSheet(const ProfileForm& form, std::string_view reference = {},
                          std::string_view headerMaterial = {});

// Tab-separated lines, each ended by a line feed: the title, the mark, the
// part's lines, an empty line, the bends' table and its note, then the
// warnings after an empty line. UTF-8.
std::string bendingSheetText(const BendingSheet& sheet);
// The same as an HTML document (UTF-8), texts escaped; the page prints it.
std::string bendingSheetHtml(const BendingSheet& sheet);

namespace page {
// The printed page, `width` points wide; `date` after "Date : ".
Page bendingSheetPage(const BendingSheet& sheet, double width, std::u16string_view date,
                      const Measure& measure = {});
}  // namespace page

}  // namespace ppp
