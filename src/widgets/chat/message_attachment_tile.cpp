/*
 * Shows one attachment of a prompt as a fixed-size tile. An image is handed to an
 * AuthenticatedAvatar that shows an image-icon placeholder first and resizes the tile when loading
 * finishes. Any other file is painted here: an outlined rounded box, a PDF or file icon, and the
 * name wrapped onto at most two lines. sizeHint and paintEvent both call _layoutName, which caches
 * its text layouts in mutable members keyed by width. The fixed size keeps that width the same, so
 * painting usually reuses the lines measured for the size.
 */
#include "widgets/chat/message_attachment_tile.h"

#include "config/api_config.h"
#include "core/icons/zelko_icon.h"
#include "core/theme/zelko_theme.h"
#include "widgets/authenticated_avatar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zelko {

namespace {

constexpr int filePaddingX = 12;
constexpr int filePaddingY = 10;
constexpr int iconGap = 8;
constexpr int namePixelSize = 13;
// One name line takes 13 × 1.4 = 18.2 px, and each line is centred vertically inside that box.
constexpr qreal nameLineHeight = 1.4;
constexpr int placeholderIconSize = 40;

QFont nameFont()
{
    QFont font = ZelkoTheme::font(TextStyle::bodyMedium);
    font.setPixelSize(namePixelSize);
    return font;
}

// The theme's text colour with its alpha set to `opacity`. For example, 0.6 gives the dimmer
// placeholder icon and 0.75 gives the file icon.
QColor textAt(qreal opacity)
{
    QColor color = ZelkoTheme::color(ThemeColor::text);
    color.setAlphaF(float(opacity));
    return color;
}

// The first strongly directional character decides the direction, and digits and punctuation are
// passed over. A name with no such character, such as "2024.pdf", takes `fallback`.
Qt::LayoutDirection directionOf(const QString &text, Qt::LayoutDirection fallback)
{
    for (const QChar character : text) {
        const QChar::Direction direction = character.direction();
        if (direction == QChar::DirL)
            return Qt::LeftToRight;
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return Qt::RightToLeft;
    }
    return fallback;
}

// An image icon centred in the placeholder area.
QWidget *imagePlaceholder()
{
    auto *area = new QWidget;
    area->setFixedSize(MessageAttachmentTile::placeholderBox);
    auto *icon = new ZelkoIcon(ZelkoIconKind::image, placeholderIconSize, textAt(0.6), area);
    icon->move((area->width() - icon->width()) / 2, (area->height() - icon->height()) / 2);
    return area;
}

} // namespace

MessageAttachmentTile::MessageAttachmentTile(UserMessageAttachment attachment, QWidget *parent)
    : QWidget(parent)
    , _attachment(std::move(attachment))
{
    if (_attachment.isImage()) {
        _avatar = new AuthenticatedAvatar(_resolvedUrl(), imagePlaceholder(), this);
        _avatar->setClip(AuthenticatedAvatar::Clip::rounded, radius);
        // The box grows from the placeholder to the picture once it is there.
        connect(_avatar, &AuthenticatedAvatar::loadFinished, this, [this] {
            setFixedSize(sizeHint());
            updateGeometry();
        });
    }
    setAccessibleName(_attachment.name);
    setFixedSize(sizeHint());
}

ZelkoIconKind MessageAttachmentTile::iconKind() const
{
    // Only the kind "pdf" gets its own icon. Every other kind, an empty one included, gets the
    // generic file icon.
    return _attachment.kind == u"pdf" ? ZelkoIconKind::pdf : ZelkoIconKind::file;
}

MessageAttachmentTile::~MessageAttachmentTile() = default;

QString MessageAttachmentTile::_resolvedUrl() const
{
    // An attachment with no url is fetched by its id instead.
    const QString url
        = _attachment.url.isEmpty() ? QStringLiteral("attachment.php?id=") + _attachment.id : _attachment.url;
    return ApiConfig::resolveAssetUrl(url);
}

qreal MessageAttachmentTile::_layoutName(qreal width) const
{
    // A repeated width returns the cached height without laying out again. _nameWidth starts at
    // -1, so the first call always lays out.
    if (width == _nameWidth)
        return _nameHeight;
    _nameWidth = width;
    _nameLines.clear();
    const QFont font = nameFont();
    const qreal lineBox = namePixelSize * nameLineHeight;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const Qt::LayoutDirection direction = directionOf(_attachment.name, layoutDirection());
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, Qt::AlignLeading));

    // Lays `text` into a new layout of at most `maxLines` lines and appends it to _nameLines. It
    // returns the index just past the last character placed, which is how the caller tells whether
    // the name fit.
    const auto layOut = [&](const QString &text, int maxLines) {
        auto layout = std::make_unique<QTextLayout>(text, font);
        layout->setTextOption(option);
        layout->beginLayout();
        int lines = 0;
        int end = 0;
        for (QTextLine line = layout->createLine(); line.isValid() && lines < maxLines; line = layout->createLine()) {
            line.setLineWidth(width);
            // The row number counts the layouts already stored, so the second layout's line lands
            // at y = 18.2 plus its centring offset.
            line.setPosition(QPointF(0, (lines + int(_nameLines.size())) * lineBox + (lineBox - line.height()) / 2));
            end = line.textStart() + line.textLength();
            ++lines;
        }
        layout->endLayout();
        _nameLines.push_back(std::move(layout));
        return end;
    };
    const int firstEnd = layOut(_attachment.name, 1);
    // When the first line holds the whole name the tile keeps one line. Otherwise the trimmed rest
    // is elided to a single second line, so the name never takes more than two.
    if (firstEnd < _attachment.name.size()) {
        // The rest goes on one more line, cut with an ellipsis where it does not fit.
        const QString rest
            = QFontMetricsF(font).elidedText(_attachment.name.mid(firstEnd).trimmed(), Qt::ElideRight, width);
        layOut(rest, 1);
    }
    // The height is 18.2 for one line or 36.4 for two.
    _nameHeight = qreal(_nameLines.size()) * lineBox;
    return _nameHeight;
}

QSize MessageAttachmentTile::sizeHint() const
{
    if (_avatar)
        return _avatar->hasImage() ? imageBox : placeholderBox;
    const qreal natural = QFontMetricsF(nameFont()).horizontalAdvance(_attachment.name);
    // Example: fixed = 24 + 20 + 8 = 52. A name 100 px wide gives min(280, 52 + 100 + 1) = 153,
    // leaving 101 px for the name; a 300 px name is capped at 280.
    const int fixed = 2 * filePaddingX + fileIconSize + iconGap;
    const int width = std::min(fileMaxWidth, fixed + int(std::ceil(natural)) + 1);
    const qreal nameHeight = _layoutName(width - fixed);
    // One line gives 20 + max(20, 19) = 40 px of height; two lines give 20 + 37 = 57 px.
    return QSize(width, 2 * filePaddingY + std::max(fileIconSize, int(std::ceil(nameHeight))));
}

void MessageAttachmentTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_avatar)
        _avatar->setGeometry(rect());
}

void MessageAttachmentTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border on pixel centres and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (_avatar) {
        // The picture paints itself; the border lies over it.
        if (!_avatar->hasImage()) {
            painter.setPen(QPen(ZelkoTheme::color(ThemeColor::outline), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, radius, radius);
        }
        return;
    }
    painter.setPen(QPen(ZelkoTheme::color(ThemeColor::outline), 1));
    painter.setBrush(ZelkoTheme::color(ThemeColor::surface));
    painter.drawRoundedRect(box, radius, radius);

    const int fixed = 2 * filePaddingX + fileIconSize + iconGap;
    // The tile's fixed width equals the one used in sizeHint, so this call normally hits the
    // cache.
    const qreal nameWidth = width() - fixed;
    const qreal nameHeight = _layoutName(nameWidth);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QImage icon = ZelkoIcons::render(iconKind(), fileIconSize, textAt(0.75), devicePixelRatioF());
    // In right-to-left layouts the icon moves to the right edge and the name starts at the left
    // padding.
    const qreal iconX = rtl ? width() - filePaddingX - fileIconSize : filePaddingX;
    painter.drawImage(QPointF(iconX, (height() - fileIconSize) / 2.0), icon);
    const qreal nameX = rtl ? filePaddingX : filePaddingX + fileIconSize + iconGap;
    const QPointF origin(nameX, (height() - nameHeight) / 2.0);
    painter.setPen(ZelkoTheme::color(ThemeColor::text));
    for (const auto &line : _nameLines)
        line->draw(&painter, origin);
}

} // namespace zelko
