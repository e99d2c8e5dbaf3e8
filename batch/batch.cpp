#include "batch.hpp"

#include <csv.h>

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <vector>

#include "Ppp.hpp"
#include "fault.hpp"
#include "numtext.hpp"
#include "blanks.hpp"
#include "windows1252.hpp"
#include "onebend.hpp"
#include "profile_row.hpp"
#include "sheet.hpp"
#include "shop_files.hpp"

namespace ppp::batch {

namespace {

// States of libcsv's parser: its struct csv_parser is public, these are the
// values its source gives them. They tell where a record and a quoted field
// begin, which the line numbers of the messages need.
constexpr int kRowNotBegun = 0;
constexpr int kFieldBegun = 2;
constexpr int kFieldMightHaveEnded = 3;  // after a quote in a quoted cell: its end, or half of a ""

// Output is handed to the sink in pieces of about this size.
constexpr std::size_t kFlushAt = std::size_t{1} << 16;

// Profil and Cotes are the inputs of a profile row; Lines and Compensations
// its results beside Readout.
// Material and Die are the shop's inputs of a profile row, ShopResult one of
// its results (kShopResults).
enum class Kind : std::uint8_t {
    Carried, Field, Fibre, Readout, Error, Profil, Cotes, Lines, Compensations, Material, Die, ShopResult
};

// The shop's result columns, in the order they are added.
constexpr std::array<std::string_view, 7> kShopResults = {
    "ve retenu", "rayons", "forces", "sources", "lignes depuis la fin", "masse", "avertissements"};

// A profile row's result of the shop's column `k`.
const std::string& shopResult(const ProfileRow& r, std::size_t k) {
    switch (k) {
    case 0: return r.veRetenu;
    case 1: return r.rayons;
    case 2: return r.forces;
    case 3: return r.sources;
    case 4: return r.lignesFin;
    case 5: return r.masse;
    default: return r.avertissements;
    }
}

struct Column {
    Kind kind = Kind::Carried;
    Field field = Field::ep;
    std::size_t result = 0;  // of kShopResults, for Kind::ShopResult
    std::string name;  // as written, without surrounding blanks
};

// The fields in the order of the output columns (named as the form names
// its controls).
constexpr std::array<Field, kFieldCount> kOutputFields = {Field::ep,  Field::ray, Field::ang, Field::ce1, Field::ci1,
                                                          Field::ce2, Field::ci2, Field::hi,  Field::he};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Our own texts (UTF-8) in Windows-1252; a character it lacks becomes "?".
void appendWindows1252(std::string_view utf8, std::string& out) {
    for (char32_t u : vcl::fromUtf8(utf8)) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        const int b = text::toWindows1252(u);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
}

// A text of an erreur cell: our own words (UTF-8, written in the output's
// encoding) around texts of the input (its bytes, written as they are).
struct Piece {
    bool own = true;
    std::string text;
};
using Text = std::vector<Piece>;

Text own(std::string s) { return {Piece{true, std::move(s)}}; }
Text& operator+=(Text& t, Piece p) {
    t.push_back(std::move(p));
    return t;
}
Piece input(std::string_view s) { return Piece{false, std::string(s)}; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The length in bytes of a blank between groups of digits at `at`: a space,
// a no-break space or a narrow no-break space (UTF-8, or Windows-1252's
// 0xA0); 0 for anything else.
std::size_t groupBlankAt(std::string_view cell, std::size_t at) {
    const std::string_view rest = cell.substr(at);
    if (rest.starts_with(' ')) return 1;
    if (rest.starts_with("\xC2\xA0")) return 2;
    if (rest.starts_with("\xE2\x80\xAF")) return 3;
    if (rest.starts_with('\xA0') && (at == 0 || cell[at - 1] != '\xC2')) return 1;
    return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number written with its digits in groups of three ("1 200", "-12 345,5"):
// the same without the blanks between the groups. Any other text as it is.
void withoutGroupBlanks(std::string_view cell, std::string& out) {
    out.assign(cell);
    std::size_t i = 0;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+')) ++i;
    std::size_t lead = 0;
    while (i + lead < cell.size() && isDigit(cell[i + lead])) ++lead;
    if (lead == 0 || lead > 3) return;
    std::string joined(cell.substr(0, i + lead));
    i += lead;
    bool grouped = false;
    while (i < cell.size()) {
        const std::size_t blank = groupBlankAt(cell, i);
        if (blank == 0) break;
        const std::size_t at = i + blank;
        if (at + 3 > cell.size() || !isDigit(cell[at]) || !isDigit(cell[at + 1]) || !isDigit(cell[at + 2]) ||
            (at + 3 < cell.size() && isDigit(cell[at + 3])))
            return;
        joined.append(cell.substr(at, 3));
        i = at + 3;
        grouped = true;
    }
    if (!grouped) return;
    // What follows the groups: a decimal part, nothing with a blank in it.
    for (std::size_t k = i; k < cell.size(); ++k)
        if (groupBlankAt(cell, k) != 0) return;
    joined.append(cell.substr(i));
    out = std::move(joined);
}

// The text of a cell as typed: blanks between groups of digits left out, and
// with ";" as delimiter a decimal comma becomes a point.
void typedText(std::string_view raw, char delim, std::u16string& out) {
    thread_local std::string joined;
    withoutGroupBlanks(raw, joined);
    const std::string_view cell = joined;
    out.clear();
    for (char c : cell) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out = vcl::fromUtf8(cell);
            if (delim == ';')
                for (char16_t& u : out)
                    if (u == u',') u = u'.';
            return;
        }
        out.push_back(static_cast<char16_t>(delim == ';' && c == ',' ? '.' : c));
    }
}

// A column name as the header compares it: without a unit in brackets at its
// end ("Épaisseur (mm)"), without case, accents and surrounding blanks, a
// typographic apostrophe as a plain one. Read as UTF-8; a byte that is not
// part of UTF-8 is read as Windows-1252 (whose letters are Latin-1's).
std::string headerKey(std::string_view name) {
    std::u32string text;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= name.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(name[i + k]) >> 6) == 0x2;
        if (!valid) {
            text.push_back(b == 0x92 ? U'\u2019' : static_cast<char32_t>(b));
            ++i;
            continue;
        }
        char32_t u = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        text.push_back(u);
        i += len;
    }
    auto blank = [](char32_t u) { return u == U' ' || u == U'\t' || u == 0xA0 || u == 0x202F; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    if (!text.empty() && text.back() == U')') {
        const std::size_t open = text.rfind(U'(');
        if (open != std::u32string::npos && open > 0) {
            text.resize(open);
            while (!text.empty() && blank(text.back())) text.pop_back();
        }
    }
    std::string key;
    for (char32_t u : text) {
        if (blank(u)) {
            if (!key.empty() && key.back() != ' ') key += ' ';
            continue;
        }
        if (u >= U'A' && u <= U'Z') u = u - U'A' + U'a';
        if (u >= 0xC0 && u <= 0xDE && u != 0xD7) u += 0x20;  // Latin-1 capitals
        if (u < 0x80) {
            key += static_cast<char>(u);
            continue;
        }
        switch (u) {
        case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: key += 'a'; break;
        case 0xE7: key += 'c'; break;
        case 0xE8: case 0xE9: case 0xEA: case 0xEB: key += 'e'; break;
        case 0xEC: case 0xED: case 0xEE: case 0xEF: key += 'i'; break;
        case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: key += 'o'; break;
        case 0xF9: case 0xFA: case 0xFB: case 0xFC: key += 'u'; break;
        case 0xFF: key += 'y'; break;
        case 0x152: case 0x153: key += "oe"; break;
        case 0x2019: key += '\''; break;
        default: key += '?'; break;  // no name we know holds it
        }
    }
    const std::size_t start = key.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : key.substr(start);
}

// One whole number once converted. A text beyond the extended range is a
// number all the same: typed, it raises the overflow fault as in the window.
// Val stops at a U+0000, so a text holding one would be read only in part.
bool isNumber(std::u16string_view text) {
    if (text.find(u'\0') != std::u16string_view::npos) return false;
    try {
        std::int32_t code = 0;
        Val(text, code);
        return code == 0;
    } catch (const FloatError&) {
        return true;
    }
}

}  // namespace

struct Batch::Impl {
    // A fault's message is reported once, however many nested calls it ends.
    Impl(Sink s, BlankSink b, dxf::Options o, ShopSource shops)
        : sink(std::move(s)), blanks(std::move(b)), dxfOptions(std::move(o)), shopSource(std::move(shops)),
          form([this](const std::string& m) { faultMessage(m); }) {
        startUp = form.snapshot();
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    }
    ~Impl() { csv_free(&parser); }

    enum class Phase { Start, Body, Failed };
    enum class Encoding { Undecided, Utf8, Windows1252 };

    Sink sink;
    BlankSink blanks;
    dxf::Options dxfOptions;
    BlankNames blankNames;
    std::string out;
    Phase phase = Phase::Start;
    std::string message;

    // Before the header line is whole: its bytes, and how far they were scanned.
    std::string head;
    std::size_t scanPos = 0;
    bool scanQuoted = false;
    bool scanContent = false;
    bool semicolon = false;

    csv_parser parser{};
    char delim = ',';
    std::string_view eol = "\n";

    // Physical lines: the current one, where the record being read began,
    // where its open quoted cell began.
    std::uint64_t line = 1;
    std::uint64_t recordLine = 1;
    std::uint64_t quoteLine = 1;
    std::uint64_t cellsDone = 0;  // cells read so far
    bool prevCR = false;

    // The record being read.
    std::vector<std::string> cells;
    std::size_t cellCount = 0;

    // The same record's cells as they stand in the input, quotes and blanks
    // included (a rejected or empty row is written back with them).
    std::vector<std::string> rawCells;
    std::size_t rawCount = 0;
    std::string rawCell;
    bool rawRow = false;
    bool rawQuoted = false;

    // The input's encoding: UTF-8 when it begins with a byte-order mark or is
    // valid UTF-8 to its end, Windows-1252 otherwise; our own texts are
    // written in it. Until it is known, the output is held back from the
    // first of our texts that differs between the two (`held`: where they
    // are in `out`).
    Encoding encoding = Encoding::Undecided;
    bool bom = false;
    unsigned utf8Need = 0;  // continuation bytes still due
    unsigned char utf8Low = 0x80;
    unsigned char utf8High = 0xBF;
    std::vector<std::pair<std::size_t, std::size_t>> held;

    bool headerSeen = false;
    std::vector<Column> columns;
    std::vector<std::u16string> typed;  // per column: the text to type
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::array<std::size_t, kFieldCount + 1> columnOf{};  // of each field, and of fibre; kAbsent when none
    bool readoutColumn = false;  // the input has a de column
    bool errorColumn = false;    // the input has an erreur column
    // Profiles of several bends: the profil and cotes columns (kAbsent when
    // none); a file with a profil column has the lignes and compensations
    // results, at the end when it lacks them.
    std::size_t profilColumn = kAbsent;
    std::size_t cotesColumn = kAbsent;
    bool linesColumn = false;
    bool compensationsColumn = false;
    ProfileForm profileForm;
    // The blank's columns: the part's width and its reference (kAbsent when none).
    std::size_t widthColumn = kAbsent;
    std::size_t referenceColumn = kAbsent;
    // The shop's columns: matiere and ve (kAbsent when none); a file with
    // either has the shop's results, at the end when it lacks them. The shop
    // is loaded at the first row that names a material or a V.
    std::size_t materialColumn = kAbsent;
    std::size_t dieColumn = kAbsent;
    std::array<bool, kShopResults.size()> shopResultColumn{};
    ShopSource shopSource;
    bool shopTried = false;
    std::string shopError;

    std::vector<Text> errors;  // declared before the form, which reports to it
    TForm1 form;
    TForm1::Snapshot startUp;

    std::uint64_t rowCount = 0;
    bool anyRowError = false;
    bool headerLine = false;  // the output's header line is being written
    std::string scratch;

    void faultMessage(const std::string& m) {
        for (const Text& t : errors)
            if (t.size() == 1 && t.front().text == m) return;
        errors.push_back(own(m));
    }

    void fail(std::string why) {
        if (phase == Phase::Failed) return;
        phase = Phase::Failed;
        message = std::move(why);
        out.clear();
        held.clear();
    }

    void flush() {
        if (out.empty() || !held.empty()) return;
        sink(out);
        out.clear();
    }

    // --- The encoding -------------------------------------------------------

    void decide(Encoding e) {
        if (encoding != Encoding::Undecided) return;
        encoding = e;
        if (held.empty()) return;
        if (e == Encoding::Windows1252) {
            std::string converted;
            converted.reserve(out.size());
            std::size_t at = 0;
            for (const auto& [from, size] : held) {
                converted.append(out, at, from - at);
                appendWindows1252(std::string_view(out).substr(from, size), converted);
                at = from + size;
            }
            converted.append(out, at);
            out = std::move(converted);
        }
        held.clear();
    }

    // Follows the input's bytes until one is not UTF-8.
    void checkUtf8(const char* d, std::size_t n) {
        if (encoding != Encoding::Undecided) return;
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(d[i]);
            if (utf8Need > 0) {
                if (b < utf8Low || b > utf8High) return decide(Encoding::Windows1252);
                --utf8Need;
                utf8Low = 0x80;
                utf8High = 0xBF;
            } else if (b >= 0x80) {
                // Lead bytes; the ranges of the second byte leave out overlong
                // forms, surrogates and code points beyond U+10FFFF.
                if (b >= 0xC2 && b <= 0xDF) {
                    utf8Need = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    utf8Need = 2;
                    if (b == 0xE0) utf8Low = 0xA0;
                    if (b == 0xED) utf8High = 0x9F;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    utf8Need = 3;
                    if (b == 0xF0) utf8Low = 0x90;
                    if (b == 0xF4) utf8High = 0x8F;
                } else {
                    return decide(Encoding::Windows1252);
                }
            }
        }
    }

    // Our own text, in the output's encoding.
    void ownText(std::string_view utf8) {
        if (encoding == Encoding::Windows1252 && !isAscii(utf8)) {
            appendWindows1252(utf8, out);
            return;
        }
        if (encoding == Encoding::Undecided && !isAscii(utf8)) held.emplace_back(out.size(), utf8.size());
        out += utf8;
    }

    bool inOpenQuote() const { return parser.pstate == kFieldBegun && parser.quoted; }
    // Inside a quoted cell, or just after a quote that may be the first of a "".
    bool inQuotedCell() const { return inOpenQuote() || parser.pstate == kFieldMightHaveEnded; }

    // --- Before the header: the byte-order mark and the delimiter ---------

    void start(bool eof) {
        static constexpr std::string_view kBom = "\xEF\xBB\xBF";
        std::size_t skip = 0;
        const std::size_t k = std::min(head.size(), kBom.size());
        if (std::string_view(head).substr(0, k) == kBom.substr(0, k)) {
            if (k < kBom.size() && !eof) return;
            if (k == kBom.size()) {
                skip = k;
                bom = true;
                decide(Encoding::Utf8);
            }
        }
        if (scanPos < skip) scanPos = skip;
        bool ended = false;
        for (; scanPos < head.size(); ++scanPos) {
            const char c = head[scanPos];
            if (c == '"') {
                scanQuoted = !scanQuoted;
                scanContent = true;
            } else if (!scanQuoted) {
                if (c == '\r' || c == '\n') {
                    if (scanContent) {
                        ended = true;
                        break;
                    }
                } else if (!isBlank(c)) {
                    scanContent = true;
                    if (c == ';') semicolon = true;
                }
            }
        }
        if (!ended && !eof) return;
        if (ended && head[scanPos] == '\r') {
            if (scanPos + 1 == head.size() && !eof) return;  // a CRLF cut in two
            if (scanPos + 1 < head.size() && head[scanPos + 1] == '\n') eol = "\r\n";
        }
        delim = semicolon ? ';' : ',';
        csv_set_delim(&parser, static_cast<unsigned char>(delim));
        phase = Phase::Body;
        const std::string bytes = std::move(head);
        head = std::string();
        parse(bytes.data() + skip, bytes.size() - skip);
    }

    // --- Parsing, a physical line at a time for the line numbers ------------

    void parse(const char* d, std::size_t n) {
        std::size_t i = 0;
        while (i < n && phase == Phase::Body) {
            if (parser.pstate == kRowNotBegun) recordLine = line;
            std::size_t j = i;
            while (j < n && d[j] != '\n' && d[j] != '\r') ++j;
            const std::size_t end = j < n ? j + 1 : n;
            const bool wasInQuotedCell = inQuotedCell();
            const std::uint64_t cellsBefore = cellsDone;
            scanRaw(d + i, end - i);
            const std::size_t got = csv_parse(&parser, d + i, end - i, onCell, onRecord, this);
            if (phase != Phase::Body) return;
            if (got != end - i) {
                fail(csv_error(&parser) == CSV_EPARSE
                         ? "ligne " + std::to_string(line) +
                               " : guillemet mal placé (une cellule qui contient « \" » s'écrit entre guillemets, "
                               "le guillemet doublé : « \"\" »)"
                         : "ligne " + std::to_string(line) + " : cellule trop grande pour la mémoire");
                return;
            }
            // A quoted cell open now began on this line unless it was already
            // open before it and has not ended since (a cell may close and
            // another open on the same line).
            if (inQuotedCell() && (!wasInQuotedCell || cellsDone != cellsBefore)) quoteLine = line;
            if (j < n) {
                if (d[j] == '\r') {
                    ++line;
                    prevCR = true;
                } else {
                    if (!(prevCR && j == i)) ++line;
                    prevCR = false;
                }
            } else {
                prevCR = false;
            }
            i = end;
            if (out.size() >= kFlushAt) flush();
        }
    }

    // The cells' bytes as they stand, split where libcsv splits them: at a
    // delimiter or a line end outside quotes (the input is strict CSV, or
    // libcsv stops it); lines holding only blanks are no records.
    void scanRaw(const char* d, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = d[i];
            if (!rawRow) {
                if (isBlank(c)) {
                    rawCell += c;
                    continue;
                }
                if (c == '\r' || c == '\n') {
                    rawCell.clear();
                    continue;
                }
                rawRow = true;
                rawCount = 0;
            }
            if (c == '"') {
                rawQuoted = !rawQuoted;
                rawCell += c;
            } else if (rawQuoted) {
                rawCell += c;
            } else if (c == delim) {
                endRawCell();
            } else if (c == '\r' || c == '\n') {
                endRawCell();
                rawRow = false;
            } else {
                rawCell += c;
            }
        }
    }

    void endRawCell() {
        if (rawCount == rawCells.size()) rawCells.emplace_back();
        rawCells[rawCount++].swap(rawCell);
        rawCell.clear();
    }

    // A cell of the record as it stands in the input.
    void rawInput(std::size_t c, bool& first) {
        if (rawCount != cellCount) {  // cannot happen; the parsed cell then
            cell(c < cellCount ? std::string_view(cells[c]) : std::string_view(), first);
            return;
        }
        if (!first) out += delim;
        first = false;
        if (c < rawCount) out += rawCells[c];
    }

    static void onCell(void* s, std::size_t len, void* data) {
        auto* self = static_cast<Impl*>(data);
        ++self->cellsDone;
        if (self->phase != Phase::Body) return;
        try {
            if (self->cellCount == self->cells.size()) self->cells.emplace_back();
            self->cells[self->cellCount++].assign(static_cast<const char*>(s), len);
        } catch (...) {
            self->fail("ligne " + std::to_string(self->recordLine) + " : mémoire insuffisante");
        }
    }

    static void onRecord(int, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->phase != Phase::Body) return;
        // Nothing may leave through libcsv's C frames.
        try {
            if (self->headerSeen)
                self->row();
            else
                self->header();
        } catch (...) {
            self->fail("ligne " + std::to_string(self->recordLine) + " : mémoire insuffisante");
        }
        self->cellCount = 0;
    }

    // --- Header -------------------------------------------------------------

    // What a header cell names: a field, fibre, de, erreur or a profile's
    // column (columnRole).
    void classify(Column& col) const {
        static constexpr std::pair<std::string_view, Kind> kRoles[] = {
            {"fibre", Kind::Fibre},   {"de", Kind::Readout}, {"erreur", Kind::Error},
            {"profil", Kind::Profil}, {"cotes", Kind::Cotes}, {"lignes", Kind::Lines},
            {"compensations", Kind::Compensations}, {"matiere", Kind::Material}, {"ve", Kind::Die}};
        const std::string_view role = columnRole(col.name);
        const auto* known = std::find_if(std::begin(kRoles), std::end(kRoles), [role](const auto& r) { return r.first == role; });
        const auto* result = std::find(kShopResults.begin(), kShopResults.end(), role);
        if (known != std::end(kRoles)) {
            col.kind = known->second;
        } else if (result != kShopResults.end()) {
            col.kind = Kind::ShopResult;
            col.result = static_cast<std::size_t>(result - kShopResults.begin());
        } else if (!role.empty()) {
            for (std::size_t f = 0; f < kFieldCount; ++f)
                if (role == form.fields()[f]->name()) {
                    col.kind = Kind::Field;
                    col.field = static_cast<Field>(f);
                }
        }
    }

    // The input's columns stay where they are; the field columns it lacks,
    // then de and erreur when it lacks them, follow at the end.
    void header() {
        headerSeen = true;
        columns.resize(cellCount);
        bool anyField = false;
        std::array<std::size_t, kFieldCount + 1> seen{};  // 1-based column of each field, and of fibre
        for (std::size_t c = 0; c < cellCount; ++c) {
            Column& col = columns[c];
            col.name = std::string(trim(cells[c]));
            classify(col);
            if (const std::string_view role = columnRole(col.name); role == "largeur" || role == "repere") {
                std::size_t& at = role == "largeur" ? widthColumn : referenceColumn;
                if (at != kAbsent) {
                    fail("en-tête, ligne " + std::to_string(recordLine) + " : la colonne « " + std::string(role) +
                         " » est nommée deux fois (colonnes " + std::to_string(at + 1) + " et " + std::to_string(c + 1) + ")");
                    return;
                }
                at = c;
            }
            if (col.kind == Kind::Readout) readoutColumn = true;
            if (col.kind == Kind::Error) errorColumn = true;
            if (col.kind == Kind::Lines) linesColumn = true;
            if (col.kind == Kind::Compensations) compensationsColumn = true;
            if (col.kind == Kind::ShopResult) shopResultColumn[col.result] = true;
            if (col.kind == Kind::Profil || col.kind == Kind::Cotes || col.kind == Kind::Material || col.kind == Kind::Die) {
                std::size_t& at = col.kind == Kind::Profil    ? profilColumn
                                  : col.kind == Kind::Cotes    ? cotesColumn
                                  : col.kind == Kind::Material ? materialColumn
                                                               : dieColumn;
                if (at != kAbsent) {
                    const char* name = col.kind == Kind::Profil    ? "profil"
                                       : col.kind == Kind::Cotes    ? "cotes"
                                       : col.kind == Kind::Material ? "matiere"
                                                                    : "ve";
                    fail("en-tête, ligne " + std::to_string(recordLine) + " : la colonne « " + name +
                         " » est nommée deux fois (colonnes " + std::to_string(at + 1) + " et " + std::to_string(c + 1) + ")");
                    return;
                }
                at = c;
                anyField = anyField || col.kind == Kind::Profil;
                continue;
            }
            if (col.kind != Kind::Field && col.kind != Kind::Fibre) continue;
            const std::size_t slot = col.kind == Kind::Fibre ? kFieldCount : static_cast<std::size_t>(col.field);
            const std::string name = col.kind == Kind::Fibre ? std::string("fibre") : form.field(col.field).name();
            anyField = true;
            if (seen[slot] != 0) {
                fail("en-tête, ligne " + std::to_string(recordLine) + " : la colonne « " + name +
                     " » est nommée deux fois (colonnes " + std::to_string(seen[slot]) + " et " +
                     std::to_string(c + 1) + ")");
                return;
            }
            seen[slot] = c + 1;
        }
        // The shop's columns belong to profiles: without a profil column a
        // "matière" is any other column, carried.
        if (profilColumn == kAbsent) {
            for (Column& col : columns)
                if (col.kind == Kind::Material || col.kind == Kind::Die || col.kind == Kind::ShopResult) col.kind = Kind::Carried;
            materialColumn = dieColumn = kAbsent;
            shopResultColumn = {};
        }
        if (!anyField) {
            fail("en-tête, ligne " + std::to_string(recordLine) +
                 " : aucune colonne de saisie (ep, ray, ang, ce1, ci1, ce2, ci2, hi, he, fibre ou profil)");
            return;
        }
        typed.assign(columns.size(), std::u16string());
        for (std::size_t f = 0; f <= kFieldCount; ++f) columnOf[f] = seen[f] == 0 ? kAbsent : seen[f] - 1;

        if (bom) out += "\xEF\xBB\xBF";
        bool first = true;
        headerLine = true;
        for (std::size_t c = 0; c < columns.size(); ++c) cell(cells[c], first);
        headerLine = false;
        for (Field f : kOutputFields)
            if (columnOf[static_cast<std::size_t>(f)] == kAbsent) cell(form.field(f).name(), first);
        if (columnOf[kFieldCount] == kAbsent) cell("fibre", first);
        if (!readoutColumn) cell("de", first);
        if (profilColumn != kAbsent) {
            if (!linesColumn) cell("lignes", first);
            if (!compensationsColumn) cell("compensations", first);
        }
        if (shopColumns())
            for (std::size_t k = 0; k < kShopResults.size(); ++k)
                if (!shopResultColumn[k]) cell(kShopResults[k], first);
        if (!errorColumn) cell("erreur", first);
        out += eol;
    }

    // --- A data row ---------------------------------------------------------

    Text where(const Column& col) const {
        Text t = own("ligne " + std::to_string(recordLine) + ", colonne ");
        t += input(col.name);
        t += Piece{true, " : "};
        return t;
    }

    // The fields a row must give: ep, ray, ang, a first flange and a second
    // one. Their names, as `erreur` lists them when they are missing.
    std::string missing(const std::array<bool, kFieldCount>& given) const {
        auto name = [this](Field f) { return form.field(f).name(); };
        auto any = [&given](std::initializer_list<Field> fs) {
            for (Field f : fs)
                if (given[static_cast<std::size_t>(f)]) return true;
            return false;
        };
        std::vector<std::string> names;
        for (Field f : {Field::ep, Field::ray, Field::ang})
            if (!given[static_cast<std::size_t>(f)]) names.push_back(name(f));
        if (!any({Field::ce1, Field::ci1, Field::hi, Field::he}))
            names.push_back(name(Field::ce1) + "/" + name(Field::ci1) + "/" + name(Field::hi) + "/" + name(Field::he));
        if (!any({Field::ce2, Field::ci2})) names.push_back(name(Field::ce2) + "/" + name(Field::ci2));
        if (names.empty()) return {};
        std::string list = names.size() == 1 ? "valeur manquante : " : "valeurs manquantes : ";
        for (std::size_t k = 0; k < names.size(); ++k) list += (k ? ", " : "") + names[k];
        return list;
    }

    // A row whose field cells are all empty (a label or a blank row) is
    // written back as it came, with empty results. Any other row is typed
    // only when every field cell reads as a whole number, the fibre is known,
    // the fields it must give are there and it has no cells beyond the
    // header's columns; otherwise it is rejected: written back as it came,
    // quotes and blanks included, cells beyond the header's too, with empty
    // results and `erreur` saying why. A typed row is refused the same way
    // when the form then shows anything marked (a fault, the angle guard, a
    // value no part can have): its results are computed only when the window
    // would show them unmarked.
    void row() {
        ++rowCount;
        errors.clear();
        if (profilColumn != kAbsent && profilColumn < cellCount && !trim(cells[profilColumn]).empty()) {
            profileRow();
            return;
        }
        bool rejected = false;
        bool third = false;
        bool anyGiven = false;
        std::array<bool, kFieldCount> given{};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            if (col.kind != Kind::Field && col.kind != Kind::Fibre) continue;
            const std::string_view text = c < cellCount ? trim(cells[c]) : std::string_view();
            if (!text.empty()) anyGiven = true;
            if (col.kind == Kind::Fibre) {
                if (text == "1/3" || text == "3") {
                    third = true;
                } else if (!(text.empty() || text == "1/2" || text == "2")) {
                    Text why = where(col);
                    why += Piece{true, "« "};
                    why += input(text);
                    why += Piece{true, " » n'est pas une fibre neutre (1/2 ou 1/3)"};
                    errors.push_back(std::move(why));
                    rejected = true;
                }
                continue;
            }
            given[static_cast<std::size_t>(col.field)] = !text.empty();
            typedText(text, delim, typed[c]);
            if (text.empty() || isNumber(typed[c])) continue;
            Text why = where(col);
            why += Piece{true, "« "};
            why += input(text);
            why += Piece{true, " » n'est pas un nombre"};
            if (delim == ',' && text.find(',') != std::string_view::npos)
                why += Piece{true, " (avec « , » pour délimiteur, la virgule décimale s'écrit « . »)"};
            errors.push_back(std::move(why));
            rejected = true;
        }
        if (anyGiven) {
            if (std::string list = missing(given); !list.empty()) {
                errors.push_back(own("ligne " + std::to_string(recordLine) + " : " + list));
                rejected = true;
            }
        }
        const std::size_t used = usedCells();
        if (used > columns.size()) rejected = true;
        std::string width;
        if (anyGiven && !checkWidth(width)) rejected = true;
        bool computedRow = anyGiven && !rejected;
        if (computedRow) {
            type(third);
            if (errors.empty()) markReason();
            computedRow = errors.empty();
            if (computedRow && blanks && !width.empty()) {
                blank(dxf::oneBendFile(form, width, dxfOptions, {reference(), {}}));
            }
        }
        if (!errors.empty()) anyRowError = true;
        writeRow(OneBendRowCells(*this, computedRow), computedRow, used);
    }

    // What a written row shows where a one-bend row and a profile row
    // differ: a computed one-bend row shows the form's fields, fibre and
    // read-out; a profile row writes its field cells back as they came and
    // shows the profile's results (whose columns a one-bend row leaves empty).
    class RowCells {
    public:
        // The cell of the field or fibre column `c` of a computed row.
        virtual void field(std::size_t c, bool& first) const = 0;
        // The cell of a field column the header lacks (kFieldCount: the fibre).
        virtual void addedField(std::size_t f, bool& first) const = 0;
        virtual void readout(bool& first) const = 0;
        virtual const ProfileRow& results() const = 0;

    protected:
        ~RowCells() = default;
    };

    class OneBendRowCells final : public RowCells {
    public:
        OneBendRowCells(Impl& m, bool computedRow) : m_(m), computed_(computedRow) {}
        void field(std::size_t c, bool& first) const override {
            if (m_.columns[c].kind == Kind::Fibre)
                m_.cell(fibre(), first);
            else
                m_.fieldCell(c, first);
        }
        void addedField(std::size_t f, bool& first) const override {
            if (!computed_)
                m_.cell("", first);
            else if (f == kFieldCount)
                m_.cell(fibre(), first);
            else
                m_.computed(m_.form.field(static_cast<Field>(f)).text(), first);
        }
        void readout(bool& first) const override {
            if (computed_)
                m_.computed(m_.form.de.caption(), first);
            else
                m_.cell("", first);
        }
        const ProfileRow& results() const override { return none_; }

    private:
        std::string_view fibre() const { return m_.form.r2.checked() ? "1/3" : "1/2"; }
        Impl& m_;
        bool computed_;
        ProfileRow none_;
    };

    class ProfileRowCells final : public RowCells {
    public:
        ProfileRowCells(Impl& m, const ProfileRow& r) : m_(m), r_(r) {}
        void field(std::size_t c, bool& first) const override { m_.inputCell(c, first); }
        void addedField(std::size_t, bool& first) const override { m_.cell("", first); }
        void readout(bool& first) const override { m_.cell(r_.de, first); }
        const ProfileRow& results() const override { return r_; }

    private:
        Impl& m_;
        const ProfileRow& r_;
    };

    // A data row's output line, of either kind. The input columns of a
    // computed row carry its cells (a field's as `row` shows it), those of a
    // refused one its cells as they stood in the input; `used` cells beyond
    // the header's columns are written back after `erreur`.
    void writeRow(const RowCells& row, bool computedRow, std::size_t used) {
        bool first = true;
        bool errorWritten = false;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            switch (columns[c].kind) {
            case Kind::Carried:
            case Kind::Profil:
            case Kind::Cotes:
            case Kind::Material:
            case Kind::Die:
                if (computedRow)
                    inputCell(c, first);
                else
                    rawInput(c, first);
                break;
            case Kind::Field:
            case Kind::Fibre:
                if (computedRow)
                    row.field(c, first);
                else
                    rawInput(c, first);
                break;
            case Kind::Readout: row.readout(first); break;
            case Kind::Lines: cell(row.results().lignes, first); break;
            case Kind::Compensations: cell(row.results().compensations, first); break;
            case Kind::ShopResult: cell(shopResult(row.results(), columns[c].result), first); break;
            case Kind::Error:
                if (errorWritten) cell("", first);
                else errorCell(first);
                errorWritten = true;
                break;
            }
        }
        for (Field f : kOutputFields)
            if (columnOf[static_cast<std::size_t>(f)] == kAbsent) row.addedField(static_cast<std::size_t>(f), first);
        if (columnOf[kFieldCount] == kAbsent) row.addedField(kFieldCount, first);
        if (!readoutColumn) row.readout(first);
        appendedProfileResults(row.results(), first);
        if (!errorColumn) errorCell(first);
        for (std::size_t c = columns.size(); c < used; ++c) rawInput(c, first);
        out += eol;
    }

    // A cell of the record as libcsv read it (quotes taken away).
    void inputCell(std::size_t c, bool& first) { cell(c < cellCount ? cells[c] : std::string_view(), first); }

    // The cells the row uses, empty ones at its end left out; more than the
    // header's columns is an error of the row.
    std::size_t usedCells() {
        std::size_t used = cellCount;
        while (used > columns.size() && trim(cells[used - 1]).empty()) --used;
        if (used > columns.size())
            errors.push_back(own("ligne " + std::to_string(recordLine) + " : " + std::to_string(used) +
                                 " cellules pour " + std::to_string(columns.size()) + " colonnes dans l'en-tête"));
        return used;
    }

    // The lignes and compensations columns a file with a profil column lacks.
    void appendedProfileResults(const ProfileRow& r, bool& first) {
        if (profilColumn != kAbsent) {
            if (!linesColumn) cell(r.lignes, first);
            if (!compensationsColumn) cell(r.compensations, first);
        }
        if (shopColumns())
            for (std::size_t k = 0; k < kShopResults.size(); ++k)
                if (!shopResultColumn[k]) cell(shopResult(r, k), first);
    }

    bool shopColumns() const { return materialColumn != kAbsent || dieColumn != kAbsent; }

    // The shop, loaded once: the reason it cannot be, or empty.
    const std::string& needShop() {
        if (!shopTried) {
            shopTried = true;
            shop::Loaded loaded = shopSource ? shopSource() : shop::Loaded{shop::defaults(), {}};
            if (loaded.shop)
                profileForm.setShop(std::make_shared<const shop::Shop>(std::move(*loaded.shop)));
            else
                shopError = loaded.error.empty() ? std::string("atelier illisible") : loaded.error;
        }
        return shopError;
    }

    // A profile row: computed by the profile window's form, so that it is
    // refused when that window would mark it. It gives no one-bend field but
    // ep and ray (a row is a part of one bend or a profile). Its input cells
    // are written back as they came.
    void profileRow() {
        bool rejected = false;
        auto text = [this](std::size_t c) { return c != kAbsent && c < cellCount ? trim(cells[c]) : std::string_view(); };
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            if (col.kind != Kind::Field || col.field == Field::ep || col.field == Field::ray || text(c).empty()) continue;
            Text why = where(col);
            why += Piece{true, "une ligne de profil ne prend pas de valeur ici (une ligne est une pièce à un pli ou un profil)"};
            errors.push_back(std::move(why));
            rejected = true;
        }
        const std::size_t used = usedCells();
        if (used > columns.size()) rejected = true;
        ProfileRow result;
        if (!rejected) {
            std::string ep, ray;
            withoutGroupBlanks(text(columnOf[static_cast<std::size_t>(Field::ep)]), ep);
            withoutGroupBlanks(text(columnOf[static_cast<std::size_t>(Field::ray)]), ray);
            std::string width;
            withoutGroupBlanks(text(widthColumn), width);
            const std::string_view matiere = text(materialColumn), ve = text(dieColumn);
            if ((!matiere.empty() || !ve.empty()) && !needShop().empty()) {
                errors.push_back(own("ligne " + std::to_string(recordLine) + " : " + shopError));
                rejected = true;
            } else {
                std::string veText;
                withoutGroupBlanks(ve, veText);
                result = computeProfileRow({text(profilColumn), ep, ray, text(columnOf[kFieldCount]), text(cotesColumn),
                                            width, delim, matiere, veText},
                                           profileForm);
                for (std::string& e : result.errors)
                    errors.push_back(own("ligne " + std::to_string(recordLine) + " : " + e));
                rejected = !result.errors.empty();
                if (!rejected && blanks && !width.empty()) blank(dxf::profileFile(profileForm, dxfOptions, {reference(), {}}));
            }
        }
        if (!errors.empty()) anyRowError = true;
        writeRow(ProfileRowCells(*this, result), !rejected, used);
    }

    // The width of a one-bend row's blank: empty, or a number above 0 (read
    // as the profile window reads its width); otherwise the row's error.
    bool checkWidth(std::string& width) {
        if (widthColumn == kAbsent || widthColumn >= cellCount) return true;
        withoutGroupBlanks(trim(cells[widthColumn]), width);
        if (width.empty()) return true;
        double w = 0;
        std::string reason;
        switch (profile::readNumber(width, w)) {
        case profile::NumberStatus::Ok:
            if (w > 0) return true;
            reason = "la largeur doit être plus grande que 0";
            break;
        case profile::NumberStatus::OutOfRange: reason = "la largeur « " + width + " » est hors des limites"; break;
        default: reason = "la largeur « " + width + " » n'est pas un nombre"; break;
        }
        Text why = where(columns[widthColumn]);
        why += Piece{true, reason};
        errors.push_back(std::move(why));
        return false;
    }

    // The row's reference, in UTF-8.
    std::string reference() const {
        return cellUtf8(referenceColumn != kAbsent && referenceColumn < cellCount ? trim(cells[referenceColumn])
                                                                                  : std::string_view());
    }

    // Hands a row's blank over, named after its reference.
    void blank(const dxf::Made& made) {
        if (!made.refusal.empty())
            blanks({}, {}, "ligne " + std::to_string(recordLine) + " : " + made.refusal);
        else
            blanks(blankNames.take(reference(), recordLine), made.file, {});
    }

    // A field's cell in a computed row: the user's own text when the form
    // shows the same number ("1 200", "50" beside the form's "50.00"), else
    // the form's.
    void fieldCell(std::size_t c, bool& first) {
        const std::u16string_view text = form.field(columns[c].field).text();
        if (!typed[c].empty() && (text == typed[c] || sameNumber(text, typed[c])))
            cell(trim(cells[c]), first);
        else
            computed(text, first);
    }

    // After typing, the first thing the window would mark, as `erreur`: a
    // field whose column the row gives, in the header's order, then any other
    // field, then the read-out.
    void markReason() {
        if (!form.anyMark()) return;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].kind != Kind::Field || typed[c].empty()) continue;
            const std::u16string words = fieldMarkWords(form, columns[c].field);
            if (words.empty()) continue;
            Text why = where(columns[c]);
            why += Piece{true, vcl::toUtf8(words)};
            errors.push_back(std::move(why));
            return;
        }
        std::u16string words;
        for (Field f : kOutputFields)
            if (words.empty()) words = fieldMarkWords(form, f);
        if (words.empty()) words = readoutMarkWords(form);
        errors.push_back(own("ligne " + std::to_string(recordLine) + " : " + vcl::toUtf8(words)));
    }

    // The erreur cell: the row's messages, quoted when they must be.
    void errorCell(bool& first) {
        if (!first) out += delim;
        first = false;
        if (errors.empty()) return;
        Text all;
        for (std::size_t k = 0; k < errors.size(); ++k) {
            if (k) all += Piece{true, " ; "};
            for (Piece& p : errors[k]) all += std::move(p);
        }
        errors.clear();
        bool quote = false;
        for (const Piece& p : all)
            for (char c : p.text)
                if (c == delim || c == '"' || c == '\r' || c == '\n') quote = true;
        const std::string& opening = all.front().text;
        const std::string& closing = all.back().text;
        if ((!opening.empty() && isBlank(opening.front())) || (!closing.empty() && isBlank(closing.back()))) quote = true;
        if (quote) out += '"';
        for (Piece& p : all) {
            if (quote && p.text.find('"') != std::string::npos) {
                std::string doubled;
                for (char c : p.text) {
                    if (c == '"') doubled += '"';
                    doubled += c;
                }
                p.text = std::move(doubled);
            }
            if (p.own)
                ownText(p.text);
            else
                out += p.text;
        }
        if (quote) out += '"';
    }

    // The user's actions on the form as first shown. A cell that restates
    // the number the form has already written in its field while typing this
    // row (a result of an earlier run read back, or a user's ce1 beside the
    // ci1 it follows from) is not typed: typed, it would rewrite the cell it
    // came from ("50" as "50.00"), so a second run would change the first
    // one's output.
    void type(bool third) {
        form.restore(startUp);
        if (third) {
            form.r2.userClick();
            form.processMessages();
        }
        std::uint16_t written = 0;  // the fields the typing wrote, as a FieldSet's bits
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].kind != Kind::Field || typed[c].empty()) continue;
            const Field f = columns[c].field;
            vcl::Edit& edit = form.field(f);
            if (FieldSet{written}.has(f) && sameNumber(edit.text(), typed[c])) continue;
            written = static_cast<std::uint16_t>(written | derivedFields(f).bits);
            form.focus(&edit);
            edit.userEdit(typed[c]);
            form.processMessages();
        }
    }

    static bool sameNumber(std::u16string_view shown, std::u16string_view cell) {
        try {
            std::int32_t a = 0, b = 0;
            const double x = StoreDouble(Val(shown, a));
            const double y = StoreDouble(Val(cell, b));
            return a == 0 && b == 0 && x == y;
        } catch (...) {
            return false;
        }
    }

    // --- Output -------------------------------------------------------------

    // A value is quoted when it must be. In the header line a ";" must be
    // quoted whatever the delimiter: unquoted, it would make the output read
    // back with ";" as delimiter.
    void cell(std::string_view v, bool& first) {
        if (!first) out += delim;
        first = false;
        bool quote = !v.empty() && (isBlank(v.front()) || isBlank(v.back()));
        for (char c : v)
            if (c == delim || c == '"' || c == '\r' || c == '\n' || (headerLine && c == ';')) quote = true;
        if (!quote) {
            out += v;
            return;
        }
        out += '"';
        for (char c : v) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }

    // A field's text or the read-out: leading blanks removed, and with ";" as
    // delimiter, decimal commas.
    void computed(std::u16string_view text, bool& first) {
        while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
        std::string& s = scratch;
        s.clear();
        bool ascii = true;
        for (char16_t u : text) {
            if (u >= 0x80) ascii = false;
            s.push_back(static_cast<char>(u));
        }
        if (!ascii) s = vcl::toUtf8(text);
        if (delim == ';')
            for (char& c : s)
                if (c == '.') c = ',';
        cell(s, first);
    }
};

std::string_view columnRole(std::string_view headerCell) {
    // The fields' short names, in the order of ppp::Field, as the form names
    // its controls; the labels are the sheet's.
    static constexpr std::array<std::string_view, kFieldCount> kShort = {"ce1", "ci1", "ci2", "ce2", "ep",
                                                                        "ray", "ang", "hi",  "he"};
    static const std::array<std::string, kFieldCount> kLabels = [] {
        std::array<std::string, kFieldCount> labels;
        for (std::size_t f = 0; f < kFieldCount; ++f)
            labels[f] = headerKey(vcl::toUtf8(fieldWords(static_cast<Field>(f)).name));
        return labels;
    }();
    const std::string key = headerKey(headerCell);
    if (key == "fibre" || key == "fibre neutre") return "fibre";
    if (key == "de" || key == "developpe") return "de";
    if (key == "erreur") return "erreur";
    if (key == "profil") return "profil";
    if (key == "cotes") return "cotes";
    if (key == "lignes" || key == "lignes de pli") return "lignes";
    if (key == "compensations") return "compensations";
    if (key == "largeur") return "largeur";
    if (key == "repere") return "repere";
    if (key == "matiere") return "matiere";
    if (key == "ve" || key == "v") return "ve";
    for (std::string_view r : kShopResults)
        if (key == r) return r;
    for (std::size_t f = 0; f < kFieldCount; ++f)
        if (key == kShort[f] || key == kLabels[f]) return kShort[f];
    return {};
}

Batch::Batch(Sink sink, BlankSink blanks, dxf::Options dxfOptions, ShopSource shop)
    : impl_(std::make_unique<Impl>(std::move(sink), std::move(blanks), std::move(dxfOptions), std::move(shop))) {}
Batch::~Batch() = default;

bool Batch::feed(const char* data, std::size_t size) {
    Impl& m = *impl_;
    if (m.phase == Impl::Phase::Start) {
        m.head.append(data, size);
        m.start(false);
    } else if (m.phase == Impl::Phase::Body) {
        m.parse(data, size);
    }
    // After the byte-order mark has been looked for: it says UTF-8.
    m.checkUtf8(data, size);
    return m.phase != Impl::Phase::Failed;
}

void Batch::abandon(std::string message) { impl_->fail(std::move(message)); }

Status Batch::finish() {
    Impl& m = *impl_;
    if (m.phase == Impl::Phase::Start) m.start(true);
    if (m.phase == Impl::Phase::Body) {
        const std::uint64_t quoteLine = m.inOpenQuote() ? m.quoteLine : m.line;
        if (m.rawRow) {
            m.endRawCell();
            m.rawRow = false;
        }
        if (csv_fini(&m.parser, Impl::onCell, Impl::onRecord, &m) != 0 && m.phase == Impl::Phase::Body)
            m.fail("ligne " + std::to_string(quoteLine) + " : guillemet ouvert jamais fermé");
    }
    if (m.phase == Impl::Phase::Body && !m.headerSeen) m.fail("le fichier est vide : il n'a pas de ligne d'en-tête");
    if (m.phase == Impl::Phase::Failed) return kUnusable;
    m.decide(m.utf8Need > 0 ? Impl::Encoding::Windows1252 : Impl::Encoding::Utf8);
    m.flush();
    return m.anyRowError ? kRowErrors : kOk;
}

const std::string& Batch::message() const { return impl_->message; }
std::uint64_t Batch::rows() const { return impl_->rowCount; }

Status run(std::istream& in, std::ostream& out, std::ostream& err, Batch::ShopSource shop) {
    Batch batch([&out](std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); },
                {}, {}, std::move(shop));
    std::vector<char> buffer(std::size_t{1} << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && !batch.feed(buffer.data(), got)) break;
    }
    if (in.bad()) batch.abandon("erreur de lecture de l'entrée");
    Status status = batch.finish();
    if (status != kUnusable && !out.flush()) {
        batch.abandon("erreur d'écriture de la sortie");
        status = kUnusable;
    }
    if (status == kUnusable) err << batch.message() << '\n';
    return status;
}

Result run(std::string_view input, Batch::ShopSource shop) {
    Result r;
    Batch batch([&r](std::string_view bytes) { r.output += bytes; }, {}, {}, std::move(shop));
    batch.feed(input.data(), input.size());
    r.status = batch.finish();
    if (r.status == kUnusable) {
        r.output.clear();
        r.message = batch.message();
    }
    return r;
}

}  // namespace ppp::batch
