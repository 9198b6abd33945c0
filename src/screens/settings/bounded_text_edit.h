#pragma once

#include <QPlainTextEdit>

namespace zelko {

// Multi-line plain text that stops taking characters at a maximum length, typed or pasted, and shows
// a fixed number of lines.
class BoundedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    BoundedTextEdit(int maxLength, int visibleLines, QWidget *parent = nullptr);

    int maxLength() const { return _maxLength; }

private:
    void _enforceLimit();

    int _maxLength;
};

} // namespace zelko
