// Prise par pli: the program. The form is created first, headless (its
// FormCreate fills in the start-up values), then the window is built on it.
#include <QApplication>
#include <QIcon>

#include "Ppp.hpp"
#include "firstframe.hpp"
#include "window.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.ravelon.prise_par_pli"));
    QCoreApplication::setApplicationName(ppp::ui::applicationTitle());  // also the window's WM_CLASS
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/fr.ravelon.prise_par_pli.svg")));
    ppp::ui::useFrench(app);

    TForm1 Form1([](const std::string& text) { ppp::ui::showErrorBox(nullptr, text); });
    ppp::ui::Window window(Form1);
    Form1.onError = [&window](const std::string& text) { ppp::ui::showErrorBox(&window, text); };
    ppp::ui::watchFirstFrame(window);
    window.show();
    return app.exec();
}
