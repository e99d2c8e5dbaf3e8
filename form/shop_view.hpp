// The « Atelier » window as every front end shows it: the shop's three
// tables (materials, V-dies, measured bends) edited in place, their import
// and export as the batch tool's files (shop_files.hpp), and « Mesurer un
// pli », which turns a test piece into a measure. Plain C++: the Qt and
// Win32 windows and the page map it.
//
// The tables hold the cells as typed (numbers with the decimal comma, as the
// files write them). Every edit is checked at once against the files' own
// rules (check()); a shop that passes is the one the window keeps and the
// profile window uses, a refused cell is marked with why and nothing is kept
// until it is mended. A table imported from a file replaces that table only
// when the whole file can be used; exported, it gives the bytes the batch
// tool reads, the same bytes again after an import of an exported file.
//
// Measuring a bend: bend a strip of a known cut length L, measure its two
// outer flanges a and b; the bend's compensation for outer dimensions is
//   v = L − a − b            100 − 51,85 − 51,85 = -3,7 (the number as the files write it)
// stored with the material, thickness, V and angle the piece was bent with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shop.hpp"

namespace ppp::shopview {

enum class Table : std::uint8_t { Materials, Dies, Measures };
inline constexpr std::array<Table, 3> kTables = {Table::Materials, Table::Dies, Table::Measures};

struct TableWords {
    const char* name;   // the object name / element id ("a-" before it on the page): "matieres"
    const char* title;  // the tab's title, with its mnemonic: "&Matières"
    const char* file;   // the file it is imported from and exported to: "matieres.csv"
};
const TableWords& words(Table table);

struct ColumnWords {
    const char* header;  // "Rm (N/mm²)"
    const char* tip;     // the header's tooltip and accessible description
};
const std::vector<ColumnWords>& columns(Table table);

using Rows = std::vector<std::vector<std::string>>;

// Where a table's check failed.
struct Refusal {
    Table table = Table::Materials;
    std::size_t row = 0;  // in the table
    std::string why;      // French: "Matières, ligne 2 : « 4x0 » n'est pas un nombre"
};

class ShopTables {
public:
    ShopTables() = default;
    explicit ShopTables(const shop::Shop& shop);

    const Rows& rows(Table table) const { return rows_[index(table)]; }
    void set(Table table, std::size_t row, std::size_t column, std::string text);
    // An empty row at the end; a row removed (nothing past the end).
    void addRow(Table table);
    void removeRow(Table table, std::size_t row);

    // The shop the tables give, or the first refusal (then no shop).
    std::optional<shop::Shop> shop(Refusal* refusal = nullptr) const;

    // A table from a file's bytes; the reason it is refused (the table is
    // then unchanged), or empty.
    std::string import(Table table, std::string_view bytes);
    // The file of a table (shop_files' bytes), or empty with `why` when a
    // cell is refused.
    std::string exportFile(Table table, std::string* why = nullptr) const;

    // A measure added, or put in place of one of the same material (names
    // compared as the shop compares them), thickness, V and angle; returns
    // its row in the measures' table.
    std::size_t putMeasure(const shop::Measure& measure);

private:
    static std::size_t index(Table t) { return static_cast<std::size_t>(t); }
    std::array<Rows, 3> rows_;
};

// « Mesurer un pli… »: the test piece, its fields in this order.
enum class PieceField : std::uint8_t { Material, Thickness, Die, Angle, Cut, FlangeA, FlangeB, Remark };
inline constexpr std::size_t kPieceFields = 8;
struct PieceWords {
    const char* name;         // "m-matiere"...
    const char* label;        // with its mnemonic: "&Matière :"
    const char* description;  // tooltip and accessible description
};
const PieceWords& words(PieceField field);
struct Piece {
    std::array<std::string, kPieceFields> texts;  // as typed
};
struct Measured {
    std::optional<shop::Measure> measure;  // when every field is read
    std::optional<PieceField> refused;     // the first field refused
    std::string text;                      // "v = 100 − 51,85 − 51,85 = -3,7 mm", or why not
};
// Reads the piece: a material named; a thickness, V, cut length and two
// flanges above 0; an angle above 0 and below 180; a remark or none. v is
// worked out in the extended format, as every length shown.
Measured measure(const Piece& piece);

// The window's words.
inline constexpr const char* kShopTitle = "Atelier";
inline constexpr const char* kAddRow = "&Ajouter une ligne";
inline constexpr const char* kRemoveRow = "&Supprimer la ligne";
inline constexpr const char* kImport = "&Importer…";
inline constexpr const char* kExport = "E&xporter…";
inline constexpr const char* kMeasureCommand = "Mes&urer un pli…";
inline constexpr const char* kClose = "Fermer";
// The names of the window's own commands (object names; "a-" on the page).
inline constexpr const char* kAddRowName = "ajouter";
inline constexpr const char* kRemoveRowName = "supprimer";
inline constexpr const char* kImportName = "importer";
inline constexpr const char* kExportName = "exporter";
inline constexpr const char* kMeasureName = "mesurer";
inline constexpr const char* kStatusName = "etat";  // the line that says where the shop is kept, or why not
// The measure dialog.
inline constexpr const char* kMeasureTitle = "Mesurer un pli";
inline constexpr const char* kMeasureNote =
    "Pliez une bande de longueur découpée connue, mesurez ses deux ailes à l'extérieur : "
    "v = longueur − a − b.";
inline constexpr const char* kMeasureResultName = "m-v";
inline constexpr const char* kMeasureStore = "&Enregistrer la mesure";
inline constexpr const char* kMeasureStoreName = "m-enregistrer";
// What the status line says.
inline constexpr const char* kKeptIn = "Enregistré dans ";  // then the folder
inline constexpr const char* kKeptInBrowser = "Enregistré dans ce navigateur.";
inline constexpr const char* kNotKept = "Non enregistré : ";  // then why
// Why, on the page, when the browser keeps nothing more for it.
inline constexpr const char* kBrowserRefused =
    "ce navigateur refuse de garder les données de la page (stockage plein ou interdit).";
inline constexpr const char* kImportRefused = "Fichier non importé : ";  // then why
inline constexpr const char* kExportedTo = "Exporté dans ";  // then the file
inline constexpr const char* kReadRefused = "L'atelier n'a pas pu être lu, les données d'origine sont utilisées : ";

}  // namespace ppp::shopview
