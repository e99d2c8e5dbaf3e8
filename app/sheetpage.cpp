#include "sheetpage.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>

#include "drawing.hpp"
#include "qtform.hpp"
#include "sheet.hpp"

namespace ppp::ui {

namespace {

// Units are typographic points from the top-left corner of the printable area.
constexpr double kRuleY = 40.0;
constexpr double kDrawingY = 52.0;
// The part of the picture that holds the part and its dimensions.
const QRectF kPictureCrop(ppp::picture::kSheetCrop.left, ppp::picture::kSheetCrop.top, ppp::picture::kSheetCrop.width,
                          ppp::picture::kSheetCrop.height);
constexpr double kResultHeight = 74.0;
constexpr double kRowHeight = 18.0;
constexpr double kGap = 18.0;
constexpr double kFooterHeight = 12.0;

const QColor kInk(0, 0, 0);
const QColor kAccent(0, 70, 160);
const QColor kGrey(110, 110, 110);
const QColor kShade(238, 242, 248);

QFont pageFont(int size, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(size);  // in points: the painter is scaled to them
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Draws a text in a box, cut with an ellipsis when it is wider.
void drawText(QPainter& p, const QRectF& box, int flags, const QString& text) {
    const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, flags | Qt::TextSingleLine, shown);
}

void paintDrawing(QPainter& p, const QRectF& frame, const TForm1& form) {
    p.save();
    p.setClipRect(frame);
    p.translate(frame.topLeft());
    const double scale = frame.width() / kPictureCrop.width();
    p.scale(scale, scale);
    p.translate(-kPictureCrop.topLeft());
    Drawing::paint(p, Drawing::kPaperInk);

    // The values on their dimension lines, where the window has its fields.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(pageFont(13, true));
    for (std::size_t i = 0; i < form.fields().size(); ++i) {
        const QRectF place = QRectF(placeOf(*form.fields()[i])).adjusted(0.5, 2.5, -0.5, -2.5);
        p.setPen(QPen(kAccent, 0.8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(place, 3.0, 3.0);
        p.setPen(kInk);
        drawText(p, place.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                 q(withoutLeadingBlanks(form.fields()[i]->text())));
    }
    p.restore();

    p.setPen(QPen(QColor(190, 190, 190), 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

// The height layOut takes for a page `width` wide.
double pageHeight(double width, const TForm1& form) {
    const double rows = double(bendSheet(form).lines.size());
    return kDrawingY + width * kPictureCrop.height() / kPictureCrop.width() + 3 * kGap + kResultHeight +
           rows * kRowHeight + kFooterHeight;
}

// Lays the page out from the top in points, `width` wide.
void layOut(QPainter& p, double width, const TForm1& form, const QDate& date) {
    const BendSheet sheet = bendSheet(form);
    const SheetLine& fibre = sheet.lines[sheet.lines.size() - 2];
    const SheetLine& developed = sheet.lines.back();

    // Title and date.
    p.setPen(kInk);
    p.setFont(pageFont(26, true));
    drawText(p, QRectF(0, 0, width * 0.65, 34), Qt::AlignLeft | Qt::AlignBottom, q(sheet.title));
    p.setFont(pageFont(12));
    drawText(p, QRectF(width * 0.65, 0, width * 0.35, 32), Qt::AlignRight | Qt::AlignBottom,
             q(sheetDatePrefix()) + frenchDate(date));
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(0, kRuleY), QPointF(width, kRuleY));

    // The part.
    const QRectF drawing(0, kDrawingY, width, width * kPictureCrop.height() / kPictureCrop.width());
    paintDrawing(p, drawing, form);

    // The developed length, large, with the neutral fibre.
    const QRectF result(0, drawing.bottom() + kGap, width, kResultHeight);
    p.setPen(QPen(kAccent, 1.5));
    p.setBrush(kShade);
    p.drawRect(result);
    p.setBrush(Qt::NoBrush);
    const QRectF inside = result.adjusted(14, 8, -14, -8);
    const QRectF words(inside.left(), inside.top(), inside.width() * 0.45, inside.height());
    p.setPen(kAccent);
    p.setFont(pageFont(18, true));
    drawText(p, words.adjusted(0, 0, 0, -inside.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, q(developed.label));
    p.setPen(kInk);
    p.setFont(pageFont(12));
    drawText(p, words.adjusted(0, inside.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             q(fibre.label) + QStringLiteral(" à ") + q(fibre.value));
    p.setFont(pageFont(44, true));
    drawText(p, QRectF(words.right(), inside.top(), inside.right() - words.right(), inside.height()),
             Qt::AlignRight | Qt::AlignVCenter, q(developed.value));

    // Every item of the sheet, in two columns.
    double y = result.bottom() + kGap;
    for (std::size_t i = 0; i < sheet.lines.size(); ++i, y += kRowHeight) {
        const QRectF row(0, y, width, kRowHeight);
        if (i % 2 == 0) p.fillRect(row, kShade);
        const bool last = i + 1 == sheet.lines.size();
        p.setPen(kInk);
        p.setFont(pageFont(11, last));
        drawText(p, row.adjusted(8, 0, -width * 0.4, 0), Qt::AlignLeft | Qt::AlignVCenter, q(sheet.lines[i].label));
        p.setFont(pageFont(11, true));
        drawText(p, row.adjusted(width * 0.6, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, q(sheet.lines[i].value));
    }
    p.setPen(QPen(kGrey, 0.75));
    p.drawLine(QPointF(0, y), QPointF(width, y));

    y += kGap;
    p.setPen(kGrey);
    p.setFont(pageFont(9));
    drawText(p, QRectF(0, y, width, kFooterHeight), Qt::AlignLeft | Qt::AlignTop,
             q(sheetFooter()));
}

}  // namespace

QString frenchDate(const QDate& date) {
    return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("d MMMM yyyy"));
}

void paintSheetPage(QPainter& p, const QRectF& page, double pointSize, const TForm1& form, const QDate& date) {
    p.save();
    p.translate(page.topLeft());
    p.scale(pointSize, pointSize);
    const double width = page.width() / pointSize;
    const double height = page.height() / pointSize;
    // A page too short for the sheet (landscape) gets it smaller, centred.
    const double shrink = std::min(1.0, height / pageHeight(width, form));
    p.translate(width * (1.0 - shrink) / 2.0, 0);
    p.scale(shrink, shrink);
    layOut(p, width, form, date);
    p.restore();
}

bool printSheetPage(QPagedPaintDevice& device, const TForm1& form, const QDate& date) {
    QPainter p;
    if (!p.begin(&device)) return false;
    const double dpi = device.logicalDpiY();
    const QRect area = device.pageLayout().paintRectPixels(int(dpi));
    paintSheetPage(p, QRectF(QPointF(0, 0), QSizeF(area.size())), dpi / 72.0, form, date);
    return p.end();
}

}  // namespace ppp::ui
