#include "widgets/chat/message_bubble.h"

#include "core/content/app_strings.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/user_message_content.h"
#include "core/theme/layered_card.h"
#include "core/theme/tall_rounded_rect.h"
#include "core/theme/zelko_theme.h"
#include "core/utils/external_link.h"
#include "providers/app_state.h"
#include "widgets/chat/generated_image_body.h"
#include "widgets/chat/generated_image_view.h"
#include "widgets/chat/message_actions.h"
#include "widgets/chat/message_markdown_style.h"
#include "widgets/chat/square_icon_button.h"
#include "widgets/chat/typing_indicator.h"
#include "widgets/chat/user_message_body.h"
#include "widgets/markdown/markdown_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>

namespace zelko {

namespace {

constexpr qreal typingOpacity = 0.55;

bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

MessageBubble::MessageBubble(AppState &state, const ChatMessage &message, bool showActions, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _message(message)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A growing reply only lengthens its card: what is already painted stays (see _place).
    setAttribute(Qt::WA_StaticContents);
    _apply(showActions);
}

MessageBubble::~MessageBubble() = default;

int MessageBubble::imageLimit(int listWidth)
{
    return std::max(1, int(listWidth * widthShare));
}

void MessageBubble::setMessage(const ChatMessage &message, bool showActions)
{
    const bool same = message.role == _message.role && message.isStreaming == _message.isStreaming
        && message.end == _message.end && sameText(message.content, _message.content);
    _message = message;
    if (same && showActions == showsActions())
        return;
    _apply(showActions);
}

void MessageBubble::_apply(bool showActions)
{
    ParsedGeneratedImage reading;
    BodyKind kind = BodyKind::user;
    if (isUser()) {
        _shownText = _message.content;
    } else {
        if (_message.isStreaming) {
            _shownText = _streamCleaner.clean(_message.content);
        } else {
            _shownText = AssistantContentSanitizer::sanitize(_message.content);
            _streamCleaner = StreamedReplyCleaner();
        }
        reading = GeneratedImageContent::parse(_message.content);
        const bool blank = _shownText.trimmed().isEmpty();
        if (!reading.images.isEmpty())
            kind = BodyKind::image;
        else if (blank && _message.isStreaming)
            kind = BodyKind::typing;
        else if (blank && _message.end == ReplyEnd::finished)
            kind = BodyKind::none;
        else
            kind = BodyKind::markdown;
    }

    const bool rebuilt = kind != _kind || kind == BodyKind::user;
    if (rebuilt) {
        _buildBody(kind, reading);
    } else if (kind == BodyKind::markdown) {
        // The list hands over a growing reply at most once per frame; applying it now (one parse of
        // the tail) lets the new height be placed in the same frame instead of the next.
        if (!sameText(_markdown->markdown(), _shownText)) {
            _markdown->setMarkdown(_shownText);
            _markdown->flush();
        }
    } else if (kind == BodyKind::image) {
        _image->setContent(reading, _message.isStreaming, imageLimit(width() > 0 ? width() : 800));
    }
    _syncEndMark();
    _syncActions(showActions, reading);
    _syncAccessibleText();
    // While a reply streams only its code and table widgets come and go; they are handled as they
    // appear (eventFilter).
    if (rebuilt || !_message.isStreaming)
        _keepPartsOutOfTheTabChain(this);
    updateGeometry();
    // A bubble its owner is about to resize places its parts then (resizeEvent), so nothing moves
    // before the list has shifted what is already painted (a moved part spoils that shift).
    if (parentWidget() && heightForWidth(width()) != height())
        _placeLater();
    else
        _place();
}

void MessageBubble::_placeLater()
{
    if (std::exchange(_placeQueued, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { _place(); }, Qt::QueuedConnection);
}

bool MessageBubble::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _markdown && event->type() == QEvent::ChildPolished) {
        if (auto *part = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            _keepPartsOutOfTheTabChain(part);
    }
    return QWidget::eventFilter(watched, event);
}

void MessageBubble::_keepPartsOutOfTheTabChain(QWidget *root)
{
    if (root != this && (root->focusPolicy() & Qt::TabFocus))
        root->setFocusPolicy(Qt::ClickFocus);
    for (QWidget *part : root->findChildren<QWidget *>()) {
        if (part->focusPolicy() & Qt::TabFocus)
            part->setFocusPolicy(Qt::ClickFocus);
    }
}

QList<QWidget *> MessageBubble::actionButtons() const
{
    QList<QWidget *> buttons;
    if (!_actions)
        return buttons;
    for (QWidget *button :
        { static_cast<QWidget *>(_actions->copyButton()), static_cast<QWidget *>(_actions->downloadButton()),
            static_cast<QWidget *>(_actions->regenerateButton()) }) {
        if (button && button->isVisible() && button->isEnabled())
            buttons.append(button);
    }
    return buttons;
}

void MessageBubble::_syncEndMark()
{
    const bool ended = !isUser() && !_message.isStreaming && _message.end != ReplyEnd::finished;
    if (!ended) {
        delete std::exchange(_endMark, nullptr);
        return;
    }
    if (!_endMark) {
        _endMark = new QLabel(this);
        _endMark->setObjectName(QStringLiteral("replyEndMark"));
        _endMark->setFont(ZelkoTheme::font(TextStyle::bodySmall));
        _endMark->show();
    }
    const QString language = _state.languageCode();
    const bool stopped = _message.end == ReplyEnd::stopped;
    _endMark->setText(stopped ? AppStrings::replyStopped(language) : AppStrings::replyCut(language));
    const ThemeColors colors = ZelkoTheme::colors(ZelkoTheme::mode());
    const QColor colour = stopped ? colors.muted : colors.error;
    // The application's style sheet colours every label; this one says how the reply ended.
    _endMark->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

void MessageBubble::_syncAccessibleText()
{
    const QString language = _state.languageCode();
    setAccessibleName(isUser() ? AppStrings::messageRoleUser(language) : AppStrings::messageRoleAssistant(language));
    QString text;
    if (isUser()) {
        const ParsedUserMessage parsed = UserMessageContent::parse(_message.content);
        QStringList parts { parsed.text };
        for (const UserMessageAttachment &attachment : parsed.attachments)
            parts.append(attachment.name);
        parts.removeAll(QString());
        text = parts.join(QLatin1Char('\n'));
    } else {
        text = _shownText;
    }
    if (_endMark)
        text += QLatin1Char('\n') + _endMark->text();
    // A growing reply is read once it has ended (the announcement says when), not at every piece.
    if (!_message.isStreaming)
        setAccessibleDescription(text);
}

void MessageBubble::_buildBody(BodyKind kind, const ParsedGeneratedImage &reading)
{
    delete std::exchange(_markdown, nullptr);
    delete std::exchange(_typing, nullptr);
    delete std::exchange(_image, nullptr);
    delete std::exchange(_user, nullptr);
    _kind = kind;
    switch (kind) {
    case BodyKind::none:
        break;
    case BodyKind::markdown:
        _markdown = new MarkdownView(this);
        _markdown->installEventFilter(this);
        _markdown->setMarkdownStyle(messageMarkdownStyle(_state.languageCode()));
        _markdown->setMarkdown(_shownText);
        _markdown->flush();
        connect(_markdown, &MarkdownView::linkActivated, this, [](const QString &href) { openExternalLink(href); });
        break;
    case BodyKind::typing:
        _typing = new TypingIndicator(ThemeColor::text, typingOpacity, this);
        break;
    case BodyKind::image:
        _image = new GeneratedImageBody(reading, _message.isStreaming, imageLimit(width() > 0 ? width() : 800), this);
        break;
    case BodyKind::user:
        _user = new UserMessageBody(_message.content, this);
        break;
    }
    if (QWidget *body = _body())
        body->show();
}

void MessageBubble::_syncActions(bool showActions, const ParsedGeneratedImage &reading)
{
    const bool hasImage = !reading.images.isEmpty();
    // A reply that ended early offers its actions even when nothing had come: regenerate is the way on.
    const bool wanted = showActions && !isUser() && !_message.isStreaming
        && (hasImage || !_shownText.trimmed().isEmpty() || _message.end != ReplyEnd::finished);
    if (!wanted) {
        delete std::exchange(_actions, nullptr);
        return;
    }
    const std::optional<GeneratedImageEntry> primary = reading.primaryImage();
    if (_actions && _actions->hasImage() == hasImage && _actions->text() == _shownText
        && _actions->primaryImage().has_value() == primary.has_value()
        && (!primary
            || (_actions->primaryImage()->b64Json == primary->b64Json
                && _actions->primaryImage()->url == primary->url)))
        return;
    delete _actions;
    _actions = new MessageActions(_state, hasImage, _shownText, primary, this);
    _actions->show();
}

QWidget *MessageBubble::_body() const
{
    if (_markdown)
        return _markdown;
    if (_typing)
        return _typing;
    if (_image)
        return _image;
    return _user;
}

int MessageBubble::_contentWidth(int width) const
{
    const int available = std::max(1, std::min(int(width * widthShare), width - 2 * marginX) - 2 * paddingX);
    int preferred = 0;
    // Only the width is wanted here: a Markdown body's size hint would also lay out its height.
    if (_markdown)
        preferred = _markdown->idealWidth();
    else if (const QWidget *body = _body())
        preferred = body->sizeHint().width();
    if (_actions)
        preferred = std::max(preferred, _actions->sizeHint().width());
    return std::clamp(preferred, 1, available);
}

int MessageBubble::heightForWidth(int width) const
{
    const QWidget *body = _body();
    if (!body || width <= 0)
        return 0;
    const int content = _contentWidth(width);
    int height = 2 * marginY + 2 * paddingY
        + (body->hasHeightForWidth() ? body->heightForWidth(content) : body->sizeHint().height());
    if (_endMark)
        height += endMarkGap + _endMark->sizeHint().height();
    if (_actions)
        height += actionsGap + _actions->heightForWidth(content);
    return height;
}

QSize MessageBubble::sizeHint() const
{
    const int width = parentWidget() ? parentWidget()->width() : 600;
    return QSize(width, heightForWidth(width));
}

QRect MessageBubble::_cardRect(int width) const
{
    if (!_body())
        return {};
    const int cardWidth = _contentWidth(width) + 2 * paddingX;
    const int x = isUser() ? width - marginX - cardWidth : marginX;
    return QRect(x, marginY, cardWidth, std::max(0, heightForWidth(width) - 2 * marginY));
}

void MessageBubble::_place()
{
    _placeQueued = false;
    QWidget *body = _body();
    if (!body || width() <= 0)
        return;
    if (_image && _image->imageView())
        _image->imageView()->setLimits(imageLimit(width()), imageLimit(width()));
    const QRect card = cardRect();
    // The card is this widget's own paint; the parts repaint themselves. A card that only grew or
    // shrank at its bottom repaints the band around its old and new bottom edges (corners, border,
    // shadow), so a streamed reply does not repaint the whole card on every update.
    const QRect painted = std::exchange(_paintedCard, card);
    if (card != painted) {
        const bool sameTop = card.topLeft() == painted.topLeft() && card.width() == painted.width();
        if (sameTop && !painted.isEmpty()) {
            const int edge = int(radius) + shadowReach;
            const int top = std::min(card.bottom(), painted.bottom()) - edge;
            const int bottom = std::max(card.bottom(), painted.bottom()) + shadowReach;
            update(QRect(0, top, width(), bottom - top + 1));
        } else {
            update();
        }
    }
    const int content = card.width() - 2 * paddingX;
    const int bodyHeight = body->hasHeightForWidth() ? body->heightForWidth(content) : body->sizeHint().height();
    body->setGeometry(card.x() + paddingX, card.y() + paddingY, content, bodyHeight);
    int below = card.y() + paddingY + bodyHeight;
    if (_endMark) {
        const int markHeight = _endMark->sizeHint().height();
        _endMark->setGeometry(card.x() + paddingX, below + endMarkGap, content, markHeight);
        below += endMarkGap + markHeight;
    }
    if (_actions)
        _actions->setGeometry(card.x() + paddingX, below + actionsGap, content, _actions->heightForWidth(content));
}

void MessageBubble::prepare(const QRect &region)
{
    if (!_markdown || width() <= 0)
        return;
    // Where the text will be once placed: a grown reply is measured before it is resized.
    const QRect card = cardRect();
    const int content = card.width() - 2 * paddingX;
    const QRect body(card.x() + paddingX, card.y() + paddingY, content, _markdown->heightForWidth(content));
    const QRect local = region.intersected(body).translated(-body.topLeft());
    if (!local.isEmpty())
        _markdown->prepareRegion(local);
}

bool MessageBubble::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A part changed its size: place the parts again and let the list measure the bubble again.
        _place();
        updateGeometry();
        return true;
    case QEvent::PaletteChange:
        if (_markdown)
            _markdown->setMarkdownStyle(messageMarkdownStyle(_state.languageCode()));
        _syncEndMark();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MessageBubble::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Q_EMIT walkRequested(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MessageBubble::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void MessageBubble::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void MessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void MessageBubble::paintEvent(QPaintEvent *event)
{
    if (!_body())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ZelkoTheme::colors(ZelkoTheme::mode());
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRect band = event->rect();
    // The shadow's rings, lower and lighter outward, then the card: at most four layers.
    std::array<CardLayer, 4> layers;
    std::size_t count = 0;
    if (ZelkoTheme::mode() == ThemeMode::light) {
        for (int ring = 1; ring <= 3; ++ring) {
            QColor shade(Qt::black);
            shade.setAlphaF(0.035f / float(ring));
            layers[count++]
                = CardLayer { QMarginsF(ring, ring - 1, ring, ring + 1), radius + ring, QPen(shade, 1), Qt::NoBrush };
        }
    }
    if (isUser()) {
        const QColor fill = mix(colors.background, colors.text, ZelkoTheme::mode() == ThemeMode::dark ? 0.1 : 0.06);
        layers[count++] = CardLayer { QMarginsF(), radius, QPen(fill, 1), fill };
    } else {
        // A card the colour of what lies under it is only its outline: filling it would paint the
        // same pixels again, over the whole height a streamed reply repaints on each update.
        const QWidget *under = parentWidget();
        const bool sameUnder = under != nullptr && under->autoFillBackground()
            && under->palette().color(under->backgroundRole()) == colors.background;
        layers[count++] = CardLayer { QMarginsF(), radius, QPen(colors.outline, 1),
            sameUnder ? QBrush(Qt::NoBrush) : QBrush(colors.background) };
    }
    drawLayeredCard(painter, card, std::span(layers.data(), count), band.top(), band.bottom() + 1);
    // The message the keyboard walked to.
    if (hasFocus()) {
        painter.setPen(QPen(colors.text, 2));
        painter.setBrush(Qt::NoBrush);
        drawTallRoundedRect(painter, card.adjusted(-2, -2, 2, 2), radius + 2, band.top(), band.bottom() + 1);
    }
}

} // namespace zelko
