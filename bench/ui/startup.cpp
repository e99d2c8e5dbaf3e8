// Start-up of the calculator's window, or of an empty Qt window built the same
// way (PPP_EMPTY_WINDOW): the program quits once the first frame is painted.
// Time it and take its peak memory from outside:
//   QT_QPA_PLATFORM=offscreen hyperfine -N build-release/bench/ui/ppp-startup-window ...
//   QT_QPA_PLATFORM=offscreen /usr/bin/time -v build-release/bench/ui/ppp-startup-empty
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#ifndef PPP_EMPTY_WINDOW
#include "Ppp.hpp"
#include "window.hpp"
#endif

namespace {

// Quits after the first paint: the rest of that frame is painted before the
// loop comes back to the timer.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.ravelon.prise_par_pli"));
#ifdef PPP_EMPTY_WINDOW
    QWidget window;
    window.resize(640, 461);
    window.setWindowTitle(QStringLiteral("Ravelon utilitaires -Calcul de prise par pli "));
#else
    QCoreApplication::setApplicationName(ppp::ui::applicationTitle());
    ppp::ui::useFrench(app);
    TForm1 Form1([](const std::string& text) { ppp::ui::showErrorBox(nullptr, text); });
    ppp::ui::Window window(Form1);
    Form1.onError = [&window](const std::string& text) { ppp::ui::showErrorBox(&window, text); };
#endif
    window.show();
    return app.exec();
}
