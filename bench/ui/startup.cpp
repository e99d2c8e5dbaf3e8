// The reference windows of the start-up benchmark, built as the calculator is
// and reporting their first frame the same way (PPP_FIRST_FRAME):
//   ppp-startup-empty: an empty Qt window of the calculator's size and title;
//   ppp-startup-text (PPP_TEXT_WINDOW): a minimal text window, one label and
//     one line edit in the calculator's fonts (bold Liberation Sans 13 px for
//     the field, Liberation Serif 21 px for the label, as the read-out).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "firstframe.hpp"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.ravelon.prise_par_pli"));
    QWidget window;
    window.resize(640, 461);
    window.setWindowTitle(QStringLiteral("Ravelon utilitaires -Calcul de prise par pli "));
#ifdef PPP_TEXT_WINDOW
    QFont sans;
    sans.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    sans.setStyleHint(QFont::SansSerif);
    sans.setPixelSize(13);
    sans.setBold(true);
    window.setFont(sans);
    QFont serif;
    serif.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")});
    serif.setStyleHint(QFont::Serif);
    serif.setPixelSize(21);
    QLabel label(QStringLiteral("    0.71"), &window);
    label.setFont(serif);
    label.setGeometry(200, 392, 225, 41);
    QLineEdit edit(QStringLiteral("2"), &window);
    edit.setGeometry(200, 200, 80, 21);
#endif
    ppp::ui::watchFirstFrame(window);
    window.show();
    return app.exec();
}
