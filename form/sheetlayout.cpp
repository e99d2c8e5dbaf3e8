#include "sheetlayout.hpp"

#include <algorithm>
#include <array>

#include "onebend.hpp"

// GCC 12 at -O2 sees the strings moved into the items' std::variant as maybe
// uninitialised and their copy as overlapping (false positives of its
// middle end, GCC bugs 105562 and 105329); nothing else here is hidden.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

// After the pragmas: its inline code is where GCC 12 sees them.
#include "pagebuilder.hpp"

namespace ppp::page {

namespace {

// Heights and places in points.
constexpr double kRuleY = 40.0;
constexpr double kHeaderY = 50.0;
constexpr double kHeaderHeight = 22.0;
constexpr double kWarningHeight = 34.0;  // at least: more when its words need it
constexpr double kResultHeight = 74.0;
constexpr double kRowHeight = 18.0;
constexpr double kNotedRowHeight = 28.0;  // a row with a remark under its value
constexpr double kGap = 18.0;
constexpr double kDrawingRatio = 0.6;  // the drawing's height to its width
constexpr double kRemarkHeight = 16.0;  // a remark's line at the top of the drawing
constexpr double kNoDrawingHeight = 80.0;  // the drawing's place where the part cannot be drawn
constexpr double kFooterHeight = 12.0;

constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kAccent{0, 70, 160};
constexpr Rgb kGrey{110, 110, 110};
constexpr Rgb kFrameGrey{190, 190, 190};
constexpr Rgb kShade{238, 242, 248};
constexpr Rgb kWarn{190, 0, 0};
constexpr Rgb kWarnShade{255, 236, 236};
constexpr Rgb kWhite{255, 255, 255};

double rowHeight(const SheetLine& line) { return line.note.empty() ? kRowHeight : kNotedRowHeight; }

Box inset(const Box& b, double left, double top, double right, double bottom) {
    return {b.left + left, b.top + top, b.width - left - right, b.height - top - bottom};
}

struct Builder : PageBuilder {
    // "Référence : ______", the answer written on its line when there is one.
    void headerItem(const Box& box, const std::u16string& label, const std::u16string& answer) {
        const double labelWidth = width(label + u" ", 11, true);
        text({box.left, box.top, labelWidth, box.height}, label, 11, true, kInk, Align::Left, VAlign::Bottom);
        const Box line{box.left + labelWidth, box.top, box.width - labelWidth - 12, box.height};
        if (!answer.empty()) text(inset(line, 2, 0, 0, 2), answer, 11, false, kInk, Align::Left, VAlign::Bottom);
        rule(line.left, line.top + line.height, line.left + line.width, line.top + line.height, 0.6, kGrey);
    }
};

}  // namespace

std::u16string_view headerCommand() { return u"En-tête de la fiche"; }
std::u16string_view headerNote() { return u"Laissés vides, ils sont imprimés comme des lignes à remplir."; }

std::u16string_view printFailedWords() { return u"La fiche n'a pas pu être imprimée."; }

std::u16string frenchDate(int year, int month, int day) {
    static constexpr std::array<std::u16string_view, 12> kMonths{
        u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
        u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
    const auto number = [](int n) {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    };
    const std::u16string_view name = month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : u"?";
    return number(day) + u" " + std::u16string(name) + u" " + number(year);
}

picture::ProfilePicture oneBendPicture(const TForm1& form, const Box& area) {
    const std::optional<profile::Result> result = oneBendResult(form);
    if (!result) return {};
    const profile::Profile part = oneBendProfile(form);
    // The first flange (the inclined one) points so that the second lies
    // horizontal, going right: the bend turns it by 180° minus the angle.
    return picture::profilePicture(part, *result, area, part.bends.front().angle - 180.0);
}

std::u16string_view noDrawingWords() {
    return u"Pas de dessin à l'échelle : il faut les deux ailes et un angle de moins de 180°.";
}

ResultBox resultBox(const BendSheet& sheet) {
    const SheetLine& fibre = sheet.fibre();
    const SheetLine& developed = sheet.developed();
    return {developed.label, fibre.label + u" à " + fibre.value, valueWithUnit(developed), developed.note,
            !developed.note.empty()};
}

Page sheetPage(const TForm1& form, double width, std::u16string_view date, const Header& header,
               const Measure& measure) {
    const BendSheet sheet = bendSheet(form);
    Builder b;
    b.measure = measure;
    b.page.width = width;

    // Title and date.
    b.text({0, 0, width * 0.65, 34}, sheet.title, 26, true, kInk, Align::Left, VAlign::Bottom);
    b.text({width * 0.65, 0, width * 0.35, 32}, std::u16string(sheetDatePrefix()) + std::u16string(date), 12, false,
           kInk, Align::Right, VAlign::Bottom);
    b.rule(0, kRuleY, width, kRuleY, 1.5, kInk);

    // Référence, Matière, Quantité.
    b.headerItem({0, kHeaderY, width * 0.42, kHeaderHeight}, sheet.header[0], header.reference);
    b.headerItem({width * 0.42, kHeaderY, width * 0.36, kHeaderHeight}, sheet.header[1], header.material);
    b.headerItem({width * 0.78, kHeaderY, width * 0.22, kHeaderHeight}, sheet.header[2], header.quantity);

    // While anything is marked, the page says so before anything else.
    double top = kHeaderY + kHeaderHeight + 6.0;
    if (!sheet.warning.empty()) {
        const double height = std::max(kWarningHeight, b.wrappedHeight(sheet.warning, 11, true, width - 16) + 8.0);
        const Box box{0, top, width, height};
        b.frame(box, 2.0, kWarn, true, kWarnShade);
        b.text(inset(box, 8, 2, 8, 2), sheet.warning, 11, true, kWarn, Align::Left, VAlign::Centre, true);
        top += height + 6.0;
    }

    // The part drawn to scale: its section, and its blank with the bend line.
    // While the values it is drawn from are marked, its frame is red and the
    // remark is written at its top; where it cannot be drawn, the page says why.
    Box drawing{0, top, width, width * kDrawingRatio};
    const std::u16string& remark = sheet.lines[BendSheet::kLineFromStart].note;
    const picture::ProfilePicture part =
        oneBendPicture(form, remark.empty() ? drawing : inset(drawing, 0, kRemarkHeight, 0, 0));
    if (part.shapes.empty()) drawing.height = kNoDrawingHeight;
    b.page.items.push_back(Drawing{drawing, part.shapes, picture::kPaperInk});
    if (part.shapes.empty()) {
        b.text(inset(drawing, 16, 8, 16, 8), remark.empty() ? std::u16string(noDrawingWords()) : remark, 11,
               !remark.empty(), remark.empty() ? kGrey : kWarn, Align::Centre, VAlign::Centre, true);
    } else if (!remark.empty()) {
        b.text(inset({drawing.left, drawing.top, drawing.width, kRemarkHeight}, 8, 3, 8, 0), remark, 9, true, kWarn,
               Align::Left, VAlign::Centre);
    }
    b.frame(drawing, remark.empty() ? 0.75 : 2.0, remark.empty() ? kFrameGrey : kWarn, false, kWhite);

    // The developed length, large, with the neutral fibre.
    const ResultBox r = resultBox(sheet);
    const Box result{0, drawing.top + drawing.height + kGap, width, kResultHeight};
    b.frame(result, 1.5, kAccent, true, kShade);
    const Box inside = inset(result, 14, 8, 14, 8);
    const Box words{inside.left, inside.top, inside.width * 0.45, inside.height};
    b.text(inset(words, 0, 0, 0, inside.height / 2), r.label, 18, true, kAccent, Align::Left);
    b.text(inset(words, 0, inside.height / 2, 0, 0), r.fibre, 12, false, kInk, Align::Left);
    const Box number{words.left + words.width, inside.top, inside.width - words.width, inside.height};
    if (const std::u16string_view stamp = resultStamp(sheet); !stamp.empty()) {
        // Not a result to cut by: the words in large type, the length small
        // beneath them and struck through, inside a second frame, so that a
        // black-and-white printout says so as plainly as the red does.
        b.frame(inset(result, 4, 4, 4, 4), 1.2, kWarn, false, {});
        b.text({number.left, number.top, number.width, number.height * 0.6}, std::u16string(stamp), 30, true, kWarn,
               Align::Right);
        const Box under{number.left, number.top + number.height * 0.6, number.width, number.height * 0.4};
        b.text(under, r.value, 12, false, kWarn, Align::Right);
        const double w = std::min(b.width(r.value, 12, false), under.width);
        const double right = under.left + under.width;
        const double middle = under.top + under.height / 2;
        b.rule(right - w - 2, middle, right + 2, middle, 1.2, kWarn);
    } else {
        b.text(number, r.value, 44, true, r.marked ? kWarn : kInk, Align::Right);
    }
    if (r.marked)
        b.text({0, result.top + result.height + 2, width, kGap - 4}, r.note, 10, true, kWarn, Align::Right);

    // Every item of the sheet, in two columns, a remark under a marked value.
    double y = result.top + result.height + kGap;
    for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
        const SheetLine& line = sheet.lines[i];
        const Box row{0, y, width, rowHeight(line)};
        const Box first{0, y, width, kRowHeight};
        if (!line.note.empty()) {
            b.frame(row, 0, kInk, true, kWarnShade);
        } else if (i % 2 == 0) {
            b.frame(row, 0, kInk, true, kShade);
        }
        const bool developed = i == BendSheet::kDeveloped;  // in bold
        const Rgb colour = line.note.empty() ? kInk : kWarn;
        b.text(inset(first, 8, 0, width * 0.4, 0), (line.note.empty() ? u"" : u"⚠ ") + line.label, 11, developed, colour,
               Align::Left);
        if (!line.value.empty())
            b.text(inset(first, width * 0.6, 0, 8, 0), valueWithUnit(line), 11, true, colour, Align::Right);
        if (!line.note.empty())
            b.text({24, y + kRowHeight - 3, width - 32, row.height - kRowHeight + 1}, line.note, 9, false, colour,
                   Align::Left);
        y += row.height;
    }
    b.rule(0, y, width, y, 0.75, kGrey);

    y += kGap;
    b.text({0, y, width, kFooterHeight}, std::u16string(sheetFooter()), 9, false, kGrey, Align::Left, VAlign::Top);
    b.page.height = y + kFooterHeight;
    return std::move(b.page);
}

double fitPage(const Page& page, double width, double height, double& left) {
    const double shrink = page.height > height ? height / page.height : 1.0;
    left = width * (1.0 - shrink) / 2.0;
    return shrink;
}

}  // namespace ppp::page
