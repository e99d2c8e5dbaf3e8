// A seeded random stream of edits, clicks and keys: the form never crashes,
// its nesting stays bounded, every fault is reported and it stays usable.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Ppp.hpp"

namespace {

// Joins zero to three fragments, so one draw can give an empty text, a sound number ("-" then "45"
// makes "-45"), an overflow such as "1e309", or nonsense such as "e5x". The NUL piece is built by
// count because a plain literal would end at the NUL and come out empty.
std::u16string randomText(std::mt19937_64& rng) {
    static const std::vector<std::u16string> pieces = {
        u"0", u"1", u"2", u"5", u"9", u"45", u"90", u"120", u"179.99", u"180", u"360", u"-", u"+", u".", u",",
        u"e", u"E", u"e5", u"e-5", u"1e309", u"1e5120", u"-1e5120", u"5e-324", u"1e-320", u"1e300", u" ", u"x",
        u"\t", std::u16string(1, u'\0'), u"Inf", u"    +Inf", u"999999999999999999999", u"\u00e9"};
    std::u16string t;
    int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) t += pieces[rng() % pieces.size()];
    return t;
}

TEST(FormFuzz, RandomEventStream) {
    // Fixed seeds and plain remainders on the generator make each stream repeatable, so the seed
    // and step in a failure message are enough to replay it.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        std::mt19937_64 rng(seed);
        int reports = 0;
        TForm1 form([&](const std::string& m) {
            ++reports;
            // A failed ASSERT here returns from this callback only; the stream goes on, with the
            // failure recorded.
            ASSERT_FALSE(m.empty());
            ASSERT_EQ(m.back(), '.');
        });
        int maxDepth = 0;
        for (int step = 0; step < 2000; ++step) {
            // Cleared before each event so that the bound of 6 applies to one event; the local
            // maxDepth keeps the peak of the whole seed.
            form.stats.maxDepth = 0;
            switch (rng() % 8) {
            case 0:
            case 1:
            case 2:
            case 3: {
                vcl::Edit* e = form.fields()[rng() % form.fields().size()];
                form.focus(e);
                e->userEdit(randomText(rng));
                break;
            }
            case 4: (rng() & 1 ? form.r1 : form.r2).userClick(); break;
            case 5: form.ActiveControl()->keyPress(13); break;
            case 6: form.selectNext(rng() & 1); break;
            case 7: form.focus(form.fields()[rng() % form.fields().size()]); break;
            }
            // Enter only posts its focus move, so the queue is drained before the state is
            // checked.
            form.processMessages();
            // Must be back to zero even when a nested call ended in a fault.
            ASSERT_EQ(form.stats.depth, 0);
            ASSERT_LE(form.stats.maxDepth, 6) << "seed " << seed << " step " << step;
            maxDepth = std::max(maxDepth, form.stats.maxDepth);
            ASSERT_NE(form.r1.checked(), form.r2.checked());
            ASSERT_TRUE(form.w.f == 2.0 || form.w.f == 3.0);
        }
        // Still usable: once every field holds a sound text again, the part
        // computes as on the first day.
        for (auto [field, text] : {std::pair{&form.ep, u"2"}, {&form.ray, u"2"}, {&form.ang, u"90"},
                                   {&form.ce1, u"0"}, {&form.ce2, u"0"}, {&form.hi, u"0"}, {&form.he, u"0"},
                                   {&form.ci2, u"0"}, {&form.ci1, u"50"}}) {
            form.focus(field);
            field->userEdit(text);
        }
        if (form.r2.checked()) form.r1.userClick();
        form.focus(&form.ci1);
        // Typing the same text again still notifies, which forces a recalculation with r1 checked:
        // 50 plus the thickness 2 gives ce1 = 52.00.
        form.ci1.userEdit(u"50");
        EXPECT_EQ(vcl::toUtf8(form.de.caption()), "   50.71") << "seed " << seed;
        EXPECT_EQ(vcl::toUtf8(form.ce1.text()), "   52.00") << "seed " << seed;
        // Guards against an empty run: some event must have set off a recalculation.
        EXPECT_GT(maxDepth, 0);
        RecordProperty("reports_seed_" + std::to_string(seed), reports);
    }
}

}  // namespace
