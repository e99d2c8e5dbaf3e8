// The « Atelier » window, opened from the profile window: the shop's three
// tables (materials, V-dies, measured bends) in tabs, edited in place, rows
// added and removed, each table imported from and exported to the file the
// batch tool reads, and « Mesurer un pli… », which turns a test piece into a
// measure. It maps a shopview::ShopTables (form/shop_view.hpp) and checks
// nothing itself.
//
// Every edit is checked at once: a shop that passes is written into the
// user's folder (shop::userFolder) and handed to the profile window
// (shopChanged); a refused cell tints its row, the status line ("etat") says
// why, and nothing is written until it is mended. A user's shop that could
// not be read at start is said so, and its files are left as they are until
// the user edits.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "shop_view.hpp"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ppp::ui {

// For the tests and the replay driver: where the file dialog would be asked,
// the file chosen (empty: cancelled); `save` for an export, `proposed` the
// file name the dialog proposes. Unset: the dialog.
extern std::function<QString(bool save, const QString& proposed)> chooseShopFile;

class ShopWindow final : public QWidget {
    Q_OBJECT

public:
    // Shows `shop`. `readError`, when not empty, says why the user's own shop
    // could not be read (`shop` is then the shipped one).
    ShopWindow(const shop::Shop& shop, const QString& readError, QWidget* parent);
    ~ShopWindow() override;

    const shopview::ShopTables& tables() const { return tables_; }
    QString status() const;

    // The window's commands, on the table of the tab shown.
    void addRow();
    void removeRow();
    void importTable();
    void exportTable();
    // « Mesurer un pli… »: the dialog (object name "mesure"), shown window-modal.
    // Its material, thickness and V start from `pieceStart` (the profile's)
    // where they are empty.
    void openMeasure();
    std::function<std::array<QString, 3>()> pieceStart;
    QDialog* measureDialog() const { return measure_; }

signals:
    // A shop that passed the check, after an edit.
    void shopChanged(std::shared_ptr<const ppp::shop::Shop> shop);

private:
    shopview::Table current() const;
    QTableWidget* table(shopview::Table t) const { return views_[static_cast<std::size_t>(t)]; }
    void fill(shopview::Table t);
    void edited();  // checks the tables; keeps and hands on the shop, or marks the refused row
    void mark(const shopview::Refusal* refusal);
    void setStatus(const QString& text);
    QString askFile(bool save, shopview::Table t);
    void buildMeasure();
    void measureTyped();
    void storeMeasure();

    shopview::ShopTables tables_;
    bool syncing_ = false;
    QTabWidget* tabs_ = nullptr;
    std::array<QTableWidget*, 3> views_{};
    QLabel* status_ = nullptr;
    QDialog* measure_ = nullptr;
    std::array<QLineEdit*, shopview::kPieceFields> pieceFields_{};
    QLabel* measured_ = nullptr;
    QPushButton* store_ = nullptr;
};

}  // namespace ppp::ui
