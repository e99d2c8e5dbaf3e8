// The real window, offscreen: start-up, layout, typing against the headless
// form, the keyboard order, the fibre buttons and the error boxes; the bend
// sheet on the clipboard and on paper, tooltips, Qt's texts in French.
//
// A watchdog closes every modal box it finds and records it: a test takes the
// boxes it expects, and a box left over fails the test (instead of hanging it).
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ppp.hpp"
#include "drawing.hpp"
#include "guidewindow.hpp"
#include "userguide.hpp"
#include "sheet.hpp"
#include "sheetpage.hpp"
#include "profilesheetpage.hpp"
#include "profilewindow.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"
#include "shopwindow.hpp"
#include "window.hpp"

using ppp::ui::Window;

namespace {

struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
QString q(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// The texts of a menu's entries, without their separators.
QStringList entries(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->text().section(QLatin1Char('\t'), 0, 0);  // without the shortcut
    return out;
}

// The nine field texts and the read-out of a headless form.
QStringList texts(const TForm1& form) {
    QStringList out;
    for (vcl::Edit* e : form.fields()) out << q(e->text());
    out << q(form.de.caption());
    return out;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<Window> window_;
    QTimer watchdog_;
    QList<Box> boxes_;  // boxes closed by the watchdog, not yet taken by the test

    template <class T = QWidget>
    T* child(const QString& name) const {
        T* w = window_->findChild<T*>(name);
        if (!w) qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QLineEdit* edit(const QString& name) const { return child<QLineEdit>(name); }

    // The nine field texts and the read-out, as the widgets show them.
    QStringList shown() const {
        QStringList out;
        for (vcl::Edit* e : form_->fields()) out << edit(QString::fromStdString(e->name()))->text();
        out << child<QLabel>("de")->text();
        return out;
    }
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("none");
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QList<Box> takeBoxes() { return std::exchange(boxes_, {}); }

    // A mouse click into a field, Ctrl+A, then the keys typed one by one.
    void type(QLineEdit* e, const QString& keys) {
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, keys);
        settle();
    }
    void press(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        settle();
    }

    // The page of the form as it stands, printed to a PDF file, as text;
    // one page, the drawing in vectors. `keep` names a variable that keeps the file.
    QString pageText(const char* keep, const ppp::ui::SheetHeader& header = {}) {
        QTemporaryDir dir;
        const QString path = qEnvironmentVariableIsSet(keep) ? qEnvironmentVariable(keep) : dir.filePath("fiche.pdf");
        {
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setResolution(600);
            if (!ppp::ui::printSheetPage(pdf, *form_, QDate(2026, 11, 5), header)) qFatal("not printed");
        }
        // The tools run through popen, not QProcess: QProcess starts a child
        // with clone(CLONE_PIDFD), which qemu's user-mode emulator refuses
        // (the arm64 build runs this test under qemu-aarch64-static).
        auto run = [](const QString& program, const QStringList& args) {
            QString command = program;
            for (QString arg : args) command += " '" + arg.replace("'", "'\\''") + "'";
            FILE* p = ::popen(command.toLocal8Bit().constData(), "r");
            if (!p) qFatal("%s could not be started", qPrintable(program));
            QByteArray out;
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, qsizetype(n));
            if (::pclose(p) != 0) qFatal("%s failed", qPrintable(program));
            return QString::fromUtf8(out);
        };
        if (!run("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1\\n"))) qFatal("not one page");
        if (run("pdfimages", {"-list", path}).count('\n') != 2) qFatal("a picture in the page");  // the header only
        return run("pdftotext", {"-enc", "UTF-8", path, "-"});
    }

    // The profile window as a user opens it (Ctrl+Shift+P), started anew.
    ppp::ui::ProfileWindow* openProfile() {
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        ppp::ui::ProfileWindow* pw = window_->profileWindow();
        if (!pw || !QTest::qWaitForWindowActive(pw)) qFatal("no profile window");
        QTest::mouseClick(pw->findChild<QPushButton*>("nouveau"), Qt::LeftButton);
        settle();
        return pw;
    }
    // The « Atelier » window, opened from the profile window with Ctrl+Shift+A.
    ppp::ui::ShopWindow* openShop(ppp::ui::ProfileWindow* pw) {
        pw->activateWindow();
        if (!QTest::qWaitForWindowActive(pw)) qFatal("the profile window is not active");
        press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        ppp::ui::ShopWindow* shop = pw->shopWindow();
        if (!shop || !QTest::qWaitForWindowActive(shop)) qFatal("no « Atelier » window");
        return shop;
    }
    // The one-bend window active again, as a user clicks on it.
    void backToMain() {
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) qFatal("the window is not active");
        settle();
    }
    // The user's shop folder (under the run's XDG_DATA_HOME).
    static QString userShopFile(const char* name) {
        return QDir(QString::fromStdString(ppp::shop::userFolder())).filePath(QLatin1String(name));
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        watchdog_.setInterval(10);
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes_ << Box{box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                    return;
                }
            } else {
                boxes_ << Box{modal->windowTitle(), QStringLiteral("<not a message box>"), QMessageBox::NoIcon, {}};
            }
            modal->close();
        });
    }

    void init() {
        form_ = std::make_unique<TForm1>();
        window_ = std::make_unique<Window>(*form_);
        form_->onError = [this](const std::string& text) { ppp::ui::showErrorBox(window_.get(), text); };
        watchdog_.start();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        // The form's active control and Qt's focus agree after every test.
        const vcl::Control* active = form_->ActiveControl();
        const QString activeName = active ? QString::fromStdString(active->name()) : QStringLiteral("none");
        const QString focus = focused();
        window_.reset();
        form_.reset();
        watchdog_.stop();
        QStringList left;
        for (const Box& b : takeBoxes()) left << b.text;
        QVERIFY2(left.isEmpty(), qPrintable("unexpected box: " + left.join(" | ")));
        QCOMPARE(focus, activeName);
    }

    void startUp() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Ravelon utilitaires -Calcul de prise par pli "));
        QCOMPARE(window_->size(), QSize(640, 461));
        QCOMPARE(shown(), (QStringList{"    2.00", "0", "0", "    2.00", "2", "2", "90", "0", "    2.00", "    0.71"}));
        QCOMPARE(focused(), QStringLiteral("ep"));
        QCOMPARE(edit("ep")->selectedText(), QStringLiteral("2"));
        QVERIFY(child<QRadioButton>("r1")->isChecked());
        QVERIFY(!child<QRadioButton>("r2")->isChecked());
        QCOMPARE(child<QLabel>("de")->accessibleName(), QStringLiteral("Développé : 0.71"));
    }

    // Geometry relative to the parent, parent, font; before and after a resize
    // (as maximised), which centres the form at its size: every widget placed on
    // the window moves by as much, and the picture fills the rest from there.
    void layout() {
        struct Row {
            const char* name;
            const char* parent;
            QRect rect;
            int fontPixels;
        };
        const Row rows[] = {
            {"Panel1", "Form1", {200, 392, 225, 41}, 0},  {"GroupBox1", "Form1", {24, 24, 153, 73}, 13},
            {"r1", "GroupBox1", {16, 24, 113, 17}, 13},   {"r2", "GroupBox1", {16, 40, 113, 17}, 13},
            {"ce1", "Form1", {136, 136, 57, 24}, 13},     {"ci1", "Form1", {232, 112, 57, 24}, 11},
            {"ci2", "Form1", {304, 312, 57, 24}, 13},     {"ce2", "Form1", {296, 344, 57, 24}, 13},
            {"ep", "Form1", {504, 272, 57, 24}, 13},      {"ray", "Form1", {288, 224, 57, 24}, 13},
            {"ang", "Form1", {360, 176, 57, 24}, 13},     {"hi", "Form1", {488, 176, 57, 24}, 13},
            {"he", "Form1", {544, 136, 57, 24}, 13},
        };
        for (QSize size : {QSize(640, 461), QSize(900, 700)}) {
            window_->resize(size);
            settle();
            const QPoint origin((size.width() - 640) / 2, (size.height() - 461) / 2);
            QCOMPARE(child("Image1")->geometry(), QRect(origin, QPoint(size.width() - 1, size.height() - 1)));
            for (const Row& row : rows) {
                QWidget* w = child(row.name);
                QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(row.parent));
                const bool onForm = std::string_view(row.parent) == "Form1";
                QCOMPARE(w->geometry(), onForm ? row.rect.translated(origin) : row.rect);
                if (row.fontPixels) {
                    QCOMPARE(w->font().pixelSize(), row.fontPixels);
                    QVERIFY(w->font().bold());
                }
            }
            // The read-out labels: left edge and height fixed, red Times at 21
            // pixels, each as wide as its caption.
            for (const char* name : {"Label1", "de"}) {
                auto* label = child<QLabel>(name);
                QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Panel1"));
                QCOMPARE(label->font().pixelSize(), 21);
                QVERIFY(!label->font().bold());
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
                QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
                QCOMPARE(label->height(), 23);
            }
            QCOMPARE(child("Label1")->pos(), QPoint(16, 8));
            QCOMPARE(child("de")->pos(), QPoint(120, 8));
        }
        QCOMPARE(child<QGroupBox>("GroupBox1")->title(), QStringLiteral("&Fibre neutre"));
        QCOMPARE(child<QFrame>("Panel1")->frameStyle(), QFrame::Panel | QFrame::Raised);
        // Each field and the read-out have a name and a description of their own.
        QStringList names;
        for (vcl::Edit* e : form_->fields()) {
            QLineEdit* w = edit(QString::fromStdString(e->name()));
            QVERIFY(!w->accessibleDescription().isEmpty());
            names << w->accessibleName();
        }
        QCOMPARE(names.at(4), QStringLiteral("Épaisseur"));
        names.removeDuplicates();
        QCOMPARE(names.size(), 9);
    }

    // Real keystrokes give the texts, recalculations and error reports of the
    // headless form fed one editing action per key.
    void typing_data() {
        QTest::addColumn<QStringList>("steps");  // "FIELD:KEYS"
        QTest::newRow("inner inclined") << QStringList{"ci1:50"};
        QTest::newRow("outer inclined") << QStringList{"ce1:12.5"};
        QTest::newRow("angle") << QStringList{"ang:45"};
        QTest::newRow("inner height") << QStringList{"hi:-7"};
        QTest::newRow("outer height") << QStringList{"he:30"};
        QTest::newRow("typed over the same text") << QStringList{"ray:2"};
        QTest::newRow("chain") << QStringList{"ci1:50", "ang:135", "ce2:100", "ci2:7"};
        QTest::newRow("comma") << QStringList{"ep:2,5"};
        QTest::newRow("thickness overflow") << QStringList{"ep:1e309", "ci1:3"};
        QTest::newRow("tiny angle") << QStringList{"ci1:50", "ang:5e-324"};
        QTest::newRow("nested fault") << QStringList{"ep:-1e5120", "hi:1e5120", "ep:2"};
    }
    void typing() {
        QFETCH(QStringList, steps);
        std::vector<std::string> reported;
        TForm1 reference([&](const std::string& m) { reported.push_back(m); });
        const int callsBefore = form_->stats.calls;
        QCOMPARE(reference.stats.calls, callsBefore);

        for (const QString& step : steps) {
            const QString name = step.section(':', 0, 0);
            const QString keys = step.section(':', 1);
            type(edit(name), keys);
            auto* field = dynamic_cast<vcl::Edit*>(reference.findControl(name.toStdString()));
            QVERIFY(field);
            reference.focus(field);
            for (qsizetype i = 1; i <= keys.size(); ++i) field->userEdit(keys.left(i).toStdU16String());
            reference.processMessages();
        }

        QCOMPARE(shown(), texts(reference));
        QCOMPARE(texts(*form_), texts(reference));
        QCOMPARE(form_->stats.calls, reference.stats.calls);
        const QList<Box> boxes = takeBoxes();
        QCOMPARE(boxes.size(), qsizetype(reported.size()));
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i].text, QString::fromStdString(reported[std::size_t(i)]));
            QCOMPARE(boxes[i].title, QStringLiteral("ppp-ui-tests"));
            QCOMPARE(boxes[i].icon, QMessageBox::Critical);
            QCOMPARE(boxes[i].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        const QString de = child<QLabel>("de")->text();
        QCOMPARE(child<QLabel>("de")->accessibleName(), "Développé : " + de.trimmed());
    }

    // Enter and Tab walk the fields, then the checked fibre button, and wrap;
    // Shift+Tab walks back. Keyboard entry selects a field's whole text, a
    // mouse click does not, and Enter inserts nothing.
    void keyboardOrder_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("order");
        const QStringList forward{"ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he", "r1", "ce1"};
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << forward;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << forward;
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << forward;
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                 << QStringList{"r1", "he", "hi", "ang", "ray", "ep", "ce2", "ci2", "ci1", "ce1"};
    }
    void keyboardOrder() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, order);
        const QStringList before = shown();
        QTest::mouseClick(edit("ce1"), Qt::LeftButton, {}, edit("ce1")->rect().center());
        QCOMPARE(focused(), QStringLiteral("ce1"));
        QVERIFY(!edit("ce1")->hasSelectedText());
        const int calls = form_->stats.calls;
        for (const QString& next : order) {
            press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(focused(), next);
            if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                QCOMPARE(e->selectedText(), e->text());
        }
        QCOMPARE(shown(), before);
        QCOMPARE(form_->stats.calls, calls);
    }

    // A click runs the form's click handler once, on a change only; arrows
    // check the other button; only the checked one is a tab stop; Alt+F, or F
    // on a fibre button, goes to the checked one without a click; other Alt
    // keys type nothing.
    void fibreButtons() {
        auto* r1 = child<QRadioButton>("r1");
        auto* r2 = child<QRadioButton>("r2");
        TForm1 reference;
        auto click = [](QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2)); };

        int calls = form_->stats.calls;
        click(r2);
        reference.r2.userClick();
        QCOMPARE(focused(), QStringLiteral("r2"));
        QVERIFY(r2->isChecked() && !r1->isChecked());
        QCOMPARE(shown(), texts(reference));
        QCOMPARE(form_->stats.calls, ++calls);
        click(r2);
        QVERIFY(r2->isChecked());
        QCOMPARE(form_->stats.calls, calls);

        press(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("r1"));
        QVERIFY(r1->isChecked() && !r2->isChecked());
        QCOMPARE(form_->stats.calls, ++calls);
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("r2"));
        QVERIFY(r2->isChecked());
        QCOMPARE(form_->stats.calls, ++calls);

        QTest::mouseClick(edit("he"), Qt::LeftButton, {}, edit("he")->rect().center());
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("r2"));

        QTest::mouseClick(edit("ang"), Qt::LeftButton, {}, edit("ang")->rect().center());
        press(Qt::Key_G, Qt::AltModifier);  // no accelerator: nothing typed
        QCOMPARE(edit("ang")->text(), QStringLiteral("90"));
        press(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(focused(), QStringLiteral("r2"));
        form_->focus(&form_->r1);  // the unchecked button, by the program
        QCOMPARE(focused(), QStringLiteral("r1"));
        press(Qt::Key_F);
        QCOMPARE(focused(), QStringLiteral("r2"));
        QVERIFY(r2->isChecked() && !r1->isChecked());
        QCOMPARE(form_->stats.calls, calls);
        QCOMPARE(shown(), texts(reference));
    }

    // Enter pressed just before a keystroke that faults: the move is posted,
    // the box's own event loop may run it; it happens once, and the window and
    // the form stay in step.
    void enterThenFault() {
        QLineEdit* ep = edit("ep");
        QTest::keyClick(ep, Qt::Key_Return);
        QTest::keyClicks(ep, "1e309");  // the selected "2" is typed over
        settle();
        const QList<Box> boxes = takeBoxes();
        QCOMPARE(boxes.size(), qsizetype(1));
        QCOMPARE(boxes[0].text, QStringLiteral("Débordement en virgule flottante."));
        QCOMPARE(ep->text(), QStringLiteral("1e309"));
        QCOMPARE(focused(), QStringLiteral("ray"));
        QCOMPARE(edit("ray")->selectedText(), QStringLiteral("2"));
        type(edit("ep"), "3");
        QCOMPARE(edit("ce1")->text(), QStringLiteral("    3.00"));
    }

    void applicationTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/prise-par-pli" << "prise-par-pli";
        QTest::newRow("capitals") << "/opt/PPP/Ppp1.EXE" << "Ppp1";
        QTest::newRow("first dot") << "/x/Prise.Par.Pli" << "Prise";
        QTest::newRow("accent") << "ÉCRAN.bin" << "Écran";
    }
    void applicationTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ppp::ui::applicationTitle(path), title);
    }

    // Qt's own texts are French: the edit menu of a field.
    void qtTextsInFrench() {
        std::unique_ptr<QMenu> menu(edit("ce1")->createStandardContextMenu());
        const QStringList texts = entries(menu.get());
        for (const char* french : {"Cop&ier", "Co&ller", "Tout sélectionner"})
            QVERIFY2(texts.contains(QString::fromUtf8(french)), qPrintable(texts.join(" | ")));
        for (const char* english : {"&Undo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
            QVERIFY2(!texts.contains(english), qPrintable(texts.join(" | ")));
    }

    // Copier la fiche, by its shortcut from every control that takes the focus:
    // the sheet as plain text and HTML in one clipboard entry; nothing of the
    // form changes, the focus stays.
    void copySheet() {
        QGuiApplication::clipboard()->clear();
        type(edit("hi"), "<&7");
        const QStringList before = shown();
        const int calls = form_->stats.calls;
        const ppp::BendSheet sheet = ppp::bendSheet(*form_);
        QStringList fields;
        for (vcl::Edit* e : form_->fields()) fields << QString::fromStdString(e->name());
        for (const QString& name : fields + QStringList{"r1"}) {
            QGuiApplication::clipboard()->clear();
            if (name == "r1") {
                form_->focus(&form_->r1);
            } else {
                QTest::mouseClick(edit(name), Qt::LeftButton, {}, edit(name)->rect().center());
            }
            press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            QVERIFY(data);
            QCOMPARE(data->text(), q(ppp::sheetText(sheet)));
            QCOMPARE(data->html(), QString::fromStdString(ppp::sheetHtml(sheet)));
            QCOMPARE(focused(), name);
        }
        // "<&7" is not a number: the sheet says so at its top and beside it.
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY(text.startsWith("ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites"));
        QVERIFY(text.contains("\nCote extérieure de l'aile inclinée (mm)\t"));
        QVERIFY(text.contains("\nHauteur intérieure (mm)\t<&7\t« <&7 » n'est pas un nombre : lu 0.\n"));
        // The read-out, computed with hi read as 0, is marked too; copied with
        // the decimal comma.
        const QString developed = q(ppp::withDecimalComma(child<QLabel>("de")->text().trimmed().toStdU16String()));
        QVERIFY(developed.contains(','));
        QVERIFY2(text.contains("\nFibre neutre\t1/2 épaisseur\nDéveloppé (mm)\t" + developed + "\tDéveloppé "),
                 qPrintable(text));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains("<td>&lt;&amp;7</td>"));
        QCOMPARE(shown(), before);
        QCOMPARE(form_->stats.calls, calls);
    }

    // The context menu of the drawing and of the read-out panel (its labels
    // included) holds both entries; its copy entry copies.
    void sheetMenus() {
        for (const char* name : {"Image1", "Panel1", "de", "Label1"}) {
            QWidget* w = child(name);
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(menu, name);
            QCOMPARE(entries(menu), (QStringList{"Copier la fiche", "Imprimer la fiche…", "En-tête de la fiche…",
                                                 "Enregistrer le flan (DXF)…", "Profil à plusieurs plis…"}));
            QGuiApplication::clipboard()->clear();
            menu->actions().at(0)->trigger();
            menu->close();
            window_->activateWindow();  // no window manager gives it back after the menu
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
            settle();
            QCOMPARE(QGuiApplication::clipboard()->text(), q(ppp::sheetText(ppp::bendSheet(*form_))));
        }
        QCOMPARE(window_->copySheetAction()->shortcut(), QKeySequence("Ctrl+Shift+C"));
        QCOMPARE(window_->printSheetAction()->shortcut(), QKeySequence("Ctrl+P"));
        QCOMPARE(focused(), QStringLiteral("ep"));
    }

    // Ctrl+P from every control that takes the focus opens Qt's print dialog,
    // in French; closed, it leaves the form as it was and the focus where it was.
    void printDialog() {
        const QStringList before = shown();
        QStringList controls;
        for (vcl::Edit* e : form_->fields()) controls << QString::fromStdString(e->name());
        for (const QString& name : controls + QStringList{"r1"}) {
            if (name == "r1") {
                form_->focus(&form_->r1);
            } else {
                QTest::mouseClick(edit(name), Qt::LeftButton, {}, edit(name)->rect().center());
            }
            press(Qt::Key_P, Qt::ControlModifier);
            const QList<Box> boxes = takeBoxes();
            QCOMPARE(boxes.size(), qsizetype(1));
            QCOMPARE(boxes[0].title, QStringLiteral("Imprimer"));
            QCOMPARE(focused(), name);
        }
        QCOMPARE(shown(), before);
    }

    // The page: its text through pdftotext, one page, the drawing in vectors
    // (no picture in the file), the lines to write Référence, Matière and
    // Quantité on. PPP_SHEET_PDF keeps the file.
    void sheetPdf() {
        for (const auto& [name, keys] : {std::pair{"ep", "3"}, {"ray", "4"}, {"ci1", "40"}, {"ci2", "60"}})
            type(edit(name), keys);
        QTest::mouseClick(child<QRadioButton>("r2"), Qt::LeftButton, {}, QPoint(6, 8));
        const QString text = pageText("PPP_SHEET_PDF");
        QVERIFY2(text.contains("Fiche de pliage"), qPrintable(text));
        QVERIFY(text.contains("Date : 5 novembre 2026"));
        QVERIFY(text.contains("Fibre neutre à 1/3 épaisseur"));
        QVERIFY(text.contains("Référence :") && text.contains("Matière :") && text.contains("Quantité :"));
        QVERIFY(!text.contains("ATTENTION"));
        const QString developed = child<QLabel>("de")->text().trimmed();
        QVERIFY(text.count(developed) >= 2);  // large, and in the list
        QVERIFY(text.contains(developed + " mm"));
        QVERIFY(text.contains("90°"));
        for (const ppp::SheetLine& line : ppp::bendSheet(*form_).lines) {
            QVERIFY2(text.contains(q(line.label)), qPrintable(q(line.label)));
            QVERIFY2(text.contains(q(line.value)), qPrintable(q(line.value)));
        }
        // The part drawn to scale: its two flanges and the bend line's place
        // on the blank written on the drawing (with the decimal comma, at most
        // two decimals), and again in the list.
        const ppp::BendSheet sheet = ppp::bendSheet(*form_);
        for (std::size_t i : {std::size_t(ppp::Field::ci1), std::size_t(ppp::Field::ci2),
                              ppp::BendSheet::kLineFromStart}) {
            const QString value = q(sheet.lines[i].value);
            QVERIFY2(!value.isEmpty() && text.contains(value + " mm"), qPrintable(value));
            QString drawn = QString(value).replace('.', ',');
            if (drawn.contains(',')) {
                while (drawn.endsWith('0')) drawn.chop(1);
                if (drawn.endsWith(',')) drawn.chop(1);
            }
            QVERIFY2(QRegularExpression("(^|\\s)" + QRegularExpression::escape(drawn) + "(\\s|$)").match(text).hasMatch(),
                     qPrintable(drawn + " in\n" + text));
        }
    }

    // The part drawn at each angle with the bend line's place on its blank;
    // drawn from a value read otherwise than written, the drawing carries the
    // remark. PPP_SHEET_30_PDF, PPP_SHEET_150_PDF and PPP_SHEET_MARKED_PDF
    // keep the files.
    void sheetPdfAngles() {
        for (const auto& [name, keys] : {std::pair{"ci1", "50"}, {"ci2", "30"}}) type(edit(name), keys);
        for (const auto& [angle, keep] : {std::pair{"30", "PPP_SHEET_30_PDF"}, {"150", "PPP_SHEET_150_PDF"}}) {
            type(edit("ang"), angle);
            const QString text = pageText(keep);
            const QString line = q(ppp::bendSheet(*form_).lines[ppp::BendSheet::kLineFromStart].value);
            QVERIFY2(!line.isEmpty() && text.contains(line + " mm"), qPrintable(text));
            QVERIFY2(text.contains(QString(line).replace('.', ',')), qPrintable(line));
        }
        type(edit("ang"), "90");
        type(edit("ep"), "2,5");
        const QString text = QString(pageText("PPP_SHEET_MARKED_PDF")).replace(QRegularExpression("\\s+"), " ");
        // On the drawing and under each of the two lines of the list.
        QVERIFY2(text.count("Ligne de pli calculée avec l'épaisseur : « 2,5 » est lu 2") >= 3, qPrintable(text));
        QVERIFY(text.contains("50,36"));
    }

    // While anything is marked the page says so at its top, beside each
    // marked value and under the developed length; the header's answers are
    // written on their lines. PPP_SHEET_WARNING_PDF keeps the file.
    void sheetPdfWarning() {
        type(edit("ci1"), "50");
        type(edit("ep"), "2,5");
        type(edit("ang"), "0");
        const QString text = pageText("PPP_SHEET_WARNING_PDF", {"P-12", "Inox 304", "12"});
        QVERIFY2(text.contains("ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites,"),
                 qPrintable(text));
        QVERIFY(QString(text).replace(QRegularExpression("\\s+"), " ")
                    .contains("des valeurs sont impossibles pour une pièce et des résultats ne sont pas à jour (voir les "
                              "remarques)."));  // over the box's lines
        QVERIFY(text.contains("« 2,5 » est lu 2 : le séparateur décimal est le point."));
        QVERIFY(text.count("Pas à jour : angle inutilisable.") >= 4);  // ce1, ce2, hi, he
        QVERIFY(text.count("Développé pas à jour : angle inutilisable.") >= 2);  // under the result, in the list
        QVERIFY(text.contains("P-12") && text.contains("Inox 304"));
        // The result box says « À VÉRIFIER » before the length, set small.
        const QString developed = child<QLabel>("de")->text().trimmed();
        QVERIFY(text.contains("À VÉRIFIER"));
        QVERIFY(text.indexOf("À VÉRIFIER") < text.indexOf(developed + " mm"));
    }

    // Tooltips: the field's description, with its whole text when the field
    // is too narrow; the read-out's with the fibre. Shown on a real tooltip
    // event, escaped.
    void toolTips() {
        for (std::size_t i = 0; i < form_->fields().size(); ++i) {
            QLineEdit* e = window_->field(ppp::Field(i));
            QCOMPARE(window_->toolTipFor(e), e->accessibleDescription());
            QCOMPARE(e->accessibleDescription(), q(ppp::fieldWords(ppp::Field(i)).description));
        }
        type(edit("ang"), "<b>12345678901234567890");
        QCOMPARE(window_->toolTipFor(edit("ang")),
                 "« <b>12345678901234567890 » n'est pas un nombre : lu 0.\n"
                 "Angle entre les deux ailes, en degrés\n<b>12345678901234567890");
        const QString de = child<QLabel>("de")->text().trimmed();
        for (const char* name : {"Panel1", "de", "Label1"})
            QCOMPARE(window_->toolTipFor(child(name)),
                     "Développé pas à jour : angle inutilisable.\n"  // the angle reads as 0
                     "Longueur développée de la pièce, à plat : " + de + "\nFibre neutre à 1/2 épaisseur");

        QLineEdit* ang = edit("ang");
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), ang->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(ang, &help);
        QVERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains("Angle entre les deux ailes, en degrés<br>&lt;b&gt;1234") &&
                     QToolTip::text().contains("« &lt;b&gt;1234"),
                 qPrintable(QToolTip::text()));
        QHelpEvent overLabel(QEvent::ToolTip, QPoint(2, 2), child("de")->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(child("de"), &overLabel);
        QVERIFY(QToolTip::text().contains("Fibre neutre à 1/2 épaisseur"));
        QToolTip::hideText();
    }

    // A text longer than QLineEdit's default limit is held whole, as the form
    // holds it: 40,000 "0" pasted, then "7".
    void longText() {
        const QString zeros(40000, QLatin1Char('0'));
        QLineEdit* ci1 = edit("ci1");
        QTest::mouseClick(ci1, Qt::LeftButton, {}, ci1->rect().center());
        QTest::keyClick(ci1, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(zeros);
        QTest::keyClick(ci1, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(ci1, Qt::Key_7);
        settle();
        TForm1 reference;
        reference.focus(&reference.ci1);
        reference.ci1.userEdit(zeros.toStdU16String());
        reference.ci1.userEdit((zeros + "7").toStdU16String());
        QCOMPARE(ci1->text().size(), qsizetype(40001));
        QCOMPARE(edit("ce1")->text(), QStringLiteral("    9.00"));
        QCOMPARE(shown(), texts(reference));
    }

    // The fibre buttons are radio buttons to accessibility tools, checked as
    // the form says.
    void fibreButtonsAccessible() {
        for (const char* name : {"r1", "r2"}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child(name));
            QVERIFY(a);
            QCOMPARE(a->role(), QAccessible::RadioButton);
            QVERIFY(a->state().checkable);
        }
        auto checked = [&](const char* name) {
            return bool(QAccessible::queryAccessibleInterface(child(name))->state().checked);
        };
        QVERIFY(checked("r1") && !checked("r2"));
        QTest::mouseClick(child<QRadioButton>("r2"), Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(!checked("r1") && checked("r2"));
        QVERIFY(form_->r2.checked() && !form_->r1.checked());
        form_->r1.userClick();  // the form checks, the window follows
        QVERIFY(checked("r1") && !checked("r2"));

        // A screen reader's own action on a button is a click for the form.
        TForm1 reference;
        reference.r2.userClick();
        QAccessibleActionInterface* action =
            QAccessible::queryAccessibleInterface(child("r2"))->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        action->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(checked("r2"));
        settle();
        QVERIFY(!checked("r1"));
        QVERIFY(form_->r2.checked() && !form_->r1.checked());
        QCOMPARE(shown(), texts(reference));
        QCOMPARE(focused(), QStringLiteral("r2"));
    }

    // The picture: at scale 1 the window shows the pixels rendered at build
    // time, which must be exactly those the painter gives now; at scale 2 it
    // is painted, as on paper.
    void picture() {
        QWidget* image = child("Image1");
        for (const qreal scale : {1.0, 2.0}) {
            const QSize size = image->size() * scale;
            QImage shown(size, QImage::Format_RGB32);
            shown.setDevicePixelRatio(scale);
            image->render(&shown);
            QImage painted(size, QImage::Format_RGB32);
            painted.setDevicePixelRatio(scale);
            painted.fill(Qt::white);
            {
                QPainter p(&painted);
                ppp::ui::Drawing::paint(p);
            }
            QVERIFY2(shown == painted, qPrintable(QStringLiteral("scale %1").arg(scale)));
        }
    }

    // The marks on the real window: a red frame with a "!" badge and a tint,
    // the words first in the tooltip and in the accessible description; the
    // read-out panel and the results the angle guard left behind likewise.
    void marks() {
        const QColor red(200, 0, 0);
        auto framePixel = [&](QWidget* w) {  // just outside the widget's top-left corner, on screen
            const QImage shot = window_->grab().toImage();
            return shot.pixelColor(w->geometry().topLeft() - QPoint(1, 1));
        };
        QLineEdit* ep = edit("ep");
        QVERIFY(window_->markShown(ep).isEmpty());
        QVERIFY(framePixel(ep) != red);
        type(ep, "2,5");
        const QString words = "« 2,5 » est lu 2 : le séparateur décimal est le point.";
        QCOMPARE(window_->markShown(ep), words);
        QCOMPARE(framePixel(ep), red);
        QCOMPARE(ep->palette().color(QPalette::Base), QColor(255, 222, 222));
        QCOMPARE(ep->accessibleDescription(), words + " Épaisseur de la tôle");
        QVERIFY(window_->toolTipFor(ep).startsWith(words + "\n"));
        QCOMPARE(child<QLabel>("de")->text(), QStringLiteral("    0.71"));  // computed with 2, as ever
        // The read-out too: its value comes from a field that is marked.
        QCOMPARE(window_->markShown(child("Panel1")), "Développé calculé avec l'épaisseur : " + words);
        QCOMPARE(framePixel(child("Panel1")), red);

        type(edit("ang"), "0");  // the angle guard: results left behind
        for (const char* name : {"ce1", "ce2", "he"})
            QCOMPARE(window_->markShown(edit(name)), QStringLiteral("Pas à jour : angle inutilisable."));
        QCOMPARE(window_->markShown(child("Panel1")), QStringLiteral("Développé pas à jour : angle inutilisable."));
        QCOMPARE(framePixel(child("Panel1")), red);
        QCOMPARE(child<QLabel>("de")->accessibleDescription(),
                 "Développé pas à jour : angle inutilisable. Longueur développée de la pièce, à plat");

        type(ep, "2");
        type(edit("ang"), "90");
        for (QLineEdit* e : window_->findChildren<QLineEdit*>()) QVERIFY(window_->markShown(e).isEmpty());
        QVERIFY(window_->markShown(child("Panel1")).isEmpty());
        QVERIFY(framePixel(ep) != red);
        QCOMPARE(ep->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(ep->accessibleDescription(), QStringLiteral("Épaisseur de la tôle"));
    }

    // "En-tête de la fiche…": the answers go to the printed page and are
    // remembered (QSettings, kept in a directory of the test's own).
    void sheetHeader() {
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        auto answer = [this](const QStringList& texts, QStringList* seen) {
            QTimer::singleShot(0, this, [texts, seen] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog) qFatal("no dialog");
                QCOMPARE_EQ(dialog->windowTitle(), QStringLiteral("En-tête de la fiche"));
                const QStringList names{"reference", "material", "quantity"};
                for (int i = 0; i < 3; ++i) {
                    auto* e = dialog->findChild<QLineEdit*>(names[i]);
                    *seen << e->text();
                    e->setText(texts[i]);
                }
                dialog->accept();
            });
        };
        QStringList first, second;
        answer({"P-12", "Inox 304", "12"}, &first);
        window_->sheetHeaderAction()->trigger();
        settle();
        QCOMPARE(first, (QStringList{"", "", ""}));
        answer({"P-12", "Inox 304", "12"}, &second);
        window_->sheetHeaderAction()->trigger();
        settle();
        QCOMPARE(second, (QStringList{"P-12", "Inox 304", "12"}));  // remembered
        const ppp::ui::SheetHeader header = ppp::ui::loadSheetHeader();
        QCOMPARE(header.reference, QStringLiteral("P-12"));
        QCOMPARE(header.material, QStringLiteral("Inox 304"));
        QCOMPARE(header.quantity, QStringLiteral("12"));
        QVERIFY(takeBoxes().isEmpty());
    }

    // A text set by an accessibility tool is one editing action for the form.
    void fieldSetByAccessibility() {
        TForm1 reference;
        reference.focus(&reference.ci1);
        reference.ci1.userEdit(u"50");
        const int calls = form_->stats.calls;
        QAccessible::queryAccessibleInterface(edit("ci1"))->setText(QAccessible::Value, QStringLiteral("50"));
        settle();
        QCOMPARE(form_->stats.calls, calls + reference.stats.calls - TForm1().stats.calls);
        QCOMPARE(shown(), texts(reference));
        QCOMPARE(texts(*form_), texts(reference));
        QCOMPARE(focused(), QStringLiteral("ci1"));
    }

    // The profile window: opened with Ctrl+Shift+P, its names, the list and
    // the « Profil » text kept in step both ways from the keyboard, a refusal
    // marked on the text and on the read-out, the last profile kept.
    void profileWindow() {
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QVERIFY(!window_->profileWindow());  // not built before it is opened
        press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        ppp::ui::ProfileWindow* pw = window_->profileWindow();
        QVERIFY(pw);
        QVERIFY(QTest::qWaitForWindowActive(pw));
        QCOMPARE(pw->windowTitle(), QStringLiteral("Profil à plusieurs plis"));
        QStringList names;
        for (QWidget* w : pw->findChildren<QWidget*>())
            if (!w->accessibleName().isEmpty()) names << w->accessibleName();
        for (const char* name : {"Profil", "Épaisseur", "Rayon intérieur", "Facteur K", "Développé", "Fibre neutre", "Cotes"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
        auto* text = pw->findChild<QLineEdit*>("profil");
        auto* list = pw->findChild<QTableWidget*>("liste");
        auto* de = pw->findChild<QLabel*>("de");
        QCOMPARE(text->text(), QString());
        QCOMPARE(de->text(), QString());
        QCOMPARE(de->accessibleName(), QStringLiteral("Développé"));

        // The text to the list.
        type(text, "40 90 100 -90r3 40");
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("40"));
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("90"));
        QCOMPARE(list->item(1, 2)->text(), QStringLiteral("3"));
        QCOMPARE(list->item(1, 3)->text(), QStringLiteral("bas"));
        QCOMPARE(list->item(2, 0)->text(), QStringLiteral("40"));

        // The list to the text, from the keyboard: a flange typed, then the
        // side of a bend, a row inserted and one taken away.
        type(text, "40 90 100 90 40");
        QCOMPARE(de->text(), QStringLiteral("  173.42"));
        QCOMPARE(de->accessibleName(), QStringLiteral("Développé : 173.42"));  // heard with its length
        // F2 opens a cell's editor, its text selected; Enter writes it.
        auto typeCell = [&](int row, int column, const char* keys) {
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentCell(row, column);
            press(Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != list);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, keys);
            press(Qt::Key_Return);
        };
        typeCell(1, 0, "80");
        QCOMPARE(text->text(), QStringLiteral("40 90 80 90 40"));
        typeCell(1, 3, "bas");
        QCOMPARE(text->text(), QStringLiteral("40 90 80 -90 40"));
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentCell(1, 0);
        press(Qt::Key_Insert);
        QCOMPARE(list->rowCount(), 4);
        QCOMPARE(text->text(), QStringLiteral("40 90  90 80 -90 40"));
        QVERIFY(!pw->markShown(text).isEmpty());  // the new flange is still to be typed
        typeCell(1, 0, "25");
        QCOMPARE(text->text(), QStringLiteral("40 90 25 90 80 -90 40"));
        list->setCurrentCell(2, 0);
        press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(text->text(), QStringLiteral("40 90 25 90 40"));
        QCOMPARE(list->rowCount(), 3);

        // A refusal: the text and the read-out marked, the results kept.
        type(text, "40 90 100 90 40");
        const QString developed = de->text();
        type(text, "3 90 100 90 40");
        const ppp::profile::Refusal* refusal = pw->form().refusal(ppp::ProfileForm::Input::Text);
        QVERIFY(refusal);
        QCOMPARE(pw->markShown(text), QString::fromStdString(refusal->reason));
        QVERIFY(text->accessibleDescription().startsWith(QString::fromStdString(refusal->reason)));
        QVERIFY(pw->markShown(de).startsWith(QStringLiteral("Pas à jour, calculé avant : ")));
        QCOMPARE(de->text(), developed);
        QCOMPARE(list->item(0, 0)->background().color(), QColor(255, 222, 222));
        type(text, "40 90 100 90 40");
        QVERIFY(pw->markShown(text).isEmpty());
        QVERIFY(pw->markShown(de).isEmpty());

        // Kept for the next run; « Nouveau profil » starts again.
        {
            ppp::ui::ProfileWindow next;
            QCOMPARE(next.form().text(ppp::ProfileForm::Input::Text), std::string("40 90 100 90 40"));
            QCOMPARE(next.form().readout(), std::string("  173.42"));
        }
        // Ctrl+Shift+C copies the sheet, Ctrl+P opens the print dialog.
        QGuiApplication::clipboard()->clear();
        press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Fiche de profil\n")));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
        press(Qt::Key_P, Qt::ControlModifier);
        const QList<Box> boxes = takeBoxes();
        QCOMPARE(boxes.size(), qsizetype(1));
        QCOMPARE(boxes[0].title, QStringLiteral("Imprimer"));

        QTest::mouseClick(pw->findChild<QPushButton*>("nouveau"), Qt::LeftButton);
        QCOMPARE(text->text(), QString());
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(de->text(), QString());

        pw->close();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        settle();

        // The button a user sees does the same, without taking the form's focus.
        auto* open = window_->findChild<QPushButton*>("plis");
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->text(), QStringLiteral("Profil à plusieurs plis…"));
        const QString before = focused();
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(pw));
        pw->close();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        settle();
        QCOMPARE(focused(), before);
    }

    // F1 in each window opens the help window with the user guide as built,
    // offline: it shows the guide's own title and its first heading.
    void guideOnF1() {
        QFile file(QStringLiteral(PPP_GUIDE_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const auto find = [&](const char* pattern) {
            const QRegularExpressionMatch m =
                QRegularExpression(QLatin1String(pattern), QRegularExpression::DotMatchesEverythingOption).match(html);
            return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().simplified();
        };
        const QString title = find("<title>(.*?)</title>");
        const QString heading = find("<h1[^>]*>(.*?)</h1>");
        QVERIFY(!title.isEmpty() && !heading.isEmpty());
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        for (const bool profile : {false, true}) {
            QWidget* from = window_.get();
            if (profile) {
                press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
                from = window_->profileWindow();
                QVERIFY(from && QTest::qWaitForWindowActive(from));
            }
            press(Qt::Key_F1);
            QPointer<QWidget> guide;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("guide") && w->isVisible()) guide = w;
            QVERIFY2(guide, profile ? "F1 in the profile window" : "F1 in the one-bend window");
            auto* browser = guide->findChild<QTextBrowser*>(QStringLiteral("guide-texte"));
            QVERIFY(browser);
            QCOMPARE(browser->documentTitle().simplified(), title);
            QCOMPARE(guide->windowTitle().simplified(), title);
            QVERIFY(browser->toPlainText().contains(heading));
            // At the window's own section, which the guide has.
            const char* section = profile ? ppp::kGuideProfile : ppp::kGuideOneBend;
            QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(section))), section);
            QUrl url = QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath());
            url.setFragment(QLatin1String(section));
            QCOMPARE(browser->source(), url);
            delete guide;
            if (profile) from->close();
            window_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window_.get()));
            settle();
        }
    }

    // The shop in the profile window: the lists, the V used, the mass, the
    // shop's result columns; a flange too short for the V proposed warned in
    // its colour and heard; the bending sheet copied (Ctrl+Shift+F) and its
    // print dialog (Ctrl+Shift+I); « Mesurer un pli » in the « Atelier »
    // window storing a measure that the profile then uses, kept in the user's
    // folder; material, V and width kept for the next run.
    void profileShop() {
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QDir(QString::fromStdString(ppp::shop::userFolder())).removeRecursively();
        ppp::ui::ProfileWindow* pw = openProfile();
        auto* material = pw->findChild<QComboBox*>("matiere");
        auto* die = pw->findChild<QComboBox*>("ve");
        QVERIFY(material && material->isEditable() && die && die->isEditable());
        QCOMPARE(material->itemText(0), QString());
        QVERIFY(material->findText("Acier S235") > 0);
        QVERIFY(die->findText("16") >= 0);
        type(pw->findChild<QLineEdit*>("ray"), "");
        press(Qt::Key_Delete);
        // The material chosen from its list (F4, then the first after the
        // empty choice), the V typed.
        material->setFocus(Qt::TabFocusReason);
        press(Qt::Key_F4);
        QVERIFY(material->view()->isVisible());
        QTest::keyClick(material->view(), Qt::Key_Home);
        QTest::keyClick(material->view(), Qt::Key_Down);
        QTest::keyClick(material->view(), Qt::Key_Return);
        settle();
        QCOMPARE(pw->form().text(ppp::ProfileForm::Input::Material), std::string("Acier S235"));
        type(die->lineEdit(), "16");
        type(pw->findChild<QLineEdit*>("largeur"), "1000");
        auto* text = pw->findChild<QLineEdit*>("profil");
        type(text, "40 90 100 90 40");
        auto* de = pw->findChild<QLabel*>("de");
        QCOMPARE(de->text(), QStringLiteral("  172.94"));
        QCOMPARE(pw->findChild<QLabel*>("veretenu")->text(), QStringLiteral("   16.00"));
        QCOMPARE(pw->findChild<QLabel*>("masse")->text(), QStringLiteral("2.715"));
        auto* results = pw->findChild<QTableWidget*>("resultats");
        QCOMPARE(results->columnCount(), 10);
        QCOMPARE(results->item(1, 0)->text(), QStringLiteral("Pli 1"));
        const QStringList shopCells{results->item(1, 6)->text(), results->item(1, 7)->text(),
                                    results->item(1, 8)->text(), results->item(1, 9)->text()};
        QCOMPARE(shopCells, (QStringList{"    2.56", "calculée", "149.1", "   11.31"}));
        auto* warnings = pw->findChild<QLabel*>("avertissements");
        QCOMPARE(warnings->text(), QString());

        // A flange of 8 on the V proposed for 2 mm: warned, apart from the marks.
        type(die->lineEdit(), "");
        press(Qt::Key_Delete);
        type(text, "8 90 100 90 40");
        QVERIFY(pw->findChild<QLabel*>("veretenu")->text().endsWith(QStringLiteral(" (proposé)")));
        const std::vector<std::string> said = ppp::profileview::warningsText(pw->form());
        QCOMPARE(said.size(), std::size_t(1));
        QCOMPARE(warnings->text(), QString::fromUtf8(ppp::profileview::kWarningSign) + QString::fromStdString(said[0]));
        QCOMPARE(warnings->accessibleDescription(), QString::fromStdString(said[0]));
        QCOMPARE(warnings->palette().color(QPalette::WindowText).rgb() & 0xffffff, QRgb(ppp::profileview::kWarningColour));
        QVERIFY(pw->markShown(text).isEmpty() && pw->markShown(de).isEmpty());
        QGuiApplication::clipboard()->clear();
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("Fiche de pliage\n")) && copied.contains(QStringLiteral("Avertissement : ")),
                 qPrintable(copied));
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
        press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        const QList<Box> boxes = takeBoxes();
        QCOMPARE(boxes.size(), qsizetype(1));
        QCOMPARE(boxes[0].title, QStringLiteral("Imprimer"));

        // A material the shop has not: marked as the other fields are.
        type(material->lineEdit(), "Laiton");
        QVERIFY(pw->markShown(material).contains(QStringLiteral("Laiton")));
        type(material->lineEdit(), "Acier S235");
        QVERIFY(pw->markShown(material).isEmpty());
        type(die->lineEdit(), "16");
        type(text, "40 90 100 90 40");
        QCOMPARE(de->text(), QStringLiteral("  172.94"));

        // « Mesurer un pli »: the piece typed, v shown as typed, stored.
        ppp::ui::ShopWindow* shop = openShop(pw);
        watchdog_.stop();  // the dialog stays open while it is typed into
        QTest::mouseClick(shop->findChild<QPushButton*>("mesurer"), Qt::LeftButton);
        QDialog* dialog = shop->measureDialog();
        QVERIFY(dialog->isVisible());
        // It starts from the profile's material, thickness and V.
        QCOMPARE(dialog->findChild<QLineEdit*>("m-matiere")->text(), QStringLiteral("Acier S235"));
        QCOMPARE(dialog->findChild<QLineEdit*>("m-ep")->text(), QStringLiteral("2"));
        QCOMPARE(dialog->findChild<QLineEdit*>("m-ve")->text(), QStringLiteral("16"));
        auto* store = dialog->findChild<QPushButton*>("m-enregistrer");
        const std::pair<ppp::shopview::PieceField, const char*> piece[] = {
            {ppp::shopview::PieceField::Material, "Acier S235"}, {ppp::shopview::PieceField::Thickness, "2"},
            {ppp::shopview::PieceField::Die, "16"},              {ppp::shopview::PieceField::Angle, "90"},
            {ppp::shopview::PieceField::Cut, "100"},             {ppp::shopview::PieceField::FlangeA, "51,85"},
            {ppp::shopview::PieceField::FlangeB, "51,85"}};
        for (const auto& [field, keys] : piece) {
            if (field == ppp::shopview::PieceField::Angle) QVERIFY(!store->isEnabled());  // not until every field is read
            type(dialog->findChild<QLineEdit*>(ppp::shopview::words(field).name), QString::fromUtf8(keys));
        }
        QVERIFY(store->isEnabled());
        QCOMPARE(dialog->findChild<QLabel*>("m-v")->text(), QStringLiteral("v = 100 − 51,85 − 51,85 = -3,7 mm"));
        QTest::mouseClick(store, Qt::LeftButton);
        settle();
        QVERIFY(!dialog->isVisible());
        watchdog_.start();
        QCOMPARE(de->text(), QStringLiteral("  172.60"));
        QCOMPARE(results->item(1, 7)->text(), QStringLiteral("mesurée"));
        QVERIFY(bytesOf(userShopFile("mesures.csv")).contains("Acier S235;2;16;90;-3,7"));
        QVERIFY(shop->status().startsWith(QString::fromUtf8(ppp::shopview::kKeptIn)));
        shop->close();

        // Kept for the next run, with the shop as kept.
        ppp::ui::ProfileWindow next;
        QCOMPARE(next.form().text(ppp::ProfileForm::Input::Material), std::string("Acier S235"));
        QCOMPARE(next.form().text(ppp::ProfileForm::Input::Die), std::string("16"));
        QCOMPARE(next.form().text(ppp::ProfileForm::Input::Width), std::string("1000"));
        QCOMPARE(next.form().readout(), std::string("  172.60"));
        pw->close();
        backToMain();
    }

    // The « Atelier » window's tables: each imported from a file as a
    // spreadsheet writes it and exported as the batch tool's bytes, the same
    // bytes again through a second import and export; a refused cell marks its
    // row, says why and keeps nothing until mended. A user's shop that cannot
    // be read is said so and left as it is until the user edits.
    void shopTables() {
        QTemporaryDir settings, files;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QDir(QString::fromStdString(ppp::shop::userFolder())).removeRecursively();
        ppp::ui::ProfileWindow* pw = openProfile();
        ppp::ui::ShopWindow* shop = openShop(pw);
        auto* tabs = shop->findChild<QTabWidget*>();
        const ppp::shop::Loaded source = ppp::shop::loadFolder(PPP_TEST_SHOPS "/francais");
        QVERIFY(source.shop);
        QString chosen;
        ppp::ui::chooseShopFile = [&](bool, const QString&) { return chosen; };
        for (ppp::shopview::Table t : ppp::shopview::kTables) {
            const char* name = ppp::shopview::words(t).file;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(int(t)).center());
            QCOMPARE(tabs->currentIndex(), int(t));
            chosen = QStringLiteral(PPP_TEST_SHOPS "/francais/") + QLatin1String(name);
            QTest::mouseClick(shop->findChild<QPushButton*>("importer"), Qt::LeftButton);
            const QString exported = files.filePath(QStringLiteral("1-") + QLatin1String(name));
            chosen = exported;
            QTest::mouseClick(shop->findChild<QPushButton*>("exporter"), Qt::LeftButton);
            const std::string written = t == ppp::shopview::Table::Materials ? ppp::shop::writeMaterials(source.shop->materials)
                                        : t == ppp::shopview::Table::Dies   ? ppp::shop::writeDies(source.shop->dies)
                                                                            : ppp::shop::writeMeasures(source.shop->measures);
            QCOMPARE(bytesOf(exported), QByteArray::fromStdString(written));
            QCOMPARE(bytesOf(userShopFile(name)), QByteArray::fromStdString(written));  // kept at once
            chosen = exported;
            QTest::mouseClick(shop->findChild<QPushButton*>("importer"), Qt::LeftButton);
            chosen = files.filePath(QStringLiteral("2-") + QLatin1String(name));
            QTest::mouseClick(shop->findChild<QPushButton*>("exporter"), Qt::LeftButton);
            QCOMPARE(bytesOf(chosen), bytesOf(exported));
        }
        ppp::ui::chooseShopFile = nullptr;
        QCOMPARE(pw->form().shop()->measures.size(), source.shop->measures.size());

        // A refused cell: its row tinted, why in the status line, nothing kept.
        const QByteArray kept = bytesOf(userShopFile("matieres.csv"));
        auto* materials = shop->findChild<QTableWidget*>("matieres");
        materials->item(0, 1)->setText(QStringLiteral("4x0"));
        QCOMPARE(materials->item(0, 0)->background().color(), QColor(255, 222, 222));
        QVERIFY2(shop->status().startsWith(QString::fromUtf8(ppp::shopview::kNotKept)) &&
                     shop->status().contains(QStringLiteral("4x0")),
                 qPrintable(shop->status()));
        QCOMPARE(bytesOf(userShopFile("matieres.csv")), kept);
        materials->item(0, 1)->setText(QStringLiteral("500"));
        QVERIFY(!materials->item(0, 0)->data(Qt::BackgroundRole).isValid());
        QVERIFY(bytesOf(userShopFile("matieres.csv")).contains(";500;"));
        QCOMPARE(pw->form().shop()->materials.front().rm, 500.0);
        pw->close();

        // The user's file cannot be read: said, the shipped shop used, the
        // file left as it is until the user edits.
        const QByteArray broken = "matiere;rm;rayon/ve;masse volumique\nAcier S235;4x0;0,16;7,85\n";
        {
            QFile f(userShopFile("matieres.csv"));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(broken) == broken.size());
        }
        ppp::ui::ProfileWindow fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        QCOMPARE(fresh.form().shop()->materials.size(), ppp::shop::defaults().materials.size());
        ppp::ui::ShopWindow* again = openShop(&fresh);
        QVERIFY2(again->status().startsWith(QString::fromUtf8(ppp::shopview::kReadRefused)) &&
                     again->status().contains(QStringLiteral("4x0")),
                 qPrintable(again->status()));
        QCOMPARE(bytesOf(userShopFile("matieres.csv")), broken);
        again->findChild<QTableWidget*>("ves")->item(0, 1)->setText(QStringLiteral("1"));
        QVERIFY(bytesOf(userShopFile("matieres.csv")) != broken);
        QVERIFY(again->status().startsWith(QString::fromUtf8(ppp::shopview::kKeptIn)));
        fresh.close();
        backToMain();
    }

    // The bending sheet printed to PDF (the printer's own device): the title,
    // a bend's force, and a warning for a flange too short for its V.
    // PPP_BENDING_PDF keeps the sheet of the U channel.
    void bendingSheetPdf() {
        ppp::ProfileForm form;
        form.setShop(std::make_shared<const ppp::shop::Shop>(ppp::shop::defaults()));
        using Input = ppp::ProfileForm::Input;
        for (const auto& [input, value] : {std::pair{Input::Radius, ""}, {Input::Material, "Acier S235"},
                                           {Input::Die, "16"}, {Input::Width, "1000"}, {Input::Text, "40 90 100 90 40"}})
            form.set(input, value);
        QTemporaryDir dir;
        auto printed = [&](const QString& path) {
            {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setPageSize(QPageSize(QPageSize::A4));
                printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
                if (!ppp::ui::printBendingSheetPage(printer, form, QDate(2026, 11, 5), {"P-12", "", ""}))
                    qFatal("not printed");
            }
            FILE* p = ::popen(("pdftotext -enc UTF-8 '" + path + "' -").toLocal8Bit().constData(), "r");
            if (!p) qFatal("pdftotext could not be started");
            QByteArray out;
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, qsizetype(n));
            if (::pclose(p) != 0) qFatal("pdftotext failed");
            return QString::fromUtf8(out);
        };
        const QString keep = qEnvironmentVariable("PPP_BENDING_PDF");
        const QString u = printed(keep.isEmpty() ? dir.filePath("pliage.pdf") : keep);
        for (const char* words : {"Fiche de pliage", "Date : 5 novembre 2026", "P-12", "Acier S235", "149,1", "2,715",
                                  "38,24", "134,71", "calculée"})
            QVERIFY2(u.contains(QString::fromUtf8(words)), qPrintable(QString::fromUtf8(words) + " in\n" + u));
        QVERIFY(!u.contains("Avertissement"));
        form.set(Input::Die, "");
        form.set(Input::Text, "8 90 100 90 40");
        const QString warned = printed(dir.filePath("averti.pdf")).simplified();
        QVERIFY2(warned.contains("Avertissement : L'aile 1"), qPrintable(warned));
    }

    // The printed profile sheet: its header lines, the inputs, the developed
    // length with the decimal comma and the table of the bends, in vectors.
    // PPP_PROFILE_PDF keeps the file.
    void profileSheetPdf() {
        ppp::ProfileForm form;
        form.set(ppp::ProfileForm::Input::Text, "40 90 100 90 40");
        QTemporaryDir dir;
        const QString path = qEnvironmentVariableIsSet("PPP_PROFILE_PDF") ? qEnvironmentVariable("PPP_PROFILE_PDF")
                                                                           : dir.filePath("profil.pdf");
        {
            QPdfWriter pdf(path);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setResolution(600);
            QVERIFY(ppp::ui::printProfileSheetPage(pdf, form, QDate(2026, 11, 5), {"P-12", "", ""}));
        }
        FILE* p = ::popen(("pdftotext -enc UTF-8 '" + path + "' -").toLocal8Bit().constData(), "r");
        QVERIFY(p);
        QByteArray out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, qsizetype(n));
        QCOMPARE(::pclose(p), 0);
        const QString text = QString::fromUtf8(out);
        for (const char* words : {"Fiche de profil", "Date : 5 novembre 2026", "Référence :", "Matière :", "Quantité :",
                                  "P-12", "40 90 100 90 40", "173,42", "38,36", "135,07", "-3,29", "Compensation",
                                  "Cotes arrondies séparément"})
            QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    }
};

int main(int argc, char* argv[]) {
    // The profile window reads the user's shop and the « Atelier » window
    // writes it: a folder of the run's, never the user's own.
    QTemporaryDir data;
    if (!data.isValid()) qFatal("no temporary folder");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    if (!ppp::ui::useFrench(app)) qWarning("Qt's French translations are missing");
    ppp::ui::setPrintModule(QStringLiteral(PPP_PRINT_MODULE));  // as built, not installed
    ppp::ui::setGuideFile(QStringLiteral(PPP_GUIDE_FILE));
    WindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "window_test.moc"
