#pragma once

#include <QTimer>
#include <QWidget>

class QPropertyAnimation;

namespace zelko {

class ParagraphLabel;

// A short notice at the bottom of a window, in the application font. A window shows at most one: a new
// notice replaces the one shown and starts its time again. It hides itself after a few seconds or
// when clicked, and is announced to assistive technology as an alert.
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultDurationMilliseconds = 4000;

    enum class Look
    {
        // The theme's inverted strip.
        theme,
        // White text on a dark strip whatever the theme, for pages that keep a light look in both.
        whiteOnDark
    };

    // Shows `text` at the bottom of the window `anyWidgetInWindow` belongs to.
    static SnackBar *showNotice(QWidget *anyWidgetInWindow, const QString &text,
        int durationMilliseconds = defaultDurationMilliseconds, Look look = Look::theme);
    // The notice shown in the window of `anyWidgetInWindow`, if any.
    static SnackBar *current(QWidget *anyWidgetInWindow);

    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit SnackBar(QWidget *window);

    void _present(const QString &text, int durationMilliseconds, Look look);
    void _dismiss();
    void _place();

    ParagraphLabel *_label;
    QTimer _hideTimer;
    QPropertyAnimation *_fade;
};

} // namespace zelko
