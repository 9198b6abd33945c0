#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace zelko {

// A row of widgets at the start side of the reading direction that scrolls sideways when it is wider
// than the space it has, growing by the scroll bar only while the bar is needed.
class SideScrollRow : public QScrollArea
{
    Q_OBJECT

public:
    explicit SideScrollRow(int spacing, QWidget *parent = nullptr);

    // Adds before the trailing space that keeps the row at its start.
    void addItem(QWidget *item);
    void removeItem(QWidget *item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _needsScrolling() const;
    void _refreshHeight();

    QWidget *_content;
    QHBoxLayout *_layout;
};

} // namespace zelko
