// The profile window as every front end shows it: its controls in tab order
// with their words (labels with their mnemonic "&", accessible names,
// descriptions), the list of flanges and bends kept in step with the profile
// text, and the table of results. Plain C++: the Qt and Win32 windows and the
// page only map it, so that they name, order and fill their controls alike.
//
// The list has a row per flange, with the bend that follows it; the last row
// has its flange only. Its cells are texts as typed:
//
//   "40 90 100 -90r3v-1,5 40"  <->  40 | 90 |   | haut |
//                                   100| 90 | 3 | bas  | -1,5
//                                   40 |    |   |      |
//
// rows() splits a profile text into rows and text() joins them again; text()
// of rows() gives the text back with its blanks made single. A cell left
// empty in the list keeps its place in the text as a double blank, which the
// profile refuses until it is typed. Editing the list
// goes through these, so that the text field and the list never disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile_form.hpp"
#include "profile_picture.hpp"

namespace ppp::profileview {

// The controls, in tab order.
enum class Control : std::uint8_t {
    Thickness,  // "ep"
    Radius,     // "ray"
    Fibre,      // "fibre": a list of kFibreLabels
    K,          // "k"
    Dims,       // "cotes": a list of kDimsLabels
    Material,   // "matiere": a list of "" and the shop's materials (materialChoices)
    Die,        // "ve": the shop's dies (dieChoices), or a V typed; empty proposes one
    Width,      // "largeur"
    Text,       // "profil"
    List,       // "liste"
    Append,     // "ajouter"
    Insert,     // "inserer"
    Remove,     // "supprimer"
    New,        // "nouveau"
    Copy,       // "copier"
    Print,      // "imprimer"
    SaveBlank,  // "flan": the blank saved as a DXF file (dxf.hpp)
    CopyBendingSheet,   // "copierpliage": the bending sheet (bending_sheet.hpp) copied
    PrintBendingSheet,  // "imprimerpliage": the bending sheet printed
    Shop,               // "atelier": opens the « Atelier » window (shop_view.hpp)
    Readout,    // "de": the developed length (not a tab stop)
    DieUsed,    // "veretenu": dieUsedText (not a tab stop)
    Mass,       // "masse": massText (not a tab stop)
    Warnings,   // "avertissements": warningsText, in kWarningColour (not a tab stop)
    Drawing,    // "dessin" (not a tab stop)
    Results,    // "resultats"
};
inline constexpr std::size_t kControlCount = 26;

struct ControlWords {
    const char* name;         // the object name on Qt and Win32, the element id on the page ("p-" before it)
    const char* label;        // what the window writes beside or on it, with its mnemonic: "&Épaisseur :"
    const char* accessible;   // its accessible name: "Épaisseur"
    const char* description;  // its accessible description and tooltip, or ""
};
const ControlWords& words(Control c);
// A label without its mnemonic: "&Épaisseur :" -> "Épaisseur :".
std::string plain(std::string_view label);
// Whether Tab reaches the control.
bool tabStop(Control c);
// The read-out's accessible name, with the length it shows, as the one-bend
// window's: "Développé : 173.42"; its name alone while it shows none.
std::string readoutName(std::string_view readout);

// The two lists' choices, in the order of profile::Fibre and profile::Dims.
inline constexpr std::array<const char*, 4> kFibreLabels = {"1/2 épaisseur", "1/3 épaisseur", "Facteur K",
                                                            "DIN 6935"};
inline constexpr std::array<const char*, 3> kDimsLabels = {"extérieures", "intérieures", "hors-tout"};

// The list of flanges and bends.
enum Column : std::uint8_t { kFlange, kAngle, kRadius, kSide, kCompensation };
inline constexpr std::size_t kColumns = 5;
inline constexpr std::array<const char*, kColumns> kListHeaders = {"Aile (mm)", "Angle (°)", "Rayon (mm)", "Côté",
                                                                   "v mesurée (mm)"};
inline constexpr const char* kSideTip = "haut ou bas";
struct Row {
    std::array<std::string, kColumns> cells;
};
std::vector<Row> rows(std::string_view text);
std::string text(const std::vector<Row>& rows);
// Whether a cell can be typed into: a flange always, the bend's cells but on
// the last row (which has no bend).
bool editable(std::size_t rowCount, std::size_t row, Column column);
// The list's edits. A new bend is 90°, to the "haut" side, with the
// profile's radius; appendRow gives the row before it its bend.
void appendRow(std::vector<Row>& rows);
void insertRow(std::vector<Row>& rows, std::size_t at);  // before `at`; at the end when `at` is past it
void removeRow(std::vector<Row>& rows, std::size_t at);
// After an edit: the last row without a bend, every other with a side.
void settle(std::vector<Row>& rows);
// The list's cell a refusal names (the flange, or the bend's angle), if any.
bool refusalCell(const profile::Refusal& refusal, std::size_t rowCount, std::size_t& row, Column& column);

// The results: a row per flange (its straight length) and per bend (its
// compensation, neutral arc and bend line from each end), in the order of the
// profile: "Aile 1", "Pli 1", "Aile 2"...
//
// A bend's row also has the shop's cells: its inner radius, where its v came
// from (sourceLabel), its force in kN (one decimal) and the shortest flange
// its V allows beside it; the force and the minimum flange are empty when
// the form has no material, V or width to give them.
inline constexpr std::size_t kResultColumns = 10;
enum ResultColumn : std::uint8_t {
    kResultName, kResultV, kResultArc, kResultFromStart, kResultFromEnd, kResultStraight,
    kResultRadius, kResultSource, kResultForce, kResultMinimumFlange
};
inline constexpr std::array<const char*, kResultColumns> kResultHeaders = {
    "", "v (mm)", "Arc (mm)", "Ligne début (mm)", "Ligne fin (mm)", "Droite (mm)",
    "Rayon (mm)", "Source de v", "Force (kN)", "Aile min. (mm)"};
inline constexpr std::array<const char*, kResultColumns> kResultTips = {
    "", "Compensation du pli", "Arc de la fibre neutre", "Ligne de pli depuis le début du flan",
    "Ligne de pli depuis la fin du flan", "Longueur droite de l'aile",
    "Rayon intérieur du pli (celui du vé quand aucun n'est saisi)",
    "D'où vient la compensation : saisie, mesurée, interpolée entre deux mesures, ou calculée",
    "Force de pliage en l'air sur toute la largeur", "Aile la plus courte que le vé peut plier"};
struct ResultRow {
    std::array<std::string, kResultColumns> cells;  // Str(value:8:2) as the read-out; force "149.1"
};
std::vector<ResultRow> results(const ProfileForm& form);

// The shop in the profile window. The lists' choices: "" (no material) then
// the shop's material names; the shop's V openings as typed ("16", "6.5").
std::vector<std::string> materialChoices(const ProfileForm& form);
std::vector<std::string> dieChoices(const ProfileForm& form);
// A source as the results write it, and back (false for another text):
// "saisie", "mesurée", "interpolée", "calculée".
std::string_view sourceLabel(shop::Source source);
bool sourceFromLabel(std::string_view label, shop::Source& source);
// The V used beside the "ve" field: "   16.00" (Str, as the read-out), then " (proposé)" when
// the form proposed it; empty when it shows none.
inline constexpr const char* kDieUsedLabel = "Vé retenu (mm) :";
inline constexpr const char* kProposed = " (proposé)";
std::string dieUsedText(const ProfileForm& form);
// The part's mass: "2.715" (kg, three decimals), empty when unknown.
inline constexpr const char* kMassLabel = "Masse (kg) :";
std::string massText(const ProfileForm& form);
// The warnings, one per line (each a sentence ending in "."), empty when none.
// The window writes them in kWarningColour with kWarningSign before each, apart
// from the red marks of the refusals; a screen reader hears them as the
// control's accessible description.
inline constexpr const char* kWarningSign = "⚠ ";
inline constexpr std::uint32_t kWarningColour = 0x8a5a00;  // dark amber, 0xRRGGBB
std::vector<std::string> warningsText(const ProfileForm& form);

// The drawing of the results the window shows (its last accepted profile),
// scaled to fit `area`, its numbers with `decimal` (kDecimal on screen, the
// comma on the sheet); empty when it shows none.
picture::ProfilePicture drawing(const ProfileForm& form, const picture::Box& area, char decimal);

// The one-bend window's button that opens the profile window (its words are
// kProfileOpenCommand), in the form's pixels: in the free corner right of the
// read-out, over nothing of the form. Off the tab order, so that the form's
// own keys stay as they are; Ctrl+Shift+P opens the window from the keyboard.
struct Bounds {
    int left, top, width, height;
};
inline constexpr Bounds kOpenButton = {448, 400, 176, 25};
inline constexpr const char* kOpenButtonName = "plis";
inline constexpr const char* kOpenDescription = "Ouvre la fenêtre des profils de plusieurs plis (Ctrl+Maj+P)";

// Saving the blank: the file dialog's title and file types (AutoCAD 2000 by
// default, R12 for old CAM software), the file name proposed, and the box
// that says why there is no blank.
inline constexpr const char* kSaveBlankTitle = "Enregistrer le flan (DXF)";
inline constexpr const char* kDxfTypeR2000 = "DXF AutoCAD 2000";
inline constexpr const char* kDxfTypeR12 = "DXF R12 (anciens logiciels de découpe)";
inline constexpr const char* kBlankFileName = "flan.dxf";
inline constexpr const char* kNoBlankTitle = "Pas de flan";
// The one-bend window asks for the width, which it has no field for.
inline constexpr const char* kWidthPrompt = "Largeur de la pièce le long du pli (mm) :";
// A file that could not be written: the box's words before the system's reason.
inline constexpr const char* kBlankNotWritten = "Le flan n'a pas pu être enregistré dans";

// The profile window's decimal separator, in its read-out, its tables and its
// drawing alike: the point of the calculation's numbers (Str), as in the
// one-bend window's read-out. The sheet, copied or printed, has the comma.
inline constexpr char kDecimal = '.';

// The read-out's label, and the drawing's words while the results shown do
// not follow from the inputs.
inline constexpr const char* kReadoutLabel = "Développé (mm) :";
inline constexpr const char* kNotCurrent = "Pas à jour";

}  // namespace ppp::profileview
