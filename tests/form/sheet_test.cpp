// The bend sheet and the words shown about the values: the sheet's items and
// their order, its plain text and HTML forms, names, descriptions, tooltips.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Ppp.hpp"
#include "sheet.hpp"

namespace {

using ppp::Field;

struct Sheet : ::testing::Test {
    std::vector<std::string> errors;
    TForm1 form{[this](const std::string& m) { errors.push_back(m); }};

    void edit(vcl::Edit& e, std::u16string_view text) {
        form.focus(&e);
        e.userEdit(text);
        form.processMessages();
    }
    std::string text() { return vcl::toUtf8(ppp::sheetText(ppp::bendSheet(form))); }
};

// Copied, numbers have the decimal comma, so that a spreadsheet in a French
// locale reads them as numbers; the sheet's values stay the window's texts.
TEST_F(Sheet, StartUpSheetInTabOrderAsPlainText) {
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).title), "Fiche de pliage");
    EXPECT_EQ(text(),
              "Cote extérieure de l'aile inclinée (mm)\t2,00\n"
              "Cote intérieure de l'aile inclinée (mm)\t0\n"
              "Cote intérieure de l'aile horizontale (mm)\t0\n"
              "Cote extérieure de l'aile horizontale (mm)\t2,00\n"
              "Épaisseur (mm)\t2\n"
              "Rayon intérieur (mm)\t2\n"
              "Angle entre les ailes (°)\t90\n"
              "Hauteur intérieure (mm)\t0\n"
              "Hauteur extérieure (mm)\t2,00\n"
              "Fibre neutre\t1/2 épaisseur\n"
              "Développé (mm)\t0,71\n"
              "Ligne de pli depuis le bord de l'aile inclinée (mm)\t\n"
              "Ligne de pli depuis le bord de l'aile horizontale (mm)\t\n");
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).developed().value), "0.71");
    EXPECT_NE(ppp::sheetHtml(ppp::bendSheet(form)).find("<tr><td>Développé (mm)</td><td>0,71</td></tr>"),
              std::string::npos);
}

TEST(Words, DecimalCommaOnlyInNumbers) {
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"80.71", "80,71"}, {u"-827.33", "-827,33"}, {u"2", "2"},         {u"1.5e3", "1,5e3"},
        {u"1.2.3", "1.2.3"}, {u"a.b", "a.b"},         {u"1e400", "1e400"}, {u"1/2 épaisseur", "1/2 épaisseur"},
        {u"2,5", "2,5"},     {u"", ""},
    };
    for (const auto& [value, copied] : cases) EXPECT_EQ(vcl::toUtf8(ppp::withDecimalComma(value)), copied);
}

// The printed page's words: its header's labels, and each value with its unit
// (a blank before "mm", none before "°", nothing after an empty value).
TEST_F(Sheet, PrintedWordsHeaderAndUnits) {
    const ppp::BendSheet sheet = ppp::bendSheet(form);
    EXPECT_EQ(sheet.header, (std::vector<std::u16string>{u"Référence :", u"Matière :", u"Quantité :"}));
    EXPECT_EQ(vcl::toUtf8(ppp::valueWithUnit(sheet.lines[4])), "2 mm");
    EXPECT_EQ(vcl::toUtf8(ppp::valueWithUnit(sheet.lines[6])), "90°");
    EXPECT_EQ(vcl::toUtf8(ppp::valueWithUnit(sheet.lines[9])), "1/2 épaisseur");
    EXPECT_EQ(vcl::toUtf8(ppp::valueWithUnit(sheet.lines[10])), "0.71 mm");
    edit(form.ep, u"");
    EXPECT_EQ(ppp::valueWithUnit(ppp::bendSheet(form).lines[4]), u"");
}

// Every value is the text the form shows, leading blanks removed (trailing
// ones kept), after edits, a fibre change and a fault.
TEST_F(Sheet, ValuesFollowTheForm) {
    edit(form.ci1, u"50");
    edit(form.ang, u"135");
    form.r2.userClick();
    edit(form.ray, u" 3 ");
    const ppp::BendSheet sheet = ppp::bendSheet(form);
    ASSERT_EQ(sheet.lines.size(), 13u);
    for (std::size_t i = 0; i < form.fields().size(); ++i) {
        const ppp::FieldWords& words = ppp::fieldWords(static_cast<Field>(i));
        EXPECT_EQ(sheet.lines[i].label,
                  std::u16string(words.name) + u" (" + std::u16string(words.unit) + u")");
        EXPECT_EQ(sheet.lines[i].value, ppp::withoutLeadingBlanks(form.fields()[i]->text()));
    }
    EXPECT_EQ(vcl::toUtf8(sheet.lines[5].value), "3 ");
    EXPECT_EQ(vcl::toUtf8(sheet.lines[9].value), "1/3 épaisseur");
    EXPECT_EQ(sheet.lines[10].value, ppp::withoutLeadingBlanks(form.de.caption()));
    EXPECT_NE(sheet.lines[10].value, u"0.71");

    edit(form.ep, u"1e309");  // an overflow: the box is reported, the sheet shows what the fields hold
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).lines[4].value), "1e309");
}

// A field may hold any text: HTML's special characters are escaped, a tab or
// a line break never splits a line of the plain text.
TEST_F(Sheet, AnyTextInAFieldKeepsBothFormsWellFormed) {
    // Each text is typed last: the field being typed into keeps its text.
    edit(form.hi, u"<b>a&b</b> \"x\"");
    const std::string html = ppp::sheetHtml(ppp::bendSheet(form));
    // Not a number: marked, so the table has a third column of remarks.
    EXPECT_NE(html.find("<tr><td>Hauteur intérieure (mm)</td><td>&lt;b&gt;a&amp;b&lt;/b&gt; &quot;x&quot;</td><td>« "
                        "&lt;b&gt;a&amp;b&lt;/b&gt; &quot;x&quot; » n'est pas un nombre : lu 0.</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Développé (mm)</td><td>"), std::string::npos);
    std::size_t rows = 0;
    for (std::size_t at = html.find("<tr>"); at != std::string::npos; at = html.find("<tr>", at + 1)) ++rows;
    EXPECT_EQ(rows, 13u);
    EXPECT_NE(text().find("\nHauteur intérieure (mm)\t<b>a&b</b> \"x\"\t« <b>a&b</b> \"x\" » n'est pas un nombre"),
              std::string::npos);

    edit(form.he, u"1\t2\r\n3");
    EXPECT_NE(ppp::sheetHtml(ppp::bendSheet(form)).find("<tr><td>Hauteur extérieure (mm)</td><td>1\t2\r\n3</td>"),
              std::string::npos);
    const std::string plain = text();
    // The warning line, then the items, the marked one (hi was written by he's
    // recalculation) with its remark in a third column, quoted on one line.
    EXPECT_NE(plain.find("\nHauteur extérieure (mm)\t1 2  3\t« 1 2  3 » est lu 1 : une tabulation arrête la lecture.\n"),
              std::string::npos)
        << plain;
    std::size_t lines = 0, tabs = 0, notes = 0;
    for (char c : plain) lines += c == '\n', tabs += c == '\t';
    for (const ppp::SheetLine& line : ppp::bendSheet(form).lines) notes += !line.note.empty();
    EXPECT_EQ(lines, 14u);
    EXPECT_EQ(tabs, 13u + notes);
}

// The bend line on the blank, from each end, for the part the window shows:
// the inclined flange, then half the bend's neutral arc less its two inner
// setbacks. The two add up to the developed length. No value and no remark
// while the part has no bend to place (a flange not given yet, a flat part).
TEST_F(Sheet, BendLineFromEachEndOfTheBlank) {
    const struct {
        const char16_t *ep, *ray, *ang, *ci1, *ci2;
        bool third;
    } parts[] = {{u"2", u"2", u"90", u"50", u"30", false},
                 {u"3", u"4", u"30", u"60", u"40", true},
                 {u"1.5", u"1", u"150", u"25.5", u"80", false},
                 {u"2", u"0", u"120", u"10", u"10", true}};
    for (const auto& p : parts) {
        if (form.r2.checked() != p.third) (p.third ? form.r2 : form.r1).userClick();
        for (auto [e, t] : {std::pair{&form.ep, p.ep}, {&form.ray, p.ray}, {&form.ang, p.ang}, {&form.ci1, p.ci1},
                            {&form.ci2, p.ci2}})
            edit(*e, t);
        const double s = std::stod(vcl::toUtf8(p.ep)), r = std::stod(vcl::toUtf8(p.ray)),
                     a = std::stod(vcl::toUtf8(p.ang));
        const double half = std::acos(-1.0) / 360.0;
        const double v = (r + s / (p.third ? 3 : 2)) * (180 - a) * 2 * half - 2 * r / std::tan(a * half);
        const double start = std::stod(vcl::toUtf8(p.ci1)) + v / 2, end = std::stod(vcl::toUtf8(p.ci2)) + v / 2;
        const ppp::BendSheet sheet = ppp::bendSheet(form);
        const ppp::SheetLine& fromStart = sheet.lines[ppp::BendSheet::kLineFromStart];
        const ppp::SheetLine& fromEnd = sheet.lines[ppp::BendSheet::kLineFromEnd];
        EXPECT_NEAR(std::stod(vcl::toUtf8(fromStart.value)), start, 0.0051) << vcl::toUtf8(p.ang);
        EXPECT_NEAR(std::stod(vcl::toUtf8(fromEnd.value)), end, 0.0051) << vcl::toUtf8(p.ang);
        EXPECT_NEAR(std::stod(vcl::toUtf8(fromStart.value)) + std::stod(vcl::toUtf8(fromEnd.value)),
                    std::stod(vcl::toUtf8(sheet.developed().value)), 0.0101);
        EXPECT_TRUE(fromStart.note.empty() && fromEnd.note.empty() && sheet.warning.empty());
        EXPECT_EQ(vcl::toUtf8(ppp::valueWithUnit(fromStart)), vcl::toUtf8(fromStart.value) + " mm");
    }
    // Copied with the decimal comma, as every number of the sheet.
    const std::string copied = vcl::toUtf8(ppp::withDecimalComma(ppp::bendSheet(form).lines[ppp::BendSheet::kLineFromEnd].value));
    EXPECT_NE(copied.find(','), std::string::npos);
    EXPECT_NE(text().find("\nLigne de pli depuis le bord de l'aile horizontale (mm)\t" + copied + "\n"), std::string::npos);
    for (const char16_t* flat : {u"180", u"180.0"}) {
        edit(form.ang, flat);
        const ppp::BendSheet sheet = ppp::bendSheet(form);
        EXPECT_TRUE(sheet.warning.empty());
        EXPECT_EQ(sheet.lines[ppp::BendSheet::kLineFromStart].value, u"");
        EXPECT_EQ(sheet.lines[ppp::BendSheet::kLineFromStart].note, u"");
    }
    edit(form.ang, u"90");
    edit(form.ci2, u"0");
    EXPECT_EQ(ppp::bendSheet(form).lines[ppp::BendSheet::kLineFromEnd].value, u"");
    EXPECT_EQ(ppp::bendSheet(form).lines[ppp::BendSheet::kLineFromEnd].note, u"");
}

TEST(Words, NamesDescriptionsAndToolTips) {
    std::set<std::u16string_view> names, descriptions;
    for (int i = 0; i < ppp::kFieldCount; ++i) {
        const ppp::FieldWords& w = ppp::fieldWords(static_cast<Field>(i));
        EXPECT_FALSE(w.name.empty());
        EXPECT_FALSE(w.description.empty());
        names.insert(w.name);
        descriptions.insert(w.description);
    }
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(descriptions.size(), 9u);

    EXPECT_EQ(vcl::toUtf8(ppp::readoutName(u"    0.71")), "Développé : 0.71");
    EXPECT_EQ(vcl::toUtf8(ppp::fieldToolTip(Field::ep, u"2", false)), "Épaisseur de la tôle");
    EXPECT_EQ(vcl::toUtf8(ppp::fieldToolTip(Field::ep, u"123456789012", true)),
              "Épaisseur de la tôle\n123456789012");
    // A very long text is cut in the tooltip, with its length.
    const std::u16string zeros(40000, u'0');
    const std::string tip = vcl::toUtf8(ppp::fieldToolTip(Field::ci1, zeros, true));
    EXPECT_EQ(tip, vcl::toUtf8(ppp::fieldWords(Field::ci1).description) + "\n" + std::string(200, '0') +
                       "… (40000 caractères)");
}

TEST_F(Sheet, ReadoutToolTipGivesTheFibre) {
    EXPECT_EQ(vcl::toUtf8(ppp::readoutToolTip(form)),
              "Longueur développée de la pièce, à plat : 0.71\nFibre neutre à 1/2 épaisseur");
    form.r2.userClick();
    EXPECT_EQ(vcl::toUtf8(ppp::readoutToolTip(form)),
              "Longueur développée de la pièce, à plat : " + vcl::toUtf8(ppp::withoutLeadingBlanks(form.de.caption())) +
                  "\nFibre neutre à 1/3 épaisseur");
}

}  // namespace
