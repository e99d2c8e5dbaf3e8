// ppp-replay: drives the calculator without a window from a script on
// standard input, one command a line, and prints the answers. The protocol is
// described in replay.hpp; in short:
//
//   val TEXT, str BITS          Val and Str on their own
//   edit FIELD TEXT, focus NAME, click r1|r2, enter, tab, backtab, arrow
//   show                        the texts, the focus and the checked fibre
//   marks                       "mark NAME [WORDS]" for each field (and de) the
//                               window marks, with the words it shows: a text
//                               not read as written (« 2,5 » est lu 2 : ...),
//                               a thickness or radius no sheet has, a result not
//                               up to date (Pas à jour : angle inutilisable.);
//                               "no marks" when nothing is marked
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#ifdef PPP_REPLAY_START_AT_53_BITS
#include "fpu.hpp"
#endif

#include "Ppp.hpp"
#include "replay.hpp"
#include "sheet.hpp"

namespace {

using ppp::replay::BadCommand;

class HeadlessDriver final : public ppp::replay::Driver {
public:
    HeadlessDriver() : form_([](const std::string& msg) { ppp::replay::printError(std::cout, msg); }) {}

    void edit(const std::string& name, const std::u16string& text) override {
        vcl::Edit& e = field(name);
        form_.focus(&e);
        e.userEdit(text);
    }
    void focus(const std::string& name) override {
        vcl::Control* c = form_.findControl(name);
        if (!c || !(dynamic_cast<vcl::Edit*>(c) || dynamic_cast<vcl::RadioButton*>(c)))
            throw BadCommand{"not a field or a fibre button: " + name};
        form_.focus(c);
    }
    void click(const std::string& name) override {
        auto* r = dynamic_cast<vcl::RadioButton*>(form_.findControl(name));
        if (!r) throw BadCommand{"not a fibre button: " + name};
        r->userClick();
    }
    void key(ppp::replay::Key key) override {
        switch (key) {
        case ppp::replay::Key::Enter:
            if (vcl::Control* c = form_.ActiveControl()) c->keyPress(13);
            break;
        case ppp::replay::Key::Tab: form_.selectNext(true); break;
        case ppp::replay::Key::Backtab: form_.selectNext(false); break;
        case ppp::replay::Key::Down: form_.arrowKey(true); break;
        }
    }
    ppp::replay::State state() override {
        ppp::replay::State s;
        for (std::size_t i = 0; i < form_.fields().size(); ++i) s.texts[i] = vcl::toUtf8(form_.fields()[i]->text());
        s.texts[9] = vcl::toUtf8(form_.de.caption());
        vcl::Control* a = form_.ActiveControl();
        s.focus = a ? a->name() : "none";
        s.fibre = form_.checkedFibre().name();
        for (std::size_t i = 0; i < form_.fields().size(); ++i)
            s.marks[i] = vcl::toUtf8(ppp::fieldMarkWords(form_, static_cast<ppp::Field>(i)));
        s.marks[9] = vcl::toUtf8(ppp::readoutMarkWords(form_));
        return s;
    }
    void settle() override { form_.processMessages(); }

private:
    vcl::Edit& field(const std::string& name) {
        auto* e = dynamic_cast<vcl::Edit*>(form_.findControl(name));
        if (!e) throw BadCommand{"not a field: " + name};
        return *e;
    }

    TForm1 form_;
};

}  // namespace

int main() {
#ifdef PPP_REPLAY_START_AT_53_BITS
    // A test build: the FPU starts with 53-bit significands, as Windows may
    // start a program; the output must not change.
    ppp::ext::setControlWord(
        static_cast<std::uint16_t>((ppp::ext::controlWord() & ~ppp::ext::kPrecisionMask) | ppp::ext::kPrecision53));
#endif
#ifdef _WIN32
    // The same bytes as on every other system: "\n" ends a line, not "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    HeadlessDriver driver;
    return ppp::replay::runScript(driver, std::cin, std::cout, std::cerr, "ppp-replay");
}
