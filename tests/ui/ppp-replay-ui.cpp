// ppp-replay-ui: the replay protocol (tools/replay.hpp) played on the real
// window (offscreen by default) with real key and mouse events.
//
//   edit FIELD TEXT      a mouse click into the field, Ctrl+A, then one paste
//                        of TEXT (Delete when TEXT is empty): one editing action
//   focus FIELD          a mouse click into a field; Alt+F for the checked fibre
//                        button (no key reaches the other one without checking it:
//                        the form's focus request is used)
//   click r1|r2          a mouse click on the button
//   enter|tab|backtab|arrow   Return, Tab, Shift+Tab, Down to the focused widget
//   show                 read from the widgets: field texts, de's text, the
//                        focused widget, the checked button
//   marks                the marks the window shows on the fields and on the
//                        read-out panel
//
// Error boxes are not shown: their texts are printed as "error [MESSAGE]" when
// the box would open.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "replay.hpp"
#include "window.hpp"

namespace {

using ppp::replay::BadCommand;

std::string utf8(const QString& s) { return vcl::toUtf8(s.toStdU16String()); }

class WindowDriver final : public ppp::replay::Driver {
public:
    WindowDriver() : form_([](const std::string& msg) { ppp::replay::printError(std::cout, msg); }), window_(form_) {
        window_.show();
        if (!QTest::qWaitForWindowActive(&window_)) throw BadCommand{"the window did not become active"};
        settle();
    }

    void edit(const std::string& name, const std::u16string& u16) override {
        const QString text = QString::fromStdU16String(u16);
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

    void focus(const std::string& name) override {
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

    void click(const std::string& name) override {
        QRadioButton* r = radio(name);
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));  // on the indicator
    }

    void key(ppp::replay::Key key) override {
        switch (key) {
        case ppp::replay::Key::Enter: QTest::keyClick(target(), Qt::Key_Return); break;
        case ppp::replay::Key::Tab: QTest::keyClick(target(), Qt::Key_Tab); break;
        case ppp::replay::Key::Backtab: QTest::keyClick(target(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        case ppp::replay::Key::Down: QTest::keyClick(target(), Qt::Key_Down); break;
        }
    }

    ppp::replay::State state() override {
        ppp::replay::State s;
        for (std::size_t i = 0; i < form_.fields().size(); ++i)
            s.texts[i] = utf8(field(form_.fields()[i]->name())->text());
        s.texts[9] = utf8(window_.findChild<QLabel*>(QStringLiteral("de"))->text());
        QWidget* f = QApplication::focusWidget();
        s.focus = f ? utf8(f->objectName()) : std::string("none");
        s.fibre = radio("r1")->isChecked() ? "r1" : "r2";
        for (std::size_t i = 0; i < form_.fields().size(); ++i)
            s.marks[i] = utf8(window_.markShown(field(form_.fields()[i]->name())));
        s.marks[9] = utf8(window_.markShown(window_.findChild<QWidget*>(QStringLiteral("Panel1"))));
        return s;
    }

    // Lets the posted messages (the Enter move) run.
    void settle() override {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private:
    QWidget* target() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &window_;
    }

    QLineEdit* field(const std::string& name) {
        auto* e = window_.findChild<QLineEdit*>(QString::fromStdString(name));
        if (!e || name.empty()) throw BadCommand{"not a field: " + name};
        return e;
    }
    QRadioButton* radio(const std::string& name) {
        auto* r = window_.findChild<QRadioButton*>(QString::fromStdString(name));
        if (!r || name.empty()) throw BadCommand{"not a fibre button: " + name};
        return r;
    }

    void clickInto(QLineEdit* e) {
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        settle();
    }

    TForm1 form_;
    ppp::ui::Window window_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::ios::sync_with_stdio(false);
    try {
        WindowDriver driver;
        return ppp::replay::runScript(driver, std::cin, std::cout, std::cerr, "ppp-replay-ui");
    } catch (const BadCommand& bad) {
        std::cerr << "ppp-replay-ui: " << bad.what << '\n';
        return 2;
    }
}
