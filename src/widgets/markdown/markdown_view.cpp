/*
 * Shows a Markdown document laid out by a MarkdownDocumentLayout, painting all text itself and
 * giving child widgets only to code blocks and tables that scroll sideways. setMarkdown keeps just
 * the newest text and lets a timer apply it at most about once per frame; apply rebinds child
 * widgets to the rebuilt items, drops a selection that reaches into the change, and repaints from
 * the first changed spot down. Layout is lazy: paint, resize, show and hit tests lay out only the
 * rows they touch, and a zero-interval timer refines the rest in 3 ms slices while the view is
 * visible. Child widgets are kept in _hosts, keyed by item pointer, made near the visible area by
 * a second zero-interval timer, reused from far-off items, and placed again from _hostsFrom down
 * whenever heights change. Mouse, keyboard and link focus drive a MarkdownSelection of leaf and
 * offset positions, and the plain-offset methods map those to a flat text with one separator after
 * each leaf.
 */
#include "widgets/markdown/markdown_view.h"

#include "widgets/markdown/markdown_code_block_view.h"
#include "widgets/markdown/markdown_font_metrics.h"
#include "widgets/markdown/markdown_marker_painter.h"
#include "widgets/markdown/markdown_side_scroll_host.h"
#include "widgets/markdown/markdown_text_item.h"
#include "widgets/markdown/markdown_view_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleHints>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelko {

namespace {

// Texts that arrive faster than this are applied together.
constexpr int frameMs = 16;
// Idle layout works in slices this long, so it never costs a frame.
constexpr int refineSliceMs = 3;
// Widgets of code blocks and wide tables are made a little ahead of scrolling.
constexpr int hostMargin = 400;
// Beyond this, a one-line width counts as filling any bubble.
constexpr qreal idealWidthLimit = 4000;

} // namespace

MarkdownView::MarkdownView(QWidget *parent)
    : QWidget(parent)
{
    installMarkdownViewAccessibleFactory();
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking makes mouseMoveEvent fire with no button held, which is where the cursor
    // shape over links and text is chosen.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width set, the owning layout asks heightForWidth for the width it offers
    // instead of trusting sizeHint's height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A growing reply lengthens the view; the text already painted stays, and what changed is
    // repainted by afterLayoutChange.
    setAttribute(Qt::WA_StaticContents);
    // The document takes its page direction from the widget at once; changeEvent keeps the two in
    // step afterwards.
    _document.setPageDirection(layoutDirection());
    _applyTimer.setSingleShot(true);
    connect(&_applyTimer, &QTimer::timeout, this, &MarkdownView::apply);
    _refineTimer.setSingleShot(true);
    // Interval 0 runs each refine slice on the next pass of the event loop, after input and paint
    // events already queued.
    _refineTimer.setInterval(0);
    connect(&_refineTimer, &QTimer::timeout, this, &MarkdownView::refineStep);
    _hostTimer.setSingleShot(true);
    _hostTimer.setInterval(0);
    connect(&_hostTimer, &QTimer::timeout, this, &MarkdownView::ensurePendingHosts);
}

MarkdownView::~MarkdownView() = default;

void MarkdownView::setMarkdownStyle(const MarkdownStyle &style)
{
    // Hosts take colours from the style when made (a table host gets scrollBarColor), so every
    // host is dropped and made again as needed; the default arguments to afterLayoutChange repaint
    // the whole view.
    removeHosts();
    _selection.clear();
    _document.setStyle(std::make_shared<const MarkdownStyle>(style));
    updateIdealWidth();
    afterLayoutChange();
    layoutVisible();
}

void MarkdownView::setMarkdown(const QString &markdown)
{
    _pending = markdown;
    _hasPending = true;
    if (_applyTimer.isActive())
        return;
    // The delay is what is left of a frame since the last apply: 10 ms ago gives a 6 ms wait, 20
    // ms ago gives 0, and before any apply since counts as a full frame, so the first text is
    // applied on the next event loop pass.
    const qint64 since = _sinceApply.isValid() ? _sinceApply.elapsed() : frameMs;
    _applyTimer.start(int(std::max<qint64>(0, frameMs - since)));
}

QString MarkdownView::markdown() const
{
    // A pending text wins over the document, so a caller reading right after setMarkdown sees what
    // it just set.
    return _hasPending ? _pending : _document.markdown();
}

void MarkdownView::flush()
{
    // Stopping the timer keeps it from firing later with nothing to do; apply itself returns at
    // once when no text is pending.
    _applyTimer.stop();
    apply();
}

void MarkdownView::apply()
{
    if (!_hasPending)
        return;
    _hasPending = false;
    // setMarkdown measures from this point to pace the next apply.
    _sinceApply.start();
    // -1 stands for no selection and sits below any leaf index, so the test below cannot clear
    // anything.
    const int selectedUpTo = _selection.isEmpty() ? -1 : _selection.end().leaf;
    const MarkdownUpdate update = _document.setMarkdown(_pending);
    _pending.clear();
    ++_stats.applies;
    _stats.rebuiltItems += update.rebuiltItems;
    // Runs right after the rebuild and before any layout or host call, so every key in _hosts
    // again points to an item of the new document.
    rebindHosts(update);
    // The link list may have changed, so the link reached by Tab is forgotten.
    _focusedLink = -1;
    updateIdealWidth();
    // A selection reaching into what changed goes, and so does its highlight, wherever it was.
    const bool selectionGone = selectedUpTo >= update.firstChangedLeaf;
    if (selectionGone) {
        _selection.clear();
        Q_EMIT selectionChanged();
    }
    // A cleared selection repaints from 0 so its old highlight goes wherever it was; otherwise
    // only from repaintTop down.
    afterLayoutChange(update.firstChangedItem, selectionGone ? 0 : repaintTop(update));
    layoutVisible();
    scheduleRefine();
    announceTextChange();
}

qreal MarkdownView::repaintTop(const MarkdownUpdate &update)
{
    // Picks the y from which the view may look different after an update.
    const int item = update.firstRepaintedItem;
    // An index past the last item means nothing old changed, so only growth below the document's
    // end is repainted.
    if (item >= _document.itemCount())
        return _document.height();
    // The first keptHeight pixels of the item look as before: an item at y 200 keeping 40 pixels
    // repaints from 240.
    if (update.keptHeight > 0)
        return _document.itemTop(item) + update.keptHeight;
    // Otherwise repainting starts at the gap above the item, so a changed gap is repainted too;
    // the first item starts at 0.
    return item > 0 ? _document.itemTop(item) - _document.item(item).spec().spaceAbove : 0;
}

void MarkdownView::afterLayoutChange(int firstItem, qreal repaintFrom)
{
    // Any cached height may be stale once heights change; heightForWidth fills the cache again on
    // demand.
    _heightCache.clear();
    updateGeometry();
    // Widgets of items before the first changed one stay where they are. A view its owner is about
    // to lengthen places the others when it is resized, so nothing moves before the owner has
    // shifted what is already painted (a moved widget spoils that shift for the whole frame).
    _hostsFrom = std::min(_hostsFrom, std::max(0, firstItem));
    // The height no longer matches what the owner gave, so the owner will resize the view; placing
    // waits for a queued call. A view without a parent has no owner to do that and places now.
    if (parentWidget() && heightForWidth(width()) != height())
        positionHostsLater();
    else
        positionHosts();
    // A growing reply repaints its tail only.
    qreal top = repaintFrom;
    // Without repaintFrom, the top follows the same rules as repaintTop's first and last cases.
    if (top < 0 && firstItem >= _document.itemCount())
        top = _document.height();
    else if (top < 0)
        top = firstItem > 0 ? _document.itemTop(firstItem) - _document.item(firstItem).spec().spaceAbove : 0;
    // Covers down to the larger of widget and document height, plus one pixel for a fractional
    // bottom: from top 240.6 in a 500-pixel view the rectangle starts at 240 and is 261 high.
    update(QRect(
        0, int(std::floor(top)), width(), std::max(height(), int(_document.height())) - int(std::floor(top)) + 1));
}

QRect MarkdownView::visibleRect() const
{
    // Empty while hidden; otherwise only the part not clipped by ancestors, so a view scrolled out
    // of a viewport also reports empty.
    return isVisible() ? visibleRegion().boundingRect() : QRect();
}

void MarkdownView::layoutVisible()
{
    const QRect visible = visibleRect();
    if (visible.isEmpty())
        return;
    prepareRegion(visible);
}

void MarkdownView::prepareRegion(const QRect &rect)
{
    // Without items or width there is nothing to lay out and no widths to measure against.
    if (_document.itemCount() == 0 || width() <= 0)
        return;
    _document.setWidth(width());
    // layoutRange returns the first item whose height changed, or a negative value when none did.
    const int changed = _document.layoutRange(rect.top(), rect.bottom());
    if (changed >= 0)
        afterLayoutChange(changed);
    // Hosts are asked for 400 pixels beyond the rectangle on each side, made on the next event
    // loop pass.
    scheduleHosts(rect.top() - hostMargin, rect.bottom() + hostMargin);
}

void MarkdownView::layoutAll()
{
    if (width() <= 0)
        return;
    _document.setWidth(width());
    int changed = -1;
    // A deadline that never expires makes refine finish the whole document in this one call.
    _document.refine(QDeadlineTimer(QDeadlineTimer::Forever), &changed);
    if (changed >= 0)
        afterLayoutChange(changed);
}

void MarkdownView::scheduleRefine()
{
    // Clearing the flag stops paintEvent from scheduling again while a refine is already queued.
    _refineWaiting = false;
    _refineTimer.start();
}

void MarkdownView::refineStep()
{
    // Off-screen views wait: a long conversation must not lay out every reply it holds.
    if (visibleRect().isEmpty() || width() <= 0) {
        _refineWaiting = true;
        return;
    }
    _document.setWidth(width());
    int changed = -1;
    // refine works until the 3 ms deadline, reports the first item whose height changed in
    // changed, and returns whether any layout remains.
    const bool more = _document.refine(QDeadlineTimer(refineSliceMs), &changed);
    if (changed >= 0)
        afterLayoutChange(changed);
    if (more)
        _refineTimer.start();
}

QList<MarkdownSideScrollHost *> MarkdownView::sideScrollHosts() const
{
    QList<MarkdownSideScrollHost *> hosts;
    for (const auto &[item, host] : _hosts)
        hosts.append(host);
    // _hosts has no order, so the list is sorted by each widget's y.
    std::sort(hosts.begin(), hosts.end(), [](const auto *a, const auto *b) { return a->y() < b->y(); });
    return hosts;
}

void MarkdownView::scheduleHosts(qreal top, qreal bottom)
{
    // A range whose bottom lies above its top means nothing is pending; otherwise requests merge,
    // so pending 100 to 500 plus 300 to 900 becomes 100 to 900.
    if (_hostRange.second < _hostRange.first)
        _hostRange = { top, bottom };
    else
        _hostRange = { std::min(top, _hostRange.first), std::max(bottom, _hostRange.second) };
    _hostTimer.start();
}

void MarkdownView::ensurePendingHosts()
{
    // Stopping the timer keeps a direct call, as from resizeEvent, from running a second time when
    // the timer fires.
    _hostTimer.stop();
    // The pending range is taken and reset to the empty pair in one step.
    const auto [top, bottom] = std::exchange(_hostRange, std::pair<qreal, qreal>(0, -1));
    ensureHosts(top, bottom);
}

void MarkdownView::ensureHosts(qreal top, qreal bottom)
{
    if (bottom < top)
        return;
    int firstToPlace = -1;
    // Items are walked from the one at top down until an item's gap above starts below bottom.
    for (int i = std::max(0, _document.itemAt(top)); i < _document.itemCount(); ++i) {
        if (_document.itemTop(i) - _document.item(i).spec().spaceAbove > bottom)
            break;
        MarkdownItem &item = _document.item(i);
        MarkdownSideScroll *scroll = item.sideScroll();
        if (scroll == nullptr)
            continue;
        if (const auto found = _hosts.find(&item); found != _hosts.end()) {
            // Made before its block was laid out, it waits hidden until placed; laying a block out
            // at its estimated height moves nothing, so nothing else would place it.
            if (found->second->isHidden() && firstToPlace < 0 && item.isLaidOutAt(_document.contentWidth(i, width())))
                firstToPlace = i;
            continue;
        }
        const bool isCode = item.spec().kind == MarkdownItemKind::Code;
        // A table needs its widget only when it is wider than the view.
        if (!isCode && (!item.isLaidOutAt(_document.contentWidth(i, width())) || scroll->scrollRange() <= 0))
            continue;
        // A same-kind host far from view is reused before a new one is made.
        MarkdownSideScrollHost *host = takeFarHost(isCode);
        if (host != nullptr) {
            host->reuseFor(&item);
        } else {
            host = isCode ? _document.codeBuilder().createView(this)
                          : new MarkdownSideScrollHost(this, _document.style()->scrollBarColor);
            host->bind(&item);
            // Only a newly made host is connected, so a reused host is not connected twice; the
            // view repaints when a host scrolls.
            connect(host, &MarkdownSideScrollHost::scrolled, this, qOverload<>(&QWidget::update));
        }
        _hosts.emplace(&item, host);
        // Items are walked top down, so the first index noted is the highest one that needs
        // placing.
        if (firstToPlace < 0)
            firstToPlace = i;
    }
    if (firstToPlace >= 0) {
        _hostsFrom = std::min(_hostsFrom, firstToPlace);
        positionHosts();
        // Tab order is rebuilt after placing because reused hosts change which block each one
        // belongs to.
        orderHostFocus();
    }
}

MarkdownSideScrollHost *MarkdownView::takeFarHost(bool code)
{
    const QRect visible = visibleRect();
    // With nothing visible there is no measure of far, so nothing is taken.
    if (visible.isEmpty() || _hosts.empty())
        return nullptr;
    // Hosts are made within hostMargin of the view and taken back only beyond twice that, so a
    // small scroll back and forth does not pass one host between two blocks.
    const int firstKept = _document.itemAt(visible.top() - 2 * hostMargin);
    const int lastKept = _document.itemAt(visible.bottom() + 2 * hostMargin);
    const QWidget *focused = QApplication::focusWidget();
    const auto take = [&](int index) -> MarkdownSideScrollHost * {
        const auto found = _hosts.find(&_document.item(index));
        if (found == _hosts.end())
            return nullptr;
        MarkdownSideScrollHost *host = found->second;
        // Code hosts and table hosts are never swapped, and a host holding the focus, or whose
        // child holds it, is kept so the focus is not lost.
        if ((qobject_cast<MarkdownCodeBlockView *>(host) != nullptr) != code
            || (focused != nullptr && (host == focused || host->isAncestorOf(focused))))
            return nullptr;
        _hosts.erase(found);
        return host;
    };
    // Items above the kept band are searched from the document's top, then items below it.
    for (int i = 0; i < firstKept; ++i) {
        if (MarkdownSideScrollHost *host = take(i))
            return host;
    }
    for (int i = lastKept + 1; i < _document.itemCount(); ++i) {
        if (MarkdownSideScrollHost *host = take(i))
            return host;
    }
    return nullptr;
}

void MarkdownView::orderHostFocus()
{
    // Hosts are made and reused as the view scrolls, in no particular order; Tab should still
    // reach their controls from the top of the reply down.
    // Only the copy buttons take focus.
    QWidget *previous = nullptr;
    // Walking items in document order chains each code block's copy button to the next one's.
    for (int i = 0; i < _document.itemCount() && !_hosts.empty(); ++i) {
        const auto found = _hosts.find(&_document.item(i));
        const auto *code = found != _hosts.end() ? qobject_cast<MarkdownCodeBlockView *>(found->second) : nullptr;
        if (code == nullptr)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, code->copyButton());
        previous = code->copyButton();
    }
}

void MarkdownView::positionHostsLater()
{
    // The flag lets only one placement be queued at a time; positionHosts clears it.
    if (_hosts.empty() || std::exchange(_hostPlacementQueued, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { positionHosts(); }, Qt::QueuedConnection);
}

void MarkdownView::positionHosts()
{
    _hostPlacementQueued = false;
    // Placing starts at the item noted and resets the mark, so the next change can lower it again.
    const int from = std::exchange(_hostsFrom, std::numeric_limits<int>::max());
    if (_hosts.empty())
        return;
    for (int i = from; i < _document.itemCount(); ++i) {
        const auto found = _hosts.find(&_document.item(i));
        if (found == _hosts.end())
            continue;
        MarkdownSideScrollHost *host = found->second;
        // A block not yet laid out at this width has only an estimated rectangle, so its host is
        // hidden until ensureHosts finds it laid out.
        if (!_document.item(i).isLaidOutAt(_document.contentWidth(i, width()))) {
            host->hide();
            continue;
        }
        host->setGeometry(_document.itemRect(i).toAlignedRect());
        host->sync();
        // Showing a shown widget still polishes it and walks its children.
        if (host->isHidden())
            host->show();
    }
}

void MarkdownView::rebindHosts(const MarkdownUpdate &update)
{
    // A rebuilt item keeps the host of the item it replaces, moved to the new key.
    for (const auto &[old, successor] : update.replaced) {
        const auto found = _hosts.find(old);
        if (found == _hosts.end())
            continue;
        MarkdownSideScrollHost *host = found->second;
        _hosts.erase(found);
        host->bind(successor);
        _hosts.emplace(successor, host);
    }
    for (const MarkdownItem *old : update.removed) {
        const auto found = _hosts.find(old);
        if (found == _hosts.end())
            continue;
        // A host whose item went is unbound and hidden now; deleteLater waits for the event loop
        // so a host still in its own event handler is not destroyed under it.
        found->second->bind(nullptr);
        found->second->hide();
        found->second->deleteLater();
        _hosts.erase(found);
    }
}

void MarkdownView::removeHosts()
{
    // Every host goes the way a removed item's host does, and the map is emptied.
    for (const auto &[item, host] : _hosts) {
        host->bind(nullptr);
        host->hide();
        host->deleteLater();
    }
    _hosts.clear();
}

int MarkdownView::heightForWidth(int width) const
{
    // A width of zero or less gives 0 without asking the document.
    if (width <= 0)
        return 0;
    const auto cached = _heightCache.constFind(width);
    if (cached != _heightCache.constEnd())
        return *cached;
    // Heights are rounded up: 120.2 becomes 121, so the last line is never cut off; the cache is
    // mutable because this override is const, and afterLayoutChange clears it.
    const int height = int(std::ceil(_document.heightForWidth(width)));
    _heightCache.insert(width, height);
    return height;
}

void MarkdownView::updateIdealWidth()
{
    // The one-line width is measured up to 4000 pixels and rounded up.
    _idealWidth = int(std::ceil(_document.idealWidth(idealWidthLimit)));
}

// As wide as the content on one line (a short reply makes a narrow bubble), as high as that
// width needs; the bubble caps the width and asks heightForWidth for the real one.
QSize MarkdownView::sizeHint() const
{
    // An ideal width of 0 still asks the document for a height at width 1 rather than taking the 0
    // that heightForWidth gives for no width.
    return QSize(_idealWidth, heightForWidth(std::max(1, _idealWidth)));
}

QSize MarkdownView::minimumSizeHint() const
{
    // The view can shrink to 48 pixels, or to its content width when that is narrower.
    return QSize(std::min(48, _idealWidth), 0);
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width lays every line out again and moves every widget; a new height alone (a reply
    // growing) places only what a change asked to place.
    if (event->size().width() != event->oldSize().width()) {
        // A new width repaints everything and marks every host for placing from item 0.
        update();
        _hostsFrom = 0;
    }
    // The width is set before hosts are placed, so their rectangles use the new width.
    _document.setWidth(width());
    positionHosts();
    layoutVisible();
    // A reply growing into view gets the widgets of its new code blocks in this frame, not in a
    // frame of their own just after it.
    if (_hostTimer.isActive())
        ensurePendingHosts();
    // Layout still estimated at the old width is refined in the background.
    scheduleRefine();
}

void MarkdownView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A view coming into sight lays out what shows and resumes refinement that waited while it was
    // hidden.
    layoutVisible();
    scheduleRefine();
}

void MarkdownView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // With content, a new direction mirrors every item, so hosts and selection are dropped and the
    // whole view is laid out and repainted; an empty view only records the direction.
    if (event->type() == QEvent::LayoutDirectionChange && _document.itemCount() > 0) {
        removeHosts();
        _selection.clear();
        _document.setPageDirection(layoutDirection());
        afterLayoutChange();
        layoutVisible();
        scheduleRefine();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        _document.setPageDirection(layoutDirection());
    }
}

void MarkdownView::paintEvent(QPaintEvent *event)
{
    if (_document.itemCount() == 0 || width() <= 0)
        return;
    const QRectF clip = event->rect();
    _document.setWidth(width());
    // The clipped rows are laid out before painting, so they paint at real heights rather than
    // estimates.
    const int changed = _document.layoutRange(clip.top(), clip.bottom());
    QPainter painter(this);
    // The context lets each leaf ask which part of it the selection covers.
    const MarkdownPaintContext context { clip, [this](const MarkdownLeaf *leaf) { return _selection.rangeOf(*leaf); } };
    bool missingHost = false;
    for (int i = std::max(0, _document.itemAt(clip.top())); i < _document.itemCount(); ++i) {
        MarkdownItem &item = _document.item(i);
        const QRectF rect = _document.itemRect(i);
        // The loop stops at the first item whose gap above starts below the clip.
        if (rect.top() - item.spec().spaceAbove > clip.bottom())
            break;
        paintDecorations(painter, i, rect);
        item.paint(painter, rect.topLeft(), context);
        // The same need as in ensureHosts; a missing or hidden host makes the hosts be requested
        // after this frame.
        const bool wantsHost = item.spec().kind == MarkdownItemKind::Code
            || (item.sideScroll() != nullptr && item.sideScroll()->scrollRange() > 0);
        if (wantsHost) {
            const auto found = _hosts.find(&item);
            missingHost = missingHost || found == _hosts.end() || found->second->isHidden();
        }
    }
    // Geometry and child widgets change after painting, not during it.
    if (changed >= 0)
        QTimer::singleShot(0, this, [this, changed] { afterLayoutChange(std::min(changed, _document.itemCount())); });
    if (missingHost)
        scheduleHosts(clip.top() - hostMargin, clip.bottom() + hostMargin);
    // A paint means the view shows again, so refinement that waited for that starts now.
    if (_refineWaiting)
        scheduleRefine();
}

void MarkdownView::paintDecorations(QPainter &painter, int index, const QRectF &rect) const
{
    const MarkdownItem &item = _document.item(index);
    const MarkdownItemSpec &spec = item.spec();
    const MarkdownStyle &style = *_document.style();
    for (const MarkdownQuoteBar &bar : spec.quoteBars) {
        // A bar that continues from the item above also covers the gap above, so consecutive bars
        // meet.
        const qreal top = rect.top() - (bar.continues ? spec.spaceAbove : 0);
        painter.fillRect(
            QRectF(width() - bar.rightOffset - style.quoteBarWidth, top, style.quoteBarWidth, rect.bottom() - top),
            style.quoteBarColor);
    }
    if (spec.marker.kind == MarkdownMarkerKind::None)
        return;
    // The marker strip is one body line high: a line height of 1.5 at 14 pixels gives a 21-pixel
    // box, centred on the item's first line.
    const qreal lineBox = style.bodyLineHeight * MarkdownFontMetrics::of(style.bodyFont).pixelSize;
    const qreal center = rect.top() + item.firstLineCenter();
    // The strip is listIndent wide and sits outside the item, to its left, or to its right when
    // the marker runs right to left.
    const QRectF strip(spec.marker.direction == Qt::RightToLeft ? rect.right() : rect.left() - style.listIndent,
        center - lineBox / 2, style.listIndent, lineBox);
    paintListMarker(painter, spec.marker, strip, style, spec.muted ? style.mutedTextColor : style.textColor);
}

MarkdownView::Hit MarkdownView::hitAt(QPointF point)
{
    Hit hit;
    const int index = _document.itemAt(point.y());
    // No item at that y, or no width, gives the default Hit.
    if (index < 0 || width() <= 0)
        return hit;
    _document.setWidth(width());
    // Only the row at the point is laid out, so the hit test sees real geometry.
    const int changed = _document.layoutRange(point.y(), point.y());
    if (changed >= 0)
        afterLayoutChange(changed);
    const QRectF rect = _document.itemRect(index);
    const MarkdownHit itemHit = _document.item(index).hitTest(point - rect.topLeft());
    const std::vector<MarkdownLeaf *> &leaves = _document.leaves();
    // overItem decides between the text cursor and the arrow in mouseMoveEvent.
    hit.overItem = rect.contains(point);
    if (itemHit.leaf != nullptr) {
        hit.position = MarkdownTextPosition { itemHit.leaf->index(), itemHit.position };
        hit.href = itemHit.href;
        return hit;
    }
    // An item without text (a rule): the nearest text after it, or else before it.
    std::vector<MarkdownLeaf *> found;
    // The search stops at the first item with any text, so the nearest one is used.
    for (int i = index + 1; i < _document.itemCount() && found.empty(); ++i)
        _document.item(i).collectLeaves(found);
    if (!found.empty()) {
        hit.position = MarkdownTextPosition { found.front()->index(), 0 };
        return hit;
    }
    for (int i = index - 1; i >= 0 && found.empty(); --i)
        _document.item(i).collectLeaves(found);
    if (!found.empty())
        hit.position = MarkdownTextPosition { found.back()->index(), found.back()->length() };
    else if (!leaves.empty())
        hit.position = MarkdownTextPosition { 0, 0 };
    return hit;
}

void MarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    // A press within the double-click interval after a double click counts as a third click and
    // selects the whole leaf.
    const bool tripleClick = _sinceDoubleClick.isValid()
        && _sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The timer is invalidated so a fourth click starts over.
    _sinceDoubleClick.invalidate();
    if (tripleClick && hit.position.leaf >= 0) {
        const MarkdownLeaf &leaf = *_document.leaves()[std::size_t(hit.position.leaf)];
        _selection.select({ hit.position.leaf, 0 }, { hit.position.leaf, leaf.length() });
    } else if (event->modifiers().testFlag(Qt::ShiftModifier) && !_selection.isEmpty()) {
        // Shift extends an existing selection; without one it falls through to a plain press.
        _selection.moveFocus(hit.position);
    } else {
        _selection.select(hit.position, hit.position);
    }
    // The link under the press is kept so the release can check it is still over the same link.
    _pressedLink = hit.href;
    _pressPoint = event->position();
    _dragging = false;
    update();
    Q_EMIT selectionChanged();
    event->accept();
}

void MarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons().testFlag(Qt::LeftButton)) {
        // Until the pointer moves the drag distance, a press stays a click; once crossed, any
        // further move extends the selection.
        if (!_dragging && (event->position() - _pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        _dragging = true;
        _selection.moveFocus(hitAt(event->position()).position);
        update();
        Q_EMIT selectionChanged();
        return;
    }
    const Hit hit = hitAt(event->position());
    setCursor(!hit.href.isEmpty() ? Qt::PointingHandCursor : hit.overItem ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Both values are reset here so the next press starts clean.
    const QString link = std::exchange(_pressedLink, QString());
    const bool clicked = !std::exchange(_dragging, false);
    // A link fires only on a click without dragging, released over the same link it was pressed
    // on.
    if (clicked && !link.isEmpty() && hitAt(event->position()).href == link) {
        _selection.clear();
        update();
        Q_EMIT linkActivated(link);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the platform has a selection clipboard, the selected text is put there on release.
    if (!_selection.isEmpty() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void MarkdownView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    if (hit.position.leaf < 0)
        return;
    const MarkdownLeaf &leaf = *_document.leaves()[std::size_t(hit.position.leaf)];
    // wordAt gives the word's start and end offsets within the leaf.
    const auto [start, end] = leaf.wordAt(hit.position.offset);
    _selection.select({ hit.position.leaf, start }, { hit.position.leaf, end });
    // Starts the window in which a further press counts as a triple click.
    _sinceDoubleClick.start();
    // Clearing the pressed link keeps the release of a double click from activating it.
    _pressedLink.clear();
    update();
    Q_EMIT selectionChanged();
}

bool MarkdownView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Copy and select-all belong to the reply while it has the focus.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Accepting the override sends these keys to keyPressEvent instead of a shortcut
            // elsewhere in the window.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString href = hitAt(help->pos()).href;
        if (href.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), href, this);
        // Returning true in both cases keeps the default tooltip handling from running.
        return true;
    }
    return QWidget::event(event);
}

void MarkdownView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool activates
        = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (activates && _focusedLink >= 0) {
        // The list is built afresh and the index checked, since a new text can shorten it.
        const std::vector<Link> all = links();
        if (std::size_t(_focusedLink) < all.size()) {
            Q_EMIT linkActivated(all[std::size_t(_focusedLink)].href);
            return;
        }
    }
    // Escape is taken only when there is a selection; otherwise it goes on to the parent.
    if (event->key() == Qt::Key_Escape && !_selection.isEmpty()) {
        clearSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MarkdownView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Only Tab and Backtab select a link on entry; focus from a click leaves the selection as it
    // is.
    if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason)
        return;
    const std::vector<Link> all = links();
    if (!all.empty())
        selectLink(event->reason() == Qt::TabFocusReason ? 0 : int(all.size()) - 1);
}

bool MarkdownView::focusNextPrevChild(bool next)
{
    if (!hasFocus())
        return QWidget::focusNextPrevChild(next);
    const std::vector<Link> all = links();
    const int target = _focusedLink + (next ? 1 : -1);
    // With 3 links and link 2 focused, Tab gives target 3, so the link focus is dropped and the
    // default moves focus out; the same happens with no link focused.
    if (_focusedLink < 0 || target < 0 || target >= int(all.size())) {
        _focusedLink = -1;
        return QWidget::focusNextPrevChild(next);
    }
    selectLink(target);
    return true;
}

std::vector<MarkdownView::Link> MarkdownView::links()
{
    std::vector<Link> result;
    for (MarkdownLeaf *leaf : _document.leaves()) {
        // Only text leaves hold links.
        const auto *text = dynamic_cast<const MarkdownTextLeaf *>(leaf);
        if (text == nullptr)
            continue;
        for (const MarkdownRun &run : text->content().runs) {
            if (!run.styles.testFlag(MarkdownInlineStyle::Link) || run.href.isEmpty())
                continue;
            // Runs of one link that only differ in emphasis form one link.
            if (!result.empty() && result.back().end == MarkdownTextPosition { leaf->index(), run.start }
                && result.back().href == run.href) {
                result.back().end.offset = run.start + run.length;
                continue;
            }
            result.push_back(
                Link { { leaf->index(), run.start }, { leaf->index(), run.start + run.length }, run.href });
        }
    }
    return result;
}

void MarkdownView::selectLink(int index)
{
    const std::vector<Link> all = links();
    if (index < 0 || std::size_t(index) >= all.size())
        return;
    _focusedLink = index;
    _selection.select(all[std::size_t(index)].start, all[std::size_t(index)].end);
    update();
    Q_EMIT selectionChanged();
}

QString MarkdownView::plainText()
{
    // Pending text is applied first so the result matches the latest setMarkdown.
    flush();
    return _document.plainText();
}

QString MarkdownView::selectedText()
{
    return _selection.text(_document.leaves());
}

void MarkdownView::selectAll()
{
    const std::vector<MarkdownLeaf *> &leaves = _document.leaves();
    if (leaves.empty())
        return;
    // From the start of leaf 0 to the end of the last leaf.
    _selection.select({ 0, 0 }, { int(leaves.size()) - 1, leaves.back()->length() });
    update();
    Q_EMIT selectionChanged();
}

void MarkdownView::clearSelection()
{
    if (_selection.isEmpty())
        return;
    _selection.clear();
    update();
    Q_EMIT selectionChanged();
}

void MarkdownView::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

std::vector<int> MarkdownView::plainStarts()
{
    std::vector<int> starts;
    int start = 0;
    // Each leaf takes its length plus one separator: leaves of length 5 and 3 start at 0 and 6.
    for (const MarkdownLeaf *leaf : _document.leaves()) {
        starts.push_back(start);
        start += int(leaf->length()) + 1;
    }
    return starts;
}

int MarkdownView::plainOffsetAt(QPoint point)
{
    const Hit hit = hitAt(point);
    // A negative leaf means the point matched no text.
    if (hit.position.leaf < 0)
        return -1;
    return plainStarts()[std::size_t(hit.position.leaf)] + int(hit.position.offset);
}

QRect MarkdownView::plainOffsetRect(int offset)
{
    const std::vector<int> starts = plainStarts();
    // The leaf holding an offset is the one before the first start greater than it: with starts 0
    // and 6, offset 6 is leaf 1 and offset 5, the separator, is leaf 0.
    const auto found = std::upper_bound(starts.begin(), starts.end(), offset);
    if (found == starts.begin())
        return {};
    const int item = _document.itemOfLeaf(int(found - starts.begin()) - 1);
    // The rectangle is that of the whole item holding the leaf, not of a single character.
    return item < 0 ? QRect() : _document.itemRect(item).toAlignedRect();
}

std::pair<int, int> MarkdownView::selectedPlainRange()
{
    if (_selection.isEmpty())
        return { 0, 0 };
    const std::vector<int> starts = plainStarts();
    const auto offset
        = [&](MarkdownTextPosition position) { return starts[std::size_t(position.leaf)] + int(position.offset); };
    // Both ends map through the same starts, so the pair is ordered as start and end of the
    // selection.
    return { offset(_selection.start()), offset(_selection.end()) };
}

void MarkdownView::selectPlainRange(int start, int end)
{
    const std::vector<int> starts = plainStarts();
    if (starts.empty())
        return;
    const auto position = [&](int offset) {
        // Each offset is mapped like plainOffsetRect, then capped at the leaf's length: with
        // starts 0 and 6 and lengths 5 and 3, offset 100 becomes leaf 1 offset 3.
        const auto found = std::upper_bound(starts.begin(), starts.end(), std::max(0, offset));
        const int leaf = int(found - starts.begin()) - 1;
        const qsizetype length = _document.leaves()[std::size_t(leaf)]->length();
        return MarkdownTextPosition { leaf, std::min<qsizetype>(offset - starts[std::size_t(leaf)], length) };
    };
    _selection.select(position(start), position(end));
    update();
    Q_EMIT selectionChanged();
}

void MarkdownView::announceTextChange()
{
    // The plain text is built only while an accessibility client is active.
    if (!QAccessible::isActive())
        return;
    QString text = _document.plainText();
    // The event carries the whole old and new text from position 0; the new text is kept as the
    // old text for the next change.
    QAccessibleTextUpdateEvent event(this, 0, _announcedText, text);
    QAccessible::updateAccessibility(&event);
    _announcedText = std::move(text);
}

} // namespace zelko
