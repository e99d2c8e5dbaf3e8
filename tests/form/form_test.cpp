// The headless form: change notifications, start-up, focus, error reports.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Ppp.hpp"

namespace {

struct Form : ::testing::Test {
    std::vector<std::string> errors;
    TForm1 form{[this](const std::string& m) { errors.push_back(m); }};

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (vcl::Edit* e : form.fields()) out.push_back(vcl::toUtf8(e->text()));
        out.push_back(vcl::toUtf8(form.de.caption()));
        return out;
    }
    void edit(vcl::Edit& e, std::u16string_view text) {
        form.focus(&e);
        e.userEdit(text);
        form.processMessages();
    }
    void enter() {
        form.ActiveControl()->keyPress(13);
        form.processMessages();
    }
};

TEST_F(Form, StartUp) {
    EXPECT_EQ(texts(), (std::vector<std::string>{"    2.00", "0", "0", "    2.00", "2", "2", "90", "0", "    2.00",
                                                 "    0.71"}));
    EXPECT_EQ(form.ActiveControl(), &form.ep);
    EXPECT_TRUE(form.r1.checked());
    EXPECT_FALSE(form.r2.checked());
    EXPECT_EQ(form.w.f, 2.0);
    EXPECT_TRUE(errors.empty());
    // Thirteen recalculations, nested at most four deep: six stop at the angle
    // guard, the seventh cascades through ce1, ce2 and he.
    EXPECT_EQ(form.stats.calls, 13);
    EXPECT_EQ(form.stats.maxDepth, 4);
    EXPECT_EQ(form.stats.depth, 0);
}

TEST_F(Form, UserEditNotifiesEvenWhenUnchanged) {
    int before = form.stats.calls;
    edit(form.ray, u"2");  // the same text, typed again
    EXPECT_EQ(form.stats.calls, before + 1);
}

TEST_F(Form, ProgramWriteNotifiesOnlyOnChange) {
    int before = form.stats.calls;
    form.ray.setText(u"2");  // unchanged: nothing happens
    EXPECT_EQ(form.stats.calls, before);
    form.ray.setText(u"3");
    EXPECT_EQ(form.stats.calls, before + 1);
    form.ray.setText(u"3 ");  // exact comparison: a trailing blank is a change
    EXPECT_EQ(form.stats.calls, before + 2);
}

TEST_F(Form, EditCascadesThroughNestedCalls) {
    form.stats = {};
    edit(form.ci1, u"50");
    EXPECT_EQ(texts(), (std::vector<std::string>{"   52.00", "50", "0", "    2.00", "2", "2", "90", "   50.00",
                                                 "   52.00", "   50.71"}));
    // ci1's call writes ce1, setting off a second call that writes hi, whose
    // call writes he; the outer calls then find hi and he already in place.
    EXPECT_EQ(form.stats.calls, 4);
    EXPECT_EQ(form.stats.maxDepth, 4);
}

TEST_F(Form, EnterWalksTheTabOrderAndChangesNoText) {
    const auto before = texts();
    form.focus(&form.ce1);
    std::vector<std::string> visited;
    for (int i = 0; i < 11; ++i) {
        enter();
        visited.push_back(form.ActiveControl()->name());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he", "r1", "ce1",
                                                 "ci1"}));
    EXPECT_EQ(texts(), before);
}

TEST_F(Form, EnterMovesOnlyOnceTheKeyIsHandled) {
    form.focus(&form.ep);
    EXPECT_EQ(form.ep.keyPress(13), 0) << "the control never sees the carriage return";
    EXPECT_EQ(form.ActiveControl(), &form.ep) << "the move is posted, not made at once";
    form.processMessages();
    EXPECT_EQ(form.ActiveControl(), &form.ray);
    EXPECT_EQ(form.ep.keyPress(u'5'), u'5') << "other characters pass through";
}

TEST_F(Form, OnlyTheCheckedFibreIsATabStop) {
    form.r2.userClick();
    form.focus(&form.he);
    form.selectNext(true);
    EXPECT_EQ(form.ActiveControl(), &form.r2);
    form.selectNext(true);
    EXPECT_EQ(form.ActiveControl(), &form.ce1);
    form.selectNext(false);
    EXPECT_EQ(form.ActiveControl(), &form.r2);
    form.selectNext(false);
    EXPECT_EQ(form.ActiveControl(), &form.he);
}

TEST_F(Form, FibreClicks) {
    edit(form.ci1, u"50");
    edit(form.ci2, u"30");
    const auto before = texts();
    int calls = form.stats.calls;
    form.r2.userClick();
    EXPECT_EQ(form.w.f, 3.0);
    EXPECT_EQ(form.ActiveControl(), &form.r2);
    EXPECT_EQ(vcl::toUtf8(form.de.caption()), "   80.19");
    form.r2.userClick();  // already checked: no handler runs
    EXPECT_EQ(form.stats.calls, calls + 1);
    form.r1.userClick();
    EXPECT_EQ(texts(), before);
}

TEST_F(Form, FaultInANestedCallEndsOnlyThatCall) {
    // An infinite inner height writes an infinite ci1; the nested call that
    // write sets off faults on -inf + inf, and so does the outer call after it.
    edit(form.ep, u"-1e5120");
    errors.clear();
    edit(form.hi, u"1e5120");
    EXPECT_EQ(errors, (std::vector<std::string>{"Opération en virgule flottante incorrecte.",
                                                "Opération en virgule flottante incorrecte."}));
    EXPECT_EQ(vcl::toUtf8(form.ci1.text()), "    +Inf");
    EXPECT_EQ(form.stats.depth, 0);
    // The form stays usable.
    errors.clear();
    edit(form.ep, u"2");
    edit(form.ci1, u"50");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(vcl::toUtf8(form.de.caption()), "   50.71");
}

TEST_F(Form, RestoreGivesBackTheFreshFormSilently) {
    const TForm1::Snapshot startUp = form.snapshot();
    // Leave the form far from its start-up state: other texts, the other
    // fibre, a fault, the focus elsewhere.
    edit(form.ci1, u"50");
    form.r2.userClick();
    edit(form.ep, u"1e309");
    edit(form.hi, u"7");
    ASSERT_FALSE(errors.empty());

    std::vector<std::string> applied;
    form.ce1.onTextApplied = [&](const std::u16string& t) { applied.push_back(vcl::toUtf8(t)); };
    int checkedApplied = 0;
    form.r2.onCheckedApplied = [&](bool) { ++checkedApplied; };
    const int calls = form.stats.calls;
    form.restore(startUp);
    form.processMessages();
    EXPECT_EQ(form.stats.calls, calls);  // no change notification, no click
    EXPECT_EQ(applied, std::vector<std::string>{"    2.00"});  // the view is told
    EXPECT_EQ(checkedApplied, 1);

    TForm1 fresh;
    std::vector<std::string> freshTexts;
    for (vcl::Edit* e : fresh.fields()) freshTexts.push_back(vcl::toUtf8(e->text()));
    freshTexts.push_back(vcl::toUtf8(fresh.de.caption()));
    EXPECT_EQ(texts(), freshTexts);
    EXPECT_EQ(form.ActiveControl()->name(), fresh.ActiveControl()->name());
    EXPECT_TRUE(form.r1.checked());
    EXPECT_FALSE(form.r2.checked());
    auto bits = [](const ppp::WorkingValues& w) {
        std::vector<std::uint64_t> out;
        for (double d : {w.rce1, w.rci1, w.rci2, w.rce2, w.rep, w.rray, w.rang, w.rhi, w.rhe, w.rde, w.v1, w.f})
            out.push_back(std::bit_cast<std::uint64_t>(d));
        out.push_back(static_cast<std::uint64_t>(w.code));
        return out;
    };
    EXPECT_EQ(bits(form.w), bits(fresh.w));

    // And the same typing gives the same texts as on the fresh form.
    edit(form.ang, u"120");
    fresh.focus(&fresh.ang);
    fresh.ang.userEdit(u"120");
    for (std::size_t i = 0; i < fresh.fields().size(); ++i)
        EXPECT_EQ(form.fields()[i]->text(), fresh.fields()[i]->text());
    EXPECT_EQ(form.de.caption(), fresh.de.caption());
}

TEST(FormErrorText, DotRule) {
    EXPECT_EQ(vcl::Form::boxText("Division par zéro en virgule flottante"),
              "Division par zéro en virgule flottante.");
    EXPECT_EQ(vcl::Form::boxText("Fin."), "Fin.");
    EXPECT_EQ(vcl::Form::boxText("Fin-"), "Fin-");  // sorts before "."
    EXPECT_EQ(vcl::Form::boxText("Fin "), "Fin ");
    EXPECT_EQ(vcl::Form::boxText("Fin/"), "Fin/.");
    EXPECT_EQ(vcl::Form::boxText(""), "");
}

}  // namespace
