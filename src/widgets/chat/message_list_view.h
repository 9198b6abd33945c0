#pragma once

#include <QWidget>

namespace zelko {

class AppState;

// The open conversation's messages, one bubble each, in order. Only bubbles near the viewport are
// built and laid out, so a long conversation opens at once. The list follows its end while a reply
// streams unless the user has scrolled up, and comes back to it when a prompt is sent and when a
// conversation finishes loading. It reads the state itself and rebuilds at most once per frame.
class MessageListView : public QWidget
{
    Q_OBJECT

public:
    explicit MessageListView(AppState &state, QWidget *parent = nullptr);
    ~MessageListView() override;
};

} // namespace zelko
