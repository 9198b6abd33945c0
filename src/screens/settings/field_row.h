#pragma once

#include <QWidget>

class QBoxLayout;

namespace zelko {

// Fields (or any blocks) side by side with equal widths, stacked one per line when the row is narrower
// than its stacking width, so that none is squeezed below a readable width.
class FieldRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stackBelowWidth = 420;

    explicit FieldRow(int stackBelow = stackBelowWidth, QWidget *parent = nullptr);

    void addField(QWidget *field);
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int _stackBelow;
    QBoxLayout *_layout;
};

// A caption over its input.
QWidget *labeledField(QWidget *caption, QWidget *input);

} // namespace zelko
