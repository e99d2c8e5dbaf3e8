#include "drawing.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPen>

#include "picture.hpp"

namespace ppp::ui {

namespace {

namespace pic = ppp::picture;

QColor qcolor(pic::Rgb c) { return QColor(c.r, c.g, c.b); }
QPointF qpoint(pic::Point p) { return {p.x, p.y}; }
QRectF box(pic::Point centre, double radius) {
  return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

bool same(pic::Rgb a, pic::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The ink a shape is painted with: the picture's colours stand for roles (the
// part, its outline, the dimensions, the construction lines), each of which
// the ink gives its own colour.
QColor penColour(const pic::Shape& s, const Drawing::Ink& ink) {
  if (same(s.pen, pic::kYellow)) return ink.dimension;
  if (s.filled) return ink.outline;
  return ink.construction;
}

bool straight(const pic::Shape& s) {
  for (const pic::Step& step : s.steps)
    if (step.kind != pic::Step::Kind::Line) return false;
  return !s.closed;
}

void paintShape(QPainter& p, const pic::Shape& s, const Drawing::Ink& ink) {
  p.setRenderHint(QPainter::Antialiasing, s.smooth);
  p.setPen(QPen(penColour(s, ink), s.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(s.filled ? QBrush(ink.sheet) : QBrush(Qt::NoBrush));

  if (s.kind == pic::Shape::Kind::Circle) {
    p.drawEllipse(qpoint(s.centre), s.radius, s.radius);
    return;
  }
  if (straight(s)) {  // lines and arrow heads
    QVector<QPointF> points;
    for (const pic::Step& step : s.steps) points.push_back(qpoint(step.to));
    if (points.size() == 2) {
      p.drawLine(points[0], points[1]);
    } else {
      p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    return;
  }
  QPainterPath path;
  bool first = true;
  for (const pic::Step& step : s.steps) {
    if (step.kind == pic::Step::Kind::Line) {
      if (first) {
        path.moveTo(qpoint(step.to));
      } else {
        path.lineTo(qpoint(step.to));
      }
    } else {
      const QRectF r = box(step.centre, step.radius);
      if (first) path.arcMoveTo(r, step.startDegrees);
      path.arcTo(r, step.startDegrees, step.sweepDegrees);
    }
    first = false;
  }
  if (s.closed) path.closeSubpath();
  p.drawPath(path);
}

}  // namespace

const Drawing::Ink Drawing::kScreenInk{qcolor(pic::kSilver), qcolor(pic::kSheetGrey), qcolor(pic::kBlack),
                                       qcolor(pic::kYellow), qcolor(pic::kBlack)};
const Drawing::Ink Drawing::kPaperInk{QColor(255, 255, 255), QColor(208, 208, 208), QColor(0, 0, 0),
                                      QColor(0, 70, 160), QColor(96, 96, 96)};

Drawing::Drawing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Drawing::paint(QPainter& p, const Ink& ink) {
  p.save();
  p.fillRect(QRect(0, 0, pic::kWidth, pic::kHeight), ink.background);
  // Integer coordinates name the centres of pixels.
  p.translate(0.5, 0.5);
  for (const pic::Shape& s : pic::shapes()) paintShape(p, s, ink);
  p.restore();
}

void Drawing::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), qcolor(pic::kSilver));
  paint(p);
}

}  // namespace ppp::ui
