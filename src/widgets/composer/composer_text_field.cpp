#include "widgets/composer/composer_text_field.h"

#include "widgets/markdown/text_direction.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zelko {

QStringList localFilesOf(const QMimeData *source)
{
    QStringList files;
    if (!source || !source->hasUrls())
        return files;
    for (const QUrl &url : source->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

ComposerTextField::ComposerTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The style's padding is the room around the text.
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        refreshDirection();
        _refreshHeight();
    });
    refreshDirection();
    _refreshHeight();
}

QSize ComposerTextField::sizeHint() const
{
    return { QPlainTextEdit::sizeHint().width(), _fieldHeight() };
}

QSize ComposerTextField::minimumSizeHint() const
{
    return { QPlainTextEdit::minimumSizeHint().width(), _fieldHeight() };
}

void ComposerTextField::refreshDirection()
{
    const QWidget *owner = parentWidget();
    const Qt::LayoutDirection interface = owner ? owner->layoutDirection() : QGuiApplication::layoutDirection();
    const Qt::LayoutDirection direction = firstStrongDirection(toPlainText()).value_or(interface);
    if (direction == layoutDirection() && testAttribute(Qt::WA_SetLayoutDirection))
        return;
    setLayoutDirection(direction);
    // The text control takes the widget's direction as the default of every paragraph.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    document()->setDefaultTextOption(option);
}

bool ComposerTextField::event(QEvent *event)
{
    // Page Up and Down and Ctrl+Home and End scroll the conversation rather than the prompt's few
    // lines: the field lets the chat's shortcuts have them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool pageKey = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        const bool endKey
            = (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && key->modifiers() == Qt::ControlModifier;
        if (pageKey || endKey) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ComposerTextField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool composing = !textCursor().block().layout()->preeditAreaText().isEmpty();
    if (!enter) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Enter belongs to an input method while it composes: it neither sends nor breaks the line.
    if (composing) {
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        textCursor().insertBlock();
        ensureCursorVisible();
        return;
    }
    event->accept();
    Q_EMIT submitRequested();
}

bool ComposerTextField::canInsertFromMimeData(const QMimeData *source) const
{
    return !localFilesOf(source).isEmpty() || source->hasImage() || QPlainTextEdit::canInsertFromMimeData(source);
}

void ComposerTextField::insertFromMimeData(const QMimeData *source)
{
    if (const QStringList files = localFilesOf(source); !files.isEmpty()) {
        Q_EMIT filesPasted(files);
        return;
    }
    // An image copied from a browser or an editor often comes with text too (its address, its
    // name): the picture is what the user meant.
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            Q_EMIT imagePasted(image);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void ComposerTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // Wrapping changes with the width.
    _refreshHeight();
}

void ComposerTextField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    const auto type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange)
        _refreshHeight();
}

std::pair<qreal, int> ComposerTextField::_measureLines(int limit) const
{
    const qreal width = std::max<qreal>(1, viewport()->width());
    const QTextOption option = document()->defaultTextOption();
    qreal height = 0;
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && lines < limit; block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        while (lines < limit) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            height += line.height();
            ++lines;
        }
        layout.endLayout();
    }
    return { height, std::max(lines, 1) };
}

void ComposerTextField::_refreshHeight()
{
    auto [height, lines] = _measureLines(maximumVisibleLines);
    // The scroll bar is there only for text beyond five lines.
    const bool overflows = lines == maximumVisibleLines && _measureLines(maximumVisibleLines + 1).second > lines;
    setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (document()->isEmpty())
        height = QFontMetricsF(font()).height();
    _visibleLines = lines;
    _textHeight = height;
    // A single line sits in the middle of the field's least height.
    const int spare = _fieldHeight() - _contentHeight();
    setViewportMargins(0, spare / 2, 0, spare - spare / 2);
    setFixedHeight(_fieldHeight());
}

int ComposerTextField::_contentHeight() const
{
    // The style's border and padding around the text.
    const QMargins chrome = contentsMargins();
    return int(std::ceil(_textHeight)) + chrome.top() + chrome.bottom();
}

int ComposerTextField::_fieldHeight() const
{
    return std::max(minimumFieldHeight, _contentHeight());
}

} // namespace zelko
