#include "replay.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <ostream>

#include "controls.hpp"
#include "numtext.hpp"

namespace ppp::replay {

namespace {

std::string hex16(std::uint64_t bits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

std::uint64_t parseHex16(const std::string& s) {
    if (s.size() != 16) throw BadCommand{"str needs 16 hex digits: " + s};
    std::uint64_t v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) throw BadCommand{"str needs 16 hex digits: " + s};
        v = v << 4 | static_cast<std::uint64_t>(d);
    }
    return v;
}

void splitFirst(const std::string& s, std::string& head, std::string& rest) {
    auto sp = s.find(' ');
    head = s.substr(0, sp);
    rest = sp == std::string::npos ? std::string() : s.substr(sp + 1);
}

void val(const std::string& arg, std::ostream& out) {
    try {
        std::int32_t code = 0;
        double d = StoreDouble(Val(vcl::fromUtf8(arg), code));
        out << "val " << code << ' ' << hex16(std::bit_cast<std::uint64_t>(d)) << '\n';
    } catch (const std::exception& e) {
        printError(out, vcl::Form::boxText(e.what()));
    }
}

constexpr const char* kNames[] = {"ce1", "ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he", "de"};

void marks(Driver& driver, std::ostream& out) {
    const State s = driver.state();
    bool any = false;
    for (std::size_t i = 0; i < s.marks.size(); ++i)
        if (!s.marks[i].empty()) {
            out << "mark " << kNames[i] << " [" << s.marks[i] << "]\n";
            any = true;
        }
    if (!any) out << "no marks\n";
}

void show(Driver& driver, std::ostream& out) {
    const State s = driver.state();
    for (std::size_t i = 0; i < s.texts.size(); ++i) out << kNames[i] << " [" << s.texts[i] << "]\n";
    out << "focus " << s.focus << '\n' << "fibre " << s.fibre << '\n';
}

}  // namespace

void printError(std::ostream& out, const std::string& boxText) { out << "error [" << boxText << "]\n"; }

void runLine(Driver& driver, const std::string& line, std::ostream& out) {
    if (line.empty() || line[0] == '#') return;
    std::string cmd, arg;
    splitFirst(line, cmd, arg);
    if (cmd == "val") {
        val(arg, out);
    } else if (cmd == "str") {
        out << "str [" << Str(std::bit_cast<double>(parseHex16(arg))) << "]\n";
    } else if (cmd == "edit") {
        std::string name, text;
        splitFirst(arg, name, text);
        driver.edit(name, vcl::fromUtf8(text));
    } else if (cmd == "focus") {
        driver.focus(arg);
    } else if (cmd == "click") {
        driver.click(arg);
    } else if (cmd == "enter") {
        driver.key(Key::Enter);
    } else if (cmd == "tab") {
        driver.key(Key::Tab);
    } else if (cmd == "backtab") {
        driver.key(Key::Backtab);
    } else if (cmd == "arrow") {
        driver.key(Key::Down);
    } else if (cmd == "show") {
        show(driver, out);
    } else if (cmd == "marks") {
        marks(driver, out);
    } else {
        throw BadCommand{"unknown command: " + cmd};
    }
    driver.settle();
}

int runScript(Driver& driver, std::istream& in, std::ostream& out, std::ostream& err, const char* tool) {
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        try {
            runLine(driver, line, out);
        } catch (const BadCommand& bad) {
            out.flush();
            err << tool << ": line " << number << ": " << bad.what << '\n';
            return 2;
        }
    }
    out.flush();
    return 0;
}

}  // namespace ppp::replay
