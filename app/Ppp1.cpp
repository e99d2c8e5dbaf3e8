// Prise par pli: the program. The form is created first, headless (its
// FormCreate fills in the start-up values), then the window is built on it.
// What the first frame does not need waits: the icon comes from pixels
// rendered at build time (iconpixels.hpp), printing is a module loaded at the
// first print (printmodule.hpp); fontconfig sets itself up on another thread
// while Qt connects to the display (fontconfigstart.hpp).
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "Ppp.hpp"
#include "firstframe.hpp"
#include "fontconfigstart.hpp"
#include "iconpixels.hpp"
#include "window.hpp"

int main(int argc, char* argv[]) {
    ppp::ui::FontconfigStart fontconfig;
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.ravelon.prise_par_pli"));
    QCoreApplication::setApplicationName(ppp::ui::applicationTitle());  // also the window's WM_CLASS
    QIcon icon;
    for (const QImage& image : ppp::ui::iconImages()) icon.addPixmap(QPixmap::fromImage(image));
    QApplication::setWindowIcon(icon);
    ppp::ui::useFrench(app);

    TForm1 Form1([](const std::string& text) { ppp::ui::showErrorBox(nullptr, text); });
    fontconfig.finish();  // the window measures its texts
    ppp::ui::Window window(Form1);
    Form1.onError = [&window](const std::string& text) { ppp::ui::showErrorBox(&window, text); };
    ppp::ui::watchFirstFrame(window);
    window.show();
    return app.exec();
}
