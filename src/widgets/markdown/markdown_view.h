#pragma once

#include "widgets/markdown/markdown_document_layout.h"
#include "widgets/markdown/markdown_selection.h"
#include "widgets/markdown/markdown_style.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <unordered_map>

namespace zelko {

class MarkdownSideScrollHost;

struct MarkdownViewStats
{
    // Texts applied (each one parse and rebuild of what changed).
    int applies = 0;
    // Items built anew over all applies.
    int rebuiltItems = 0;
};

// Shows a Markdown reply. One widget paints the whole reply (QTextLayout per paragraph, cell and
// code line); only code blocks and tables wider than the view get small child widgets, for their
// sideways scroll bar and copy button. Text is selectable across the reply with mouse and keyboard,
// links are reported through linkActivated, and the plain text is exposed to screen readers.
//
// A reply that grows while streaming is reparsed from its last complete block, only items that
// changed are rebuilt, and texts arriving faster than the screen refreshes are applied once per
// frame. Only what is visible is laid out at once; the rest is estimated and refined while idle.
class MarkdownView : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    void setMarkdownStyle(const MarkdownStyle &style);
    const MarkdownStyle &markdownStyle() const { return *_document.style(); }

    void setMarkdown(const QString &markdown);
    // The latest text given, shown or about to be.
    QString markdown() const;
    // Applies a text given by setMarkdown now rather than at the next frame.
    void flush();

    QString plainText();
    QString selectedText();
    bool hasSelection() const { return !_selection.isEmpty(); }
    void selectAll();
    void clearSelection();
    // Puts the selected text on the clipboard.
    void copy();

    // Lays out what lies in a rectangle of the view now instead of at its first paint.
    void prepareRegion(const QRect &rect);
    void layoutAll();

    const MarkdownViewStats &stats() const { return _stats; }
    MarkdownDocumentLayout &document() { return _document; }
    // The widget of each code block or wide table near the visible area, top to bottom. Widgets of
    // blocks far from it are reused for the blocks that come into view.
    QList<MarkdownSideScrollHost *> sideScrollHosts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The width of the content on one line (sizeHint's width), without the height sizeHint works out.
    int idealWidth() const { return _idealWidth; }
    QSize minimumSizeHint() const override;

    // Offset of a point in the plain text, and back (for screen readers).
    int plainOffsetAt(QPoint point);
    QRect plainOffsetRect(int offset);
    std::pair<int, int> selectedPlainRange();
    void selectPlainRange(int start, int end);

Q_SIGNALS:
    void linkActivated(const QString &href);
    void selectionChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Hit
    {
        MarkdownTextPosition position;
        QString href;
        bool overItem = false;
    };
    struct Link
    {
        MarkdownTextPosition start;
        MarkdownTextPosition end;
        QString href;
    };

    void apply();
    // Heights or items changed from an item on: geometry, child widgets and a repaint from there
    // (or from repaintFrom, when given: what lies above it looks as it did).
    void afterLayoutChange(int firstItem = 0, qreal repaintFrom = -1);
    qreal repaintTop(const MarkdownUpdate &update);
    void scheduleRefine();
    void refineStep();
    void layoutVisible();
    QRect visibleRect() const;
    void scheduleHosts(qreal top, qreal bottom);
    void ensureHosts(qreal top, qreal bottom);
    void ensurePendingHosts();
    // A host of that kind whose item lies far outside the visible part, taken out of use; null
    // when there is none.
    MarkdownSideScrollHost *takeFarHost(bool code);
    void orderHostFocus();
    void positionHostsLater();
    void positionHosts();
    void rebindHosts(const MarkdownUpdate &update);
    void removeHosts();
    void updateIdealWidth();
    void paintDecorations(QPainter &painter, int index, const QRectF &rect) const;
    Hit hitAt(QPointF point);
    std::vector<Link> links();
    void selectLink(int index);
    void announceTextChange();
    std::vector<int> plainStarts();

    MarkdownDocumentLayout _document;
    MarkdownSelection _selection;
    MarkdownViewStats _stats;
    QString _pending;
    bool _hasPending = false;
    QTimer _applyTimer;
    QElapsedTimer _sinceApply;
    QTimer _refineTimer;
    // Widgets for code blocks and wide tables are made after the frame that first shows them.
    QTimer _hostTimer;
    std::pair<qreal, qreal> _hostRange { 0, -1 };
    // Set when idle layout stopped because nothing of the view was visible.
    bool _refineWaiting = false;
    bool _hostPlacementQueued = false;
    // Widgets of the items from this one on are due to be placed again.
    int _hostsFrom = 0;
    int _idealWidth = 0;
    mutable QHash<int, int> _heightCache;
    std::unordered_map<const MarkdownItem *, MarkdownSideScrollHost *> _hosts;
    QString _pressedLink;
    QPointF _pressPoint;
    bool _dragging = false;
    QElapsedTimer _sinceDoubleClick;
    int _focusedLink = -1;
    QString _announcedText;
};

} // namespace zelko
