#include "drawing.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include "picturepainter.hpp"
#include "picturepixels.hpp"  // generated: the screen picture at scale 1

namespace ppp::ui {

namespace {

namespace pic = ppp::picture;

}  // namespace

Drawing::Drawing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Drawing::paint(QPainter& p, const pic::Ink& ink) { paintPicture(p, ink); }

void Drawing::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), QColor(pic::kSilver.r, pic::kSilver.g, pic::kSilver.b));
  // Onto whole device pixels at scale 1 (a window at scale 1, a grab), the
  // picture is the pixels paintPicture gave at build time: ready at start-up,
  // without antialiased paths to draw. At any other scale it is painted.
  const QTransform t = p.deviceTransform();
  if (t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())) {
    p.setPen(Qt::NoPen);
    for (const rendered::Colour& c : rendered::kColours) {
      p.setBrush(QColor::fromRgb(c.rgb));
      p.drawRects(rendered::kRects + c.first, c.count);
    }
  } else {
    paint(p);
  }
}

}  // namespace ppp::ui
