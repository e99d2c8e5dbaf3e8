// The printed page laid out as data: what it writes, that everything stays on
// the page, the warning only while something is marked, and the fitting of a
// page into a shorter area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ppp.hpp"
#include "sheetlayout.hpp"

namespace {

namespace page = ppp::page;

struct Layout : ::testing::Test {
    std::vector<std::string> errors;
    TForm1 form{[this](const std::string& m) { errors.push_back(m); }};

    void edit(vcl::Edit& e, std::u16string_view text) {
        form.focus(&e);
        e.userEdit(text);
        form.processMessages();
    }
    page::Page layOut(double width = 523.0) {
        return page::sheetPage(form, width, u"5 novembre 2026", {u"P-12", u"Inox 304", u""});
    }
    static std::vector<std::string> texts(const page::Page& p) {
        std::vector<std::string> out;
        for (const page::Item& item : p.items)
            if (const auto* t = std::get_if<page::Text>(&item)) out.push_back(vcl::toUtf8(t->text));
        return out;
    }
    // Every item of the page, and every point of its drawing, inside the page.
    void checkEverythingOnThePage();
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (t == text) return true;
        return false;
    }
};

TEST_F(Layout, WritesTheHeaderTheValuesWithUnitsAndTheFooter) {
    const std::vector<std::string> t = texts(layOut());
    for (const char* expected : {"Fiche de pliage", "Date : 5 novembre 2026", "Référence :", "P-12", "Matière :",
                                 "Inox 304", "Quantité :", "Épaisseur (mm)", "2 mm", "90°", "Développé (mm)",
                                 "Fibre neutre à 1/2 épaisseur", "0.71 mm", "1/2 épaisseur",
                                 "Ravelon utilitaires — Calcul de prise par pli"})
        EXPECT_TRUE(has(t, expected)) << expected;
    EXPECT_FALSE(has(t, "")) << "an empty header item is a line to write on, not a text";
}

TEST_F(Layout, WarnsAndRemarksOnlyWhileSomethingIsMarked) {
    const std::string warning = vcl::toUtf8(ppp::bendSheet(form).warning);
    EXPECT_TRUE(warning.empty());
    const double plain = layOut().height;

    edit(form.ep, u"2,5");
    const page::Page marked = layOut();
    const std::vector<std::string> t = texts(marked);
    EXPECT_TRUE(has(t, "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites "
                       "(voir les remarques)."));
    EXPECT_TRUE(has(t, "⚠ Épaisseur (mm)"));
    EXPECT_TRUE(has(t, "2,5 mm"));
    EXPECT_TRUE(has(t, "« 2,5 » est lu 2 : le séparateur décimal est le point."));
    EXPECT_TRUE(has(t, "À VÉRIFIER")) << "the result box must not look valid in black and white";
    EXPECT_GT(marked.height, plain);  // the warning and the remark take room

    edit(form.ep, u"2");
    EXPECT_EQ(layOut().height, plain);
    EXPECT_FALSE(has(texts(layOut()), "À VÉRIFIER"));
}

TEST_F(Layout, EverythingStaysOnThePage) {
    edit(form.ci1, u"500");  // a long part, drawn, remarked (computed with 2)
    edit(form.ci2, u"8");
    edit(form.ep, u"2,5");
    checkEverythingOnThePage();
    edit(form.ang, u"0");  // results not up to date: the result box's remark too; nothing drawn
    checkEverythingOnThePage();
    const page::ResultBox r = page::resultBox(ppp::bendSheet(form));
    EXPECT_TRUE(r.marked);
    EXPECT_EQ(vcl::toUtf8(r.note), "Développé pas à jour : angle inutilisable.");
}

void Layout::checkEverythingOnThePage() {
    for (double width : {400.0, 523.0, 770.0}) {
        const page::Page p = layOut(width);
        EXPECT_EQ(p.width, width);
        auto inside = [&](const page::Box& b) {
            return b.left >= 0 && b.top >= 0 && b.width >= 0 && b.height >= 0 && b.left + b.width <= width + 1e-9 &&
                   b.top + b.height <= p.height + 1e-9;
        };
        for (const page::Item& item : p.items) {
            if (const auto* t = std::get_if<page::Text>(&item)) {
                EXPECT_TRUE(inside(t->box)) << vcl::toUtf8(t->text);
            } else if (const auto* f = std::get_if<page::Frame>(&item)) {
                EXPECT_TRUE(inside(f->box));
            } else if (const auto* d = std::get_if<page::Drawing>(&item)) {
                EXPECT_TRUE(inside(d->box));
                for (const ppp::picture::Shape& shape : d->shapes) {
                    for (const ppp::picture::Step& step : shape.steps) {
                        if (step.kind == ppp::picture::Step::Kind::Line) {
                            EXPECT_TRUE(inside({step.to.x, step.to.y, 0, 0}));
                        }
                    }
                    if (shape.kind == ppp::picture::Shape::Kind::Text) {
                        EXPECT_TRUE(inside({shape.centre.x, shape.centre.y, 0, 0})) << shape.text;
                    }
                }
            } else if (const auto* r = std::get_if<page::Rule>(&item)) {
                EXPECT_TRUE(inside({std::min(r->x1, r->x2), std::min(r->y1, r->y2), std::abs(r->x2 - r->x1),
                                    std::abs(r->y2 - r->y1)}));
            }
        }
    }
}

// The printed drawing is the part to scale: the inclined flange leaves the
// bend at the angle typed from the horizontal flange, so that a 30°, a 90° and
// a 150° part have sections of their own proportions; the blank is as long as
// the developed length and its bend line where the sheet places it.
TEST_F(Layout, TheDrawingFollowsTheAngleTyped) {
    edit(form.ep, u"0.5");
    edit(form.ray, u"0.5");
    edit(form.ci1, u"100");
    edit(form.ci2, u"100");
    for (const double angle : {30.0, 60.0, 90.0, 120.0, 150.0}) {
        edit(form.ang, vcl::fromUtf8(std::to_string(static_cast<int>(angle))));
        const page::Box area{0, 0, 523, 320};
        const ppp::picture::ProfilePicture part = page::oneBendPicture(form, area);
        ASSERT_FALSE(part.shapes.empty()) << angle;
        // Thin sheet, small radius: nearly the two flanges' lines.
        const double c = std::cos(angle * std::acos(-1.0) / 180), s = std::sin(angle * std::acos(-1.0) / 180);
        const double width = 100 - std::min(0.0, 100 * c), height = 100 * s;
        EXPECT_NEAR(part.section.width / part.section.height, width / height, 0.04 * width / height) << angle;
        const ppp::BendSheet sheet = ppp::bendSheet(form);
        EXPECT_NEAR(part.blank.width / part.scale, std::stod(vcl::toUtf8(sheet.developed().value)), 0.006) << angle;
        ASSERT_EQ(part.lines.size(), 1u);
        EXPECT_NEAR((part.lines[0] - part.blank.left) / part.scale,
                    std::stod(vcl::toUtf8(sheet.lines[ppp::BendSheet::kLineFromStart].value)), 0.006);
    }
    // The page draws it; where there is no part to draw, it says why.
    auto drawn = [this] {
        for (const page::Item& item : layOut().items)
            if (const auto* d = std::get_if<page::Drawing>(&item)) return !d->shapes.empty();
        return false;
    };
    EXPECT_TRUE(drawn());
    edit(form.ang, u"180");
    EXPECT_FALSE(drawn());
    EXPECT_TRUE(has(texts(layOut()), vcl::toUtf8(page::noDrawingWords())));
}

TEST_F(Layout, AShorterAreaGetsThePageSmallerAndCentred) {
    const page::Page p = layOut();
    double left = -1;
    EXPECT_EQ(page::fitPage(p, 523.0, p.height + 10, left), 1.0);
    EXPECT_EQ(left, 0.0);
    const double scale = page::fitPage(p, 523.0, p.height / 2, left);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_DOUBLE_EQ(left, 523.0 / 4);
}

TEST(FrenchDate, DayMonthNameYear) {
    const struct {
        int y, m, d;
        const char* words;
    } cases[] = {{2026, 1, 5, "5 janvier 2026"}, {2026, 2, 28, "28 février 2026"}, {2027, 8, 15, "15 août 2027"},
                 {2026, 12, 31, "31 décembre 2026"}};
    for (const auto& c : cases) EXPECT_EQ(vcl::toUtf8(page::frenchDate(c.y, c.m, c.d)), c.words);
}

}  // namespace
