#pragma once

#include <QImage>
#include <QPlainTextEdit>
#include <QStringList>

class QMimeData;

namespace zelko {

// The local files among what is pasted or dropped, in their order; web addresses are not files.
QStringList localFilesOf(const QMimeData *source);

// The prompt field: several lines, growing from one to five before it scrolls, never lower than
// 48 logical pixels. Enter (also on the keypad) asks to submit; Shift+Enter starts a new line;
// a composition in progress in an input method keeps its keys. The text runs in the direction of its
// first strong character, or in the interface's direction while it has none.
class ComposerTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int minimumFieldHeight = 48;
    static constexpr int maximumVisibleLines = 5;

    explicit ComposerTextField(QWidget *parent = nullptr);

    // Lines of text the field shows without scrolling, 1 to 5.
    int visibleLines() const { return _visibleLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The interface direction changed: an empty or neutral text follows it.
    void refreshDirection();

Q_SIGNALS:
    void submitRequested();
    // Files pasted or dropped on the field, and an image pasted, are attachments rather than text.
    void filesPasted(const QStringList &paths);
    void imagePasted(const QImage &image);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The height of the first `limit` lines as the text wraps at the current width, and their count.
    std::pair<qreal, int> _measureLines(int limit) const;
    void _refreshHeight();
    int _contentHeight() const;
    int _fieldHeight() const;

    int _visibleLines = 1;
    qreal _textHeight = 0;
};

} // namespace zelko
