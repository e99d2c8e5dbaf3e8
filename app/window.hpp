// The calculator's window: the drawing of the part with the entry fields on
// its dimension lines, the developed-length read-out and the neutral-fibre
// choice, bound to the headless form TForm1.
//
// The window only maps. Every text, check and focus change the form makes is
// mirrored into the widgets through the control layer's view hooks, and every
// user action is handed to the form as the action the form expects: one
// editing action of a field, a character typed, a click on a fibre button, a
// Tab. Nothing here computes.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <string>

#include "Ppp.hpp"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ppp::ui {

class Drawing;

// The program's title: the executable's file name without its directory, cut
// at its first ".", the first character as it is and the rest in lower case.
QString applicationTitle(const QString& executablePath);
QString applicationTitle();  // of the running program

// The error box: modal, stop icon, one OK button, titled with the program's
// title. Returns when the user has closed it.
void showErrorBox(QWidget* parent, const std::string& text);

class Window : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kClientSize{640, 461};

    // Builds the widgets from the form's current state and binds them to it.
    // The form must outlive the window.
    explicit Window(TForm1& form, QWidget* parent = nullptr);
    ~Window() override;

    TForm1& form() const { return form_; }

    // The widget showing a control of the form (nullptr for the form itself).
    QWidget* widgetFor(const vcl::Control* control) const;
    QLineEdit* field(ppp::Field f) const { return edits_[static_cast<std::size_t>(f)]; }

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void bind();

    // The view side of Form::focus: keyboard entry into a field selects its text.
    void applyFocus(vcl::Control* control);
    void applyReadout(const QString& text);

    TForm1& form_;
    // The reason given to Qt for the form's focus requests: they come from the
    // keyboard (Tab, the Enter move, an arrow, Alt+F) or the program, so Qt
    // shows the focus as it does after keyboard navigation.
    Qt::FocusReason focusReason_ = Qt::TabFocusReason;
    Drawing* image_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* de_ = nullptr;
    QGroupBox* group_ = nullptr;
    QRadioButton* r1_ = nullptr;
    QRadioButton* r2_ = nullptr;
    std::array<QLineEdit*, ppp::kFieldCount> edits_{};
};

}  // namespace ppp::ui
