// The window of a profile of several bends, opened from the one-bend window:
// the inputs (thickness, radius, neutral fibre and K factor, dimensions), the
// list of flanges and bends and the « Profil » text kept in step with it, the
// shop's material, V and width, the developed length, the results of each bend
// and flange, the V used, the mass and the warnings, the drawing, the marks,
// the profile sheet and the bending sheet copied or printed, and the
// « Atelier » window. It maps a ppp::ProfileForm and computes nothing itself.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

#include "profile_form.hpp"
#include "profile_view.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ppp::ui {

class ProfileDrawing;
class ShopWindow;

class ProfileWindow : public QWidget {
    Q_OBJECT

public:
    // Starts from the last profile kept in the user's settings, with the
    // user's shop (shop::loadUserShop; the shipped one when it cannot be read).
    explicit ProfileWindow(QWidget* parent = nullptr);
    ~ProfileWindow() override;

    const ProfileForm& form() const { return form_; }

    // « Nouveau profil »: thickness 2, radius 2, fibre 1/2, outer dimensions, no flanges.
    void newProfile();
    // The list's commands: a bend and a flange at the end, before the current
    // row, and the current row's flange with its bend taken away.
    void appendRow();
    void insertRow();
    void removeRow();
    void copySheet();
    void printSheet();
    // The bending sheet (« Fiche de pliage »): text and HTML on the clipboard,
    // or the print dialog.
    void copyBendingSheet();
    void printBendingSheet();
    // « Atelier… »: the shop's window, made at its first opening.
    void openShop();
    ShopWindow* shopWindow() const { return shopWindow_; }
    // The shop the material and the V are looked up in (none: a material is
    // refused); the lists' choices follow it and the profile is recomputed.
    void setShop(std::shared_ptr<const shop::Shop> shop);
    // « Enregistrer le flan (DXF)… »: the file written, or empty.
    QString saveBlank();

    // The mark shown on an input (« Profil », « Épaisseur », « Rayon
    // intérieur », « Facteur K », « Largeur », « Matière », « Vé ») or on the
    // read-out; empty when unmarked.
    QString markShown(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void save() const;
    void applyForm();      // every view of the form: inputs, results, marks, drawing
    void fillList();       // the list from the « Profil » text
    void showRows(const std::vector<profileview::Row>& rows);
    std::vector<profileview::Row> listRows() const;
    void setRows(std::vector<profileview::Row> rows, int current);  // an edit of the list's rows
    void listEdited();     // the « Profil » text from the list
    void fillResults();
    void applyMarks();
    void showInputs();     // the fields' texts from the form
    void fillChoices();    // the lists of materials and dies from the shop
    void fillShop();       // the V used, the mass, the warnings

    ProfileForm form_;
    bool syncing_ = false;
    QLineEdit* text_ = nullptr;
    QLineEdit* thickness_ = nullptr;
    QLineEdit* radius_ = nullptr;
    QLineEdit* k_ = nullptr;
    QLineEdit* width_ = nullptr;
    QComboBox* fibre_ = nullptr;
    QComboBox* dims_ = nullptr;
    QComboBox* material_ = nullptr;
    QComboBox* die_ = nullptr;
    QLabel* dieUsed_ = nullptr;
    QLabel* mass_ = nullptr;
    QLabel* warnings_ = nullptr;
    ShopWindow* shopWindow_ = nullptr;
    QString shopReadError_;  // why the user's shop could not be read at start
    QTableWidget* list_ = nullptr;
    QTableWidget* results_ = nullptr;
    QLabel* readout_ = nullptr;
    ProfileDrawing* drawing_ = nullptr;
    // The marked widgets: profil, ep, ray, k, largeur, matiere, ve, the read-out.
    std::array<QWidget*, 8> markFrames_{};
    std::array<QString, 8> marks_;
    std::array<QWidget*, 8> markTargets() const;
};

}  // namespace ppp::ui
