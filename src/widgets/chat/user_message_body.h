#pragma once

#include <QList>
#include <QWidget>

namespace zelko {

class MessageAttachmentTile;
class ParagraphLabel;
class WrapRow;

// The body of the user's bubble: the prompt's text, then its attachments as a wrapping row of tiles.
// Content that holds neither shows as it was stored.
class UserMessageBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr int textToTiles = 10;
    static constexpr int tileSpacing = 8;

    explicit UserMessageBody(const QString &content, QWidget *parent = nullptr);

    ParagraphLabel *textLabel() const { return _text; }
    QList<MessageAttachmentTile *> tiles() const { return _tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();

    ParagraphLabel *_text = nullptr;
    WrapRow *_row = nullptr;
    QList<MessageAttachmentTile *> _tiles;
};

} // namespace zelko
