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
        {Field::ci1, u"-3", Reading::Negative,
         "Cote intérieure de l'aile inclinée négative : aucune aile n'a cette longueur."},
        {Field::ce2, u"  -0.01", Reading::Negative,
         "Cote extérieure de l'aile horizontale négative : aucune aile n'a cette longueur."},
        {Field::hi, u"-50.00", Reading::Negative, "Hauteur intérieure négative : aucune pièce pliée n'a cette hauteur."},
        {Field::ang, u"0", Reading::NoAngle,
         "Angle entre les ailes de 0° : aucun pli n'a cet angle (plus de 0° et au plus 180°)."},
        {Field::ang, u"270", Reading::NoAngle,
         "Angle entre les ailes de 270° : aucun pli n'a cet angle (plus de 0° et au plus 180°)."},
        {Field::ang, u"-90", Reading::NoAngle,
         "Angle entre les ailes de -90° : aucun pli n'a cet angle (plus de 0° et au plus 180°)."},
        {Field::ang, u"180.0001", Reading::NoAngle,
         "Angle entre les ailes de 180.0001° : aucun pli n'a cet angle (plus de 0° et au plus 180°)."},
        // Read whole: no mark.
        {Field::ray, u"0", Reading::Whole, ""},
        {Field::ci1, u"0", Reading::Whole, ""},  // a flange not given yet
        {Field::ci1, u"-0", Reading::Whole, ""},
        {Field::ce1, u"   52.00", Reading::Whole, ""},
        {Field::ep, u".5", Reading::Whole, ""},
        {Field::ang, u"180", Reading::Whole, ""},  // a flat part
        {Field::ang, u"0.5", Reading::Whole, ""},  // an angle; its flanges may be too short
        {Field::ep, u"-3", Reading::NotPositive, "Épaisseur nulle ou négative : aucune tôle n'a cette épaisseur."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ppp::readingOf(c.field, c.text).kind, c.kind) << vcl::toUtf8(c.text);
        EXPECT_EQ(words(c.field, c.text), c.words);
    }
    // A flange beside the bend's setback, radius / tan(angle / 2): shorter is
    // marked, 0 (not given yet) is not, nor is anything while the radius or
    // the angle is itself marked.
    auto flange = [](std::u16string_view ci, std::u16string_view ray, std::u16string_view ang) {
        return ppp::flangeReading(ppp::readingOf(Field::ci1, ci), ppp::readingOf(Field::ray, ray),
                                  ppp::readingOf(Field::ang, ang));
    };
    EXPECT_EQ(flange(u"1.9", u"2", u"90").kind, Reading::TooShort);
    EXPECT_NEAR(flange(u"1.9", u"2", u"90").setback, 2.0, 1e-12);
    EXPECT_EQ(flange(u"2.1", u"2", u"90").kind, Reading::Whole);
    EXPECT_EQ(flange(u"50", u"2", u"0.5").kind, Reading::TooShort);
    EXPECT_EQ(flange(u"0", u"2", u"0.5").kind, Reading::Whole);
    EXPECT_EQ(flange(u"50", u"-2", u"0.5").kind, Reading::Whole);
    EXPECT_EQ(flange(u"50", u"2", u"270").kind, Reading::Whole);
    EXPECT_EQ(flange(u"0.001", u"2", u"180").kind, Reading::Whole);
    EXPECT_EQ(flange(u"-1", u"2", u"90").kind, Reading::Negative);
    EXPECT_EQ(vcl::toUtf8(ppp::readingWords(Field::ci2, u"50", flange(u"50", u"2", u"0.5"))),
              "Cote intérieure de l'aile horizontale plus courte que le retrait du pli (458,36 mm) : l'aile ne peut "
              "pas être pliée, le développé serait faux.");
    // The read-out's own value.
    for (std::u16string_view zeroOrLess : {u"    0.00", u" -827.33", u"-0"})
        EXPECT_TRUE(ppp::readoutNotPositive(zeroOrLess)) << vcl::toUtf8(zeroOrLess);
    for (std::u16string_view other : {u"   80.71", u"?", u"", u"    0.01"})
        EXPECT_FALSE(ppp::readoutNotPositive(other)) << vcl::toUtf8(other);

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
    edit(form.ci2, u"30");
    edit(form.ep, u"2,5");
    EXPECT_EQ(vcl::toUtf8(form.ce1.text()), "   52.00");  // computed with 2, as ever
    EXPECT_TRUE(form.resultsCurrent());
    // The read-out too: computed with a value that is not the one written.
    EXPECT_EQ(marks(), (std::vector<std::string>{
                           "ep: « 2,5 » est lu 2 : le séparateur décimal est le point.",
                           "de: Développé calculé avec l'épaisseur : « 2,5 » est lu 2 : le séparateur décimal est le "
                           "point."}));
    const ppp::BendSheet sheet = ppp::bendSheet(form);
    EXPECT_EQ(vcl::toUtf8(sheet.warning),
              "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites (voir les remarques).");
    EXPECT_EQ(vcl::toUtf8(sheet.lines[4].label), "Épaisseur (mm)");
    EXPECT_EQ(vcl::toUtf8(sheet.lines[4].note), "« 2,5 » est lu 2 : le séparateur décimal est le point.");
    EXPECT_EQ(vcl::toUtf8(ppp::sheetText(sheet)).substr(0, 10), "ATTENTION,");
    EXPECT_NE(vcl::toUtf8(ppp::sheetText(sheet)).find("\nÉpaisseur (mm)\t2,5\t« 2,5 » est lu 2"), std::string::npos);
    // The thickness, the developed length and the bend line, computed with 2.
    for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
        EXPECT_EQ(sheet.lines[i].note.empty(), i != 4 && i != 10 && i != 11 && i != 12) << i;
    }
    EXPECT_EQ(vcl::toUtf8(sheet.lines[ppp::BendSheet::kLineFromStart].note),
              "Ligne de pli calculée avec l'épaisseur : « 2,5 » est lu 2 : le séparateur décimal est le point.");
    EXPECT_FALSE(sheet.lines[ppp::BendSheet::kLineFromStart].value.empty());
    EXPECT_EQ(vcl::toUtf8(ppp::resultStamp(sheet)), "À VÉRIFIER");
}

TEST_F(Marks, TextsReadAsZeroAndANegativeRadius) {
    edit(form.ci2, u"abc");
    edit(form.ci1, u"");
    edit(form.ray, u"-2");
    EXPECT_TRUE(form.resultsCurrent());
    EXPECT_EQ(marks(), (std::vector<std::string>{"ci1: Champ vide : lu 0.", "ci2: « abc » n'est pas un nombre : lu 0.",
                                                 "ray: Rayon intérieur négatif : aucun pli n'a ce rayon.",
                                                 "de: Développé à vérifier : rayon intérieur négatif : aucun pli n'a "
                                                 "ce rayon."}));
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
        "ce1: Pas à jour : angle inutilisable.",
        "ce2: Pas à jour : angle inutilisable.",
        "ang: Angle entre les ailes de 0° : aucun pli n'a cet angle (plus de 0° et au plus 180°).",
        "hi: Pas à jour : angle inutilisable.",
        "he: Pas à jour : angle inutilisable.",
        "de: Développé pas à jour : angle inutilisable."};
    EXPECT_EQ(marks(), stale);
    edit(form.ci2, u"40");  // changes nothing: still marked
    edit(form.ray, u"3");
    EXPECT_EQ(marks(), stale);
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).warning),
              "ATTENTION, fiche à vérifier : des valeurs sont impossibles pour une pièce et des résultats ne sont pas "
              "à jour (voir les remarques).");
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).developed().note), "Développé pas à jour : angle inutilisable.");
    // No bend line for an angle no part has: no number, the reason instead.
    for (std::size_t i : {ppp::BendSheet::kLineFromStart, ppp::BendSheet::kLineFromEnd}) {
        const ppp::SheetLine line = ppp::bendSheet(form).lines[i];
        EXPECT_EQ(vcl::toUtf8(line.value), "");
        EXPECT_EQ(vcl::toUtf8(line.note), "Pas de ligne de pli : angle entre les ailes de 0° : aucun pli n'a cet angle "
                                          "(plus de 0° et au plus 180°).");
    }

    edit(form.ang, u"");  // empty: read as 0, marked as such instead
    EXPECT_EQ(marks().size(), stale.size());
    EXPECT_EQ(marks()[2], "ang: Champ vide : lu 0.");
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

// Values no part can have: the field, the read-out with the first reason, the
// sheet's warning and its result box; the digits as ever.
TEST_F(Marks, ValuesNoPartCanHave) {
    edit(form.ci1, u"50");
    edit(form.ci2, u"30");
    edit(form.ang, u"0.5");
    EXPECT_EQ(vcl::toUtf8(form.de.caption()), " -827.33");
    EXPECT_TRUE(form.resultsCurrent());
    const std::vector<std::string> got = marks();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].substr(0, 5), "ci1: ");
    EXPECT_EQ(got[1].substr(0, 5), "ci2: ");
    EXPECT_TRUE(got[2].starts_with("de: Développé à vérifier : cote intérieure de l'aile inclinée plus courte"))
        << got[2];
    const ppp::BendSheet sheet = ppp::bendSheet(form);
    EXPECT_EQ(vcl::toUtf8(sheet.warning),
              "ATTENTION, fiche à vérifier : des valeurs sont impossibles pour une pièce (voir les remarques).");
    EXPECT_EQ(vcl::toUtf8(ppp::resultStamp(sheet)), "À VÉRIFIER");

    // Flanges not given yet: only the developed length says it.
    edit(form.ci1, u"0");
    edit(form.ci2, u"0");
    EXPECT_EQ(marks(), (std::vector<std::string>{"de: Développé nul ou négatif : aucune pièce n'a cette longueur."}));
    EXPECT_TRUE(form.anyMark());

    // Both kinds at once: the first field in the read-out's order (the
    // fields the length is computed from) gives its reason.
    edit(form.ang, u"90");
    edit(form.ce1, u"1");  // ci1 = -1
    edit(form.ep, u"2,5");
    EXPECT_EQ(vcl::toUtf8(ppp::readoutMarkWords(form)),
              "Développé calculé avec l'épaisseur : « 2,5 » est lu 2 : le séparateur décimal est le point.");
    EXPECT_EQ(vcl::toUtf8(ppp::bendSheet(form).warning),
              "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites et des valeurs sont "
              "impossibles pour une pièce (voir les remarques).");
    edit(form.ep, u"2");
    edit(form.ce1, u"52");
    EXPECT_FALSE(form.anyMark());
    EXPECT_TRUE(ppp::resultStamp(ppp::bendSheet(form)).empty());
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
