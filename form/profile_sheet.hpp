// The sheet of a profile of several bends, for every front end: its title,
// header lines, the inputs with their units, the profile text, the developed
// length, and a table of the bends (angle, radius, side, compensation, neutral
// arc, bend line from each end of the blank) and one of the flanges. Numbers
// are written with the decimal comma, so that a French spreadsheet reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile_form.hpp"

namespace ppp {

struct ProfileSheetLine {
    std::string label;  // with its unit: "Épaisseur (mm)"
    std::string value;
};

struct ProfileSheet {
    std::string title;                // "Fiche de profil"
    std::vector<std::string> header;  // "Référence :", "Matière :", "Quantité :"
    std::string warning;              // while anything is marked, why (else empty)
    std::vector<ProfileSheetLine> lines;
    // The tables: a row of column titles, then one row per bend / per flange.
    std::vector<std::vector<std::string>> bends;
    // Under the bends' table while it has bends: how their bend lines are
    // rounded (kRoundedSeparately), else empty.
    std::string bendsNote;
    std::vector<std::vector<std::string>> flanges;
};

// Each bend line from either end is the exact line rounded to the nearest
// 0.01 mm, what a back gauge is set to; the two from the ends of one bend may
// then add up to 0.01 mm more or less than the developed length shown.
inline constexpr const char* kRoundedSeparately =
    "Cotes arrondies séparément : chaque ligne de pli, depuis le début comme depuis la fin, est sa position "
    "exacte arrondie au 0,01 mm ; les deux lignes d'un pli peuvent donc totaliser 0,01 mm de plus ou de "
    "moins que le développé.";

ProfileSheet profileSheet(const ProfileForm& form);

// Tab-separated lines, each ended by a line feed: the title, the warning, the
// lines, then each table after an empty line (the bends' with its note on the
// line after it). UTF-8.
std::string profileSheetText(const ProfileSheet& sheet);
// The same as an HTML document (UTF-8), texts escaped.
std::string profileSheetHtml(const ProfileSheet& sheet);

// A typed number as a sheet writes it: blanks trimmed, the decimal comma.
std::string sheetTyped(std::string s);
// A text as one cell of the copied text: tabs and line ends made blanks.
std::string sheetCell(std::string s);
// The sheets' HTML: label and value lines as a table, and a table whose
// first row is its column titles (`open` is its opening tag), texts escaped.
void appendHtmlLines(std::string& out, const std::vector<ProfileSheetLine>& lines);
void appendHtmlTable(std::string& out, const std::vector<std::vector<std::string>>& rows, std::string_view open);

// A number as the sheet writes it: the window's two decimals, without its
// leading blanks, with the decimal comma ("173,42").
std::string sheetNumber(double value);

// The words the profile window shows: its title, its commands.
inline constexpr const char* kProfileWindowTitle = "Profil à plusieurs plis";
inline constexpr const char* kProfileOpenCommand = "Profil à plusieurs plis…";
inline constexpr const char* kNewProfileCommand = "Nouveau profil";
// A side as the list and the sheet write it.
std::string sideWord(bool down);  // "haut", "bas"

}  // namespace ppp
