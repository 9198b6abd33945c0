#pragma once

#include <QWidget>

namespace zelko {

// Lies over the chat while files are dragged over it: a dashed frame and a line saying that dropping
// attaches them. It lets every mouse event through.
class DropHint : public QWidget
{
    Q_OBJECT

public:
    explicit DropHint(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

} // namespace zelko
