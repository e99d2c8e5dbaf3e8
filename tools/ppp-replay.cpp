// ppp-replay: drives the calculator without a window from a script on
// standard input, one command a line, and prints the answers.
//
//   val TEXT          -> "val STATUS BITS" (the double stored for TEXT), or "error [MESSAGE]"
//   str BITS          -> "str [TEXT]", the text shown for the double with these 16 hex digits
//   edit FIELD TEXT   the field takes the focus, then the user replaces its whole text
//   focus FIELD       the field takes the focus
//   click r1|r2       a mouse click on a fibre button
//   enter|tab|backtab|arrow   a key in the focused control (arrow: Down)
//   show              the texts of the nine fields and de, the focus, the checked fibre
//
// A command's text argument is everything after the first single space,
// verbatim. Blank lines and lines starting with "#" are skipped. Error reports
// are printed as "error [MESSAGE]" as they occur. An unknown command or a bad
// argument ends the run with status 2.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "numtext.hpp"

namespace {

struct Bad {
    std::string what;
};

std::string hex16(std::uint64_t bits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

std::uint64_t parseHex16(const std::string& s) {
    if (s.size() != 16) throw Bad{"str needs 16 hex digits: " + s};
    std::uint64_t v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) throw Bad{"str needs 16 hex digits: " + s};
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    return v;
}

void splitFirst(const std::string& s, std::string& head, std::string& rest) {
    auto sp = s.find(' ');
    head = s.substr(0, sp);
    rest = sp == std::string::npos ? std::string() : s.substr(sp + 1);
}

class Replay {
public:
    Replay() : form_([](const std::string& msg) { std::cout << "error [" << msg << "]\n"; }) {}

    void run(const std::string& line) {
        if (line.empty() || line[0] == '#') return;
        std::string cmd, arg;
        splitFirst(line, cmd, arg);
        if (cmd == "val") {
            val(arg);
        } else if (cmd == "str") {
            std::cout << "str [" << ppp::Str(std::bit_cast<double>(parseHex16(arg))) << "]\n";
        } else if (cmd == "edit") {
            std::string name, text;
            splitFirst(arg, name, text);
            vcl::Edit& e = edit(name);
            form_.focus(&e);
            e.userEdit(vcl::fromUtf8(text));
        } else if (cmd == "focus") {
            form_.focus(&control(arg));
        } else if (cmd == "click") {
            radio(arg).userClick();
        } else if (cmd == "enter") {
            if (vcl::Control* c = form_.ActiveControl()) c->keyPress(13);
        } else if (cmd == "tab" || cmd == "backtab") {
            form_.selectNext(cmd == "tab");
        } else if (cmd == "arrow") {
            form_.arrowKey(true);
        } else if (cmd == "show") {
            show();
        } else {
            throw Bad{"unknown command: " + cmd};
        }
        form_.processMessages();
    }

private:
    void val(const std::string& arg) {
        try {
            std::int32_t code = 0;
            double d = ppp::StoreDouble(ppp::Val(vcl::fromUtf8(arg), code));
            std::cout << "val " << code << ' ' << hex16(std::bit_cast<std::uint64_t>(d)) << '\n';
        } catch (const std::exception& e) {
            std::cout << "error [" << vcl::Form::boxText(e.what()) << "]\n";
        }
    }

    vcl::Control& control(const std::string& name) {
        vcl::Control* c = form_.findControl(name);
        if (!c || !(dynamic_cast<vcl::Edit*>(c) || dynamic_cast<vcl::RadioButton*>(c)))
            throw Bad{"not a field or a fibre button: " + name};
        return *c;
    }
    vcl::Edit& edit(const std::string& name) {
        auto* e = dynamic_cast<vcl::Edit*>(form_.findControl(name));
        if (!e) throw Bad{"not a field: " + name};
        return *e;
    }
    vcl::RadioButton& radio(const std::string& name) {
        auto* r = dynamic_cast<vcl::RadioButton*>(form_.findControl(name));
        if (!r) throw Bad{"not a fibre button: " + name};
        return *r;
    }

    void show() {
        for (vcl::Edit* e : form_.fields()) std::cout << e->name() << " [" << vcl::toUtf8(e->text()) << "]\n";
        std::cout << "de [" << vcl::toUtf8(form_.de.caption()) << "]\n";
        vcl::Control* a = form_.ActiveControl();
        std::cout << "focus " << (a ? a->name() : std::string("none")) << '\n';
        std::cout << "fibre " << form_.checkedFibre().name() << '\n';
    }

    TForm1 form_;
};

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    Replay replay;
    std::string line;
    std::size_t number = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        try {
            replay.run(line);
        } catch (const Bad& bad) {
            std::cout.flush();
            std::cerr << "ppp-replay: line " << number << ": " << bad.what << '\n';
            return 2;
        }
    }
    std::cout.flush();
    return 0;
}
