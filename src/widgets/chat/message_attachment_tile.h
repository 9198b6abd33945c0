#pragma once

#include "core/icons/zelko_icons.h"
#include "core/text/user_message_content.h"

#include <QWidget>

#include <vector>

class QTextLayout;

namespace zelko {

class AuthenticatedAvatar;

// One file sent with a prompt. An image shows its picture, fetched with the session token, in a
// rounded box of at most 220 by 180 (an image icon in 120 by 90 while it loads or when it cannot);
// any other file shows a PDF or file icon and its name on at most two lines.
class MessageAttachmentTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize imageBox { 220, 180 };
    static constexpr QSize placeholderBox { 120, 90 };
    static constexpr int fileMaxWidth = 280;
    static constexpr int fileIconSize = 20;
    static constexpr qreal radius = 12;

    explicit MessageAttachmentTile(UserMessageAttachment attachment, QWidget *parent = nullptr);
    ~MessageAttachmentTile() override;

    const UserMessageAttachment &attachment() const { return _attachment; }
    bool isImage() const { return _avatar != nullptr; }
    AuthenticatedAvatar *imageView() const { return _avatar; }
    // The icon of a file that is no image.
    ZelkoIconKind iconKind() const;
    // The address the file is fetched from: its url, or attachment.php with its id, resolved against
    // the service. Open for tests.
    QString _resolvedUrl() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The name cut to two lines at `width`, laid out; returns its height.
    qreal _layoutName(qreal width) const;

    UserMessageAttachment _attachment;
    AuthenticatedAvatar *_avatar = nullptr;
    mutable std::vector<std::unique_ptr<QTextLayout>> _nameLines;
    mutable qreal _nameWidth = -1;
    mutable qreal _nameHeight = 0;
};

} // namespace zelko
