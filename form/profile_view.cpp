#include "profile_view.hpp"

#include "profile_sheet.hpp"

namespace ppp::profileview {

namespace {

constexpr std::array<ControlWords, kControlCount> kWords = {{
    {"ep", "&Épaisseur :", "Épaisseur", "Épaisseur de la tôle (mm)"},
    {"ray", "&Rayon intérieur :", "Rayon intérieur", "Rayon intérieur des plis sans rayon propre (mm)"},
    {"fibre", "&Fibre neutre :", "Fibre neutre", ""},
    {"k", "Facteur &K :", "Facteur K", "Position de la fibre neutre dans l'épaisseur, de 0 à 1"},
    {"cotes", "C&otes :", "Cotes", ""},
    {"matiere", "Mati&ère :", "Matière",
     "Matière de l'atelier : son rayon dans le vé, sa fibre, ses plis mesurés ; vide pour aucune"},
    {"ve", "&Vé :", "Vé", "Ouverture du vé (mm) ; vide : l'atelier en propose un pour la matière et l'épaisseur"},
    {"largeur", "&Largeur :", "Largeur", "Largeur de la pièce le long de ses plis (mm), pour la force, la masse et le flan DXF"},
    {"profil", "&Profil :", "Profil",
     "Ailes et angles en alternance ; -90 plie de l'autre côté, r3 donne le rayon du pli, "
     "v-3,6 sa compensation mesurée."},
    {"liste", "&Ailes et plis :", "Ailes et plis",
     "Une ligne par aile, avec le pli qui la suit. Inser ajoute une aile et un pli avant la ligne, "
     "Ctrl+Suppr ôte la ligne, Ctrl+Entrée en ajoute une à la fin."},
    {"ajouter", "A&jouter un pli", "Ajouter un pli", "Une aile et un pli de plus à la fin (Ctrl+Entrée)"},
    {"inserer", "&Insérer un pli", "Insérer un pli", "Une aile et un pli avant la ligne choisie (Inser)"},
    {"supprimer", "&Supprimer le pli", "Supprimer le pli", "Ôte la ligne choisie (Ctrl+Suppr)"},
    {"nouveau", "&Nouveau profil", "Nouveau profil", "Recommence avec un profil vide (Ctrl+N)"},
    {"copier", "&Copier la fiche", "Copier la fiche", "La fiche en texte et en HTML (Ctrl+Maj+C)"},
    {"imprimer", "Impri&mer la fiche…", "Imprimer la fiche", "La fiche, le dessin et le tableau des plis (Ctrl+P)"},
    {"flan", "Enregistrer le flan (&DXF)…", "Enregistrer le flan (DXF)",
     "Le flan à plat pour la découpe : contour, lignes de pli en tirets et leurs textes (Ctrl+Maj+D)"},
    {"copierpliage", "Copier la fic&he de pliage", "Copier la fiche de pliage",
     "La fiche pour la presse plieuse, en texte et en HTML (Ctrl+Maj+F)"},
    {"imprimerpliage", "Imprimer la fiche de pliage…", "Imprimer la fiche de pliage",
     "Pour la presse plieuse : matière, vé, et par pli l'angle, le rayon, la force et les butées (Ctrl+Maj+I)"},
    {"atelier", "A&telier…", "Atelier", "Matières, vés et plis mesurés de l'atelier (Ctrl+Maj+A)"},
    {"de", "Développé (mm) :", "Développé", "Longueur développée du profil, à plat"},
    {"veretenu", "Vé retenu (mm) :", "Vé retenu", "Le vé saisi, ou celui que l'atelier propose"},
    {"masse", "Masse (kg) :", "Masse", "Masse de la pièce, de sa matière et de sa largeur"},
    {"avertissements", "", "Avertissements", ""},
    {"dessin", "", "Dessin du profil", "La section à l'échelle, et dessous le flan avec ses lignes de pli"},
    {"resultats", "Résultats :", "Résultats", ""},
}};

std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !blank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

bool startsWithLetter(std::string_view s, char lower) {
    return !s.empty() && (s.front() == lower || s.front() == lower - 'a' + 'A');
}

std::string trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

Row newBend() {
    Row row;
    row.cells[kAngle] = "90";
    row.cells[kSide] = sideWord(false);
    return row;
}

}  // namespace

const ControlWords& words(Control c) { return kWords[static_cast<std::size_t>(c)]; }

std::string plain(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) ++i;  // "&&" is an ampersand
        out += label[i];
    }
    return out;
}

bool tabStop(Control c) {
    return c != Control::Readout && c != Control::Drawing && c != Control::DieUsed && c != Control::Mass &&
           c != Control::Warnings;
}

std::string readoutName(std::string_view readout) {
    const std::string shown = trimmed(readout);
    const std::string name = words(Control::Readout).accessible;
    return shown.empty() ? name : name + " : " + shown;
}

picture::ProfilePicture drawing(const ProfileForm& form, const picture::Box& area, char decimal) {
    if (!form.shown()) return {};
    return picture::profilePicture(form.shownProfile(), *form.shown(), area, -90.0, decimal);
}

std::vector<Row> rows(std::string_view text) {
    const std::vector<std::string_view> t = tokens(text);
    // A text ending with an angle has its next flange still to type: an empty
    // last row.
    std::vector<Row> out(t.empty() ? 0 : t.size() / 2 + 1);
    for (std::size_t r = 0; r < out.size(); ++r) {
        Row& row = out[r];
        if (2 * r >= t.size()) break;
        row.cells[kFlange] = std::string(t[2 * r]);
        if (2 * r + 1 >= t.size()) continue;
        // One angle split into its parts: "-90r3v-1,5".
        std::string_view angle = t[2 * r + 1];
        const bool down = !angle.empty() && angle.front() == '-';
        if (down) angle.remove_prefix(1);
        const std::size_t v = angle.find_first_of("vV");
        if (v != std::string_view::npos) {
            row.cells[kCompensation] = std::string(angle.substr(v + 1));
            angle = angle.substr(0, v);
        }
        const std::size_t radius = angle.find_first_of("rR");
        if (radius != std::string_view::npos) {
            row.cells[kRadius] = std::string(angle.substr(radius + 1));
            angle = angle.substr(0, radius);
        }
        row.cells[kAngle] = std::string(angle);
        row.cells[kSide] = sideWord(down);
    }
    return out;
}

std::string text(const std::vector<Row>& rows) {
    // A cell left empty keeps its place (two blanks), so that the text says
    // what is missing instead of shifting the flanges and angles after it.
    std::string out;
    auto add = [&out, first = true](const std::string& token) mutable {
        if (!first) out += ' ';
        first = false;
        out += token;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r].cells;
        add(trimmed(cells[kFlange]));
        if (r + 1 == rows.size()) break;
        std::string angle;
        if (startsWithLetter(trimmed(cells[kSide]), 'b')) angle += '-';
        angle += trimmed(cells[kAngle]);
        const std::string radius = trimmed(cells[kRadius]);
        if (!radius.empty()) angle += 'r' + radius;
        const std::string v = trimmed(cells[kCompensation]);
        if (!v.empty()) angle += 'v' + v;
        add(angle);
    }
    return trimmed(out);
}

bool editable(std::size_t rowCount, std::size_t row, Column column) {
    return column == kFlange || row + 1 < rowCount;
}

void settle(std::vector<Row>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto& cells = rows[r].cells;
        if (r + 1 == rows.size()) {
            for (std::size_t c = kAngle; c < kColumns; ++c) cells[c].clear();
        } else if (cells[kSide].empty()) {
            cells[kSide] = sideWord(false);
        }
    }
}

void appendRow(std::vector<Row>& rows) {
    if (!rows.empty()) {
        Row& before = rows.back();
        before.cells[kAngle] = "90";
        before.cells[kSide] = sideWord(false);
    }
    rows.emplace_back();
    settle(rows);
}

void insertRow(std::vector<Row>& rows, std::size_t at) {
    if (at >= rows.size()) {
        appendRow(rows);
        return;
    }
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), newBend());
    settle(rows);
}

void removeRow(std::vector<Row>& rows, std::size_t at) {
    if (at >= rows.size()) return;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    settle(rows);
}

bool refusalCell(const profile::Refusal& refusal, std::size_t rowCount, std::size_t& row, Column& column) {
    if (refusal.index < 1 || static_cast<std::size_t>(refusal.index) > rowCount) return false;
    if (refusal.place == profile::Place::Flange) {
        column = kFlange;
    } else if (refusal.place == profile::Place::Bend) {
        column = kAngle;
    } else {
        return false;
    }
    row = static_cast<std::size_t>(refusal.index - 1);
    return true;
}

std::vector<ResultRow> results(const ProfileForm& form) {
    std::vector<ResultRow> out;
    const auto& shown = form.shown();
    if (!shown) return out;
    const std::size_t flanges = shown->straight.size();
    for (std::size_t j = 0; j < flanges; ++j) {
        ResultRow flange;
        flange.cells[0] = "Aile " + std::to_string(j + 1);
        flange.cells[5] = ProfileForm::number(shown->straight[j]);
        out.push_back(std::move(flange));
        if (j < shown->bends.size()) {
            const profile::BendResult& b = shown->bends[j];
            ResultRow bend;
            bend.cells[0] = "Pli " + std::to_string(j + 1);
            bend.cells[1] = ProfileForm::number(b.compensation);
            bend.cells[2] = ProfileForm::number(b.arc);
            bend.cells[3] = ProfileForm::number(b.lineFromStart);
            bend.cells[4] = ProfileForm::number(b.lineFromEnd);
            if (j < form.bendShop().size()) {
                const shop::BendShop& s = form.bendShop()[j];
                bend.cells[kResultRadius] = ProfileForm::number(s.radius);
                bend.cells[kResultSource] = std::string(sourceLabel(s.source));
                if (s.force) bend.cells[kResultForce] = ProfileForm::decimals(*s.force, 1);
                if (s.minimumFlange) bend.cells[kResultMinimumFlange] = ProfileForm::number(*s.minimumFlange);
            }
            out.push_back(std::move(bend));
        }
    }
    return out;
}

namespace {
constexpr std::array<std::pair<shop::Source, std::string_view>, 4> kSources = {{
    {shop::Source::Typed, "saisie"},
    {shop::Source::Measured, "mesurée"},
    {shop::Source::Interpolated, "interpolée"},
    {shop::Source::Computed, "calculée"},
}};
}  // namespace

std::string_view sourceLabel(shop::Source source) {
    for (const auto& [s, label] : kSources)
        if (s == source) return label;
    return {};
}

bool sourceFromLabel(std::string_view label, shop::Source& source) {
    for (const auto& [s, l] : kSources)
        if (l == label) {
            source = s;
            return true;
        }
    return false;
}

std::vector<std::string> materialChoices(const ProfileForm& form) {
    std::vector<std::string> out{std::string()};
    if (const shop::Shop* s = form.shop())
        for (const shop::Material& m : s->materials) out.push_back(m.name);
    return out;
}

std::vector<std::string> dieChoices(const ProfileForm& form) {
    std::vector<std::string> out;
    if (const shop::Shop* s = form.shop())
        for (const shop::Die& d : s->dies) out.push_back(shop::fixed(d.v, d.v == static_cast<long long>(d.v) ? 0 : 2));
    for (std::string& text : out)  // "6.50" -> "6.5"
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
    return out;
}

std::string dieUsedText(const ProfileForm& form) {
    if (!form.shown() || !form.die()) return {};
    std::string out = ProfileForm::number(*form.die());
    if (form.dieProposed()) out += kProposed;
    return out;
}

std::string massText(const ProfileForm& form) {
    if (!form.shown() || !form.mass()) return {};
    return ProfileForm::decimals(*form.mass(), 3);
}

std::vector<std::string> warningsText(const ProfileForm& form) {
    std::vector<std::string> out;
    for (const shop::Warning& w : form.warnings()) out.push_back(w.text);
    return out;
}

}  // namespace ppp::profileview
