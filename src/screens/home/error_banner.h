#pragma once

#include <QWidget>

class QPushButton;

namespace zelko {

class ParagraphLabel;

// The error of the last chat operation as a strip above the conversation, with a close button.
class ErrorBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorBanner(QWidget *parent = nullptr);

    void setMessage(const QString &message, const QString &languageCode);
    QString message() const;
    QPushButton *closeButton() const { return _close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ParagraphLabel *_text;
    QPushButton *_close;
};

} // namespace zelko
