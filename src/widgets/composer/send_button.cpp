#include "widgets/composer/send_button.h"

#include "core/icons/zelko_icons.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/zelko_theme.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace zelko {

namespace {

// Not a theme role: the button keeps this fill in the light and the dark theme alike.
const QColor slate(0x1E, 0x29, 0x3B);
constexpr int iconSide = 18;
constexpr int spinnerSize = 28;
constexpr qreal stopSide = 10;
constexpr qreal spinnerStroke = 2;
constexpr qreal radius = 14;
constexpr int turnMilliseconds = 1400;

} // namespace

SendButton::SendButton(QWidget *parent)
    : QAbstractButton(parent)
    , _spin(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    _spin->setStartValue(0.0);
    _spin->setEndValue(1.0);
    _spin->setDuration(turnMilliseconds);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _phase = value.toReal();
        update();
    });
}

void SendButton::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    if (busy)
        _spin->start();
    else
        _spin->stop();
    update();
}

void SendButton::_paintFace(QPainter &painter, const QColor &fill) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(ZelkoTheme::color(ThemeColor::text), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

// While a reply streams the arc turns sixty times a second; the rest of the stop button is drawn
// once and copied.
const QPixmap &SendButton::_stopFace(const QColor &fill)
{
    const qreal ratio = devicePixelRatioF();
    const StopFaceKey key { fill.rgba(), hasFocus(), size(), ratio };
    if (key == _stopFaceKey && !_stopFaceImage.isNull())
        return _stopFaceImage;
    _stopFaceKey = key;
    _stopFaceImage = QPixmap((QSizeF(size()) * ratio).toSize());
    _stopFaceImage.setDevicePixelRatio(ratio);
    _stopFaceImage.fill(Qt::transparent);
    QPainter painter(&_stopFaceImage);
    _paintFace(painter, fill);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(centre.x() - stopSide / 2, centre.y() - stopSide / 2, stopSide, stopSide), 2, 2);
    return _stopFaceImage;
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = slate;
    if (isDown())
        fill = mix(slate, Qt::white, 0.2);
    else if (underMouse() && isEnabled())
        fill = mix(slate, Qt::white, 0.1);
    const QPointF centre = QRectF(rect()).center();
    if (_busy) {
        painter.drawPixmap(0, 0, _stopFace(fill));
        const QRectF box(centre.x() - spinnerSize / 2.0, centre.y() - spinnerSize / 2.0, spinnerSize, spinnerSize);
        ProgressSpinner::paintFrame(painter, box, Qt::white, spinnerStroke, _phase);
        return;
    }
    // While busy the button is only unavailable, not switched off: it keeps its full look.
    if (!isEnabled())
        painter.setOpacity(0.4);
    _paintFace(painter, fill);
    const QRectF box(centre.x() - iconSide / 2.0, centre.y() - iconSide / 2.0, iconSide, iconSide);
    painter.drawImage(box, ZelkoIcons::render(ZelkoIconKind::send, iconSide, Qt::white, devicePixelRatioF()));
}

} // namespace zelko
