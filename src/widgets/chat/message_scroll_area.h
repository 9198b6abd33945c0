#pragma once

#include <QAbstractScrollArea>

namespace zelko {

// The scrolling frame of the message list. It draws nothing itself: the list places the bubbles on
// its viewport and is told when the viewport was resized, when a bubble asked to be measured again,
// and when a frame has been painted.
class MessageScrollArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit MessageScrollArea(QWidget *parent = nullptr);

Q_SIGNALS:
    void viewportResized();
    void layoutRequested();
    void framePainted();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
};

} // namespace zelko
