/*
 * Lays out a user's prompt as an optional text label above an optional wrapping row of attachment
 * tiles. It places them by hand rather than with a layout. heightForWidth and _place share the
 * same arithmetic, so the height reported matches the geometry set. When a child asks for a new
 * layout, the body places both children again and passes the size change upward.
 */
#include "widgets/chat/user_message_body.h"

#include "core/text/user_message_content.h"
#include "core/theme/paragraph_label.h"
#include "widgets/chat/message_attachment_tile.h"
#include "widgets/chat/wrap_row.h"

#include <QEvent>

#include <algorithm>

namespace zelko {

UserMessageBody::UserMessageBody(const QString &content, QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const ParsedUserMessage parsed = UserMessageContent::parse(content);
    // The label and the row are created only for the parts the parsed content holds.
    if (!parsed.text.isEmpty())
        _text = new ParagraphLabel(parsed.text, TextStyle::bodyMedium, this);
    if (!parsed.attachments.isEmpty()) {
        _row = new WrapRow(tileSpacing, this);
        for (const UserMessageAttachment &attachment : parsed.attachments) {
            auto *tile = new MessageAttachmentTile(attachment);
            _row->addWidget(tile);
            _tiles.append(tile);
        }
    }
    // Content that parses to neither text nor attachments still shows, as its raw stored string.
    if (!_text && !_row)
        _text = new ParagraphLabel(content, TextStyle::bodyMedium, this);
}

int UserMessageBody::heightForWidth(int width) const
{
    int height = _text ? _text->heightForWidth(width) : 0;
    // The 10 px gap appears only when both parts exist: text 40 px high and tiles 60 px high give
    // 110.
    if (_row)
        height += (_text ? textToTiles : 0) + _row->heightForWidth(width);
    return height;
}

QSize UserMessageBody::sizeHint() const
{
    // The preferred width is the wider of the text's and the single-line tile row's, and the
    // height is derived at that width.
    int width = _text ? _text->sizeHint().width() : 0;
    if (_row)
        width = std::max(width, _row->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

void UserMessageBody::_place()
{
    int y = 0;
    if (_text) {
        const int height = _text->heightForWidth(width());
        _text->setGeometry(0, 0, width(), height);
        y = height + textToTiles;
    }
    if (_row)
        _row->setGeometry(0, y, width(), _row->heightForWidth(width()));
}

// Child geometry changes, such as a tile growing, arrive here. The body places its children again
// and calls updateGeometry so the bubble holding it measures again.
bool UserMessageBody::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        _place();
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void UserMessageBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

} // namespace zelko
