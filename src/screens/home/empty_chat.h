#pragma once

#include <QWidget>

class QLabel;

namespace zelko {

class ParagraphLabel;

// The greeting of a conversation without messages: the mark, a question and a hint, centred.
class EmptyChat : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyChat(QWidget *parent = nullptr);

    void setLanguage(const QString &languageCode);
    QString title() const;
    QString subtitle() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _renderLogo();

    QLabel *_logo;
    ParagraphLabel *_title;
    ParagraphLabel *_subtitle;
};

} // namespace zelko
