// The headless form under any stream of user events. After each event, once
// the posted messages have run:
//   - the recalculation's nesting is back to 0, and no event nested deeper
//     than kMaxDepth;
//   - every error report is one of the three French fault messages, each
//     ending with its ".";
//   - exactly one fibre button is checked, and the divisor matches it.
//
// Each event is one byte, followed by its arguments:
//   0..3  edit: field (a byte), length (a byte), then the new text
//   4     click r1 or r2 (a byte)
//   5     a character typed in the focused control (a text unit: 13 is Enter)
//   6     Tab or Shift+Tab (a byte)
//   7     an arrow key (a byte)
//   8     the focus moves to a field (a byte)
#include <cstdint>
#include <string>

#include "Ppp.hpp"
#include "fuzz_input.hpp"

namespace {

constexpr int kMaxDepth = 6;

bool isFaultMessage(const std::string& m) {
    return m == "Débordement en virgule flottante." || m == "Division par zéro en virgule flottante." ||
           m == "Opération en virgule flottante incorrecte.";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    TForm1 form([](const std::string& m) {
        if (!isFaultMessage(m)) fuzz::fail("error report \"", m, "\"");
    });
    for (int event = 0; !in.empty(); ++event) {
        form.stats.maxDepth = 0;
        const std::uint8_t op = in.byte() % 9;
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3: {
            vcl::Edit* e = form.fields()[in.byte() % form.fields().size()];
            const std::size_t length = in.byte();
            form.focus(e);
            e->userEdit(in.text(length));
            break;
        }
        case 4: (in.byte() & 1 ? form.r2 : form.r1).userClick(); break;
        case 5:
            if (vcl::Control* c = form.ActiveControl()) c->keyPress(in.unit());
            break;
        case 6: form.selectNext((in.byte() & 1) == 0); break;
        case 7: form.arrowKey((in.byte() & 1) == 0); break;
        case 8: form.focus(form.fields()[in.byte() % form.fields().size()]); break;
        }
        form.processMessages();

        const std::string at = fuzz::concat(" after event ", std::to_string(event), " (", std::to_string(op), ")");
        if (form.stats.depth != 0) fuzz::fail("nesting ", std::to_string(form.stats.depth), at);
        if (form.stats.maxDepth > kMaxDepth) fuzz::fail("nested ", std::to_string(form.stats.maxDepth), " deep", at);
        if (form.r1.checked() == form.r2.checked()) fuzz::fail("not exactly one fibre button checked", at);
        if (form.w.f != (form.r1.checked() ? 2.0 : 3.0)) fuzz::fail("divisor does not match the fibre button", at);
    }
    return 0;
}
