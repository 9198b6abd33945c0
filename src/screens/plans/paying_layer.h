#pragma once

#include <QWidget>

class QLabel;

namespace zelko {

// Black at 45 % over the whole wallet page with a white progress arc and a white line of text, while a
// payment is being started. It takes every click and the keyboard, so nothing under it can be used.
class PayingLayer : public QWidget
{
    Q_OBJECT

public:
    explicit PayingLayer(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_text;
};

} // namespace zelko
