#pragma once

#include <QColor>
#include <QWidget>

#include "picture.hpp"


class QPainter;
class QPaintEvent;

namespace ppp::ui {

// The picture of the bent part with its dimension lines ("Image1"). The entry
// fields of the main window sit over it, each on the dimension it stands for.
// The picture is 640 x 480 logical pixels and is never scaled: it keeps its
// natural size at the top-left corner, and the rest of the widget is silver.
class Drawing : public QWidget {
  Q_OBJECT

public:
  explicit Drawing(QWidget* parent = nullptr);

  // The colours of the picture: the window's, and lighter ones for paper.
  static constexpr const ppp::picture::Ink& kScreenInk = ppp::picture::kScreenInk;
  static constexpr const ppp::picture::Ink& kPaperInk = ppp::picture::kPaperInk;

  // Paints the whole 640 x 480 picture, background included, at 1:1 from (0, 0).
  // The painter's state is left as it was found.
  static void paint(QPainter& p, const ppp::picture::Ink& ink = ppp::picture::kScreenInk);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ppp::ui
