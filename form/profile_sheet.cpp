#include "profile_sheet.hpp"

#include <algorithm>

#include "svg.hpp"

namespace ppp {

using Input = ProfileForm::Input;

std::string sheetNumber(double value) {
    std::string s = ProfileForm::number(value);
    s.erase(0, s.find_first_not_of(' '));
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string sideWord(bool down) { return down ? "bas" : "haut"; }

namespace {

std::string fibreName(profile::Fibre f) {
    switch (f) {
    case profile::Fibre::Half: return "1/2 épaisseur";
    case profile::Fibre::Third: return "1/3 épaisseur";
    case profile::Fibre::K: return "Facteur K";
    case profile::Fibre::Din: return "DIN 6935";
    }
    return {};
}

std::string dimsName(profile::Dims d) {
    switch (d) {
    case profile::Dims::Outer: return "extérieures";
    case profile::Dims::Inner: return "intérieures";
    case profile::Dims::Overall: return "hors-tout";
    }
    return {};
}

}  // namespace

std::string sheetTyped(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string sheetCell(std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
}

ProfileSheet profileSheet(const ProfileForm& form) {
    ProfileSheet sheet;
    sheet.title = "Fiche de profil";
    sheet.header = {"Référence :", "Matière :", "Quantité :"};
    if (!form.current() && !form.empty()) sheet.warning = form.readoutMark();
    const auto& shown = form.shown();
    const profile::Profile& p = form.shownProfile();
    // The inputs of the results shown (the typed ones when there are none).
    sheet.lines.push_back({"Épaisseur (mm)", sheetTyped(form.text(Input::Thickness))});
    sheet.lines.push_back({"Rayon intérieur (mm)", sheetTyped(form.text(Input::Radius))});
    sheet.lines.push_back({"Fibre neutre", fibreName(form.fibre())});
    if (form.fibre() == profile::Fibre::K) sheet.lines.push_back({"Facteur K", sheetTyped(form.text(Input::K))});
    sheet.lines.push_back({"Cotes", dimsName(form.dims())});
    sheet.lines.push_back({"Profil", shown ? profile::formatText(p, ',') : sheetTyped(form.text(Input::Text))});
    sheet.lines.push_back({"Développé (mm)", shown ? sheetNumber(shown->length) : std::string()});
    if (!shown) return sheet;

    sheet.bends.push_back({"Pli", "Angle (°)", "Rayon intérieur (mm)", "Côté", "Compensation (mm)",
                           "Arc neutre (mm)", "Ligne depuis le début (mm)", "Ligne depuis la fin (mm)"});
    for (std::size_t i = 0; i < shown->bends.size() && i < p.bends.size(); ++i) {
        const profile::BendResult& b = shown->bends[i];
        const profile::Bend& in = p.bends[i];
        std::string compensation = sheetNumber(b.compensation);
        if (in.compensation) compensation += " (mesurée)";
        sheet.bends.push_back({std::to_string(i + 1), sheetNumber(in.angle), sheetNumber(b.radius), sideWord(in.down),
                               compensation, sheetNumber(b.arc), sheetNumber(b.lineFromStart),
                               sheetNumber(b.lineFromEnd)});
    }
    if (sheet.bends.size() > 1) sheet.bendsNote = kRoundedSeparately;
    sheet.flanges.push_back({"Aile", "Cote (mm)", "Longueur droite (mm)"});
    for (std::size_t j = 0; j < shown->straight.size() && j < p.flanges.size(); ++j)
        sheet.flanges.push_back({std::to_string(j + 1), sheetNumber(p.flanges[j]), sheetNumber(shown->straight[j])});
    return sheet;
}

std::string profileSheetText(const ProfileSheet& sheet) {
    std::string out = sheet.title + '\n';
    if (!sheet.warning.empty()) out += sheetCell(sheet.warning) + '\n';
    for (const ProfileSheetLine& line : sheet.lines) out += line.label + '\t' + sheetCell(line.value) + '\n';
    for (const auto* table : {&sheet.bends, &sheet.flanges}) {
        if (table->empty()) continue;
        out += '\n';
        for (const auto& row : *table) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c) out += '\t';
                out += sheetCell(row[c]);
            }
            out += '\n';
        }
        if (table == &sheet.bends && !sheet.bendsNote.empty()) out += sheetCell(sheet.bendsNote) + '\n';
    }
    return out;
}

void appendHtmlLines(std::string& out, const std::vector<ProfileSheetLine>& lines) {
    out += "<table>";
    for (const ProfileSheetLine& line : lines) {
        out += "<tr><th align=\"left\">";
        picture::appendEscaped(out, line.label);
        out += "</th><td>";
        picture::appendEscaped(out, line.value);
        out += "</td></tr>";
    }
    out += "</table>";
}

void appendHtmlTable(std::string& out, const std::vector<std::vector<std::string>>& rows, std::string_view open) {
    out += open;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "<tr>";
        for (const std::string& cell : rows[r]) {
            out += r == 0 ? "<th>" : "<td align=\"right\">";
            picture::appendEscaped(out, cell);
            out += r == 0 ? "</th>" : "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
}

std::string profileSheetHtml(const ProfileSheet& sheet) {
    std::string out = "<html><head><meta charset=\"utf-8\"><title>";
    picture::appendEscaped(out, sheet.title);
    out += "</title></head><body>";
    if (!sheet.warning.empty()) {
        out += "<p>";
        picture::appendEscaped(out, sheet.warning);
        out += "</p>";
    }
    appendHtmlLines(out, sheet.lines);
    for (const auto* table : {&sheet.bends, &sheet.flanges}) {
        if (table->empty()) continue;
        appendHtmlTable(out, *table, "<table>");
        if (table == &sheet.bends && !sheet.bendsNote.empty()) {
            out += "<p>";
            picture::appendEscaped(out, sheet.bendsNote);
            out += "</p>";
        }
    }
    out += "</body></html>";
    return out;
}

}  // namespace ppp
