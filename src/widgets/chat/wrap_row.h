#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zelko {

// A row of fixed-size widgets that wraps onto further lines when the width runs out, in reading order
// (from the right in a right-to-left page).
class WrapRow : public QWidget
{
    Q_OBJECT

public:
    explicit WrapRow(int spacing, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // All items on one line.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height the items take at `width`; places them when `place` is set.
    int _arrange(int width, bool place) const;

    int _spacing;
    QList<QPointer<QWidget>> _items;
};

} // namespace zelko
