#pragma once

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace zelko {

class AppState;
class ParagraphLabel;

// The signed-in screen until the chat shell takes its place: the operators' announcement when there is
// one, the account's name and a way to log out. It follows the state's announcements itself.
class HomePlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit HomePlaceholder(AppState &state, QWidget *parent = nullptr);

private:
    void _refresh();
    void _refreshBanner();

    AppState &_state;
    QVBoxLayout *_layout;
    QWidget *_banner = nullptr;
    QString _bannerKey;
    ParagraphLabel *_name;
    QPushButton *_logout;
};

} // namespace zelko
