#include "picture.hpp"

#include <cmath>
#include <numbers>

namespace ppp::picture {

namespace {

constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr double kDegree = std::numbers::pi / 180.0;

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point operator-(Point a) { return {-a.x, -a.y}; }
constexpr Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }

// The part. Its faces are the centres of the outline: the sheet is 35 pixels
// thick between them, and with its 3-pixel outline it covers rows 267 to 304 of
// the horizontal flange. The bend turns through 135 degrees about kCentre, so
// the inclined flange rises at 45 degrees to the right.
constexpr Point kCentre{286.0, 240.0};
constexpr double kInnerRadius = 28.0;
constexpr double kOuterRadius = 63.0;
constexpr double kFlangeEndX = 488.0;   // square end of the horizontal flange
constexpr double kInclinedEnd = 299.0;  // square end of the inclined flange: the line x - y = 299
constexpr double kOutlineWidth = 3.0;

// The faces of the inclined flange are the lines x + y = constant.
constexpr double kInnerFaceY = kCentre.y + kInnerRadius;
constexpr double kOuterFaceY = kCentre.y + kOuterRadius;
constexpr double kInclinedInnerFace = kCentre.x + kCentre.y - kInnerRadius * kSqrt2;
constexpr double kInclinedOuterFace = kCentre.x + kCentre.y - kOuterRadius * kSqrt2;

// The point where the line x + y = sum meets the line x - y = difference.
constexpr Point crossing(double sum, double difference) {
    return {(sum + difference) / 2.0, (sum - difference) / 2.0};
}

constexpr Point kInnerSharp{kInclinedInnerFace - kInnerFaceY, kInnerFaceY};
constexpr Point kOuterSharp{kInclinedOuterFace - kOuterFaceY, kOuterFaceY};
constexpr Point kInnerCorner = crossing(kInclinedInnerFace, kInclinedEnd);
constexpr Point kOuterCorner = crossing(kInclinedOuterFace, kInclinedEnd);

// Where the bend meets the flanges.
constexpr Point kInnerBendStart{kCentre.x, kInnerFaceY};
constexpr Point kOuterBendStart{kCentre.x, kOuterFaceY};
constexpr Point kInnerBendEnd{kCentre.x - kInnerRadius / kSqrt2, kCentre.y - kInnerRadius / kSqrt2};
constexpr Point kOuterBendEnd{kCentre.x - kOuterRadius / kSqrt2, kCentre.y - kOuterRadius / kSqrt2};

// The extension and dimension lines that are horizontal or vertical sit on
// whole pixels.
const double kInnerSharpX = std::round(kInnerSharp.x);
const double kOuterSharpX = std::round(kOuterSharp.x);
const double kInnerCornerY = std::round(kInnerCorner.y);
const double kOuterCornerY = std::round(kOuterCorner.y);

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
Point onCircle(Point centre, double radius, double degrees) {
    return centre + radius * Point{std::cos(degrees * kDegree), std::sin(degrees * kDegree)};
}

Point unit(Point v) { return (1.0 / std::hypot(v.x, v.y)) * v; }

Step line(Point to) { return {Step::Kind::Line, to, {}, 0, 0, 0}; }
Step arc(Point centre, double radius, double start, double sweep) {
    return {Step::Kind::Arc, {}, centre, radius, start, sweep};
}

class Builder {
public:
    std::vector<Shape> shapes;
    Rgb pen = kBlack;

    void line(Point from, Point to) { polyline({from, to}); }
    void polyline(std::initializer_list<Point> points) {
        Shape s{Shape::Kind::Path, {}, false, {}, 0, pen};
        for (Point p : points) s.steps.push_back(picture::line(p));
        shapes.push_back(std::move(s));
    }
    // An open arrow head with its point at tip, for a line arriving along direction.
    void arrowHead(Point tip, Point direction) {
        const Point back = kArrowLength * -unit(direction);
        const double c = std::cos(kArrowHalfAngle);
        const double s = std::sin(kArrowHalfAngle);
        const Point left{back.x * c - back.y * s, back.x * s + back.y * c};
        const Point right{back.x * c + back.y * s, -back.x * s + back.y * c};
        polyline({tip + left, tip, tip + right});
    }
    // A straight dimension line with open heads at both ends.
    void dimension(Point from, Point to) {
        line(from, to);
        arrowHead(from, from - to);
        arrowHead(to, to - from);
    }
};

void sheet(Builder& b) {
    Shape s{Shape::Kind::Path, {}, true, {}, 0, kBlack, kOutlineWidth, true, kSheetGrey, true};
    s.steps = {
        line({kFlangeEndX, kInnerFaceY}),
        line(kInnerBendStart),
        arc(kCentre, kInnerRadius, -90.0, -135.0),
        line(kInnerCorner),
        line(kOuterCorner),
        line(kOuterBendEnd),
        arc(kCentre, kOuterRadius, 135.0, 135.0),
        line({kFlangeEndX, kOuterFaceY}),
    };
    b.shapes.push_back(std::move(s));
}

void dimensions(Builder& b) {
    b.pen = kYellow;

    // Inclined flange, outside and inside, from the sharp to the end.
    b.dimension(crossing(kInclinedOuterDimension, kOuterSharp.x - kOuterSharp.y),
                crossing(kInclinedOuterDimension, kInclinedEnd));
    b.dimension(crossing(kInclinedInnerDimension, kInnerSharp.x - kInnerSharp.y),
                crossing(kInclinedInnerDimension, kInclinedEnd));

    // Horizontal flange, inside and outside, from the sharp to the end.
    b.dimension({kInnerSharpX, 324.0}, {kFlangeEndX, 324.0});
    b.dimension({kOuterSharpX, 354.0}, {kFlangeEndX, 354.0});

    // Thickness, inner height and outer height, measured from the upper face.
    b.dimension({517.0, kInnerFaceY}, {517.0, kOuterFaceY});
    b.dimension({517.0, kInnerCornerY}, {517.0, kInnerFaceY});
    b.dimension({568.0, kOuterCornerY}, {568.0, kInnerFaceY});

    // Inner radius: from the centre down to the left onto the circle.
    const Point radiusTip = onCircle(kCentre, kRadiusCircle, 135.0);
    b.line(kCentre, radiusTip);
    b.arrowHead(radiusTip, radiusTip - kCentre);

    // Angle between the flanges: an arc about the inner sharp whose heads stop on
    // the outline of the two inner faces.
    const double clearance = std::asin(kOutlineWidth / 2.0 / kAngleArcRadius) / kDegree;
    const double start = -clearance;       // on the horizontal flange
    const double end = -45.0 + clearance;  // on the inclined flange
    Shape a{Shape::Kind::Path, {arc(kInnerSharp, kAngleArcRadius, -start, start - end)}, false, {}, 0, kYellow};
    b.shapes.push_back(std::move(a));
    // The heads follow the tangent of the arc at each end.
    b.arrowHead(onCircle(kInnerSharp, kAngleArcRadius, start), {-std::sin(start * kDegree), std::cos(start * kDegree)});
    b.arrowHead(onCircle(kInnerSharp, kAngleArcRadius, end), {std::sin(end * kDegree), -std::cos(end * kDegree)});
}

void construction(Builder& b) {
    b.pen = kBlack;

    // The faces produced to the sharps.
    b.line(kInnerBendStart, kInnerSharp);
    b.line(kInnerBendEnd, kInnerSharp);
    b.line(kOuterBendStart, kOuterSharp);
    b.line(kOuterBendEnd, kOuterSharp);

    // The inner radius circle and a cross at its centre.
    b.shapes.push_back({Shape::Kind::Circle, {}, false, kCentre, kRadiusCircle, kBlack});
    b.line(kCentre - Point{3, 0}, kCentre + Point{3, 0});
    b.line(kCentre - Point{0, 3}, kCentre + Point{0, 3});

    // Across the end and the sharps, square to the inclined flange, out to its
    // dimension lines.
    const double pastOuter = kInclinedOuterDimension - kOvershoot * kSqrt2;
    const double pastInner = kInclinedInnerDimension - kOvershoot * kSqrt2;
    b.line(kOuterCorner, crossing(pastOuter, kInclinedEnd));
    b.line(kOuterSharp, crossing(pastOuter, kOuterSharp.x - kOuterSharp.y));
    b.line(kInnerSharp, crossing(pastInner, kInnerSharp.x - kInnerSharp.y));

    // Horizontal extension lines for the heights and the thickness.
    b.line({kOuterCorner.x, kOuterCornerY}, {580, kOuterCornerY});
    b.line({kInnerCorner.x, kInnerCornerY}, {533, kInnerCornerY});
    b.line({kFlangeEndX, kInnerFaceY}, {583, kInnerFaceY});
    b.line({kFlangeEndX, kOuterFaceY}, {591, kOuterFaceY});

    // Vertical extension lines for the horizontal flange.
    b.line({kOuterSharpX, kOuterFaceY}, {kOuterSharpX, 367});
    b.line({kInnerSharpX, kInnerFaceY}, {kInnerSharpX, 337});
    b.line({kFlangeEndX, kOuterFaceY}, {kFlangeEndX, 361});
}

std::vector<Shape> build() {
    Builder b;
    sheet(b);
    dimensions(b);
    construction(b);
    return std::move(b.shapes);
}

}  // namespace

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = build();
    return all;
}

namespace {
// The point of an arc's circle at `degrees`, anticlockwise as seen on the screen.
Point onArcCircle(const Step& a, double degrees) {
    const double t = degrees * kDegree;
    return {a.centre.x + a.radius * std::cos(t), a.centre.y - a.radius * std::sin(t)};
}
}  // namespace

Point arcStart(const Step& a) { return onArcCircle(a, a.startDegrees); }
Point arcEnd(const Step& a) { return onArcCircle(a, a.startDegrees + a.sweepDegrees); }

Rgb penColour(const Shape& shape, const Ink& ink) {
    const bool dimension = shape.pen.r == kYellow.r && shape.pen.g == kYellow.g && shape.pen.b == kYellow.b;
    if (dimension) return ink.dimension;
    if (shape.filled) return ink.outline;
    return ink.construction;
}

}  // namespace ppp::picture
