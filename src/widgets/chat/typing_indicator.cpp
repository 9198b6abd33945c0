/*
 * Pulses three dots, each driven by its own endless animation that runs from 0 to 1 over two
 * swings. The animations start 0, 150 and 300 ms apart through single-shot timers. Every animation
 * step calls update(), and paintEvent asks dotOpacity for each dot's current level. It multiplies
 * that level by the indicator's own opacity to get the alpha of the theme colour.
 */
#include "widgets/chat/typing_indicator.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace zelko {

TypingIndicator::TypingIndicator(ThemeColor role, qreal opacity, QWidget *parent)
    : QWidget(parent)
    , _role(role)
    , _opacity(opacity)
{
    setFixedSize(sizeHint());
    for (int i = 0; i < int(_dots.size()); ++i) {
        auto *dot = new QVariantAnimation(this);
        // One forward and one backward swing make a loop, each eased in and out.
        dot->setDuration(2 * swingMs);
        dot->setStartValue(0.0);
        dot->setEndValue(1.0);
        dot->setLoopCount(-1);
        connect(dot, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        _dots[std::size_t(i)] = dot;
        // Owned by the indicator: a dot that is gone before its start never starts.
        QTimer::singleShot(i * staggerMs, dot, [dot] { dot->start(); });
    }
}

qreal TypingIndicator::dotOpacity(int index) const
{
    const QVariantAnimation *dot = _dots.at(std::size_t(index));
    // A dot still waiting for its delayed start sits at the low level (0.35) instead of jumping to
    // a computed value.
    if (dot->state() != QAbstractAnimation::Running)
        return lowOpacity;
    const qreal loop = dot->currentValue().toReal();
    // Folds the loop into a rise and a fall: a value of 0.25 or 0.75 gives a swing of 0.5.
    // InOutCubic maps 0.5 to 0.5, so the opacity is 0.35 + 0.65 × 0.5 = 0.675.
    const qreal swing = loop < 0.5 ? loop * 2 : (1 - loop) * 2;
    static const QEasingCurve easeInOut(QEasingCurve::InOutCubic);
    return lowOpacity + (1 - lowOpacity) * easeInOut.valueForProgress(swing);
}

bool TypingIndicator::isDotRunning(int index) const
{
    return _dots.at(std::size_t(index))->state() == QAbstractAnimation::Running;
}

QSize TypingIndicator::sizeHint() const
{
    // Three 8 px dots with two 6 px gaps give a width of 36 by a height of 24.
    return QSize(3 * dotSize + 2 * dotGap, rowHeight);
}

void TypingIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor base = ZelkoTheme::color(_role);
    const qreal top = (height() - dotSize) / 2.0;
    for (int i = 0; i < int(_dots.size()); ++i) {
        QColor color = base;
        color.setAlphaF(float(_opacity * dotOpacity(i)));
        painter.setBrush(color);
        // The first dot leads in reading order.
        const int logical = layoutDirection() == Qt::RightToLeft ? int(_dots.size()) - 1 - i : i;
        painter.drawEllipse(QRectF(logical * (dotSize + dotGap), top, dotSize, dotSize));
    }
}

} // namespace zelko
