// What the form says about its values: a field whose text is not read as it
// is written, a thickness or radius no sheet has, results that the last
// recalculation did not write; and the sheet that carries it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ppp.hpp"
#include "sheet.hpp"

namespace {

using ppp::Field;
using ppp::Reading;

std::string words(Field f, std::u16string_view text) {
    return vcl::toUtf8(ppp::readingWords(f, text, ppp::readingOf(f, text)));
}

TEST(Reading, EachTextSaysHowItIsRead) {
    struct Case {
        Field field;
        std::u16string text;
        Reading kind;
        std::string words;
    };
    const std::vector<Case> cases = {
        {Field::ep, u"2,5", Reading::Partial, "« 2,5 » est lu 2 : le séparateur décimal est le point."},
        {Field::ci1, u"50 mm", Reading::Partial, "« 50 mm » est lu 50 : un blanc arrête la lecture."},
        {Field::ci1, u"12.5 ", Reading::Partial, "« 12.5  » est lu 125 : un blanc arrête la lecture."},
        {Field::ci1, u"1.2.3", Reading::Partial, "« 1.2.3 » est lu 12 : la lecture s'arrête à « . »."},
        {Field::ci1, u"1e", Reading::Partial, "« 1e » est lu 1 : le nombre est incomplet."},
        {Field::ci1, u"50\u00A0", Reading::Partial, "« 50\u00A0 » est lu 50 : une espace insécable arrête la lecture."},
        {Field::ep, u"abc", Reading::NotANumber, "« abc » n'est pas un nombre : lu 0."},
        {Field::ci1, u"    +Inf", Reading::NotANumber, "«     +Inf » n'est pas un nombre : lu 0."},
        {Field::ci2, u"", Reading::Empty, "Champ vide : lu 0."},
        {Field::ci2, u"   ", Reading::Empty, "Champ vide : lu 0."},
        {Field::ep, u"1e400", Reading::Overflow,
         "« 1e400 » dépasse les nombres que le calcul connaît : il s'arrête à ce champ."},
        {Field::ci1, u"1e5000", Reading::Overflow,
         "« 1e5000 » dépasse les nombres que le calcul connaît : il s'arrête à ce champ."},
        {Field::ci1, u"1e5120", Reading::Infinite, "« 1e5120 » est lu comme l'infini."},
        {Field::ep, u"0", Reading::NotPositive, "Épaisseur nulle ou négative : aucune tôle n'a cette épaisseur."},
        {Field::ep, u"-0", Reading::NotPositive, "Épaisseur nulle ou négative : aucune tôle n'a cette épaisseur."},
        {Field::ray, u"-2", Reading::Negative, "Rayon intérieur négatif : aucun pli n'a ce rayon."},
        // Read whole: no mark.
        {Field::ray, u"0", Reading::Whole, ""},
        {Field::ci1, u"-3", Reading::Whole, ""},  // a negative flange is the user's business
        {Field::ce1, u"   52.00", Reading::Whole, ""},
        {Field::ep, u".5", Reading::Whole, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ppp::readingOf(c.field, c.text).kind, c.kind) << vcl::toUtf8(c.text);
        EXPECT_EQ(words(c.field, c.text), c.words);
    }
    // A long text is quoted cut, on one line.
    EXPECT_EQ(words(Field::ci1, u"1,23456789012345678901234567890123\n"),
              "« 1,2345678901234567890123456789… » est lu 1 : le séparateur décimal est le point.");
}

struct Marks : ::testing::Test {
    std::vector<std::string> errors;
    TForm1 form{[this](const std::string& m) { errors.push_back(m); }};

    void edit(vcl::Edit& e, std::u16string_view text) {
        form.focus(&e);
        e.userEdit(text);
        form.processMessages();
    }
    // "name: words" for every marked field and the read-out.
    std::vector<std::string> marks() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < form.fields().size(); ++i)
            if (const std::u16string w = ppp::fieldMarkWords(form, Field(i)); !w.empty())
                out.push_back(form.fields()[i]->name() + ": " + vcl::toUtf8(w));
        if (const std::u16string w = ppp::readoutMarkWords(form); !w.empty()) out.push_back("de: " + vcl::toUtf8(w));
        return out;
    }
};

TEST_F(Marks, NoneAtStartUp) {
    EXPECT_TRUE(form.resultsCurrent());
    EXPECT_FALSE(form.anyMark());
    EXPECT_TRUE(ppp::bendSheet(form).warning.empty());
}

// "2,5" is read as 2 and the recalculation goes on with it: the results are
// up to date for 2, and the field and the sheet say so.
TEST_F(Marks, CommaReadAsTwoIsMarkedOnTheFieldAndTheSheet) {
    edit(form.ci1, u"50");
    edit(form.ep, u"2,5");
    EXPECT_EQ(vcl::toUtf8(form.ce1.text()), "   52.00");  // computed with 2, as ever
    EXPECT_TRUE(form.resultsCurrent());
    EXPECT_EQ(marks(), (std::vector<std::string>{"ep: « 2,5 » est lu 2 : le séparateur décimal est le point."}));
    const ppp::BendSheet sheet = ppp::bendSheet(form);
    EXPECT_EQ(vcl::toUtf8(sheet.warning),
              "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites (voir les remarques).");
    EXPECT_EQ(vcl::toUtf8(sheet.lines[4].label), "Épaisseur (mm)");
    EXPECT_EQ(vcl::toUtf8(sheet.lines[4].note), "« 2,5 » est lu 2 : le séparateur décimal est le point.");
    EXPECT_EQ(vcl::toUtf8(ppp::sheetText(sheet)).substr(0, 10), "ATTENTION,");
    EXPECT_NE(vcl::toUtf8(ppp::sheetText(sheet)).find("\nÉpaisseur (mm)\t2,5\t« 2,5 » est lu 2"), std::string::npos);
    for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
        EXPECT_EQ(sheet.lines[i].note.empty(), i != 4) << i;
    }
}

TEST_F(Marks, TextsReadAsZeroAndANegativeRadius) {
    edit(form.ci2, u"abc");
    edit(form.ci1, u"");
    edit(form.ray, u"-2");
    EXPECT_TRUE(form.resultsCurrent());
    EXPECT_EQ(marks(), (std::vector<std::string>{"ci1: Champ vide : lu 0.", "ci2: « abc » n'est pas un nombre : lu 0.",
                                                 "ray: Rayon intérieur négatif : aucun pli n'a ce rayon."}));
    edit(form.ray, u"2");
    edit(form.ci1, u"50");
    edit(form.ci2, u"30");
    EXPECT_FALSE(form.anyMark());
}

// An unusable angle stops every recalculation before it writes anything: the
// results keep texts computed for the old angle, and stay marked, whatever
// else is typed, until a usable angle rewrites them.
TEST_F(Marks, UnusableAngleMarksTheResultsUntilAUsableAngle) {
    edit(form.ci1, u"50");
    edit(form.ci2, u"30");
    const std::u16string developed = form.de.caption();
    edit(form.ang, u"0");
    EXPECT_EQ(form.de.caption(), developed);  // unchanged, as ever
    EXPECT_FALSE(form.resultsCurrent());
    const std::vector<std::string> stale = {
        "ce1: Pas à jour : angle inutilisable.", "ce2: Pas à jour : angle inutilisable.",
        "hi: Pas à jour : angle inutilisable.", "he: Pas à jour : angle inutilisable.",
        "de: Développé pas à jour : angle inutilisable."};
    EXPECT_EQ(marks(), stale);
    edit(form.ci2, u"40");  // changes nothing: still marked
    edit(form.ray, u"3");
    EXPECT_EQ(marks(), stale);
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).warning),
              "ATTENTION, fiche à vérifier : des résultats ne sont pas à jour (voir les remarques).");
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).lines.back().note), "Développé pas à jour : angle inutilisable.");

    edit(form.ang, u"");  // empty: read as 0, marked as such too
    EXPECT_EQ(marks().size(), stale.size() + 1);
    edit(form.ang, u"90");
    EXPECT_TRUE(form.resultsCurrent());
    EXPECT_FALSE(form.anyMark());
}

// After the overflow box for "1e400", the field shows "1e400" beside results
// computed before it: both are marked. A result stays marked until a call
// that completes writes it: hi, left behind while ep held 1e400, until ci1
// is typed again.
TEST_F(Marks, OverflowMarksTheFieldAndTheResultsItLeftBehind) {
    edit(form.ci1, u"50");
    edit(form.ep, u"1e400");
    ASSERT_EQ(errors, (std::vector<std::string>{"Débordement en virgule flottante."}));
    EXPECT_EQ(marks(), (std::vector<std::string>{
                           "ce1: Pas à jour : débordement en virgule flottante.",
                           "ce2: Pas à jour : débordement en virgule flottante.",
                           "ep: « 1e400 » dépasse les nombres que le calcul connaît : il s'arrête à ce champ.",
                           "he: Pas à jour : débordement en virgule flottante.",
                           "de: Développé pas à jour : débordement en virgule flottante."}));
    edit(form.ci1, u"60");  // the same fault: hi is not written either
    EXPECT_EQ(form.resultMark(Field::hi).stale, ppp::Stale::Fault);
    edit(form.ep, u"2");
    EXPECT_EQ(marks(), (std::vector<std::string>{"hi: Pas à jour : débordement en virgule flottante."}));
    EXPECT_EQ(vcl::toUtf8(form.hi.text()), "   50.00");  // still for ci1 = 50
    edit(form.ci1, u"60");
    EXPECT_FALSE(form.anyMark());
    EXPECT_EQ(vcl::toUtf8(form.hi.text()), "   60.00");
}

// A fault in a nested call, then in the outer call (ci1 written as +Inf): the
// results neither wrote stay marked; a user's own text in a marked field is
// an input, no longer marked as a result.
TEST_F(Marks, NestedFaultsAndTheUsersOwnText) {
    edit(form.ep, u"-1e5120");
    edit(form.hi, u"1e5120");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(vcl::toUtf8(form.ci1.text()), "    +Inf");
    EXPECT_EQ(form.resultMark(Field::ce1).stale, ppp::Stale::Fault);
    EXPECT_EQ(form.resultMark(Field::ci1).stale, ppp::Stale::No);  // written, before the faults
    EXPECT_EQ(form.reading(Field::ci1).kind, Reading::NotANumber);  // but "+Inf" reads as 0
    EXPECT_EQ(form.readoutMark().stale, ppp::Stale::Fault);
    edit(form.ep, u"2");
    edit(form.ce1, u"10");  // typed over a marked result
    EXPECT_EQ(form.resultMark(Field::ce1).stale, ppp::Stale::No);
    EXPECT_FALSE(form.anyMark());
}

TEST_F(Marks, SnapshotCarriesThemAndTheViewHearsOncePerEvent) {
    int heard = 0;
    form.onMarksChanged = [&] { ++heard; };
    const TForm1::Snapshot startUp = form.snapshot();
    edit(form.ci1, u"50");  // a cascade of four calls
    EXPECT_EQ(heard, 1);
    edit(form.ang, u"0");
    const TForm1::Snapshot guarded = form.snapshot();
    form.restore(startUp);
    EXPECT_FALSE(form.anyMark());
    form.restore(guarded);
    EXPECT_FALSE(form.resultsCurrent());
    EXPECT_EQ(heard, 4);
}

}  // namespace
