#pragma once

#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <coroutine>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zelko {

// A modal dialog drawn as a card over its window, which a dimming scrim covers: a press on the scrim
// or Escape dismisses it (rejected), and the window takes no input until it is gone. The card holds a
// bold title over the content that subclasses add to contentLayout().
class ModalCard : public QDialog
{
    Q_OBJECT

public:
    static constexpr qreal scrimOpacity = 0.45;

    // Laid over the window `anchor` belongs to.
    ModalCard(QWidget *anchor, const QString &title, int maxCardWidth);
    ~ModalCard() override;

    QFrame *card() const { return _card; }
    QLabel *titleLabel() const { return _title; }

    // Shows `dialog` and waits until it ends; its result, or Rejected when it went away unanswered.
    static QCoro::Task<int> run(ModalCard *dialog);

    void done(int result) override;

Q_SIGNALS:
    // Once, when it closes or goes away without closing (then Rejected).
    void ended(int result);

private:
    // Resumes the coroutine waiting in run() at once, in the dialog's own call, so that the answer
    // never depends on an event the dialog's deletion would discard.
    // Trivially destructible on purpose: it lives in a coroutine frame.
    struct Ending
    {
        ModalCard *dialog;
        int result;

        bool await_ready() const noexcept { return dialog->_ended; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept
        {
            dialog->_waiting = waiting;
            dialog->_answer = &result;
        }
        int await_resume() const noexcept { return result; }
    };
    void _end(int result);

protected:
    QVBoxLayout *contentLayout() const { return _content; }
    // A text button at the end of the content that closes the card (accepted), named `objectName`.
    QPushButton *addCloseButton(const QString &label, const char *objectName);
    // The largest height the card may take in the window.
    int maxCardHeight() const;
    // The card takes the largest height instead of its content's, for content that scrolls.
    void setFillsHeight(bool fills) { _fillsHeight = fills; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _coverWindow();
    void _placeCard();

    QPointer<QWidget> _window;
    QFrame *_card;
    QLabel *_title;
    QVBoxLayout *_content;
    int _maxCardWidth;
    bool _ended = false;
    std::coroutine_handle<> _waiting;
    int *_answer = nullptr;
    bool _fillsHeight = false;
};

} // namespace zelko
