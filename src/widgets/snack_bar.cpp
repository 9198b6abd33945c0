/*
 * Shows at most one short notice per window, as a child strip near the window's bottom edge.
 * showNotice uses current to find the window's existing bar, or creates one. It then calls
 * _present, which restyles the bar, fades it in and starts the hide timer. _dismiss runs when the
 * timer fires or the bar is clicked; it fades the bar out and hides it once the fade ends. The bar
 * watches its window's resizes so it stays centred, and an accessibility factory, installed once
 * per process, presents it as an alert message named by its text.
 */
#include "widgets/snack_bar.h"

#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QStyle>

#include <algorithm>

namespace zelko {

namespace {

// Limits used by _place: the bar is at most this wide, keeps sideMargin clear on each side and
// sits bottomMargin above the window's bottom edge.
constexpr int maxWidth = 560;
constexpr int sideMargin = 16;
constexpr int bottomMargin = 24;
// One duration serves both the fade-in and the fade-out, since the same animation runs both ways.
constexpr int fadeMilliseconds = 150;

// Gives the bar the AlertMessage role and uses the label's text as its accessible name, so
// assistive technology reads the notice itself.
class SnackBarAccessible : public QAccessibleWidget
{
public:
    explicit SnackBarAccessible(SnackBar *bar)
        : QAccessibleWidget(bar, QAccessible::AlertMessage)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const SnackBar *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Once installed, this factory is asked about every object. It answers only for SnackBar widgets
// and returns null for all others, so the default interfaces still apply to them.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(SnackBar::staticMetaObject.className()) && object && object->isWidgetType())
        return new SnackBarAccessible(static_cast<SnackBar *>(object));
    return nullptr;
}

} // namespace

SnackBar *SnackBar::showNotice(QWidget *anyWidgetInWindow, const QString &text, int durationMilliseconds, Look look)
{
    if (!anyWidgetInWindow)
        return nullptr;
    // Reusing the window's bar is what keeps one notice per window; a second call replaces the
    // text and restarts the timer.
    auto *bar = current(anyWidgetInWindow);
    if (!bar)
        bar = new SnackBar(anyWidgetInWindow->window());
    bar->_present(text, durationMilliseconds, look);
    return bar;
}

SnackBar *SnackBar::current(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    // Only direct children of the top-level window are searched, which is where the constructor
    // puts every bar.
    return anyWidgetInWindow->window()->findChild<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
}

SnackBar::SnackBar(QWidget *window)
    : QWidget(window)
    , _label(new ParagraphLabel(TextStyle::bodyMedium))
    , _fade(new QPropertyAnimation(this))
{
    // The function-local static runs the lambda only on the first construction, so the factory is
    // installed once per process.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setProperty(StyleRole::property, StyleRole::snackBar);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);

    _label->setColorRole(ThemeColor::onPrimary);
    // Presses pass through the label to the bar, so a press anywhere on the strip reaches
    // mousePressEvent and dismisses it.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(_label);

    // The animation drives the effect's opacity rather than the widget. Fading in and out differ
    // only in the start and end values set before each run.
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    _fade->setTargetObject(effect);
    _fade->setPropertyName("opacity");
    _fade->setDuration(fadeMilliseconds);

    _hideTimer.setSingleShot(true);
    connect(&_hideTimer, &QTimer::timeout, this, &SnackBar::_dismiss);
    // Watching the window lets eventFilter re-place the bar when the window is resized.
    window->installEventFilter(this);
    // The bar stays hidden until _present, which then starts it from opacity zero.
    hide();
}

QString SnackBar::text() const
{
    return _label->text();
}

int SnackBar::heightForWidth(int width) const
{
    // The label wraps, so the height comes from the layout at the given width; _place uses it to
    // fit the text.
    return layout()->totalHeightForWidth(width);
}

void SnackBar::_present(const QString &text, int durationMilliseconds, Look look)
{
    const char *role = look == Look::whiteOnDark ? StyleRole::snackBarDark : StyleRole::snackBar;
    // Setting the dynamic property alone does not restyle the widget. Unpolish and polish reapply
    // the style sheet, and this is done only when the role actually changes.
    if (property(StyleRole::property).toByteArray() != role) {
        setProperty(StyleRole::property, role);
        style()->unpolish(this);
        style()->polish(this);
    }
    // whiteOnDark pins the text to white; otherwise the fixed colour is cleared and the onPrimary
    // role applies again.
    _label->setFixedColor(look == Look::whiteOnDark ? std::optional<QColor>(Qt::white) : std::nullopt);
    auto *effect = static_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    // A hidden bar starts fully transparent. A visible one fades up from its current opacity, for
    // example from 0.4 in the middle of a fade-out back to 1.0.
    if (!isVisible())
        effect->setOpacity(0.0);
    _fade->stop();
    // Drops the hide-on-finish link that a pending _dismiss may have left; otherwise the end of
    // this fade-in would hide the new notice.
    disconnect(_fade, &QAbstractAnimation::finished, this, &QWidget::hide);
    _label->setText(text);
    // Placed after the text is set, so the height fits the new text.
    _place();
    show();
    raise();
    _fade->setStartValue(effect->opacity());
    _fade->setEndValue(1.0);
    _fade->start();
    _hideTimer.start(durationMilliseconds);

    // The name change is sent before the alert, so the new text is read even when the bar was
    // already showing.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void SnackBar::_dismiss()
{
    _hideTimer.stop();
    _fade->stop();
    _fade->setStartValue(static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->opacity());
    _fade->setEndValue(0.0);
    // Disconnecting first keeps repeated dismissals from stacking connections, so hide runs once,
    // when the opacity reaches zero.
    disconnect(_fade, &QAbstractAnimation::finished, this, &QWidget::hide);
    connect(_fade, &QAbstractAnimation::finished, this, &QWidget::hide);
    _fade->start();
}

void SnackBar::_place()
{
    const auto *window = parentWidget();
    // For example, a window 400 wide gives min(560, 368) = 368 and x = (400 - 368) / 2 = 16; a
    // window 1000 wide gives 560 and x = 220; a window narrower than 32 gives width 0.
    const int width = std::max(0, std::min(maxWidth, window->width() - 2 * sideMargin));
    const int height = heightForWidth(width);
    setGeometry((window->width() - width) / 2, window->height() - bottomMargin - height, width, height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only a visible bar is moved; a hidden one is placed again by _present.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        _place();
    // The event is never consumed; the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void SnackBar::mousePressEvent(QMouseEvent *)
{
    _dismiss();
}

} // namespace zelko
