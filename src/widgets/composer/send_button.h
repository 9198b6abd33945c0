#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <vector>

class QVariantAnimation;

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
    void _paintFace(QPainter &painter, const QColor &fill) const;
    const QPixmap &_stopFace(const QColor &fill);
    const QPixmap &_arcFrame();

    bool _busy = false;
    int _frame = 0;
    QVariantAnimation *_spin;
    // The turning arc, one image per frame of a turn, drawn the first time each is shown.
    std::vector<QPixmap> _arcFrames;
    qreal _arcFramesRatio = 0;
    // What the stop button's face was drawn for.
    struct StopFaceKey
    {
        QRgb fill = 0;
        bool focused = false;
        QSize size;
        qreal ratio = 0;

        bool operator==(const StopFaceKey &) const = default;
    };
    StopFaceKey _stopFaceKey;
    QPixmap _stopFaceImage;
};

} // namespace zelko
