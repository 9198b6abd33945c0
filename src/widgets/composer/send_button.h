#pragma once

#include <QAbstractButton>
#include <QPixmap>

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

    bool _busy = false;
    qreal _phase = 0;
    QVariantAnimation *_spin;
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
