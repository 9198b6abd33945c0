#include "widgets/composer/send_button.h"

#include "core/icons/zelko_icons.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/zelko_theme.h"

#include <QPainter>
#include <QPixmap>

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
// Thirty frames a second: the arc moves under two pixels a frame, and each frame is a repaint of its
// own while a reply streams (the list updates twenty times a second, not in step with the arc).
constexpr int frameMilliseconds = 1000 / 30;
constexpr int turnFrames = turnMilliseconds / frameMilliseconds;

} // namespace

class SendButton::TurningArc : public QWidget
{
public:
    explicit TurningArc(SendButton *button)
        : QWidget(button)
        , _button(button)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(spinnerSize, spinnerSize);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, _button->_arcFrame());
    }

private:
    SendButton *_button;
};

SendButton::SendButton(QWidget *parent)
    : QAbstractButton(parent)
    , _arc(new TurningArc(this))
{
    setFixedSize(side, side);
    // The arc's square lies inside the button's rounded face, on whole pixels.
    _arc->move((side - spinnerSize) / 2, (side - spinnerSize) / 2);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    _spin.setInterval(frameMilliseconds);
    connect(&_spin, &QTimer::timeout, this, [this] {
        // The frame follows the clock, so a late tick skips ahead rather than slowing the turn.
        const int frame = int(_turning.elapsed() % turnMilliseconds) * turnFrames / turnMilliseconds;
        if (frame == _frame)
            return;
        _frame = frame;
        _arc->update();
    });
}

void SendButton::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    _arc->setVisible(busy);
    if (busy) {
        _frame = 0;
        _turning.start();
        _spin.start();
    } else {
        _spin.stop();
        // The images of a turn are kept only while it turns.
        _arcFrames.clear();
        _arcFramesRatio = 0;
    }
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

// The arc is redrawn sixty times a second for as long as a reply streams; drawing it anew each time
// costs more than the rest of the frame, so each of a turn's frames is drawn once and copied.
const QPixmap &SendButton::_arcFrame()
{
    const qreal ratio = devicePixelRatioF();
    const QColor fill = _fill();
    if (ratio != _arcFramesRatio || fill.rgba() != _arcFramesFill) {
        _arcFrames.assign(turnFrames, QPixmap());
        _arcFramesRatio = ratio;
        _arcFramesFill = fill.rgba();
    }
    QPixmap &frame = _arcFrames[std::size_t(_frame)];
    if (frame.isNull()) {
        frame = QPixmap((QSizeF(spinnerSize, spinnerSize) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(fill);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const qreal middle = spinnerSize / 2.0;
        painter.drawRoundedRect(QRectF(middle - stopSide / 2, middle - stopSide / 2, stopSide, stopSide), 2, 2);
        ProgressSpinner::paintFrame(
            painter, QRectF(0, 0, spinnerSize, spinnerSize), Qt::white, spinnerStroke, qreal(_frame) / turnFrames);
    }
    return frame;
}

QColor SendButton::_fill() const
{
    if (isDown())
        return mix(slate, Qt::white, 0.2);
    if (underMouse() && isEnabled())
        return mix(slate, Qt::white, 0.1);
    return slate;
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill = _fill();
    if (_busy) {
        // The middle, with the stop square and the arc, is the arc's own widget.
        _paintFace(painter, fill);
        return;
    }
    // While busy the button is only unavailable, not switched off: it keeps its full look.
    if (!isEnabled())
        painter.setOpacity(0.4);
    _paintFace(painter, fill);
    const QPointF centre = QRectF(rect()).center();
    const QRectF box(centre.x() - iconSide / 2.0, centre.y() - iconSide / 2.0, iconSide, iconSide);
    painter.drawImage(box, ZelkoIcons::render(ZelkoIconKind::send, iconSide, Qt::white, devicePixelRatioF()));
}

} // namespace zelko
