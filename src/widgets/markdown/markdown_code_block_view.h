#pragma once

#include "widgets/markdown/markdown_side_scroll_host.h"
#include "widgets/markdown/markdown_style.h"

#include <QIcon>

class QToolButton;

namespace zelko {

class MarkdownCodeItem;

// The copy button's two glyphs in one colour: copy, and done (shown for a moment after copying).
struct CodeCopyGlyphs
{
    QIcon copy;
    QIcon done;

    static CodeCopyGlyphs draw(const QColor &color);
};

// The widget of a code block: always left to right, with its sideways scroll bar and a copy
// button in the header that puts the exact code on the clipboard.
class MarkdownCodeBlockView final : public MarkdownSideScrollHost
{
    Q_OBJECT

public:
    MarkdownCodeBlockView(QWidget *parent, const MarkdownStyle &style, const CodeCopyGlyphs &glyphs);

    QToolButton *copyButton() const { return _copyButton; }
    QString code() const;
    void copyCode();
    void reuseFor(MarkdownItem *item) override;
    void sync() override;

Q_SIGNALS:
    void copied(const QString &code);

private:
    QToolButton *_copyButton;
    QIcon _copyIcon;
    QIcon _doneIcon;
};

} // namespace zelko
