// The « Atelier » window's tables: the defaults shown as their files write
// them and read back the same, an edit refused with the row it is on, an
// import that keeps the table when the file is refused, and « Mesurer un
// pli » turning a test piece into the measure a profile then uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "profile_form.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"

namespace {

using ppp::shopview::PieceField;
using ppp::shopview::ShopTables;
using ppp::shopview::Table;

TEST(ShopView, DefaultsExportTheirOwnFiles) {
    const ShopTables tables(ppp::shop::defaults());
    ASSERT_FALSE(tables.rows(Table::Materials).empty());
    EXPECT_EQ(tables.rows(Table::Materials).front().at(0), "Acier S235");
    EXPECT_EQ(tables.rows(Table::Materials).front().at(2), "0,16");
    EXPECT_EQ(tables.exportFile(Table::Materials),
              ppp::shop::writeMaterials(ppp::shop::defaults().materials));
    EXPECT_EQ(tables.exportFile(Table::Dies), ppp::shop::writeDies(ppp::shop::defaults().dies));
}

TEST(ShopView, ARefusedCellNamesItsRow) {
    ShopTables tables(ppp::shop::defaults());
    tables.set(Table::Materials, 1, 1, "3x0");
    ppp::shopview::Refusal refusal;
    EXPECT_FALSE(tables.shop(&refusal));
    EXPECT_EQ(refusal.table, Table::Materials);
    EXPECT_EQ(refusal.row, 1u);
    EXPECT_EQ(refusal.why, "Matières, ligne 2, colonne rm : « 3x0 » n'est pas un nombre");
    std::string why;
    EXPECT_EQ(tables.exportFile(Table::Dies, &why), "");
    EXPECT_EQ(why, refusal.why);
    tables.set(Table::Materials, 1, 1, "350");
    EXPECT_TRUE(tables.shop());
    // An empty row added is no row yet; a row removed is gone.
    tables.addRow(Table::Dies);
    ASSERT_TRUE(tables.shop());
    EXPECT_EQ(tables.shop()->dies.size(), ppp::shop::defaults().dies.size());
    tables.removeRow(Table::Dies, 0);
    EXPECT_EQ(tables.shop()->dies.size(), ppp::shop::defaults().dies.size() - 1);
}

TEST(ShopView, ImportKeepsTheTableWhenTheFileIsRefused) {
    ShopTables tables(ppp::shop::defaults());
    const std::string file = "matière,Rm,rayon/vé,masse volumique\n\"Cuivre \"\"dur\"\"\",250,0.2,8.9\n";
    EXPECT_EQ(tables.import(Table::Materials, file), "");
    ASSERT_EQ(tables.rows(Table::Materials).size(), 1u);
    EXPECT_EQ(tables.rows(Table::Materials).front().at(0), "Cuivre \"dur\"");
    const std::string exported = tables.exportFile(Table::Materials);
    ShopTables again;
    EXPECT_EQ(again.import(Table::Materials, exported), "");
    EXPECT_EQ(again.exportFile(Table::Materials), exported);
    EXPECT_NE(tables.import(Table::Materials, "matiere;rm\nAcier;x\n"), "");
    EXPECT_EQ(tables.rows(Table::Materials).front().at(0), "Cuivre \"dur\"");
}

ppp::shopview::Piece piece(const char* cut, const char* a, const char* b) {
    ppp::shopview::Piece p;
    p.texts = {"Acier S235", "2", "16", "90", cut, a, b, "essai"};
    return p;
}

// A strip of 100 bent at 90° measures 51,85 and 51,85 outside: v = -3,7, and
// the U channel 40/100/40 is then 180 + 2 × -3,70 = 172,60 long.
TEST(ShopView, AMeasuredBendChangesTheLength) {
    const ppp::shopview::Measured m = ppp::shopview::measure(piece("100", "51,85", "51.85"));
    ASSERT_TRUE(m.measure);
    EXPECT_EQ(m.text, "v = 100 − 51,85 − 51,85 = -3,7 mm");
    ShopTables tables(ppp::shop::defaults());
    EXPECT_EQ(tables.putMeasure(*m.measure), 0u);
    EXPECT_EQ(tables.putMeasure(*m.measure), 0u);  // the same bend measured again takes its place
    ppp::ProfileForm form;
    form.setShop(std::make_shared<const ppp::shop::Shop>(*tables.shop()));
    form.set(ppp::ProfileForm::Input::Radius, "");
    form.set(ppp::ProfileForm::Input::Material, "Acier S235");
    form.set(ppp::ProfileForm::Input::Die, "16");
    form.set(ppp::ProfileForm::Input::Text, "40 90 100 90 40");
    EXPECT_EQ(form.readout(), "  172.60");

    struct Bad {
        ppp::shopview::Piece piece;
        PieceField field;
    } bad[] = {{piece("", "1", "1"), PieceField::Cut},
               {piece("100", "x", "1"), PieceField::FlangeA},
               {piece("100", "50", "-1"), PieceField::FlangeB}};
    bad[0].piece.texts[3] = "90";
    for (const Bad& b : bad) {
        const ppp::shopview::Measured r = ppp::shopview::measure(b.piece);
        EXPECT_FALSE(r.measure);
        EXPECT_EQ(r.refused, b.field) << r.text;
    }
    ppp::shopview::Piece angle = piece("100", "50", "50");
    angle.texts[3] = "180";
    EXPECT_EQ(ppp::shopview::measure(angle).refused, PieceField::Angle);
}

}  // namespace
