#include "shop_files.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "windows1252.hpp"

#include "profile.hpp"

namespace ppp::shop {

// The shipped files' bytes (shop_defaults.cpp, made from data/atelier/ by the build).
extern const std::string_view kDefaultMaterials;
extern const std::string_view kDefaultDies;
extern const std::string_view kDefaultMeasures;

namespace {

// --- Bytes to UTF-8 ---------------------------------------------------------

std::string toUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return text::utf8OrWindows1252(bytes);
}

// --- CSV --------------------------------------------------------------------

struct Row {
    std::size_t line = 0;  // where it begins, 1-based
    std::vector<std::string> cells;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The rows of a file, or the reason it is no CSV.
std::string parseCsv(std::string_view file, std::string_view text, std::vector<Row>& rows) {
    // The delimiter: ";" when the header line holds one outside quotes.
    char delim = ',';
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ';') delim = ';';
    }
    std::size_t line = 1;
    Row row;
    std::string cell;
    bool inQuotes = false, wasQuoted = false, any = false;
    std::size_t quoteLine = 0;
    auto endCell = [&] {
        row.cells.push_back(wasQuoted ? cell : trimmed(cell));
        cell.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endCell();
        bool blank = true;
        for (const std::string& c : row.cells)
            if (!trimmed(c).empty()) blank = false;
        if (!blank) rows.push_back(std::move(row));
        row = Row{};
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!any) {
            row.line = line;
            any = true;
        }
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            if (!trimmed(cell).empty() || wasQuoted)
                return std::string(file) + ", ligne " + std::to_string(line) +
                       " : guillemet mal placé (une cellule qui contient « \" » s'écrit entre guillemets, le guillemet doublé)";
            cell.clear();
            inQuotes = wasQuoted = true;
            quoteLine = line;
        } else if (c == delim) {
            endCell();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
            ++line;
        } else if (wasQuoted && !isBlank(c)) {
            return std::string(file) + ", ligne " + std::to_string(line) + " : texte après le guillemet fermant une cellule";
        } else {
            cell += c;
        }
    }
    if (inQuotes) return std::string(file) + ", ligne " + std::to_string(quoteLine) + " : guillemet ouvert jamais fermé";
    if (any) endRow();
    return {};
}

// A header cell as it is compared: nameKey without a unit in brackets at the
// end and without blanks around "/".
std::string headerKey(std::string_view cell) {
    std::string key = nameKey(cell);
    if (!key.empty() && key.back() == ')') {
        const std::size_t open = key.rfind('(');
        if (open != std::string::npos && open > 0) key = nameKey(key.substr(0, open));
    }
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == ' ' && ((i + 1 < key.size() && key[i + 1] == '/') || (i > 0 && key[i - 1] == '/'))) continue;
        out += key[i];
    }
    return out;
}

struct ColumnSpec {
    std::string_view name;  // as the header key
    std::vector<std::string_view> aliases;
    bool required;
};

// A table: the header's columns found, then each row's cells by column.
class Table {
public:
    Table(std::string_view file, std::vector<ColumnSpec> specs) : file_(file), specs_(std::move(specs)) {}

    std::string read(std::string_view bytes) {
        const std::string text = toUtf8(bytes);
        if (std::string e = parseCsv(file_, text, rows_); !e.empty()) return e;
        if (rows_.empty()) return std::string(file_) + " : le fichier est vide (il lui faut sa ligne d'en-tête)";
        at_.assign(specs_.size(), kAbsent);
        const Row& header = rows_.front();
        for (std::size_t c = 0; c < header.cells.size(); ++c) {
            const std::string key = headerKey(header.cells[c]);
            for (std::size_t s = 0; s < specs_.size(); ++s) {
                bool match = key == specs_[s].name;
                for (std::string_view a : specs_[s].aliases) match = match || key == a;
                if (!match) continue;
                if (at_[s] != kAbsent)
                    return where(header.line) + " : la colonne « " + std::string(specs_[s].name) +
                           " » est nommée deux fois (colonnes " + std::to_string(at_[s] + 1) + " et " +
                           std::to_string(c + 1) + ")";
                at_[s] = c;
            }
        }
        for (std::size_t s = 0; s < specs_.size(); ++s)
            if (specs_[s].required && at_[s] == kAbsent)
                return std::string(file_) + " : il manque la colonne « " + std::string(specs_[s].name) + " »";
        return {};
    }

    std::size_t rows() const { return rows_.size() - 1; }
    std::size_t line(std::size_t r) const { return rows_[r + 1].line; }
    std::string cell(std::size_t r, std::size_t s) const {
        const Row& row = rows_[r + 1];
        return at_[s] != kAbsent && at_[s] < row.cells.size() ? trimmed(row.cells[at_[s]]) : std::string();
    }
    std::string where(std::size_t line) const { return std::string(file_) + ", ligne " + std::to_string(line); }
    std::string where(std::size_t r, std::size_t s) const {
        return where(line(r)) + ", colonne " + std::string(specs_[s].name);
    }

    // A number of row r, column s: error text, or empty. `optional` leaves an
    // empty cell as none.
    std::string number(std::size_t r, std::size_t s, std::optional<double>& out, bool optional, const char* condition,
                       bool (*ok)(double)) const {
        const std::string text = cell(r, s);
        double v = 0;
        switch (profile::readNumber(text, v)) {
        case profile::NumberStatus::Ok: break;
        case profile::NumberStatus::Empty:
            if (optional) return {};
            return where(r, s) + " : valeur manquante";
        case profile::NumberStatus::NotANumber: return where(r, s) + " : « " + text + " » n'est pas un nombre";
        case profile::NumberStatus::OutOfRange: return where(r, s) + " : « " + text + " » est hors des limites";
        }
        if (!ok(v)) return where(r, s) + " : " + text + " " + condition;
        out = v;
        return {};
    }

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::string_view file_;
    std::vector<ColumnSpec> specs_;
    std::vector<Row> rows_;
    std::vector<std::size_t> at_;
};

bool positive(double v) { return v > 0; }
bool notNegative(double v) { return v >= 0; }
bool anAngle(double v) { return v > 0 && v < 180; }
bool any(double) { return true; }

// --- Writing ----------------------------------------------------------------

// The shortest digits that give `v` back, written in fixed notation into
// `buf` (std::to_chars where the library has it for doubles; else the same
// digits from printf's "%.*e", the nearest at each count, laid out here).
bool fixedShortest(char* buf, std::size_t size, double v) {
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::to_chars(buf, buf + size - 1, v, std::chars_format::fixed);
    if (ec != std::errc{}) return false;
    *end = '\0';
    return true;
#else
    if (!std::isfinite(v)) return false;
    char e[40];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(e, sizeof e, "%.*e", digits - 1, v);
        if (std::strtod(e, nullptr) == v) break;
    }
    // e: [-]d[.ddd]e[+-]xx
    std::string mantissa;
    const char* p = e;
    std::string out;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= whole) {
            // A whole number: its exact digits, as to_chars writes them.
            std::snprintf(buf, size, "%.0f", v);
            return true;
        } else {
            out += mantissa.substr(0, whole) + '.' + mantissa.substr(whole);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    if (out.size() + 1 > size) return false;
    std::memcpy(buf, out.c_str(), out.size() + 1);
    return true;
#endif
}

// The shortest text that reads back to the same double, with a decimal comma.
std::string numberText(double v) {
    char buf[400];
    // The shortest digits that give `v` back, written without an exponent (a
    // spreadsheet reads "420", not "4,2e+02").
    if (fixedShortest(buf, sizeof buf, v)) {
        double back = 0;
        if (profile::readNumber(buf, back) == profile::NumberStatus::Ok && back == v) {
            std::string s(buf);
            for (char& c : s)
                if (c == '.') c = ',';
            return s;
        }
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        for (char* c = buf; *c; ++c)
            if (*c == ',') *c = '.';
        double back = 0;
        if (profile::readNumber(buf, back) == profile::NumberStatus::Ok && back == v) break;
    }
    std::string s(buf);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string csvCell(std::string_view v) {
    bool quote = !v.empty() && (isBlank(v.front()) || isBlank(v.back()));
    for (char c : v)
        if (c == ';' || c == '"' || c == '\r' || c == '\n') quote = true;
    if (!quote) return std::string(v);
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string fibreText(const Material& m) {
    if (!m.fibre) return {};
    switch (*m.fibre) {
    case profile::Fibre::Half: return "1/2";
    case profile::Fibre::Third: return "1/3";
    case profile::Fibre::Din: return "DIN";
    case profile::Fibre::K: return numberText(m.k);
    }
    return {};
}

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Of(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

}  // namespace

std::string readMaterials(std::string_view bytes, std::vector<Material>& out) {
    enum { Name, Rm, Ratio, Density, Fibre };
    Table t(kMaterialsFile, {{"matiere", {"nom"}, true},
                             {"rm", {"resistance"}, true},
                             {"rayon/ve", {}, true},
                             {"masse volumique", {"densite"}, true},
                             {"fibre", {"fibre neutre"}, false}});
    if (std::string e = t.read(bytes); !e.empty()) return e;
    std::vector<Material> materials;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        Material m;
        m.name = t.cell(r, Name);
        if (m.name.empty()) return t.where(r, Name) + " : le nom manque";
        for (const Material& other : materials)
            if (nameKey(other.name) == nameKey(m.name))
                return t.where(r, Name) + " : la matière « " + m.name + " » est déjà nommée plus haut";
        std::optional<double> rm, ratio, density;
        if (std::string e = t.number(r, Rm, rm, false, "doit être plus grand que 0", positive); !e.empty()) return e;
        if (std::string e = t.number(r, Ratio, ratio, false, "ne peut pas être négatif", notNegative); !e.empty()) return e;
        if (std::string e = t.number(r, Density, density, false, "doit être plus grand que 0", positive); !e.empty()) return e;
        m.rm = *rm;
        m.radiusPerV = *ratio;
        m.density = *density;
        const std::string fibre = t.cell(r, Fibre);
        const std::string key = nameKey(fibre);
        if (key.empty()) {
        } else if (key == "1/2" || key == "2") {
            m.fibre = profile::Fibre::Half;
        } else if (key == "1/3" || key == "3") {
            m.fibre = profile::Fibre::Third;
        } else if (key == "din" || key == "din 6935") {
            m.fibre = profile::Fibre::Din;
        } else {
            double k = 0;
            if (profile::readNumber(fibre, k) != profile::NumberStatus::Ok || !(k >= 0 && k <= 1))
                return t.where(r, Fibre) + " : « " + fibre +
                       " » n'est pas une fibre neutre (1/2, 1/3, DIN ou un facteur K entre 0 et 1)";
            m.fibre = profile::Fibre::K;
            m.k = k;
        }
        materials.push_back(std::move(m));
    }
    out = std::move(materials);
    return {};
}

std::string readDies(std::string_view bytes, std::vector<Die>& out) {
    enum { V, Punch };
    Table t(kDiesFile, {{"ve", {"v", "ouverture"}, true}, {"poincon", {"rayon poincon"}, false}});
    if (std::string e = t.read(bytes); !e.empty()) return e;
    std::vector<Die> dies;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        std::optional<double> v, punch;
        if (std::string e = t.number(r, V, v, false, "doit être plus grand que 0", positive); !e.empty()) return e;
        if (std::string e = t.number(r, Punch, punch, true, "ne peut pas être négatif", notNegative); !e.empty()) return e;
        dies.push_back({*v, punch});
    }
    out = std::move(dies);
    return {};
}

std::string readMeasures(std::string_view bytes, std::vector<Measure>& out) {
    enum { Name, Thickness, V, Angle, Compensation, Remark };
    Table t(kMeasuresFile, {{"matiere", {}, true},
                            {"ep", {"epaisseur"}, true},
                            {"ve", {"v"}, true},
                            {"angle", {"ang"}, true},
                            {"compensation", {"v mesure"}, true},
                            {"remarque", {}, false}});
    if (std::string e = t.read(bytes); !e.empty()) return e;
    std::vector<Measure> measures;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        Measure m;
        m.material = t.cell(r, Name);
        if (m.material.empty()) return t.where(r, Name) + " : le nom manque";
        std::optional<double> s, v, angle, comp;
        if (std::string e = t.number(r, Thickness, s, false, "doit être plus grand que 0", positive); !e.empty()) return e;
        if (std::string e = t.number(r, V, v, false, "doit être plus grand que 0", positive); !e.empty()) return e;
        if (std::string e = t.number(r, Angle, angle, false, "doit être compris entre 0 et 180° exclus", anAngle); !e.empty())
            return e;
        if (std::string e = t.number(r, Compensation, comp, false, "", any); !e.empty()) return e;
        m.thickness = *s;
        m.v = *v;
        m.angle = *angle;
        m.compensation = *comp;
        m.remark = t.cell(r, Remark);
        measures.push_back(std::move(m));
    }
    out = std::move(measures);
    return {};
}

std::string writeMaterials(const std::vector<Material>& materials) {
    std::string out = "\xEF\xBB\xBFmatiere;rm;rayon/ve;masse volumique;fibre\n";
    for (const Material& m : materials)
        out += csvCell(m.name) + ';' + numberText(m.rm) + ';' + numberText(m.radiusPerV) + ';' + numberText(m.density) + ';' +
               fibreText(m) + '\n';
    return out;
}

std::string writeDies(const std::vector<Die>& dies) {
    std::string out = "\xEF\xBB\xBFve;poincon\n";
    for (const Die& d : dies) out += numberText(d.v) + ';' + (d.punch ? numberText(*d.punch) : std::string()) + '\n';
    return out;
}

std::string writeMeasures(const std::vector<Measure>& measures) {
    std::string out = "\xEF\xBB\xBFmatiere;ep;ve;angle;compensation;remarque\n";
    for (const Measure& m : measures)
        out += csvCell(m.material) + ';' + numberText(m.thickness) + ';' + numberText(m.v) + ';' + numberText(m.angle) +
               ';' + numberText(m.compensation) + ';' + csvCell(m.remark) + '\n';
    return out;
}

std::string_view defaultFile(std::string_view name) {
    if (name == kMaterialsFile) return kDefaultMaterials;
    if (name == kDiesFile) return kDefaultDies;
    if (name == kMeasuresFile) return kDefaultMeasures;
    return {};
}

const Shop& defaults() {
    static const Shop shop = [] {
        Shop s;
        // The shipped files are read by the tests (tests/shop): they are valid.
        readMaterials(kDefaultMaterials, s.materials);
        readDies(kDefaultDies, s.dies);
        readMeasures(kDefaultMeasures, s.measures);
        return s;
    }();
    return shop;
}

std::string userFolder() {
#if defined(_WIN32)
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    if (!appdata || !*appdata) return {};
    return utf8Of(std::filesystem::path(appdata) / "prise-par-pli" / "atelier");
#elif defined(__EMSCRIPTEN__)
    return {};
#else
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/prise-par-pli/atelier";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/prise-par-pli/atelier";
#endif
}

Loaded loadFolder(const std::string& folder) {
    Loaded out;
    std::error_code ec;
    const std::filesystem::path dir = pathOf(folder);
    if (!std::filesystem::is_directory(dir, ec)) {
        out.error = "le dossier d'atelier « " + folder + " » n'existe pas";
        return out;
    }
    Shop shop;
    struct File {
        std::string_view name;
        std::string (*read)(std::string_view, Shop&);
    };
    const File files[] = {
        {kMaterialsFile, [](std::string_view b, Shop& s) { return readMaterials(b, s.materials); }},
        {kDiesFile, [](std::string_view b, Shop& s) { return readDies(b, s.dies); }},
        {kMeasuresFile, [](std::string_view b, Shop& s) { return readMeasures(b, s.measures); }},
    };
    for (const File& f : files) {
        const std::filesystem::path path = dir / std::string(f.name);
        std::string bytes;
        if (!std::filesystem::exists(path, ec)) {
            bytes = std::string(defaultFile(f.name));
        } else {
            std::ifstream in(path, std::ios::binary);
            if (!in.is_open()) {
                out.error = "impossible d'ouvrir " + utf8Of(path);
                return out;
            }
            std::ostringstream all;
            all << in.rdbuf();
            if (in.bad()) {
                out.error = "impossible de lire " + utf8Of(path);
                return out;
            }
            bytes = all.str();
        }
        if (std::string e = f.read(bytes, shop); !e.empty()) {
            out.error = "atelier « " + folder + " » : " + e;
            return out;
        }
    }
    out.shop = std::move(shop);
    return out;
}

Loaded loadUserShop() {
    const std::string folder = userFolder();
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(pathOf(folder), ec)) return loadFolder(folder);
    Loaded out;
    out.shop = defaults();
    return out;
}

std::string saveFolder(const std::string& folder, const Shop& shop) {
    std::error_code ec;
    const std::filesystem::path dir = pathOf(folder);
    std::filesystem::create_directories(dir, ec);
    if (ec) return "impossible de créer le dossier « " + folder + " »";
    const std::pair<std::string_view, std::string> files[] = {{kMaterialsFile, writeMaterials(shop.materials)},
                                                              {kDiesFile, writeDies(shop.dies)},
                                                              {kMeasuresFile, writeMeasures(shop.measures)}};
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = dir / std::string(name);
        const std::filesystem::path temp = dir / (std::string(name) + ".tmp");
        {
            std::ofstream o(temp, std::ios::binary | std::ios::trunc);
            o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            o.close();
            if (!o) {
                std::filesystem::remove(temp, ec);
                return "impossible d'écrire " + utf8Of(path);
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            return "impossible d'écrire " + utf8Of(path);
        }
    }
    return {};
}

}  // namespace ppp::shop
