#include "markframe.hpp"

#include <QPainter>

namespace ppp::ui {

namespace {
const QColor kMarkRed(200, 0, 0);

QRect around(const QRect& target) {
    return target.adjusted(-MarkFrame::kRing, -MarkFrame::kBadge / 2 - 1, MarkFrame::kBadge / 2 + 1, MarkFrame::kRing);
}
}  // namespace

MarkFrame::MarkFrame(QWidget* target, QWidget* parent) : QWidget(parent), target_(target) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(around(target->geometry()));
    hide();
}

void MarkFrame::place() {
    setGeometry(around(target_->geometry()));
    raise();
}

void MarkFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect ring = QRect(target_->geometry().topLeft() - pos(), target_->size()).adjusted(-kRing, -kRing, kRing, kRing);
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkRed);
    // The frame, as four bands around the widget.
    p.drawRect(ring.left(), ring.top(), ring.width(), kRing);
    p.drawRect(ring.left(), ring.bottom() - kRing + 1, ring.width(), kRing);
    p.drawRect(ring.left(), ring.top(), kRing, ring.height());
    p.drawRect(ring.right() - kRing + 1, ring.top(), kRing, ring.height());
    // The badge.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF badge(width() - kBadge - 0.5, 0.5, kBadge, kBadge);
    p.setPen(QPen(Qt::white, 1.0));
    p.drawEllipse(badge);
    QFont f = font();
    f.setPixelSize(kBadge - 3);
    f.setBold(true);
    p.setFont(f);
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
}

}  // namespace ppp::ui
