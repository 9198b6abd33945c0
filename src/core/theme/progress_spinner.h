#pragma once

#include "core/theme/zelko_theme.h"

#include <QWidget>

class QVariantAnimation;

namespace zelko {

// Indeterminate circular progress: an arc that turns and breathes. Runs only while shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressSpinner(int diameter, qreal strokeWidth, QWidget *parent = nullptr);

    void setColorRole(ThemeColor role);
    QSize sizeHint() const override;

    // One frame of the spinner at `phase` (0 to 1 for a whole turn), drawn into `rect`.
    static void paintFrame(QPainter &painter, const QRectF &rect, const QColor &color, qreal strokeWidth, qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    qreal _strokeWidth;
    ThemeColor _colorRole = ThemeColor::primary;
    qreal _phase = 0;
    QVariantAnimation *_animation;
};

} // namespace zelko
