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
//   profil* commands     the profile window, opened with Ctrl+Shift+P at the
//                        first of them and started anew with its « Nouveau
//                        profil » button: a field gets a click, Ctrl+A and one
//                        paste; a list is opened with F4 and its item
//                        chosen with Home, Down and Enter; profil-show
//                        reads the fields, the read-out, the results table and
//                        the marks shown
//   profil-matiere, profil-ve   the profile window's lists: typed into their
//                        field as the others (a click, Ctrl+A, one paste)
//   atelier DOSSIER, atelier-defaut   the « Atelier » window, opened with the
//                        profile window's « Atelier… » button: each table's
//                        tab clicked and its « Importer… » answered with the
//                        folder's file (the shipped file when the folder has
//                        none; all three for atelier-defaut). A folder the
//                        window cannot import is reported in the words of
//                        shop::loadFolder, as every driver reports it, and the
//                        profile is then left without a shop, as theirs
//   atelier-show         read from the profile window: the lists' texts,
//                        « Vé retenu », the results' shop columns, « Masse »,
//                        the warnings' lines and the marks of the two lists
//   profil-dxf, dxf      the window's « Enregistrer le flan (DXF)… »: the
//                        profile window's button, the one-bend window's
//                        Ctrl+Shift+D; the save dialog answered with a file of
//                        the run's and the width asked for typed (dxf WIDTH),
//                        the file read back, the no-blank box's words read
//
// Error boxes are not shown: their texts are printed as "error [MESSAGE]" when
// the box would open.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "blankfile.hpp"
#include "profilewindow.hpp"
#include "replay.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"
#include "shopwindow.hpp"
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
        useMain();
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
        useMain();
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
        useMain();
        QRadioButton* r = radio(name);
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));  // on the indicator
    }

    void key(ppp::replay::Key key) override {
        useMain();
        switch (key) {
        case ppp::replay::Key::Enter: QTest::keyClick(target(), Qt::Key_Return); break;
        case ppp::replay::Key::Tab: QTest::keyClick(target(), Qt::Key_Tab); break;
        case ppp::replay::Key::Backtab: QTest::keyClick(target(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        case ppp::replay::Key::Down: QTest::keyClick(target(), Qt::Key_Down); break;
        }
    }

    ppp::replay::State state() override {
        useMain();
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

    void profileSet(ProfileInput input, const std::string& value) override {
        QWidget* w = profileWindow();
        auto typeIntoEdit = [&](QLineEdit* e) {
            clickInto(e);
            QTest::keyClick(target(), Qt::Key_A, Qt::ControlModifier);
            const QString text = QString::fromStdString(value);
            if (!text.isEmpty()) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(target(), Qt::Key_V, Qt::ControlModifier);
            } else if (!e->text().isEmpty()) {
                QTest::keyClick(target(), Qt::Key_Delete);
            } else {
                emit e->textEdited(QString());
            }
        };
        auto typeInto = [&](const char* name) {
            auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
            if (!e) throw BadCommand{std::string("no profile field ") + name};
            typeIntoEdit(e);
        };
        // A list that takes a text typed: into its field.
        auto typeIntoList = [&](const char* name) {
            auto* c = w->findChild<QComboBox*>(QLatin1String(name));
            if (!c || !c->lineEdit()) throw BadCommand{std::string("no profile list to type into ") + name};
            typeIntoEdit(c->lineEdit());
        };
        // As a user picks from a list: F4 opens it, Home and Down move in it
        // without choosing, Enter chooses.
        auto choose = [&](const char* name, int index) {
            auto* c = w->findChild<QComboBox*>(QLatin1String(name));
            if (!c) throw BadCommand{std::string("no profile list ") + name};
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c, Qt::Key_F4);
            settle();
            QWidget* list = c->view();
            if (!list->isVisible()) throw BadCommand{std::string("the list did not open: ") + name};
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            settle();
        };
        switch (input) {
        case ProfileInput::Text: typeInto("profil"); break;
        case ProfileInput::Thickness: typeInto("ep"); break;
        case ProfileInput::Radius: typeInto("ray"); break;
        case ProfileInput::K: typeInto("k"); break;
        case ProfileInput::Width: typeInto("largeur"); break;
        case ProfileInput::Fibre: {
            ppp::profile::Fibre f{};
            if (!ppp::ProfileForm::fibreFromWord(value, f)) throw BadCommand{"not a fibre: " + value};
            choose("fibre", static_cast<int>(f));
            break;
        }
        case ProfileInput::Dims: {
            ppp::profile::Dims d{};
            if (!ppp::ProfileForm::dimsFromWord(value, d)) throw BadCommand{"not dimensions: " + value};
            choose("cotes", static_cast<int>(d));
            break;
        }
        case ProfileInput::New: newProfile(w); break;
        case ProfileInput::Material: typeIntoList("matiere"); break;
        case ProfileInput::Die: typeIntoList("ve"); break;
        }
        settle();
    }

    // The blank saved by the window's own command: the file dialog answered
    // with a file of the run's, the no-blank box read.
    ppp::dxf::Made saveThrough(ppp::dxf::Version version, const std::function<void()>& command) {
        const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                 .filePath(QStringLiteral("ppp-replay-ui-flan.dxf"));
        QFile::remove(file);
        ppp::dxf::Made made;
        ppp::ui::chooseBlankFile = [&] { return ppp::ui::BlankChoice{file, version}; };
        ppp::ui::tellNoBlank = [&](const QString& why) { made.refusal = utf8(why); };
        command();
        settle();
        ppp::ui::chooseBlankFile = nullptr;
        ppp::ui::tellNoBlank = nullptr;
        if (!made.refusal.empty()) return made;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) throw BadCommand{"no blank written"};
        made.file = in.readAll().toStdString();
        in.close();
        QFile::remove(file);
        return made;
    }

    ppp::dxf::Made profileDxf(ppp::dxf::Version version) override {
        QWidget* w = profileWindow();
        auto* button = w->findChild<QPushButton*>(QStringLiteral("flan"));
        if (!button) throw BadCommand{"no « Enregistrer le flan » button"};
        return saveThrough(version, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    ppp::dxf::Made oneBendDxf(const std::string& width, ppp::dxf::Version version) override {
        useMain();
        ppp::ui::askBlankWidth = [&] { return std::optional<QString>(QString::fromStdString(width)); };
        ppp::dxf::Made made = saveThrough(version, [&] {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window_, Qt::Key_D,
                            Qt::ControlModifier | Qt::ShiftModifier);
        });
        ppp::ui::askBlankWidth = nullptr;
        return made;
    }

    std::string profileShow() override {
        QWidget* w = profileWindow();
        auto* pw = static_cast<ppp::ui::ProfileWindow*>(w);
        auto text = [&](const char* name) { return utf8(w->findChild<QLineEdit*>(QLatin1String(name))->text()); };
        auto* fibre = w->findChild<QComboBox*>(QStringLiteral("fibre"));
        auto* dims = w->findChild<QComboBox*>(QStringLiteral("cotes"));
        auto* de = w->findChild<QLabel*>(QStringLiteral("de"));
        std::string out;
        out += "profil [" + text("profil") + "]\n";
        out += "ep [" + text("ep") + "]\n";
        out += "ray [" + text("ray") + "]\n";
        out += "fibre " +
               std::string(ppp::ProfileForm::fibreWord(static_cast<ppp::profile::Fibre>(fibre->currentIndex()))) + '\n';
        out += "k [" + text("k") + "]\n";
        out += "cotes " +
               std::string(ppp::ProfileForm::dimsWord(static_cast<ppp::profile::Dims>(dims->currentIndex()))) + '\n';
        if (!text("largeur").empty()) out += "largeur [" + text("largeur") + "]\n";
        out += "de [" + utf8(de->text()) + "]\n";
        // The results table: flanges and bends in the order of the profile.
        auto* results = w->findChild<QTableWidget*>(QStringLiteral("resultats"));
        auto cell = [&](int row, int column) {
            const QTableWidgetItem* item = results->item(row, column);
            return item ? utf8(item->text()) : std::string();
        };
        std::string bends, flanges;
        for (int row = 0; row < results->rowCount(); ++row) {
            const std::string head = cell(row, 0);
            if (head.rfind("Pli ", 0) == 0) {
                bends += "pli " + head.substr(4) + " v [" + cell(row, 1) + "] arc [" + cell(row, 2) + "] ligne [" +
                         cell(row, 3) + "] [" + cell(row, 4) + "]\n";
            } else if (head.rfind("Aile ", 0) == 0) {
                flanges += "aile " + head.substr(5) + " droite [" + cell(row, 5) + "]\n";
            }
        }
        out += bends + flanges;
        bool any = false;
        const std::pair<const char*, QWidget*> marked[] = {{"profil", w->findChild<QLineEdit*>(QStringLiteral("profil"))},
                                                           {"ep", w->findChild<QLineEdit*>(QStringLiteral("ep"))},
                                                           {"ray", w->findChild<QLineEdit*>(QStringLiteral("ray"))},
                                                           {"k", w->findChild<QLineEdit*>(QStringLiteral("k"))},
                                                           {"largeur", w->findChild<QLineEdit*>(QStringLiteral("largeur"))},
                                                           {"de", de}};
        for (const auto& [name, widget] : marked)
            if (const QString m = pw->markShown(widget); !m.isEmpty()) {
                out += std::string("mark ") + name + " [" + utf8(m) + "]\n";
                any = true;
            }
        if (!any) out += "no marks\n";
        return out;
    }

    // The shop through the « Atelier » window: each table imported from the
    // folder's file, or from the shipped one.
    std::string shopFolder(const std::string& folder) override {
        namespace view = ppp::shopview;
        auto* pw = static_cast<ppp::ui::ProfileWindow*>(profileWindow());
        bool refused = !folder.empty() && !QFileInfo(QString::fromStdString(folder)).isDir();
        if (!refused) {
            ppp::ui::ShopWindow* shop = shopWindow(pw);
            auto* tabs = shop->findChild<QTabWidget*>();
            auto* import = shop->findChild<QPushButton*>(QLatin1String(view::kImportName));
            auto* status = shop->findChild<QLabel*>(QLatin1String(view::kStatusName));
            if (!tabs || !import || !status) throw BadCommand{"no tabs, « Importer » or status in the « Atelier » window"};
            QTemporaryDir shipped;
            for (view::Table t : view::kTables) {
                const char* name = view::words(t).file;
                QString file = folder.empty() ? QString() : QDir(QString::fromStdString(folder)).filePath(QLatin1String(name));
                if (file.isEmpty() || !QFileInfo::exists(file)) {
                    file = shipped.filePath(QLatin1String(name));
                    QFile out(file);
                    const std::string_view bytes = ppp::shop::defaultFile(name);
                    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                        throw BadCommand{"the shipped file could not be written: " + std::string(name)};
                }
                QTabBar* bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(t)).center());
                settle();
                if (tabs->currentIndex() != int(t)) throw BadCommand{"the tab did not open: " + std::string(name)};
                ppp::ui::chooseShopFile = [&](bool save, const QString&) { return save ? QString() : file; };
                QTest::mouseClick(import, Qt::LeftButton);
                settle();
                ppp::ui::chooseShopFile = nullptr;
                if (status->text().startsWith(QString::fromUtf8(view::kImportRefused))) {
                    refused = true;
                    break;
                }
            }
        }
        if (!refused) return {};
        // The words every driver reports; the profile without a shop, as theirs.
        const ppp::shop::Loaded loaded = ppp::shop::loadFolder(folder);
        pw->setShop(nullptr);
        return loaded.error.empty() ? std::string("the « Atelier » window refused the folder ") + folder : loaded.error;
    }

    std::string shopShow() override {
        QWidget* w = profileWindow();
        auto* pw = static_cast<ppp::ui::ProfileWindow*>(w);
        auto list = [&](const char* name) {
            auto* c = w->findChild<QComboBox*>(QLatin1String(name));
            if (!c) throw BadCommand{std::string("no profile list ") + name};
            return c;
        };
        auto label = [&](const char* name) {
            auto* l = w->findChild<QLabel*>(QLatin1String(name));
            if (!l) throw BadCommand{std::string("no profile display ") + name};
            return utf8(l->text());
        };
        std::string out;
        out += "matiere [" + utf8(list("matiere")->currentText()) + "]\n";
        out += "ve [" + utf8(list("ve")->currentText()) + "]\n";
        std::string used = label("veretenu");
        if (!used.empty()) {
            const std::string proposed = ppp::profileview::kProposed;
            const bool isProposed = used.size() >= proposed.size() && used.ends_with(proposed);
            if (isProposed) used.resize(used.size() - proposed.size());
            out += "ve retenu [" + used + "]" + (isProposed ? " propose\n" : "\n");
        }
        auto* results = w->findChild<QTableWidget*>(QStringLiteral("resultats"));
        auto cell = [&](int row, int column) {
            const QTableWidgetItem* item = results->item(row, column);
            return item ? utf8(item->text()) : std::string();
        };
        namespace view = ppp::profileview;
        for (int row = 0; row < results->rowCount(); ++row) {
            const std::string head = cell(row, view::kResultName);
            if (head.rfind("Pli ", 0) != 0 || cell(row, view::kResultRadius).empty()) continue;
            ppp::shop::Source source{};
            if (!view::sourceFromLabel(cell(row, view::kResultSource), source))
                throw BadCommand{"not a source: " + cell(row, view::kResultSource)};
            out += "pli " + head.substr(4) + " rayon [" + cell(row, view::kResultRadius) + "] source " +
                   std::string(ppp::shop::sourceWord(source));
            if (const std::string force = cell(row, view::kResultForce); !force.empty()) out += " force [" + force + "]";
            if (const std::string least = cell(row, view::kResultMinimumFlange); !least.empty())
                out += " aile-min [" + least + "]";
            out += '\n';
        }
        if (const std::string mass = label("masse"); !mass.empty()) out += "masse [" + mass + "]\n";
        const std::string warnings = label("avertissements");
        if (warnings.empty()) out += "no warnings\n";
        const std::string sign = view::kWarningSign;
        for (std::size_t at = 0; !warnings.empty() && at <= warnings.size();) {
            std::size_t end = warnings.find('\n', at);
            if (end == std::string::npos) end = warnings.size();
            const std::string line = warnings.substr(at, end - at);
            if (line.rfind(sign, 0) != 0) throw BadCommand{"a warning without its sign: " + line};
            out += "avertissement [" + line.substr(sign.size()) + "]\n";
            at = end + 1;
        }
        for (const char* name : {"matiere", "ve"})
            if (const QString m = pw->markShown(list(name)); !m.isEmpty())
                out += std::string("mark ") + name + " [" + utf8(m) + "]\n";
        return out;
    }

private:
    // The « Atelier » window, opened with the profile window's button.
    ppp::ui::ShopWindow* shopWindow(ppp::ui::ProfileWindow* pw) {
        auto* button = pw->findChild<QPushButton*>(QStringLiteral("atelier"));
        if (!button) throw BadCommand{"no « Atelier… » button"};
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        ppp::ui::ShopWindow* shop = pw->shopWindow();
        if (!shop) throw BadCommand{"« Atelier… » did not open the window"};
        if (!QTest::qWaitForWindowActive(shop)) throw BadCommand{"the « Atelier » window did not become active"};
        return shop;
    }

    // Back to the one-bend window after the profile window, as a user clicks on it.
    void useMain() {
        if (window_.isActiveWindow()) return;
        window_.activateWindow();
        if (!QTest::qWaitForWindowActive(&window_)) throw BadCommand{"the window did not become active"};
        settle();
    }

    // The profile window, opened as a user opens it at the first profile command.
    QWidget* profileWindow() {
        if (!window_.profileWindow() || !window_.profileWindow()->isVisible()) {
            if (!window_.isActiveWindow()) window_.activateWindow();
            QTest::keyClick(&window_, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            settle();
            QWidget* w = window_.profileWindow();
            if (!w) throw BadCommand{"Ctrl+Shift+P did not open the profile window"};
            if (!QTest::qWaitForWindowActive(w)) throw BadCommand{"the profile window did not become active"};
            newProfile(w);
        } else if (!window_.profileWindow()->isActiveWindow()) {
            window_.profileWindow()->activateWindow();
            if (!QTest::qWaitForWindowActive(window_.profileWindow()))
                throw BadCommand{"the profile window did not become active"};
            settle();
        }
        return window_.profileWindow();
    }
    void newProfile(QWidget* w) {
        auto* b = w->findChild<QPushButton*>(QStringLiteral("nouveau"));
        if (!b) throw BadCommand{"no « Nouveau profil » button"};
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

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
    // The profile window keeps its last profile in the settings: the tests' own.
    QStandardPaths::setTestModeEnabled(true);
    // The « Atelier » window writes the shop into the user's folder: a folder
    // of the run's, so that the user's own is never read nor written.
    QTemporaryDir data;
    if (!data.isValid()) {
        std::cerr << "ppp-replay-ui: no temporary folder\n";
        return 2;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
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
