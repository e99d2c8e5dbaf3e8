#include "bending_sheet.hpp"

#include <algorithm>

#include "controls.hpp"
#include "profile_view.hpp"
#include "svg.hpp"

// GCC 12 at -O2 sees the strings moved into the items' std::variant as maybe
// uninitialised (a false positive, GCC bug 105562).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

// After the pragmas: its inline code is where GCC 12 sees them.
#include "pagebuilder.hpp"

namespace ppp {

using Input = ProfileForm::Input;

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

std::string comma(std::string s) {
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

}  // namespace

BendingSheet bendingSheet(const ProfileForm& form, std::string_view reference, std::string_view headerMaterial) {
    BendingSheet sheet;
    sheet.title = kBendingSheetTitle;
    if (!form.current() && !form.empty()) sheet.mark = form.readoutMark();
    const auto& shown = form.shown();
    const profile::Profile& p = form.shownProfile();

    const std::string material = trimmed(form.text(Input::Material));
    std::string die;
    if (shown && form.die()) {
        die = sheetNumber(*form.die());
        if (form.dieProposed()) die += profileview::kProposed;
    } else {
        die = sheetTyped(form.text(Input::Die));
    }
    sheet.part = {
        {"Référence", trimmed(reference)},
        {"Profil", shown ? profile::formatText(p, ',') : sheetTyped(form.text(Input::Text))},
        {"Matière", material.empty() ? trimmed(headerMaterial) : material},
        {"Épaisseur (mm)", sheetTyped(form.text(Input::Thickness))},
        {"Vé (mm)", die},
        {"Largeur (mm)", sheetTyped(form.text(Input::Width))},
        {"Développé (mm)", shown ? sheetNumber(shown->length) : std::string()},
        {"Masse (kg)", shown && form.mass() ? comma(ProfileForm::decimals(*form.mass(), 3)) : std::string()},
    };
    if (!shown) return sheet;

    sheet.bends.push_back({"Pli", "Angle (°)", "Côté", "Rayon (mm)", "v (mm)", "Source de v", "Force (kN)",
                           "Butée début (mm)", "Butée fin (mm)"});
    for (std::size_t i = 0; i < shown->bends.size() && i < p.bends.size(); ++i) {
        const profile::BendResult& b = shown->bends[i];
        const profile::Bend& in = p.bends[i];
        std::string source, force;
        if (i < form.bendShop().size()) {
            const shop::BendShop& s = form.bendShop()[i];
            source = std::string(profileview::sourceLabel(s.source));
            if (s.force) force = comma(ProfileForm::decimals(*s.force, 1));
        } else {
            source = std::string(profileview::sourceLabel(in.compensation ? shop::Source::Typed : shop::Source::Computed));
        }
        sheet.bends.push_back({std::to_string(i + 1), sheetNumber(in.angle), sideWord(in.down), sheetNumber(b.radius),
                               sheetNumber(b.compensation), source, force, sheetNumber(b.lineFromStart),
                               sheetNumber(b.lineFromEnd)});
    }
    if (sheet.bends.size() > 1) sheet.bendsNote = kRoundedSeparately;
    if (form.current())
        for (const std::string& w : profileview::warningsText(form)) sheet.warnings.push_back(kWarningWord + w);
    return sheet;
}

std::string bendingSheetText(const BendingSheet& sheet) {
    std::string out = sheet.title + '\n';
    if (!sheet.mark.empty()) out += kNotValid + sheetCell(sheet.mark) + '\n';
    for (const ProfileSheetLine& line : sheet.part) out += line.label + '\t' + sheetCell(line.value) + '\n';
    out += '\n';
    if (sheet.bends.empty()) out += std::string(kNoBends) + '\n';
    for (const auto& row : sheet.bends) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += '\t';
            out += sheetCell(row[c]);
        }
        out += '\n';
    }
    if (!sheet.bendsNote.empty()) out += sheetCell(sheet.bendsNote) + '\n';
    if (!sheet.warnings.empty()) {
        out += '\n';
        for (const std::string& w : sheet.warnings) out += sheetCell(w) + '\n';
    }
    return out;
}

std::string bendingSheetHtml(const BendingSheet& sheet) {
    std::string out = "<html><head><meta charset=\"utf-8\"><title>";
    picture::appendEscaped(out, sheet.title);
    out += "</title></head><body><h1>";
    picture::appendEscaped(out, sheet.title);
    out += "</h1>";
    if (!sheet.mark.empty()) {
        out += "<p class=\"nonvalable\" style=\"border:2px solid;padding:4px\"><b>";
        picture::appendEscaped(out, kNotValid);
        out += "</b>";
        picture::appendEscaped(out, sheet.mark);
        out += "</p>";
    }
    appendHtmlLines(out, sheet.part);
    if (sheet.bends.empty()) {
        out += "<p>";
        picture::appendEscaped(out, kNoBends);
        out += "</p>";
    } else {
        appendHtmlTable(out, sheet.bends, "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    }
    if (!sheet.bendsNote.empty()) {
        out += "<p>";
        picture::appendEscaped(out, sheet.bendsNote);
        out += "</p>";
    }
    if (!sheet.warnings.empty()) {
        out += "<ul class=\"avertissements\">";
        for (const std::string& w : sheet.warnings) {
            out += "<li><b>";
            picture::appendEscaped(out, w.substr(0, std::string_view(kWarningWord).size()));
            out += "</b>";
            picture::appendEscaped(out, w.substr(std::string_view(kWarningWord).size()));
            out += "</li>";
        }
        out += "</ul>";
    }
    out += "</body></html>";
    return out;
}

namespace page {

namespace {

constexpr double kRuleY = 40.0;
constexpr double kLine = 18.0;
constexpr double kGap = 14.0;
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kGrey{110, 110, 110};
constexpr Rgb kShade{238, 242, 248};
constexpr Rgb kWarn{190, 0, 0};
constexpr Rgb kWarnShade{255, 236, 236};
constexpr Rgb kAmber{0x8a, 0x5a, 0x00};
constexpr Rgb kAmberShade{255, 244, 214};

struct Layout : PageBuilder {
    // A framed paragraph: its words wrapped, `heavy` doubling the frame.
    double banner(double y, const std::u16string& words, Rgb colour, Rgb shade, double pen) {
        const double w = page.width;
        const double height = std::max(26.0, wrappedHeight(words, 11, true, w - 16) + 8.0);
        frame({0, y, w, height}, pen, colour, true, shade);
        text({8, y + 2, w - 16, height - 4}, words, 11, true, colour, Align::Left, VAlign::Centre, true);
        return y + height;
    }
};

}  // namespace

Page bendingSheetPage(const BendingSheet& sheet, double width, std::u16string_view date, const Measure& measure) {
    Layout l;
    l.measure = measure;
    l.page.width = width;
    const auto u = [](std::string_view s) { return vcl::fromUtf8(s); };

    l.text({0, 0, width * 0.65, 34}, u(sheet.title), 26, true, kInk, Align::Left, VAlign::Bottom);
    l.text({width * 0.65, 0, width * 0.35, 32}, u"Date : " + std::u16string(date), 12, false, kInk, Align::Right,
           VAlign::Bottom);
    l.rule(0, kRuleY, width, kRuleY, 1.5, kInk);
    double y = kRuleY + 10;

    if (!sheet.mark.empty()) y = l.banner(y, u(kNotValid) + u(sheet.mark), kWarn, kWarnShade, 3.0) + kGap;

    // The part, in two columns of label and value.
    const double half = width / 2;
    for (std::size_t i = 0; i < sheet.part.size(); ++i) {
        const double x = (i % 2) ? half : 0.0;
        const double rowY = y + static_cast<double>(i / 2) * kLine;
        const ProfileSheetLine& line = sheet.part[i];
        l.text({x, rowY, half * 0.45, kLine}, u(line.label), 10, true, kInk, Align::Left);
        if (line.value.empty())
            l.rule(x + half * 0.45, rowY + kLine - 3, x + half - 12, rowY + kLine - 3, 0.6, kGrey);
        else
            l.text({x + half * 0.45, rowY, half * 0.55 - 12, kLine}, u(line.value), 11, false, kInk, Align::Left);
    }
    y += static_cast<double>((sheet.part.size() + 1) / 2) * kLine + kGap;

    // The bends: a ruled table, the back gauge's columns in bold.
    if (sheet.bends.empty()) {
        l.text({0, y, width, kLine}, u(kNoBends), 11, false, kGrey, Align::Left);
        y += kLine + kGap;
    } else {
        static constexpr double kShares[] = {0.06, 0.09, 0.08, 0.10, 0.10, 0.13, 0.11, 0.165, 0.165};
        const std::size_t columns = sheet.bends.front().size();
        std::vector<double> left(columns + 1, 0.0);
        for (std::size_t c = 0; c < columns; ++c) left[c + 1] = left[c] + width * kShares[c < 9 ? c : 8];
        const double headHeight = 30.0;
        l.frame({0, y, width, headHeight}, 0, kInk, true, kShade);
        for (std::size_t r = 0; r < sheet.bends.size(); ++r) {
            const double h = r == 0 ? headHeight : kLine;
            for (std::size_t c = 0; c < columns && c < sheet.bends[r].size(); ++c) {
                const Box cell{left[c] + 3, y, left[c + 1] - left[c] - 6, h};
                const bool gauge = c + 2 >= columns;
                l.text(cell, u(sheet.bends[r][c]), r == 0 ? 8.5 : 10.5, r == 0 || gauge, kInk,
                       r == 0 ? Align::Centre : (c == 2 || c == 5 ? Align::Left : Align::Right), VAlign::Centre,
                       r == 0);
            }
            y += h;
            l.rule(0, y, width, y, r == 0 ? 1.0 : 0.5, r == 0 ? kInk : kGrey);
        }
        for (std::size_t c = 1; c < columns; ++c)
            l.rule(left[c], y - headHeight - kLine * static_cast<double>(sheet.bends.size() - 1), left[c], y, 0.4, kGrey);
        y += 6;
        if (!sheet.bendsNote.empty()) {
            const double h = l.wrappedHeight(u(sheet.bendsNote), 8.5, false, width);
            l.text({0, y, width, h}, u(sheet.bendsNote), 8.5, false, kGrey, Align::Left, VAlign::Top, true);
            y += h;
        }
        y += kGap;
    }

    for (const std::string& w : sheet.warnings) y = l.banner(y, u(w), kAmber, kAmberShade, 1.5) + 6;
    l.page.height = y;
    return l.page;
}

}  // namespace page

}  // namespace ppp
