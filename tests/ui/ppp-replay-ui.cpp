// ppp-replay-ui: the replay protocol of tools/ppp-replay.cpp, played on the
// real window (offscreen by default) with real key and mouse events.
//
//   val TEXT, str BITS   as ppp-replay (the core, directly)
//   edit FIELD TEXT      a mouse click into the field, Ctrl+A, then one paste
//                        of TEXT (Delete when TEXT is empty): one editing action
//   focus FIELD          a mouse click into a field; Alt+F for the checked fibre
//                        button (no key reaches the other one without checking it:
//                        the form's focus request is used)
//   click r1|r2          a mouse click on the button
//   enter|tab|backtab|arrow   Return, Tab, Shift+Tab, Down to the focused widget
//   show                 read from the widgets: field texts, de's text, the
//                        focused widget, the checked button
//
// Error boxes are not shown: their texts are printed as "error [MESSAGE]" when
// the box would open. Exit status 2 on an unknown command or a bad argument.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "numtext.hpp"
#include "window.hpp"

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

std::string utf8(const QString& s) { return vcl::toUtf8(s.toStdU16String()); }

class Replay {
public:
    Replay() : form_([](const std::string& msg) { std::cout << "error [" << msg << "]\n"; }), window_(form_) {
        window_.show();
        if (!QTest::qWaitForWindowActive(&window_)) throw Bad{"the window did not become active"};
        settle();
    }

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
            edit(name, QString::fromStdU16String(vcl::fromUtf8(text)));
        } else if (cmd == "focus") {
            focus(arg);
        } else if (cmd == "click") {
            QRadioButton* r = radio(arg);
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));  // on the indicator
        } else if (cmd == "enter") {
            QTest::keyClick(target(), Qt::Key_Return);
        } else if (cmd == "tab") {
            QTest::keyClick(target(), Qt::Key_Tab);
        } else if (cmd == "backtab") {
            QTest::keyClick(target(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (cmd == "arrow") {
            QTest::keyClick(target(), Qt::Key_Down);
        } else if (cmd == "show") {
            show();
        } else {
            throw Bad{"unknown command: " + cmd};
        }
        settle();
    }

private:
    // Lets the posted messages (the Enter move) run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    void val(const std::string& arg) {
        try {
            std::int32_t code = 0;
            double d = ppp::StoreDouble(ppp::Val(vcl::fromUtf8(arg), code));
            std::cout << "val " << code << ' ' << hex16(std::bit_cast<std::uint64_t>(d)) << '\n';
        } catch (const std::exception& e) {
            std::cout << "error [" << vcl::Form::boxText(e.what()) << "]\n";
        }
    }

    QWidget* target() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &window_;
    }

    QLineEdit* field(const std::string& name) {
        auto* e = window_.findChild<QLineEdit*>(QString::fromStdString(name));
        if (!e || name.empty()) throw Bad{"not a field: " + name};
        return e;
    }
    QRadioButton* radio(const std::string& name) {
        auto* r = window_.findChild<QRadioButton*>(QString::fromStdString(name));
        if (!r || name.empty()) throw Bad{"not a fibre button: " + name};
        return r;
    }

    void clickInto(QLineEdit* e) {
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        settle();
    }

    void edit(const std::string& name, const QString& text) {
        QLineEdit* e = field(name);
        clickInto(e);
        QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
        if (!text.isEmpty()) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(target(), Qt::Key_V, Qt::ControlModifier);
        } else if (!e->text().isEmpty()) {
            QTest::keyClick(target(), Qt::Key_Delete);
        } else {
            // No key edits an empty field; the protocol still asks for one
            // editing action, which the window receives as such.
            emit e->textEdited(QString());
        }
    }

    void focus(const std::string& name) {
        if (auto* e = window_.findChild<QLineEdit*>(QString::fromStdString(name)); e && !name.empty()) {
            clickInto(e);
            return;
        }
        QRadioButton* r = radio(name);
        if (r->isChecked()) {
            QTest::keyClick(target(), Qt::Key_F, Qt::AltModifier);
        } else {
            form_.focus(name == "r1" ? &form_.r1 : &form_.r2);
        }
    }

    void show() {
        for (vcl::Edit* e : form_.fields())
            std::cout << e->name() << " [" << utf8(field(e->name())->text()) << "]\n";
        std::cout << "de [" << utf8(window_.findChild<QLabel*>(QStringLiteral("de"))->text()) << "]\n";
        QWidget* f = QApplication::focusWidget();
        std::cout << "focus " << (f ? utf8(f->objectName()) : std::string("none")) << '\n';
        std::cout << "fibre " << (radio("r1")->isChecked() ? "r1" : "r2") << '\n';
    }

    TForm1 form_;
    ppp::ui::Window window_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::ios::sync_with_stdio(false);
    std::string line;
    std::size_t number = 0;
    try {
        Replay replay;
        while (std::getline(std::cin, line)) {
            ++number;
            replay.run(line);
        }
    } catch (const Bad& bad) {
        std::cout.flush();
        std::cerr << "ppp-replay-ui: line " << number << ": " << bad.what << '\n';
        return 2;
    }
    std::cout.flush();
    return 0;
}
