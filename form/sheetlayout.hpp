// The printed bend sheet laid out as plain data: the title and the date, the
// lines for Référence, Matière and Quantité, a warning while anything is
// marked, the part drawn to scale (its section and its blank with the bend
// line, onebend.hpp), the developed length in large type with the neutral fibre, the list
// of the values with their units and remarks, and the footer.
//
// Everything is placed in typographic points (1/72 inch) from the top-left
// corner of the printable area; a front end paints the items in order with
// its own means (GDI in win/, QPainter in app/), and the drawing's shapes
// (picture/) where the layout puts them. The words come from sheet.hpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Ppp.hpp"
#include "picture.hpp"
#include "profile_picture.hpp"
#include "sheet.hpp"

namespace ppp::page {

using picture::Box;
using picture::Rgb;

// What the user writes at the top of the sheet; an empty item is printed as a
// line to write on.
struct Header {
    std::u16string reference;
    std::u16string material;
    std::u16string quantity;
};

// The command that edits the header and its dialog's title ("En-tête de la
// fiche"; a menu adds its "…"), and the dialog's note on empty items.
std::u16string_view headerCommand();
std::u16string_view headerNote();
// What the window says when the page could not be printed.
std::u16string_view printFailedWords();

// "5 novembre 2026".
std::u16string frenchDate(int year, int month, int day);

enum class Align : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Centre, Bottom };

// A text in a box: on one line, cut with an ellipsis when wider than the box,
// or wrapped at blanks when `wrap`. `size` is the font's pixel size in points.
struct Text {
    Box box;
    std::u16string text;
    double size;
    bool bold = false;
    Rgb colour{0, 0, 0};
    Align align = Align::Left;
    VAlign valign = VAlign::Centre;
    bool wrap = false;
};
// A straight line.
struct Rule {
    double x1, y1, x2, y2;
    double width;
    Rgb colour;
};
// A rectangle, with rounded corners when `radius` is not 0; `penWidth` 0
// draws no outline.
struct Frame {
    Box box;
    double penWidth = 0;
    Rgb pen{0, 0, 0};
    bool filled = false;
    Rgb fill{255, 255, 255};
    double radius = 0;
};
// A drawing: `shapes` placed in the page's points, over the ink's background
// filling `box`, clipped to it, in `ink`.
struct Drawing {
    Box box;
    std::vector<picture::Shape> shapes;
    picture::Ink ink;
};
using Item = std::variant<Text, Rule, Frame, Drawing>;

struct Page {
    std::vector<Item> items;  // back to front
    double width = 0, height = 0;  // the room it takes, in points
};

// The developed length's box: its label, the neutral fibre's place under it,
// the value with its unit in large type, and what the page says of it while
// it is marked (its colour turns to the warning's).
struct ResultBox {
    std::u16string label;
    std::u16string fibre;
    std::u16string value;
    std::u16string note;
    bool marked = false;
};
ResultBox resultBox(const BendSheet& sheet);

// The part drawn to scale in `area`: the section, the horizontal flange
// lying to the right of the bend and the inclined one rising at the angle
// typed, and under it the blank with the bend line dashed and its place
// written (the profile's drawing of the part as a profile of one bend,
// onebend.hpp). Empty when the part has no bend line on the sheet.
picture::ProfilePicture oneBendPicture(const TForm1& form, const Box& area);

// What the page writes where the part cannot be drawn and no remark says why.
std::u16string_view noDrawingWords();

// The width in points of a text in the page's font, `size` and `bold` as in Text.
using Measure = std::function<double(std::u16string_view text, double size, bool bold)>;

// The page `width` points wide. `date` is written after "Date : ". Without
// `measure` a text is taken as 0.55 of its size per character.
Page sheetPage(const TForm1& form, double width, std::u16string_view date, const Header& header = {},
               const Measure& measure = {});

// The same page fitted into `width` x `height` points: a page too short for
// it (landscape) gets it smaller, centred across. Returns the scale applied
// and, in `left`, the offset of the page's left edge.
double fitPage(const Page& page, double width, double height, double& left);

}  // namespace ppp::page
