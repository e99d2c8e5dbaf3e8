#include "profilesheetpage.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include "bending_sheet.hpp"
#include "picturepainter.hpp"
#include "profile_picture.hpp"
#include "profile_view.hpp"
#include "profile_sheet.hpp"

namespace ppp::ui {

namespace {

const QColor kInk(0, 0, 0);
const QColor kGrey(110, 110, 110);
const QColor kShade(238, 242, 248);
const QColor kWarn(190, 0, 0);
const QColor kRed(200, 0, 0);

QFont pageFont(double size, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, int(size + 0.5)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

void text(QPainter& p, const QRectF& box, int flags, const QString& t) {
    p.drawText(box, flags | Qt::TextSingleLine, QFontMetricsF(p.font()).elidedText(t, Qt::ElideRight, box.width()));
}

// A table: a row of titles then its rows, in columns of equal width; returns its bottom.
double table(QPainter& p, double top, double width, const std::vector<std::vector<std::string>>& rows) {
    if (rows.empty()) return top;
    const double rowHeight = 15;
    const double cw = width / double(rows.front().size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double y = top + r * rowHeight;
        if (r == 0) {
            p.fillRect(QRectF(0, y, width, rowHeight * 1.6), kShade);
            p.setFont(pageFont(8, true));
        } else {
            p.setFont(pageFont(9));
        }
        const double h = r == 0 ? rowHeight * 1.6 : rowHeight;
        const double yy = r == 0 ? y : y + rowHeight * 0.6;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QRectF box(c * cw + 3, yy, cw - 6, h);
            if (r == 0) {
                p.setPen(kInk);
                p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, qs(rows[r][c]));
            } else {
                p.setPen(kInk);
                text(p, box, Qt::AlignRight | Qt::AlignVCenter, qs(rows[r][c]));
            }
        }
        p.setPen(QPen(QColor(200, 200, 200), 0.5));
        p.drawLine(QPointF(0, yy + h), QPointF(width, yy + h));
    }
    return top + rowHeight * (rows.size() + 0.6) + 10;
}

}  // namespace

void paintProfileSheetPage(QPainter& p, const QRectF& page, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header) {
    const ProfileSheet sheet = profileSheet(form);
    const double width = page.width();
    p.save();
    p.translate(page.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Title, date, the header lines: as the bend sheet has them.
    p.setPen(kInk);
    p.setFont(pageFont(26, true));
    text(p, QRectF(0, 0, width * 0.65, 34), Qt::AlignLeft | Qt::AlignBottom, qs(sheet.title));
    p.setFont(pageFont(12));
    text(p, QRectF(width * 0.6, 0, width * 0.4, 32), Qt::AlignRight | Qt::AlignBottom,
         QStringLiteral("Date : ") + frenchDate(date));
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(0, 40), QPointF(width, 40));
    const QString answers[] = {header.reference, header.material, header.quantity};
    const double widths[] = {0.42, 0.36, 0.22};
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        const QRectF box(x, 50, width * widths[i], 22);
        p.setPen(kInk);
        p.setFont(pageFont(11, true));
        const QString label = qs(sheet.header[std::size_t(i)]);
        const double lw = QFontMetricsF(p.font()).horizontalAdvance(label + QStringLiteral(" "));
        text(p, QRectF(box.left(), box.top(), lw, box.height()), Qt::AlignLeft | Qt::AlignBottom, label);
        const QRectF line(box.left() + lw, box.top(), box.width() - lw - 12, box.height());
        p.setFont(pageFont(11));
        text(p, line.adjusted(2, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom, answers[i]);
        p.setPen(QPen(kGrey, 0.6));
        p.drawLine(line.bottomLeft(), line.bottomRight());
        x += box.width();
    }
    double y = 80;
    if (!sheet.warning.empty()) {
        const QRectF box(0, y, width, 30);
        p.setPen(QPen(kWarn, 1.5));
        p.setBrush(QColor(255, 236, 236));
        p.drawRect(box);
        p.setFont(pageFont(10, true));
        p.setPen(kWarn);
        p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::TextWordWrap, qs(sheet.warning));
        p.setBrush(Qt::NoBrush);
        y += 36;
    }

    // The drawing.
    const QRectF frame(0, y, width, width * 0.55);
    const picture::ProfilePicture d = profileview::drawing(form, {0, 0, frame.width(), frame.height()}, ',');
    p.save();
    p.translate(frame.topLeft());
    paintShapes(p, d.shapes, picture::kPaperInk);
    p.restore();
    p.setPen(QPen(QColor(190, 190, 190), 0.75));
    p.drawRect(frame);
    y = frame.bottom() + 12;

    // The inputs and the developed length.
    for (const ProfileSheetLine& line : sheet.lines) {
        const bool developed = &line == &sheet.lines.back();
        p.setPen(kInk);
        p.setFont(pageFont(developed ? 14 : 10, true));
        text(p, QRectF(0, y, width * 0.35, developed ? 22 : 15), Qt::AlignLeft | Qt::AlignVCenter, qs(line.label));
        p.setFont(pageFont(developed ? 18 : 10, developed));
        if (developed) p.setPen(kRed);
        text(p, QRectF(width * 0.35, y, width * 0.65, developed ? 22 : 15), Qt::AlignLeft | Qt::AlignVCenter,
             qs(line.value));
        y += developed ? 26 : 15;
    }
    y += 8;
    y = table(p, y, width, sheet.bends);
    if (!sheet.bendsNote.empty()) {  // how the bend lines are rounded, under their table
        p.setPen(kInk);
        p.setFont(pageFont(8));
        const QRectF room(0, y - 6, width, 60);
        const QRectF used = p.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qs(sheet.bendsNote));
        p.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, qs(sheet.bendsNote));
        y = used.bottom() + 10;
    }
    table(p, y, width * 0.5, sheet.flanges);
    p.restore();
}

bool printProfileSheetPage(QPagedPaintDevice& device, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header) {
    QPainter p;
    if (!p.begin(&device)) return false;
    const double dpi = device.logicalDpiY();
    const QRect area = device.pageLayout().paintRectPixels(int(dpi));
    const double scale = dpi / 72.0;
    p.scale(scale, scale);
    paintProfileSheetPage(p, QRectF(0, 0, area.width() / scale, area.height() / scale), form, date, header);
    return p.end();
}

void paintBendingSheetPage(QPainter& p, const QRectF& page, double pointSize, const ProfileForm& form,
                           const QDate& date, const SheetHeader& header) {
    const BendingSheet sheet = bendingSheet(form, header.reference.toStdString(), header.material.toStdString());
    paintLaidOutPage(p, page, pointSize, [&](double width) {
        return page::bendingSheetPage(sheet, width, page::frenchDate(date.year(), date.month(), date.day()),
                                      pageMeasure());
    });
}

bool printBendingSheetPage(QPagedPaintDevice& device, const ProfileForm& form, const QDate& date,
                           const SheetHeader& header) {
    return printPage(device, [&](QPainter& p, const QRectF& page, double pointSize) {
        paintBendingSheetPage(p, page, pointSize, form, date, header);
    });
}

}  // namespace ppp::ui
