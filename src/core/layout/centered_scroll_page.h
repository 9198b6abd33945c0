#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace zelko {

// A page whose content stands in one column, centred both ways, never wider than `maxColumnWidth`,
// narrowing with the window and scrolling vertically once the window is too short for it.
class CenteredScrollPage : public QScrollArea
{
    Q_OBJECT

public:
    explicit CenteredScrollPage(int maxColumnWidth, QWidget *parent = nullptr);

    // The column's layout; add the content here.
    QVBoxLayout *column() const { return _column; }

private:
    QVBoxLayout *_column;
};

} // namespace zelko
