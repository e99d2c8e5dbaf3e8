// The mark of a field or of a read-out: a red frame around it and a round "!"
// badge on its top-right corner, drawn over the widgets without taking their
// clicks, so that it is seen without colour alone. The one-bend window and the
// profile window show the same mark.
#pragma once

#include <QWidget>

namespace ppp::ui {

class MarkFrame final : public QWidget {
public:
    static constexpr int kRing = 2;    // the frame's width, outside the widget
    static constexpr int kBadge = 13;  // the badge's diameter

    // Over `target`, as a child of `parent` (target's parent or an ancestor
    // with the same coordinates); hidden until shown.
    MarkFrame(QWidget* target, QWidget* parent);
    // Around the target again, on top (after the target moved or grew).
    void place();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* target_;
};

}  // namespace ppp::ui
