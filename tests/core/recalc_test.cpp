// The recalculation against a window that records what it is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "fault.hpp"
#include "recalc.hpp"

namespace {

using ppp::Field;

// Fields keep their texts; writes are recorded, never nested.
class FakeWindow final : public ppp::FieldWindow {
public:
    std::array<std::u16string, ppp::kFieldCount> texts;
    bool hasActive = true;
    Field active = Field::ep;
    std::vector<Field> writes;
    std::u16string readout = u"?";

    std::u16string& operator[](Field f) { return texts[static_cast<std::size_t>(f)]; }

    std::u16string_view fieldText(Field f) const override { return texts[static_cast<std::size_t>(f)]; }
    bool activeField(Field& f) const override {
        f = active;
        return hasActive;
    }
    void setFieldText(Field f, std::u16string_view text) override {
        writes.push_back(f);
        texts[static_cast<std::size_t>(f)] = std::u16string(text);
    }
    void setReadout(std::u16string_view text) override { readout = std::u16string(text); }
};

// The start-up state: ep 2, ray 2, ang 90, everything else 0; fibre at half.
struct Recalc : ::testing::Test {
    FakeWindow win;
    ppp::WorkingValues w;
    void SetUp() override {
        for (auto& t : win.texts) t = u"0";
        win[Field::ep] = u"2";
        win[Field::ray] = u"2";
        win[Field::ang] = u"90";
        w.f = 2.0;
    }
    void run(Field active) {
        win.active = active;
        ppp::recalculate(w, win);
    }
};

TEST_F(Recalc, EachActiveFieldWritesItsDependents) {
    using F = Field;
    const std::map<Field, std::vector<Field>> table = {
        {F::ci1, {F::ce1, F::hi, F::he}},
        {F::ang, {F::ce1, F::ce2, F::hi, F::he}},
        {F::hi, {F::ci1, F::ce1, F::he}},
        {F::he, {F::hi, F::ci1, F::ce1}},
        {F::ci2, {F::ce2}},
        {F::ce1, {F::ci1, F::hi, F::he}},
        {F::ce2, {F::ci2}},
        {F::ep, {F::ce1, F::ce2, F::he}},
        {F::ray, {}},  // the radius changes the developed length alone
    };
    for (const auto& [active, expected] : table) {
        SetUp();
        win.writes.clear();
        win.readout = u"?";
        win.active = active;
        EXPECT_TRUE(ppp::recalculate(w, win));  // ran to the read-out
        EXPECT_EQ(win.writes, expected) << "active field " << static_cast<int>(active);
        EXPECT_EQ(win.readout, u"    0.71");
        // The form marks these when a call stops before writing them.
        const ppp::FieldSet derived = ppp::derivedFields(active);
        for (int f = 0; f < ppp::kFieldCount; ++f)
            EXPECT_EQ(derived.has(Field(f)), std::count(expected.begin(), expected.end(), Field(f)) == 1)
                << "active field " << static_cast<int>(active) << ", field " << f;
    }
}

TEST_F(Recalc, NoEntryFieldActiveShowsTheDevelopedLengthOnly) {
    win.hasActive = false;  // a fibre button
    w.f = 3.0;
    win[Field::ci1] = u"50";
    win[Field::ci2] = u"30";
    ppp::recalculate(w, win);
    EXPECT_TRUE(win.writes.empty());
    EXPECT_EQ(win.readout, u"   80.19");
}

TEST_F(Recalc, OuterDimensionsEachFromTheirOwnInner) {
    win[Field::ci1] = u"50";
    win[Field::ci2] = u"30";
    win[Field::ep] = u"3";
    run(Field::ep);
    EXPECT_EQ(win[Field::ce1], u"   53.00");
    EXPECT_EQ(win[Field::ce2], u"   33.00");
}

TEST_F(Recalc, HeightsUseTheFiveDigitPi) {
    win[Field::ang] = u"120";
    win[Field::ci1] = u"1e6";
    run(Field::ci1);
    // sin(3.14159 * 120 / 180) * 1e6; with the true pi it would read 866025.40.
    EXPECT_EQ(win[Field::hi], u"866026.29");
}

TEST_F(Recalc, UnusableAngleStopsBeforeAnyWrite) {
    for (const char16_t* angle : {u"0", u"", u"abc", u"-0", u"0e5"}) {
        win.writes.clear();
        win.readout = u"   73.50";
        w.v1 = 0.5;
        win[Field::ang] = angle;
        win[Field::ep] = u"3";
        win.active = Field::ep;
        EXPECT_FALSE(ppp::recalculate(w, win));  // says it stopped
        EXPECT_TRUE(win.writes.empty());
        EXPECT_EQ(win.readout, u"   73.50");
        EXPECT_EQ(w.rep, 3.0) << "the fields are read before the guard";
        EXPECT_EQ(w.v1, 0.5) << "nothing past the guard is computed";
    }
}

struct FaultRow {
    const char* what;
    Field field;
    const char16_t* text;
    ppp::FloatFault fault;
};

TEST_F(Recalc, FaultsAbandonTheCallAndKeepTheStoredValue) {
    const FaultRow rows[] = {
        {"thickness beyond the double range", Field::ep, u"1e309", ppp::FloatFault::Overflow},
        {"thickness beyond the extended range", Field::ep, u"1e5000", ppp::FloatFault::Overflow},
        {"infinite angle", Field::ang, u"1e5120", ppp::FloatFault::Invalid},
        {"v1 rounds to zero as a double", Field::ang, u"5e-324", ppp::FloatFault::ZeroDivide},
        {"developed length past the double range", Field::ang, u"1e-320", ppp::FloatFault::Overflow},
    };
    for (const FaultRow& row : rows) {
        SetUp();
        run(Field::ep);  // a sound state first
        const ppp::WorkingValues before = w;
        win.writes.clear();
        win.readout = u"keep";
        win[row.field] = row.text;
        try {
            run(Field::ep);
            ADD_FAILURE() << row.what << ": no fault";
        } catch (const ppp::FloatError& e) {
            EXPECT_EQ(e.fault(), row.fault) << row.what;
        }
        EXPECT_TRUE(win.writes.empty()) << row.what;
        EXPECT_EQ(win.readout, u"keep") << row.what;
        EXPECT_EQ(w.rde, before.rde) << row.what;
        if (row.field == Field::ep) {
            EXPECT_EQ(w.rep, before.rep) << row.what;
        }
    }
}

TEST_F(Recalc, ZeroRadiusWithZeroTangentIsInvalid) {
    win[Field::ray] = u"0";
    win[Field::ang] = u"5e-324";
    EXPECT_THROW(
        {
            try {
                run(Field::ep);
            } catch (const ppp::FloatError& e) {
                EXPECT_EQ(e.fault(), ppp::FloatFault::Invalid);
                throw;
            }
        },
        ppp::FloatError);
}

TEST_F(Recalc, FaultAfterAWriteLeavesThatWrite) {
    // An infinite inner height gives an infinite inner dimension, written out;
    // then the outer dimension adds it to a minus-infinite thickness term.
    win[Field::ep] = u"-1e5120";
    win[Field::hi] = u"1e5120";
    win[Field::ce1] = u"7";
    w.rce1 = 7;
    EXPECT_THROW(run(Field::hi), ppp::FloatError);
    EXPECT_EQ(win.writes, std::vector<Field>{Field::ci1});
    EXPECT_EQ(win[Field::ci1], u"    +Inf");
    EXPECT_EQ(w.rce1, 7) << "the value being stored keeps its previous value";
    EXPECT_EQ(win.readout, u"?");
}

TEST_F(Recalc, InfinitiesFlowThroughSilently) {
    win[Field::ci1] = u"1e5120";
    run(Field::ci1);
    EXPECT_EQ(win[Field::ce1], u"    +Inf");
    EXPECT_EQ(win[Field::hi], u"    +Inf");
    EXPECT_EQ(win.readout, u"    +Inf");
}

}  // namespace
