#include "sheetpage.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QSettings>

#include <algorithm>

#include "picturepainter.hpp"
#include "qtform.hpp"
#include "sheetlayout.hpp"

namespace ppp::ui {

namespace {

QFont pageFont(double size, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(size)));  // in points: the painter is scaled to them
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor colour(picture::Rgb c) { return QColor(c.r, c.g, c.b); }
QRectF rect(const picture::Box& b) { return QRectF(b.left, b.top, b.width, b.height); }
std::u16string u(const QString& s) { return s.toStdU16String(); }

void paintText(QPainter& p, const page::Text& t) {
    p.setFont(pageFont(t.size, t.bold));
    p.setPen(colour(t.colour));
    int flags = t.align == page::Align::Left ? Qt::AlignLeft : t.align == page::Align::Centre ? Qt::AlignHCenter
                                                                                               : Qt::AlignRight;
    flags |= t.valign == page::VAlign::Top ? Qt::AlignTop : t.valign == page::VAlign::Centre ? Qt::AlignVCenter
                                                                                             : Qt::AlignBottom;
    const QRectF box = rect(t.box);
    if (t.wrap) {
        p.drawText(box, flags | Qt::TextWordWrap, q(t.text));
    } else {
        // On one line, cut with an ellipsis when it is wider than its box.
        const QString shown = QFontMetricsF(p.font()).elidedText(q(t.text), Qt::ElideRight, box.width());
        p.drawText(box, flags | Qt::TextSingleLine, shown);
    }
}

void paintFrame(QPainter& p, const page::Frame& f) {
    p.setPen(f.penWidth > 0 ? QPen(colour(f.pen), f.penWidth) : QPen(Qt::NoPen));
    p.setBrush(f.filled ? QBrush(colour(f.fill)) : QBrush(Qt::NoBrush));
    if (f.radius > 0) {
        p.drawRoundedRect(rect(f.box), f.radius, f.radius);
    } else {
        p.drawRect(rect(f.box));
    }
    p.setBrush(Qt::NoBrush);
}

void paintRule(QPainter& p, const page::Rule& r) {
    p.setPen(QPen(colour(r.colour), r.width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
}

void paintDrawing(QPainter& p, const page::Drawing& d) {
    p.save();
    p.setClipRect(rect(d.box));
    p.fillRect(rect(d.box), colour(d.ink.background));
    paintShapes(p, d.shapes, d.ink);
    p.restore();
}

}  // namespace

void paintPageItems(QPainter& p, const page::Page& laidOut) {
    for (const page::Item& item : laidOut.items) {
        if (const auto* t = std::get_if<page::Text>(&item)) paintText(p, *t);
        else if (const auto* f = std::get_if<page::Frame>(&item)) paintFrame(p, *f);
        else if (const auto* r = std::get_if<page::Rule>(&item)) paintRule(p, *r);
        else if (const auto* d = std::get_if<page::Drawing>(&item)) paintDrawing(p, *d);
    }
}

page::Measure pageMeasure() {
    return [](std::u16string_view text, double size, bool bold) {
        return QFontMetricsF(pageFont(size, bold)).horizontalAdvance(q(text));
    };
}

SheetHeader loadSheetHeader() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravelon"),
                             QStringLiteral("prise-par-pli"));
    return {settings.value(QStringLiteral("fiche/reference")).toString(),
            settings.value(QStringLiteral("fiche/matiere")).toString(),
            settings.value(QStringLiteral("fiche/quantite")).toString()};
}

void saveSheetHeader(const SheetHeader& header) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ravelon"),
                       QStringLiteral("prise-par-pli"));
    settings.setValue(QStringLiteral("fiche/reference"), header.reference);
    settings.setValue(QStringLiteral("fiche/matiere"), header.material);
    settings.setValue(QStringLiteral("fiche/quantite"), header.quantity);
}

QString frenchDate(const QDate& date) {
    return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("d MMMM yyyy"));
}

void paintLaidOutPage(QPainter& p, const QRectF& page, double pointSize,
                      const std::function<page::Page(double width)>& layout) {
    p.save();
    p.translate(page.topLeft());
    p.scale(pointSize, pointSize);
    const double width = page.width() / pointSize;
    const double height = page.height() / pointSize;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const page::Page laidOut = layout(width);
    double left = 0;
    const double shrink = page::fitPage(laidOut, width, height, left);
    p.translate(left, 0);
    p.scale(shrink, shrink);
    paintPageItems(p, laidOut);
    p.restore();
}

bool printPage(QPagedPaintDevice& device, const std::function<void(QPainter&, const QRectF&, double)>& paint) {
    QPainter p;
    if (!p.begin(&device)) return false;
    const double dpi = device.logicalDpiY();
    const QRect area = device.pageLayout().paintRectPixels(int(dpi));
    paint(p, QRectF(QPointF(0, 0), QSizeF(area.size())), dpi / 72.0);
    return p.end();
}

void paintSheetPage(QPainter& p, const QRectF& page, double pointSize, const TForm1& form, const QDate& date,
                    const SheetHeader& header) {
    // The page laid out as every front end lays it out, texts measured in its font.
    paintLaidOutPage(p, page, pointSize, [&](double width) {
        return page::sheetPage(form, width, page::frenchDate(date.year(), date.month(), date.day()),
                               {u(header.reference), u(header.material), u(header.quantity)}, pageMeasure());
    });
}

bool printSheetPage(QPagedPaintDevice& device, const TForm1& form, const QDate& date, const SheetHeader& header) {
    return printPage(device, [&](QPainter& p, const QRectF& page, double pointSize) {
        paintSheetPage(p, page, pointSize, form, date, header);
    });
}

}  // namespace ppp::ui
