// Control identifiers of the window's child controls, shared by the window
// and the test helper that reads it.
#pragma once

namespace ppp::win {

// The nine entry fields, in the order of ppp::Field, from kFirstField.
inline constexpr int kFirstField = 100;
inline constexpr int kReadout = 120;  // de
inline constexpr int kLabel1 = 121;
inline constexpr int kPanel = 122;
inline constexpr int kGroup = 123;
inline constexpr int kR1 = 124;
inline constexpr int kR2 = 125;
inline constexpr int kCopySheet = 130;  // the context menu's "Copier la fiche"
inline constexpr int kPrintSheet = 131;  // "Imprimer la fiche…"
inline constexpr int kSheetHeader = 132;  // "En-tête de la fiche…"
inline constexpr int kOpenProfile = 133;  // the button « Profil à plusieurs plis… »
inline constexpr int kSaveBlank = 134;  // the context menu's « Enregistrer le flan (DXF)… »
// The system menu's entry that opens the profile window (a multiple of 16,
// below the system's own commands).
inline constexpr unsigned int kOpenProfileCommand = 0x0150;

// The profile window's controls: kProfileFirst + profileview::Control, and
// their labels from kProfileLabels.
inline constexpr int kProfileFirst = 200;
inline constexpr int kProfileLabels = 240;
inline constexpr int kProfileCellEditor = 260;  // the editor of a cell of the list

// The « Atelier » window's controls: its tab control, its three lists (in
// the order of shopview::kTables), its buttons (ajouter, supprimer, importer,
// exporter, mesurer, fermer), its status line and a cell's editor; the
// measure dialog's fields (in the order of shopview::PieceField) and their
// labels, its note, its result and its button « Enregistrer la mesure ».
inline constexpr int kShopTab = 400;
inline constexpr int kShopLists = 401;
inline constexpr int kShopButtons = 410;
inline constexpr int kShopStatus = 420;
inline constexpr int kShopCellEditor = 421;
inline constexpr int kMeasureFields = 500;
inline constexpr int kMeasureLabels = 510;
inline constexpr int kMeasureNote = 520;
inline constexpr int kMeasureResult = 521;
inline constexpr int kMeasureStore = 522;

// The names of the controls, as the form names them.
inline constexpr const char* kFieldNames[] = {"ce1", "ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he"};

// The window class of the form.
inline constexpr const wchar_t* kFormClass = L"TForm1";
// The window class of the profile window and of its drawing.
inline constexpr const wchar_t* kProfileClass = L"PppProfil";
inline constexpr const wchar_t* kProfileDrawingClass = L"PppProfilDessin";
// The window class of the « Atelier » window.
inline constexpr const wchar_t* kShopClass = L"PppAtelier";

}  // namespace ppp::win
