#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include <vector>

namespace zelko {

// The square send button: filled dark slate in both themes with a white send icon, or, while a reply
// is on its way, a stop button: a white square inside a turning arc.
class SendButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 48;

    explicit SendButton(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class TurningArc;

    QColor _fill() const;
    void _paintFace(QPainter &painter, const QColor &fill) const;
    const QPixmap &_arcFrame();

    bool _busy = false;
    int _frame = 0;
    QTimer _spin;
    QElapsedTimer _turning;
    // The middle of the stop button, where the arc turns: a widget of its own that covers what is
    // under it, so a frame of the arc repaints only that square and nothing beneath the button.
    TurningArc *_arc;
    // The turning arc on the button's fill with the stop square, one image per frame of a turn,
    // drawn the first time each is shown.
    std::vector<QPixmap> _arcFrames;
    qreal _arcFramesRatio = 0;
    QRgb _arcFramesFill = 0;
};

} // namespace zelko
