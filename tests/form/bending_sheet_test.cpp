// The bending sheet: a U channel in mild steel on a V 16 as the operator
// reads it (its radius from the die, each bend's force and back-gauge
// distances, the mass), and the words that keep a marked or warned sheet
// from passing for a clean one on a black and white copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bending_sheet.hpp"
#include "shop_files.hpp"

namespace {

using ppp::ProfileForm;
using Input = ProfileForm::Input;

ProfileForm uChannel() {
    ProfileForm form;
    form.setShop(std::make_shared<const ppp::shop::Shop>(ppp::shop::defaults()));
    form.set(Input::Radius, "");
    form.set(Input::Material, "Acier S235");
    form.set(Input::Die, "16");
    form.set(Input::Width, "1000");
    form.set(Input::Text, "40 90 100 90 40");
    return form;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BendingSheet, UChannelInMildSteelOnAV16) {
    const ProfileForm form = uChannel();
    const std::string text = ppp::bendingSheetText(ppp::bendingSheet(form, "Capot 12"));
    EXPECT_EQ(text.substr(0, text.find("\n\n") + 2),
              "Fiche de pliage\n"
              "Référence\tCapot 12\n"
              "Profil\t40 90 100 90 40\n"
              "Matière\tAcier S235\n"
              "Épaisseur (mm)\t2\n"
              "Vé (mm)\t16,00\n"
              "Largeur (mm)\t1000\n"
              "Développé (mm)\t172,94\n"
              "Masse (kg)\t2,715\n\n");
    EXPECT_TRUE(has(text, "Pli\tAngle (°)\tCôté\tRayon (mm)\tv (mm)\tSource de v\tForce (kN)\tButée début (mm)\t"
                          "Butée fin (mm)\n"
                          "1\t90,00\thaut\t2,56\t-3,53\tcalculée\t149,1\t38,24\t134,71\n"
                          "2\t90,00\thaut\t2,56\t-3,53\tcalculée\t149,1\t134,71\t38,24\n"));
    EXPECT_FALSE(has(text, "NON VALABLE"));
    EXPECT_FALSE(has(text, "Avertissement"));
    const std::string html = ppp::bendingSheetHtml(ppp::bendingSheet(form, "<b>"));
    EXPECT_TRUE(has(html, "<td>&lt;b&gt;</td>"));
    EXPECT_TRUE(has(html, "<td align=\"right\">149,1</td>"));
}

// A proposed V says so; a flange too short for its V is warned in words; a
// refused input marks the whole sheet, which then lists no warning.
TEST(BendingSheet, ProposedWarnedAndMarked) {
    ProfileForm form = uChannel();
    form.set(Input::Die, "");
    form.set(Input::Text, "8 90 100 90 40");  // 8·s: a V 12 is proposed
    std::string text = ppp::bendingSheetText(ppp::bendingSheet(form));
    EXPECT_TRUE(has(text, "Vé (mm)\t12,00 (proposé)\n"));
    EXPECT_TRUE(has(text, "\n\nAvertissement : "));
    EXPECT_FALSE(has(text, "NON VALABLE"));

    form.set(Input::Thickness, "x");
    text = ppp::bendingSheetText(ppp::bendingSheet(form));
    EXPECT_TRUE(has(text, "Fiche de pliage\nNON VALABLE : "));
    EXPECT_FALSE(has(text, "Avertissement"));

    const ppp::page::Page page = ppp::page::bendingSheetPage(ppp::bendingSheet(form), 500, u"18 décembre 2026");
    bool banner = false;
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<ppp::page::Text>(&item))
            banner = banner || t->text.rfind(u"NON VALABLE : ", 0) == 0;
    EXPECT_TRUE(banner);
    EXPECT_GT(page.height, 0);
}

TEST(BendingSheet, NothingToBendYet) {
    const std::string text = ppp::bendingSheetText(ppp::bendingSheet(ProfileForm{}));
    EXPECT_TRUE(has(text, "\n\nAucun pli : le profil n'est pas encore donné.\n"));
}

}  // namespace
