#include "drawing.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPen>

#include <cmath>
#include <numbers>

namespace ppp::ui {

namespace {

// Coordinates are window client pixels, x to the right and y downwards. The
// painter is shifted by half a pixel, so that an integer coordinate names the
// centre of a pixel and one-pixel lines fall on whole pixels.

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

constexpr QRgb kSilver = qRgb(192, 192, 192);

constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr double kDegree = std::numbers::pi / 180.0;

// The part. Its faces are the centres of the outline: the sheet is 35 pixels
// thick between them, and with its 3-pixel outline it covers rows 267 to 304 of
// the horizontal flange. The bend turns through 135 degrees about kCentre, so
// the inclined flange rises at 45 degrees to the right.
constexpr QPointF kCentre{286.0, 240.0};
constexpr double kInnerRadius = 28.0;
constexpr double kOuterRadius = 63.0;
constexpr double kFlangeEndX = 488.0;   // square end of the horizontal flange
constexpr double kInclinedEnd = 299.0;  // square end of the inclined flange: the line x - y = 299
constexpr double kOutlineWidth = 3.0;

// The faces of the inclined flange are the lines x + y = constant.
constexpr double kInnerFaceY = kCentre.y() + kInnerRadius;
constexpr double kOuterFaceY = kCentre.y() + kOuterRadius;
constexpr double kInclinedInnerFace = kCentre.x() + kCentre.y() - kInnerRadius * kSqrt2;
constexpr double kInclinedOuterFace = kCentre.x() + kCentre.y() - kOuterRadius * kSqrt2;

// The point where the line x + y = sum meets the line x - y = difference.
constexpr QPointF crossing(double sum, double difference) {
  return {(sum + difference) / 2.0, (sum - difference) / 2.0};
}

constexpr QPointF kInnerSharp{kInclinedInnerFace - kInnerFaceY, kInnerFaceY};
constexpr QPointF kOuterSharp{kInclinedOuterFace - kOuterFaceY, kOuterFaceY};
constexpr QPointF kInnerCorner = crossing(kInclinedInnerFace, kInclinedEnd);
constexpr QPointF kOuterCorner = crossing(kInclinedOuterFace, kInclinedEnd);

// Where the bend meets the flanges.
constexpr QPointF kInnerBendStart{kCentre.x(), kInnerFaceY};
constexpr QPointF kOuterBendStart{kCentre.x(), kOuterFaceY};
constexpr QPointF kInnerBendEnd{kCentre.x() - kInnerRadius / kSqrt2, kCentre.y() - kInnerRadius / kSqrt2};
constexpr QPointF kOuterBendEnd{kCentre.x() - kOuterRadius / kSqrt2, kCentre.y() - kOuterRadius / kSqrt2};

// The extension lines that are horizontal or vertical sit on whole pixels.
const double kInnerSharpX = std::round(kInnerSharp.x());
const double kOuterSharpX = std::round(kOuterSharp.x());
const double kInnerCornerY = std::round(kInnerCorner.y());
const double kOuterCornerY = std::round(kOuterCorner.y());

// The dimensions of the inclined flange run parallel to it, on the lines
// x + y = constant, outside the part.
constexpr double kInclinedInnerDimension = 377.0;
constexpr double kInclinedOuterDimension = 312.0;
// How far extension lines run past the dimension line they carry.
constexpr double kOvershoot = 4.0;

// Radius of the arc that dimensions the angle between the flanges.
constexpr double kAngleArcRadius = 190.0;
// The thin circle that shows the inner radius; along the bend it lies on the
// innermost pixels of the outline.
constexpr double kRadiusCircle = 27.0;

constexpr double kArrowLength = 8.0;
constexpr double kArrowHalfAngle = 22.0 * kDegree;

// A point on a circle; the angle is in degrees, clockwise from the x axis as
// seen on the screen.
QPointF onCircle(QPointF centre, double radius, double degrees) {
  return centre + radius * QPointF(std::cos(degrees * kDegree), std::sin(degrees * kDegree));
}

QPointF unit(QPointF v) {
  return v / std::hypot(v.x(), v.y());
}

QPen thinPen(const QColor& colour) {
  return QPen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// An open arrow head with its point at tip, for a line arriving along direction.
void arrowHead(QPainter& p, QPointF tip, QPointF direction) {
  const QPointF back = -unit(direction) * kArrowLength;
  const double c = std::cos(kArrowHalfAngle);
  const double s = std::sin(kArrowHalfAngle);
  const QPointF left{back.x() * c - back.y() * s, back.x() * s + back.y() * c};
  const QPointF right{back.x() * c + back.y() * s, -back.x() * s + back.y() * c};
  const QPointF head[] = {tip + left, tip, tip + right};
  p.drawPolyline(head, 3);
}

// A straight dimension line with open heads at both ends.
void dimension(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  arrowHead(p, from, from - to);
  arrowHead(p, to, to - from);
}

void paintSheet(QPainter& p, const Drawing::Ink& ink) {
  const QRectF inner(kCentre.x() - kInnerRadius, kCentre.y() - kInnerRadius, 2 * kInnerRadius,
                     2 * kInnerRadius);
  const QRectF outer(kCentre.x() - kOuterRadius, kCentre.y() - kOuterRadius, 2 * kOuterRadius,
                     2 * kOuterRadius);

  // Qt measures arc angles anticlockwise on the screen: the bottom of a circle is
  // at -90 degrees and the tangent point of the inclined flange at 135 degrees.
  QPainterPath sheet;
  sheet.moveTo(kFlangeEndX, kInnerFaceY);
  sheet.lineTo(kInnerBendStart);
  sheet.arcTo(inner, -90.0, -135.0);
  sheet.lineTo(kInnerCorner);
  sheet.lineTo(kOuterCorner);
  sheet.lineTo(kOuterBendEnd);
  sheet.arcTo(outer, 135.0, 135.0);
  sheet.lineTo(kFlangeEndX, kOuterFaceY);
  sheet.closeSubpath();

  p.setBrush(ink.sheet);
  p.setPen(QPen(ink.outline, kOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(sheet);
  p.setBrush(Qt::NoBrush);
}

void paintDimensions(QPainter& p, const Drawing::Ink& ink) {
  p.setPen(thinPen(ink.dimension));

  // Inclined flange, outside and inside, from the sharp to the end.
  dimension(p, crossing(kInclinedOuterDimension, kOuterSharp.x() - kOuterSharp.y()),
            crossing(kInclinedOuterDimension, kInclinedEnd));
  dimension(p, crossing(kInclinedInnerDimension, kInnerSharp.x() - kInnerSharp.y()),
            crossing(kInclinedInnerDimension, kInclinedEnd));

  // Horizontal flange, inside and outside, from the sharp to the end.
  dimension(p, {kInnerSharpX, 324.0}, {kFlangeEndX, 324.0});
  dimension(p, {kOuterSharpX, 354.0}, {kFlangeEndX, 354.0});

  // Thickness, inner height and outer height, measured from the upper face.
  dimension(p, {517.0, kInnerFaceY}, {517.0, kOuterFaceY});
  dimension(p, {517.0, kInnerCornerY}, {517.0, kInnerFaceY});
  dimension(p, {568.0, kOuterCornerY}, {568.0, kInnerFaceY});

  // Inner radius: from the centre down to the left onto the circle.
  const QPointF radiusTip = onCircle(kCentre, kRadiusCircle, 135.0);
  p.drawLine(kCentre, radiusTip);
  arrowHead(p, radiusTip, radiusTip - kCentre);

  // Angle between the flanges: an arc about the inner sharp whose heads stop on
  // the outline of the two inner faces.
  const double clearance = std::asin(kOutlineWidth / 2.0 / kAngleArcRadius) / kDegree;
  const double start = -clearance;       // on the horizontal flange
  const double end = -45.0 + clearance;  // on the inclined flange
  const QRectF arcBox(kInnerSharp.x() - kAngleArcRadius, kInnerSharp.y() - kAngleArcRadius,
                      2 * kAngleArcRadius, 2 * kAngleArcRadius);
  QPainterPath arc;
  arc.arcMoveTo(arcBox, -start);
  arc.arcTo(arcBox, -start, start - end);
  p.drawPath(arc);
  // The heads follow the tangent of the arc at each end.
  arrowHead(p, onCircle(kInnerSharp, kAngleArcRadius, start),
            {-std::sin(start * kDegree), std::cos(start * kDegree)});
  arrowHead(p, onCircle(kInnerSharp, kAngleArcRadius, end),
            {std::sin(end * kDegree), -std::cos(end * kDegree)});
}

void paintConstruction(QPainter& p, const Drawing::Ink& ink) {
  p.setPen(thinPen(ink.construction));

  // The faces produced to the sharps.
  p.drawLine(kInnerBendStart, kInnerSharp);
  p.drawLine(kInnerBendEnd, kInnerSharp);
  p.drawLine(kOuterBendStart, kOuterSharp);
  p.drawLine(kOuterBendEnd, kOuterSharp);

  // The inner radius circle and a cross at its centre.
  p.drawEllipse(kCentre, kRadiusCircle, kRadiusCircle);
  p.drawLine(kCentre - QPointF(3, 0), kCentre + QPointF(3, 0));
  p.drawLine(kCentre - QPointF(0, 3), kCentre + QPointF(0, 3));

  // Across the end and the sharps, square to the inclined flange, out to its
  // dimension lines.
  const double pastOuter = kInclinedOuterDimension - kOvershoot * kSqrt2;
  const double pastInner = kInclinedInnerDimension - kOvershoot * kSqrt2;
  p.drawLine(kOuterCorner, crossing(pastOuter, kInclinedEnd));
  p.drawLine(kOuterSharp, crossing(pastOuter, kOuterSharp.x() - kOuterSharp.y()));
  p.drawLine(kInnerSharp, crossing(pastInner, kInnerSharp.x() - kInnerSharp.y()));

  // Horizontal extension lines for the heights and the thickness.
  p.drawLine(QPointF(kOuterCorner.x(), kOuterCornerY), QPointF(580, kOuterCornerY));
  p.drawLine(QPointF(kInnerCorner.x(), kInnerCornerY), QPointF(533, kInnerCornerY));
  p.drawLine(QPointF(kFlangeEndX, kInnerFaceY), QPointF(583, kInnerFaceY));
  p.drawLine(QPointF(kFlangeEndX, kOuterFaceY), QPointF(591, kOuterFaceY));

  // Vertical extension lines for the horizontal flange.
  p.drawLine(QPointF(kOuterSharpX, kOuterFaceY), QPointF(kOuterSharpX, 367));
  p.drawLine(QPointF(kInnerSharpX, kInnerFaceY), QPointF(kInnerSharpX, 337));
  p.drawLine(QPointF(kFlangeEndX, kOuterFaceY), QPointF(kFlangeEndX, 361));
}

// In the order of ppp::Field: the entry fields' places in the window.
constexpr QRect kValuePlaces[ppp::kFieldCount] = {
    {136, 136, 57, 24}, {232, 112, 57, 24}, {304, 312, 57, 24}, {296, 344, 57, 24}, {504, 272, 57, 24},
    {288, 224, 57, 24}, {360, 176, 57, 24}, {488, 176, 57, 24}, {544, 136, 57, 24},
};

}  // namespace

const Drawing::Ink Drawing::kScreenInk{QColor(192, 192, 192), QColor(128, 128, 128), QColor(0, 0, 0),
                                       QColor(255, 255, 0), QColor(0, 0, 0)};
const Drawing::Ink Drawing::kPaperInk{QColor(255, 255, 255), QColor(208, 208, 208), QColor(0, 0, 0),
                                      QColor(0, 70, 160), QColor(96, 96, 96)};

QRect Drawing::valuePlace(ppp::Field field) { return kValuePlaces[static_cast<std::size_t>(field)]; }

Drawing::Drawing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Drawing::paint(QPainter& p, const Ink& ink) {
  p.save();
  p.fillRect(QRect(0, 0, kPictureWidth, kPictureHeight), ink.background);
  p.translate(0.5, 0.5);

  // The part is smoothed; the one-pixel lines are kept sharp.
  p.setRenderHint(QPainter::Antialiasing, true);
  paintSheet(p, ink);
  p.setRenderHint(QPainter::Antialiasing, false);
  paintDimensions(p, ink);
  paintConstruction(p, ink);

  p.restore();
}

void Drawing::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), QColor(kSilver));
  paint(p);
}

}  // namespace ppp::ui
