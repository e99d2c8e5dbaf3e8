// The « Atelier » window of the Win32 program, opened from the profile
// window: the shop's three tables (materials, V-dies, measured bends) on the
// tabs of a tab control, each a list view whose cells are edited in place (an
// edit over the cell: F2, Enter, a double click or a character typed), rows
// added and removed, a table imported from or exported to its file, « Mesurer
// un pli… », and a status line. It maps a ppp::shopview::ShopTables with the
// words of shop_view.hpp and computes nothing.
//
// Every accepted edit is checked at once (ShopTables::shop): a shop that
// passes is written into the user's folder (shop::saveFolder, %APPDATA%) and
// given to the profile window; a refused cell tints its row, the status line
// says why, and nothing is written until it is mended.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "celllist.hpp"
#include "shop.hpp"
#include "shop_view.hpp"

namespace ppp::win {

class ShopWindow {
public:
    using Keep = std::function<void(std::shared_ptr<const shop::Shop>)>;
    // The window (hidden) over `owner`, with the tables of `shop`; what it
    // keeps goes into `folder` (UTF-8; empty: nowhere) and to `keep`.
    // `readError`, when not empty, is why the user's shop could not be read:
    // the status line says so.
    ShopWindow(HINSTANCE instance, HWND owner, const shop::Shop& shop, std::string folder, std::string readError,
               Keep keep);
    ~ShopWindow();
    ShopWindow(const ShopWindow&) = delete;
    ShopWindow& operator=(const ShopWindow&) = delete;

    HWND handle() const { return hwnd_; }
    void show();
    // The window's keys, and the measure dialog's, before dispatching.
    bool preTranslate(MSG& msg);

    const shopview::ShopTables& tables() const { return tables_; }
    shopview::Table current() const { return table_; }
    void showTable(shopview::Table table);  // its tab chosen
    HWND list(shopview::Table table) const { return lists_[static_cast<std::size_t>(table)]; }
    // A command's button: kAddRowName, kRemoveRowName, kImportName,
    // kExportName, kMeasureName; nullptr for another name.
    HWND button(const char* name) const;
    std::u16string status() const;

    // The commands, on the table shown.
    void addRow();
    void removeRow();
    void importTable();   // the open dialog, then the file's table
    void exportTable();   // the save dialog, then the table's file
    // « Mesurer un pli… »: the dialog (modeless, over this window), its
    // fields as `piece` gives them; its window.
    HWND openMeasure(const shopview::Piece& piece);
    // ... from its button: the piece `pieceStart` gives (the profile's
    // material, thickness and V), else empty fields.
    HWND openMeasure() { return openMeasure(pieceStart ? pieceStart() : shopview::Piece{}); }
    std::function<shopview::Piece()> pieceStart;
    HWND measureDialog() const { return measure_; }

    // The editor of a cell: opened on the current cell (with `typed` in place
    // of its text when given), and closed (kept, or not).
    void moveTo(int row, int column);
    void beginEdit(const std::u16string* typed = nullptr);
    void endEdit(bool keep);
    HWND editor() const { return cells_ ? cells_->editor() : nullptr; }

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static INT_PTR CALLBACK measureProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT notify(NMHDR* header);
    void build();
    void layout();
    void fill(shopview::Table table);  // the list from the tables
    void sizeColumns(shopview::Table table);
    // After an edit: the tables checked, kept when they pass.
    void check();
    void setStatus(const std::u16string& text);
    void measureChanged();
    void storeMeasure();
    HWND currentList() const { return list(table_); }

    HINSTANCE instance_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    HWND tab_ = nullptr;
    std::array<HWND, 3> lists_{};
    std::array<HWND, 6> buttons_{};  // ajouter, supprimer, importer, exporter, mesurer, fermer
    HWND status_ = nullptr;
    HWND toolTip_ = nullptr;
    std::vector<std::u16string> tips_;  // the columns' tooltips, as they are shown
    HWND measure_ = nullptr;
    HFONT font_ = nullptr;
    IAccPropServices* accProps_ = nullptr;
    double scale_ = 1.0;

    shopview::ShopTables tables_;
    std::string folder_;
    Keep keep_;
    shopview::Table table_ = shopview::Table::Materials;
    std::optional<CellList> cells_;  // the current cell of the table shown, and its editor
    // The row a refusal names, tinted: its table and row, or none.
    bool refused_ = false;
    shopview::Table refusedTable_ = shopview::Table::Materials;
    std::size_t refusedRow_ = 0;
    std::u16string status_text_;
};

// For the tests and the replay driver: where the open or save dialog would be
// asked, the file chosen (empty: cancelled). Unset: the dialog.
extern std::function<std::wstring(bool save, shopview::Table table)> answerShopFileDialog;

}  // namespace ppp::win
