/*
 * A box layout that switches between a row and a column at a width checked on every resize, plus a
 * helper that puts a caption above its input.
 */
#include "screens/settings/field_row.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace zelko {

FieldRow::FieldRow(int stackBelow, QWidget *parent)
    : QWidget(parent)
    , _stackBelow(stackBelow)
    , _layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(12);
}

void FieldRow::addField(QWidget *field)
{
    // Every field gets stretch 1, which gives them equal widths in a row.
    _layout->addWidget(field, 1);
}

bool FieldRow::isStacked() const
{
    return _layout->direction() == QBoxLayout::TopToBottom;
}

void FieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // LeftToRight follows the widget's layout direction, so a Persian row still reads from the right.
    const auto direction = event->size().width() < _stackBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Only an actual change of direction is applied, so ordinary resizes do not reset the layout.
    if (_layout->direction() != direction)
        _layout->setDirection(direction);
}

QWidget *labeledField(QWidget *caption, QWidget *input)
{
    auto *field = new QWidget;
    auto *layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(input);
    return field;
}

} // namespace zelko
