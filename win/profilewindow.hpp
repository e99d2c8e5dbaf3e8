// The Win32 window of a profile of several bends, opened from the one-bend
// window: the inputs (the shop's material and V among them), the list of
// flanges and bends kept in step with the « Profil » text, the developed
// length, the V used, the mass and the warnings, the results of each bend and
// flange, the drawing, the marks, the sheet copied, the bending sheet copied
// and printed, and the « Atelier » window. It maps a ppp::ProfileForm with
// the controls, words and order of profileview, and computes nothing.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleacc.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "celllist.hpp"
#include "profile_form.hpp"
#include "profile_view.hpp"
#include "shop.hpp"

namespace ppp::win {

class ShopWindow;

class ProfileWindow {
public:
    // Builds the window (hidden) and starts from the last profile kept in
    // the registry, with the user's shop (shop::loadUserShop; the defaults
    // when it cannot be read, which the « Atelier » window then says).
    ProfileWindow(HINSTANCE instance, HWND owner);
    ~ProfileWindow();
    ProfileWindow(const ProfileWindow&) = delete;
    ProfileWindow& operator=(const ProfileWindow&) = delete;

    HWND handle() const { return hwnd_; }
    // Shows the window and brings it to the front.
    void show();
    // The window's keys, before the message is dispatched: Enter moving on,
    // the list's keys, the shortcuts, Tab between the controls.
    bool preTranslate(MSG& msg);

    const ProfileForm& form() const { return form_; }
    HWND control(profileview::Control c) const { return controls_[static_cast<std::size_t>(c)]; }
    // The words of the mark shown on « Profil », « Épaisseur », « Rayon
    // intérieur », « Facteur K », « Largeur », « Matière », « Vé » or the
    // read-out; empty when unmarked.
    std::u16string markShown(profileview::Control c) const;

    // « Nouveau profil »: thickness 2, radius 2, fibre 1/2, outer dimensions, no flanges.
    void newProfile();
    // The list's commands: a bend and a flange at the end, before the current
    // row, and the current row taken away.
    void appendRow();
    void insertRow();
    void removeRow();
    void copySheet();
    // « Enregistrer le flan (DXF)… » (its button, Ctrl+Shift+D): the file
    // written, or empty.
    std::wstring saveBlank();
    // « Copier la fiche de pliage » (Ctrl+Shift+F) and « Imprimer la fiche de
    // pliage… » (Ctrl+Shift+I; as printSheet: 1 printed, 0 cancelled, -1 failed).
    void copyBendingSheet();
    int printBendingSheet();
    // « Atelier… » (Ctrl+Shift+A): the shop's window, made at its first
    // opening; nullptr until then.
    void openShop();
    ShopWindow* shopWindow() const { return shop_.get(); }
    // The shop the profile is computed with (the « Atelier » window gives it
    // each one it keeps); nullptr: none.
    void setShop(std::shared_ptr<const shop::Shop> shop);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK drawingProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT notify(NMHDR* header);

    void build();
    void makeFonts();  // at scale_, given to every control
    void layout();
    // What a button of the sheet's row needs: its words in its font, and a margin.
    int buttonWidthFor(profileview::Control c) const;
    int sheetRowWidth() const;  // the widest of the two rows of three buttons, with the gaps
    void load();
    void save() const;
    void inputEdited(HWND edit);
    void applyForm();  // the read-out, results, marks, drawing, registry
    void setText(HWND edit, const std::string& text);
    void fillList();   // the list from the « Profil » text
    void showRows();
    void setRows(std::vector<profileview::Row> rows, int current);
    void fillResults();
    void sizeResultColumns();
    void fillChoices();  // the material's and the V's lists from the shop
    void showShopTexts();  // the V used, the mass, the warnings
    void applyMarks();
    void paintMarks(HDC dc);
    void paintDrawing(HDC dc, const RECT& area);
    std::u16string toolTip(HWND h) const;

    // The list's current cell and its editor.
    void moveTo(int row, int column);
    void moveOn();  // Enter: the next cell that can be typed into, a new row after the last
    void beginEdit(const std::u16string* typed);
    void endEdit(bool keep);

    HINSTANCE instance_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    std::array<HWND, profileview::kControlCount> controls_{};
    std::array<HWND, profileview::kControlCount> labels_{};
    HWND toolTip_ = nullptr;
    HFONT font_ = nullptr;
    HFONT bigFont_ = nullptr;
    HBRUSH tint_ = nullptr;
    IAccPropServices* accProps_ = nullptr;
    double scale_ = 1.0;        // the window's pixels per 1/96 inch
    double systemScale_ = 1.0;  // the system's, which its fonts are given at

    ProfileForm form_;
    std::vector<profileview::Row> rows_;
    std::vector<std::pair<std::size_t, profileview::Column>> refused_;  // the list's cells tinted
    std::optional<CellList> cells_;  // the list's current cell and its editor
    int applying_ = 0;            // program writes: their EN_CHANGE is not the user's
    // The marks shown: profil, ep, ray, k, largeur, matiere, ve, de.
    std::array<std::u16string, 8> marks_;
    int warningLines_ = 0;         // the warnings' lines, for the layout
    std::string shopReadError_;    // why the user's shop could not be read at start
    std::unique_ptr<ShopWindow> shop_;
    std::u16string toolTipText_;
};

}  // namespace ppp::win
