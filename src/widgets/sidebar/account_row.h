#pragma once

#include <QAbstractButton>

namespace zelko {

class AuthenticatedAvatar;
class InitialsBadge;

// The footer's account row: the round avatar (the image when there is one, the initials otherwise),
// the display name with the plan line under it, and the store symbol at the end. Pressing it opens or
// closes the account panel; it is drawn highlighted while the panel is open.
class AccountRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int avatarSize = 32;

    explicit AccountRow(QWidget *parent = nullptr);

    void setAccount(
        const QString &displayName, const QString &planLabel, const QString &initials, const QString &avatarUrl);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    QString displayName() const { return _displayName; }
    // The second line; empty when the account has no plan text.
    QString planLine() const { return _planLabel; }
    AuthenticatedAvatar *avatar() const { return _avatar; }
    InitialsBadge *initialsBadge() const { return _initials; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    InitialsBadge *_initials;
    AuthenticatedAvatar *_avatar;
    QString _displayName;
    QString _planLabel;
    bool _highlighted = false;
    bool _hovered = false;
};

} // namespace zelko
