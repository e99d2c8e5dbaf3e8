/*
 * Keeps the shop's tables as plain text cells and goes through the shop's own file format for
 * every conversion. A shop or an imported file is written out as CSV and split into cells; to
 * check the cells, they are joined back into CSV and given to the shop's readers, so the rules on
 * values stay in those readers. Editing a cell or a row checks nothing by itself: shop() tells
 * whether the tables can be used, and translates a refusal from file lines to table rows. Apart
 * from the tables, measure() turns the typed fields of a test piece into a shop::Measure, which
 * putMeasure() can then file among the measures.
 */
#include "shop_view.hpp"

#include <algorithm>
#include <utility>

#include "extended.hpp"
#include "profile.hpp"
#include "shop_files.hpp"

namespace ppp::shopview {

namespace {

// Indexed by the value of Table, so the entries must stay in the enum's order. The file names
// matter beyond display: refusalOf() looks for them at the start of a reader's message.
constexpr std::array<TableWords, 3> kTableWords = {{
    {"matieres", "&Matières", "matieres.csv"},
    {"ves", "&Vés", "outils.csv"},
    {"mesures", "&Plis mesurés", "mesures.csv"},
}};

// Also in Table's order. The number of entries fixes the width of every row, and their order must
// be that of the cells in the file, since cells are matched to columns by position alone.
const std::array<std::vector<ColumnWords>, 3> kColumns = {{
    {{"Matière", "Son nom, tel que la fenêtre des profils le propose"},
     {"Rm (N/mm²)", "Résistance à la traction, pour la force de pliage"},
     {"Rayon / vé", "Rayon intérieur obtenu en l'air, rapporté à l'ouverture du vé (0,16 pour un acier doux)"},
     {"Masse volumique (kg/dm³)", "Pour la masse de la pièce"},
     {"Fibre", "1/2, 1/3, DIN ou un facteur K ; vide : celle de la fenêtre"}},
    {{"Vé (mm)", "Ouverture du vé"}, {"Poinçon (mm)", "Rayon de la pointe du poinçon ; vide : aucun"}},
    {{"Matière", "La matière du pli essayé"},
     {"Épaisseur (mm)", "L'épaisseur de la tôle"},
     {"Vé (mm)", "L'ouverture du vé"},
     {"Angle (°)", "L'angle d'ouverture du pli, comme dans le profil"},
     {"Compensation (mm)", "v pour des cotes extérieures : longueur découpée moins les deux ailes"},
     {"Remarque", "Un mot libre : la date de l'essai, la machine"}},
}};

// In PieceField's order; measure() takes the field's name in a refusal from the label here.
constexpr std::array<PieceWords, kPieceFields> kPieceWords = {{
    {"m-matiere", "&Matière :", "La matière de la bande pliée"},
    {"m-ep", "É&paisseur (mm) :", "L'épaisseur de la tôle"},
    {"m-ve", "&Vé (mm) :", "L'ouverture du vé utilisé"},
    {"m-angle", "A&ngle (°) :", "L'angle d'ouverture obtenu, 90 pour un pli d'équerre"},
    {"m-longueur", "&Longueur découpée (mm) :", "La longueur de la bande avant pliage"},
    {"m-a", "Aile &a mesurée (mm) :", "La première aile, mesurée à l'extérieur"},
    {"m-b", "Aile &b mesurée (mm) :", "La seconde aile, mesurée à l'extérieur"},
    {"m-remarque", "&Remarque :", "Un mot libre : la date de l'essai, la machine"},
}};

// One line of a file as the shop's files write it (";", quoted cells).
std::vector<std::string> splitLine(std::string_view line) {
    // Starts with one cell, so a blank line gives one empty cell and never none. Inside quotes a
    // semicolon is text and a doubled quote stands for one: "a;b";c gives the two cells a;b and c.
    // A quote left open runs to the end of the line.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

// The reverse of splitLine(): a cell is quoted when it holds a separator, a quote, a comma or a
// line break, or has a blank at either end. So 12,5 is written "12,5" with its quotes. Line breaks
// become blanks, because rowsOf() cuts the file at each one before it looks at quotes.
std::string cell(std::string_view v) {
    bool quote = false;
    for (char c : v)
        if (c == ';' || c == '"' || c == '\r' || c == '\n' || c == ',') quote = true;
    if (!v.empty() && (v.front() == ' ' || v.back() == ' ')) quote = true;
    if (!quote) return std::string(v);
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out + '"';
}

// The rows of a file the shop's files wrote (after its header line).
Rows rowsOf(std::string_view bytes, std::size_t columns) {
    Rows out;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    bool header = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // The last line may lack its line break. Then `end` is npos, and npos + 1 would wrap to 0,
        // remove nothing and loop for ever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (std::exchange(header, false)) continue;
        std::vector<std::string> cells = splitLine(line);
        // Gives every row exactly the table's width: missing cells become empty, surplus ones are
        // dropped. Code that indexes a row by column relies on this.
        cells.resize(columns);
        out.push_back(std::move(cells));
    }
    return out;
}

// Writing an empty table leaves only what comes before the first row, so the header has one
// source, the shop's writers.
std::string headerLine(Table table) {
    std::string bytes;
    switch (table) {
    case Table::Materials: bytes = shop::writeMaterials({}); break;
    case Table::Dies: bytes = shop::writeDies({}); break;
    case Table::Measures: bytes = shop::writeMeasures({}); break;
    }
    return bytes;
}

// Every row is written, even one with all its cells empty, so that row r is always line r + 2 of
// the file; refusalOf() counts on it.
std::string fileOf(Table table, const Rows& rows) {
    std::string bytes = headerLine(table);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) bytes += ';';
            bytes += cell(row[c]);
        }
        bytes += '\n';
    }
    return bytes;
}

// "matieres.csv, ligne 3, colonne rm : ..." -> "Matières, ligne 2, colonne rm : ...", row 1.
Refusal refusalOf(Table table, const std::string& why) {
    // The reader speaks of a file the user never sees, so its name is replaced by the tab's title
    // without the mnemonic's &. A message that names no line keeps row 0 and the rest of its
    // words.
    Refusal r{table, 0, {}};
    std::string title;
    for (const char* c = words(table).title; *c; ++c)
        if (*c != '&') title += *c;
    std::string rest = why;
    const std::string file = words(table).file;
    if (rest.rfind(file, 0) == 0) rest.erase(0, file.size());
    const std::string line = ", ligne ";
    if (rest.rfind(line, 0) == 0) {
        std::size_t at = line.size();
        std::size_t number = 0;
        while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') number = number * 10 + std::size_t(rest[at++] - '0');
        r.row = number >= 2 ? number - 2 : 0;
        rest = line + std::to_string(r.row + 1) + rest.substr(at);
    }
    r.why = title + rest;
    return r;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// How many decimals a number is typed with ("51,85": 2); 4 for an exponent
// (no rounding then).
int decimalsTyped(std::string_view text) {
    // Counts the digits after the first comma or point, so "100" gives 0. The 4 returned for an
    // exponent is just above the limit of 3 up to which measure() rounds.
    int count = 0;
    bool after = false;
    for (char c : text) {
        if (c == 'e' || c == 'E') return 4;
        if (c == '.' || c == ',') after = true;
        else if (after && c >= '0' && c <= '9') ++count;
    }
    return count;
}

}  // namespace

const TableWords& words(Table table) { return kTableWords[static_cast<std::size_t>(table)]; }
const std::vector<ColumnWords>& columns(Table table) { return kColumns[static_cast<std::size_t>(table)]; }
const PieceWords& words(PieceField field) { return kPieceWords[static_cast<std::size_t>(field)]; }

// Writes each table as its file and splits it again, so the cells read exactly as in an exported
// file.
ShopTables::ShopTables(const shop::Shop& shop) {
    rows_[index(Table::Materials)] = rowsOf(shop::writeMaterials(shop.materials), columns(Table::Materials).size());
    rows_[index(Table::Dies)] = rowsOf(shop::writeDies(shop.dies), columns(Table::Dies).size());
    rows_[index(Table::Measures)] = rowsOf(shop::writeMeasures(shop.measures), columns(Table::Measures).size());
}

// A row or column outside the table is ignored. Line breaks and tabs become blanks, which keeps
// each row on one line of the file.
void ShopTables::set(Table table, std::size_t row, std::size_t column, std::string text) {
    Rows& rows = rows_[index(table)];
    if (row >= rows.size() || column >= columns(table).size()) return;
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    rows[row][column] = std::move(text);
}

// The new row has its full width of empty cells, so set() can write to any column at once.
void ShopTables::addRow(Table table) { rows_[index(table)].emplace_back(columns(table).size()); }

void ShopTables::removeRow(Table table, std::size_t row) {
    Rows& rows = rows_[index(table)];
    if (row < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
}

std::optional<shop::Shop> ShopTables::shop(Refusal* refusal) const {
    shop::Shop out;
    std::string why;
    Table failed = Table::Materials;
    // The tables are read in turn and the chain stops at the first refusal, so `why` and `failed`
    // always speak of the same table. `refusal` is written only on failure.
    if (!(why = shop::readMaterials(fileOf(Table::Materials, rows(Table::Materials)), out.materials)).empty()) {
        failed = Table::Materials;
    } else if (!(why = shop::readDies(fileOf(Table::Dies, rows(Table::Dies)), out.dies)).empty()) {
        failed = Table::Dies;
    } else if (!(why = shop::readMeasures(fileOf(Table::Measures, rows(Table::Measures)), out.measures)).empty()) {
        failed = Table::Measures;
    }
    if (why.empty()) return out;
    if (refusal) *refusal = refusalOf(failed, why);
    return std::nullopt;
}

std::string ShopTables::import(Table table, std::string_view bytes) {
    shop::Shop read;
    std::string why;
    std::string clean;
    switch (table) {
    case Table::Materials:
        why = shop::readMaterials(bytes, read.materials);
        clean = shop::writeMaterials(read.materials);
        break;
    case Table::Dies:
        why = shop::readDies(bytes, read.dies);
        clean = shop::writeDies(read.dies);
        break;
    case Table::Measures:
        why = shop::readMeasures(bytes, read.measures);
        clean = shop::writeMeasures(read.measures);
        break;
    }
    // Checked before the table is touched, so a refused file leaves the rows as they were. An
    // accepted one is stored as the shop writes it, not as it was typed.
    if (!why.empty()) return why;
    rows_[index(table)] = rowsOf(clean, columns(table).size());
    return {};
}

std::string ShopTables::exportFile(Table table, std::string* why) const {
    Refusal refusal;
    // The whole shop is checked, not just the table asked for: a refused cell among the measures
    // also stops the export of the materials.
    const std::optional<shop::Shop> s = shop(&refusal);
    if (!s) {
        if (why) *why = refusal.why;
        return {};
    }
    switch (table) {
    case Table::Materials: return shop::writeMaterials(s->materials);
    case Table::Dies: return shop::writeDies(s->dies);
    case Table::Measures: return shop::writeMeasures(s->measures);
    }
    return {};
}

std::size_t ShopTables::putMeasure(const shop::Measure& measure) {
    const std::string line = shop::writeMeasures({measure});
    std::vector<std::string> cells = rowsOf(line, columns(Table::Measures).size()).front();
    Rows& rows = rows_[index(Table::Measures)];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<shop::Measure> one;
        // Each row is read as a file of its own, so a row still being edited and refused is passed
        // over instead of hiding the others.
        if (!shop::readMeasures(fileOf(Table::Measures, {rows[r]}), one).empty() || one.size() != 1) continue;
        const shop::Measure& m = one.front();
        // Compensation and remark are not part of the match; they are what a new trial replaces.
        // The numbers must be exactly equal, and only the first matching row is replaced.
        if (shop::nameKey(m.material) == shop::nameKey(measure.material) && m.thickness == measure.thickness &&
            m.v == measure.v && m.angle == measure.angle) {
            rows[r] = std::move(cells);
            return r;
        }
    }
    rows.push_back(std::move(cells));
    return rows.size() - 1;
}

Measured measure(const Piece& piece) {
    Measured out;
    const auto text = [&](PieceField f) -> const std::string& { return piece.texts[static_cast<std::size_t>(f)]; };
    // Ends the reading with the field at fault and no measure. The label loses its & and its final
    // colon, giving for instance "Matière : la matière manque."
    const auto refuse = [&](PieceField f, std::string why) {
        out.refused = f;
        std::string label;
        for (const char* c = words(f).label; *c; ++c)
            if (*c != '&') label += *c;
        while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
        out.text = label + " : " + why;
        return out;
    };
    shop::Measure m;
    m.material = trimmed(text(PieceField::Material));
    if (m.material.empty()) return refuse(PieceField::Material, "la matière manque.");
    double values[6] = {};
    // The order fixes what values[0] to values[5] hold: thickness, V, angle, cut length, flange a,
    // flange b. It also decides which field is refused first when several are wrong.
    constexpr PieceField kNumbers[6] = {PieceField::Thickness, PieceField::Die, PieceField::Angle,
                                        PieceField::Cut,       PieceField::FlangeA, PieceField::FlangeB};
    for (std::size_t i = 0; i < 6; ++i) {
        const PieceField f = kNumbers[i];
        double& v = values[i];
        switch (profile::readNumber(text(f), v)) {
        case profile::NumberStatus::Ok: break;
        case profile::NumberStatus::Empty: return refuse(f, "valeur manquante.");
        case profile::NumberStatus::NotANumber: return refuse(f, "« " + trimmed(text(f)) + " » n'est pas un nombre.");
        case profile::NumberStatus::OutOfRange: return refuse(f, "nombre hors limites.");
        }
        // Written as a negation so that a NaN, which fails every comparison, would be refused too.
        if (f == PieceField::Angle ? !(v > 0 && v < 180) : !(v > 0))
            return refuse(f, f == PieceField::Angle ? "il faut un angle entre 0 et 180° exclus."
                                                    : "il faut une valeur supérieure à 0.");
    }
    m.thickness = values[0];
    m.v = values[1];
    m.angle = values[2];
    using ext::ld;
    m.compensation = ext::store(ext::sub(ext::sub(ld(values[3]), ld(values[4])), ld(values[5])));
    // The difference of lengths typed to 0.01 mm is a length to 0.01 mm:
    // rounded to the decimals typed, so that 100 − 51,85 − 51,85 is -3,7
    // and not the nearest double's -3,700000000000003.
    int decimals = 0;
    // The finest of the three lengths decides: 100, 51,85 and 51,85 have 0, 2 and 2 decimals, so
    // the result is rounded to 2. With more than 3 the difference is kept as computed.
    for (PieceField f : {PieceField::Cut, PieceField::FlangeA, PieceField::FlangeB})
        decimals = std::max(decimals, decimalsTyped(text(f)));
    if (decimals <= 3) {
        double rounded = 0;
        if (profile::readNumber(shop::fixed(m.compensation, decimals), rounded) == profile::NumberStatus::Ok)
            m.compensation = rounded;
    }
    m.remark = trimmed(text(PieceField::Remark));
    for (char& c : m.remark)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    // The texts as the measures' table writes them (decimal comma).
    const std::vector<std::string> cells = rowsOf(shop::writeMeasures({m}), columns(Table::Measures).size()).front();
    // Borrows a measure's thickness, V and angle to have the three lengths written like the
    // table's numbers. They come back as cells 1 to 3, while cells[4] is the compensation of the
    // real measure.
    const std::vector<std::string> typed =
        rowsOf(shop::writeMeasures({shop::Measure{"", values[3], values[4], values[5], 0, ""}}), 6).front();
    out.text = "v = " + typed[1] + " − " + typed[2] + " − " + typed[3] + " = " + cells[4] + " mm";
    // Set only here, after every field has passed, so a Measured holds either a measure or a
    // refused field, never both.
    out.measure = m;
    return out;
}

}  // namespace ppp::shopview
