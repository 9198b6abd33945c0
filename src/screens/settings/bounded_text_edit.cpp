#include "screens/settings/bounded_text_edit.h"

#include <QTextBlock>
#include <QTextCursor>

namespace zelko {

BoundedTextEdit::BoundedTextEdit(int maxLength, int visibleLines, QWidget *parent)
    : QPlainTextEdit(parent)
    , _maxLength(maxLength)
{
    setTabChangesFocus(true);
    const int lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    setFixedHeight(
        lineHeight * visibleLines + margins.top() + margins.bottom() + 2 * int(document()->documentMargin()) + 20);
    connect(this, &QPlainTextEdit::textChanged, this, &BoundedTextEdit::_enforceLimit);
}

void BoundedTextEdit::_enforceLimit()
{
    const QString text = toPlainText();
    if (text.size() <= _maxLength)
        return;
    // What went over the limit is cut where the cursor is, as if the last keystrokes had not landed.
    // Text set as a whole loses its tail instead.
    QTextCursor cursor = textCursor();
    const int overflow = int(text.size()) - _maxLength;
    int end = cursor.position();
    if (end < overflow)
        end = int(text.size());
    cursor.setPosition(end - overflow);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

} // namespace zelko
