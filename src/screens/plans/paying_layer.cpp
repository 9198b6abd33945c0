/*
 * Fills itself with translucent black and centres a white spinner above a label, between two
 * stretches. Callers set the label through setText.
 */
#include "screens/plans/paying_layer.h"

#include "screens/plans/colored_spinner.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zelko {

PayingLayer::PayingLayer(QWidget *parent)
    : QWidget(parent)
    , _text(new QLabel)
{
    setObjectName(QStringLiteral("walletPaying"));
    // Strong focus lets the plans screen move the keyboard onto the layer.
    setFocusPolicy(Qt::StrongFocus);
    _text->setStyleSheet(QStringLiteral("color: white;"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new ColoredSpinner(36, Qt::white), 0, Qt::AlignCenter);
    layout->addWidget(_text, 0, Qt::AlignCenter);
    layout->addStretch();
}

void PayingLayer::setText(const QString &text)
{
    _text->setText(text);
}

QString PayingLayer::text() const
{
    return _text->text();
}

void PayingLayer::paintEvent(QPaintEvent *)
{
    // 0.45 × 255 = 114.75, which int() truncates to an alpha of 114.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
}

} // namespace zelko
