#pragma once

#include <QWidget>

namespace zelko {

// The user's initials centred on a plain circle: what the avatar shows while it has no image.
class InitialsBadge : public QWidget
{
    Q_OBJECT

public:
    explicit InitialsBadge(QWidget *parent = nullptr);

    QString initials() const { return _initials; }
    void setInitials(const QString &initials);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _initials;
};

} // namespace zelko
