#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace zelko {

// The application's progress arc in one fixed colour, for surfaces that keep their look in both themes.
class ColoredSpinner : public QWidget
{
    Q_OBJECT

public:
    ColoredSpinner(int diameter, const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { _diameter, _diameter }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    QColor _color;
    qreal _phase = 0;
    QVariantAnimation *_animation;
};

} // namespace zelko
