#include "drawing.hpp"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "picturepainter.hpp"
#include "picturepixels.hpp"  // generated: the screen picture at scale 1

namespace ppp::ui {

namespace {

namespace pic = ppp::picture;

// The pixels rendered at build time, unpacked once, at the first frame: the
// box is filled with the background, colour 0, and only the other runs are
// written, the rows of a 32-bit image lying end to end.
const QImage& renderedPicture() {
  static const QImage image = [] {
    namespace r = rendered;
    QImage out(r::kWidth, r::kHeight, QImage::Format_RGB32);
    out.fill(r::kColours[0]);
    auto* pixel = reinterpret_cast<QRgb*>(out.bits());
    for (std::size_t i = 0; i + 1 < std::size(r::kRuns); i += 2) {
      const int length = r::kRuns[i];
      if (const auto colour = r::kRuns[i + 1]; colour != 0) std::fill_n(pixel, length, QRgb(r::kColours[colour]));
      pixel += length;
    }
    return out;
  }();
  return image;
}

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
    p.drawImage(QPoint(rendered::kLeft, rendered::kTop), renderedPicture());
  } else {
    paint(p);
  }
}

}  // namespace ppp::ui
