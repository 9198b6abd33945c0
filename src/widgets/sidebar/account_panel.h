#pragma once

#include <QWidget>

namespace zelko {

class SidebarButton;

// The card above the account row while it is open: the display name, the contact line when it says
// something more, the log-out button, and the wallet box with the plan text ("Basic" when there is
// none).
class AccountPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelHeight = 150;

    explicit AccountPanel(QWidget *parent = nullptr);

    void setAccount(
        const QString &language, const QString &displayName, const QString &contact, const QString &planLabel);

    QString displayName() const { return _displayName; }
    // Empty when it is not shown.
    QString contactLine() const { return _contact; }
    QString walletLabel() const { return _walletLabel; }
    QString walletText() const { return _walletText; }
    SidebarButton *logoutButton() const { return _logout; }

Q_SIGNALS:
    void logoutRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SidebarButton *_logout;
    QString _displayName;
    QString _contact;
    QString _walletLabel;
    QString _walletText;
};

} // namespace zelko
