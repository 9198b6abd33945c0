#pragma once

#include <QAbstractScrollArea>

#include <optional>

namespace zelko {

// The scrolling frame of the message list. It draws nothing itself: the list places the bubbles on
// its viewport and is told when the viewport was resized, when a bubble asked to be measured again,
// and when a frame has been painted.
class MessageScrollArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit MessageScrollArea(QWidget *parent = nullptr);

    // Sets the vertical bar's page, range (from 0) and value at once, repainting the bar unless its
    // handle surely stays where it is.
    void setScrollExtent(int pageStep, int maximum, int value);

Q_SIGNALS:
    void viewportResized();
    void layoutRequested();
    void framePainted();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    void _keepBarRoom();

    // Whether the margins were last set for a shown bar; unset until they are set for this style.
    std::optional<bool> _barShown;
};

} // namespace zelko
