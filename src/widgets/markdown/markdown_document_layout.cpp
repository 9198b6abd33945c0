#include "widgets/markdown/markdown_document_layout.h"

#include "widgets/markdown/markdown_flattener.h"
#include "widgets/markdown/markdown_item_factory.h"
#include "widgets/markdown/markdown_text_item.h"

#include <algorithm>
#include <limits>
#include <map>

namespace zelko {

namespace {

// However deep the nesting, text keeps room for a few characters.
constexpr qreal minimumContentWidth = 48;

// How much of an item's top its successor, built from changed content, shows the same way.
qreal keptHeight(const MarkdownItem &old, const MarkdownItem &next, qreal width)
{
    if (old.spec().kind != MarkdownItemKind::Text || next.spec().kind != MarkdownItemKind::Text)
        return 0;
    MarkdownItemSpec sameContent = next.spec();
    sameContent.content = old.spec().content;
    if (!(sameContent == old.spec()))
        return 0;
    const auto &oldLeaf = static_cast<const MarkdownTextItem &>(old).leaf();
    return oldLeaf.keptHeightFor(static_cast<const MarkdownTextItem &>(next).leaf(), width);
}

} // namespace

MarkdownDocumentLayout::MarkdownDocumentLayout()
    : _style(std::make_shared<const MarkdownStyle>(MarkdownStyle::light()))
    , _factory(std::make_unique<MarkdownItemFactory>(_style, _pageDirection))
{ }

MarkdownDocumentLayout::~MarkdownDocumentLayout() = default;

void MarkdownDocumentLayout::setStyle(std::shared_ptr<const MarkdownStyle> style)
{
    _style = std::move(style);
    rebuildAll();
}

void MarkdownDocumentLayout::setPageDirection(Qt::LayoutDirection direction)
{
    if (direction == _pageDirection)
        return;
    _pageDirection = direction;
    rebuildAll();
}

void MarkdownDocumentLayout::rebuildAll()
{
    _factory = std::make_unique<MarkdownItemFactory>(_style, _pageDirection);
    MarkdownUpdate ignored;
    rebuildFrom(0, ignored, false);
}

MarkdownUpdate MarkdownDocumentLayout::setMarkdown(const QString &markdown)
{
    MarkdownUpdate update;
    const qsizetype firstChanged = _parser.update(markdown);
    rebuildFrom(std::size_t(std::max<qsizetype>(0, firstChanged)), update, true);
    return update;
}

void MarkdownDocumentLayout::rebuildFrom(std::size_t firstBlock, MarkdownUpdate &update, bool reuse)
{
    const std::vector<MarkdownBlockPtr> &blocks = _parser.blocks();
    firstBlock = std::min(firstBlock, _builtBlocks.size());
    // Items of the blocks before the first changed one stay as they are.
    const auto keptEnd = std::find_if(
        _items.begin(), _items.end(), [&](const Entry &entry) { return std::size_t(entry.block) >= firstBlock; });
    update.firstChangedLeaf = keptEnd != _items.end() ? keptEnd->firstLeaf : int(_leaves.size());
    update.firstChangedItem = int(keptEnd - _items.begin());
    std::map<std::pair<int, int>, std::unique_ptr<MarkdownItem>> previous;
    // What stood at each place before: an item shows as it did only in the place it had.
    std::vector<const MarkdownItem *> formerAt;
    for (auto it = keptEnd; it != _items.end(); ++it) {
        formerAt.push_back(it->item.get());
        previous.emplace(std::pair(it->block, it->slot), std::move(it->item));
    }
    _items.erase(keptEnd, _items.end());
    bool differs = false;
    const auto stoodHere = [&](const MarkdownItem *item) {
        const std::size_t place = _items.size() - std::size_t(update.firstChangedItem);
        return place < formerAt.size() && formerAt[place] == item;
    };

    MarkdownFlattener flattener(*_style, _pageDirection);
    for (std::size_t b = firstBlock; b < blocks.size(); ++b) {
        std::vector<MarkdownItemSpec> specs = flattener.flatten(*blocks[b], b == 0);
        for (std::size_t s = 0; s < specs.size(); ++s) {
            Entry entry { nullptr, int(b), int(s) };
            const auto old = previous.find(std::pair(int(b), int(s)));
            MarkdownItem *predecessor = old != previous.end() ? old->second.get() : nullptr;
            if (reuse && predecessor != nullptr && predecessor->spec() == specs[s]) {
                entry.item = std::move(old->second);
                previous.erase(old);
                if (!differs && !stoodHere(entry.item.get())) {
                    differs = true;
                    update.firstRepaintedItem = int(_items.size());
                }
            } else {
                const bool sameKind = reuse && predecessor != nullptr && predecessor->spec().kind == specs[s].kind;
                entry.item = _factory->create(std::move(specs[s]), sameKind ? predecessor : nullptr);
                if (!differs) {
                    differs = true;
                    update.firstRepaintedItem = int(_items.size());
                    if (sameKind && stoodHere(predecessor))
                        update.keptHeight
                            = keptHeight(*predecessor, *entry.item, contentWidth(entry.item->spec(), _width));
                }
                ++update.rebuiltItems;
                if (sameKind) {
                    update.replaced.emplace_back(predecessor, entry.item.get());
                    previous.erase(old);
                }
            }
            _items.push_back(std::move(entry));
        }
    }
    if (!differs)
        update.firstRepaintedItem = int(_items.size());
    for (const auto &[key, item] : previous) {
        if (item)
            update.removed.push_back(item.get());
    }
    // The blocks before the first changed one are the same objects: only the rest is copied (each
    // copy counts a reference, and a long reply holds a thousand blocks).
    const std::size_t keptBlocks = std::min(firstBlock, blocks.size());
    _builtBlocks.erase(_builtBlocks.begin() + std::ptrdiff_t(keptBlocks), _builtBlocks.end());
    _builtBlocks.insert(_builtBlocks.end(), blocks.begin() + std::ptrdiff_t(keptBlocks), blocks.end());
    // The leaves of the kept items stay where they are, so a growing text collects only its new ones.
    _leaves.resize(std::size_t(update.firstChangedLeaf));
    for (auto it = _items.begin() + update.firstChangedItem; it != _items.end(); ++it) {
        it->firstLeaf = int(_leaves.size());
        it->item->collectLeaves(_leaves);
    }
    for (std::size_t i = std::size_t(update.firstChangedLeaf); i < _leaves.size(); ++i)
        _leaves[i]->setIndex(int(i));
    _placedItems = std::min(_placedItems, std::size_t(update.firstChangedItem));
    // Idle layout goes on from where it was, or from the first item built anew: a growing reply
    // would otherwise walk all its items again after each piece.
    _refineCursor = std::min(_refineCursor, std::size_t(update.firstChangedItem));
}

void MarkdownDocumentLayout::setWidth(qreal width)
{
    if (qFuzzyCompare(width, _width))
        return;
    _width = width;
    _placedItems = 0;
    _refineCursor = 0;
}

qreal MarkdownDocumentLayout::contentWidth(int index, qreal width) const
{
    return contentWidth(item(index).spec(), width);
}

qreal MarkdownDocumentLayout::contentWidth(const MarkdownItemSpec &spec, qreal width)
{
    return std::max(minimumContentWidth, width - spec.leftInset - spec.rightInset);
}

qreal MarkdownDocumentLayout::contentLeft(int index) const
{
    const MarkdownItemSpec &spec = item(index).spec();
    // When the insets leave too little room, the content keeps its minimum width from the
    // side it is indented from least.
    if (_width - spec.leftInset - spec.rightInset >= minimumContentWidth)
        return spec.leftInset;
    return spec.leftInset <= spec.rightInset
        ? std::min(spec.leftInset, std::max<qreal>(0, _width - minimumContentWidth))
        : std::max<qreal>(0, _width - spec.rightInset - minimumContentWidth);
}

qreal MarkdownDocumentLayout::heightForWidth(qreal width) const
{
    // At the laid-out width, the items already placed end where the last of them does: a growing
    // reply is measured on every update, and only the items below them are added up. The sum runs
    // as placing runs, so both give the same height.
    const std::size_t from = width == _width ? std::min({ _placedItems, _tops.size(), _items.size() }) : 0;
    qreal y = endOfPlaced(from);
    for (std::size_t i = from; i < _items.size(); ++i) {
        y += _items[i].item->spec().spaceAbove;
        y += _items[i].item->heightAt(contentWidth(int(i), width));
    }
    return std::ceil(y);
}

qreal MarkdownDocumentLayout::endOfPlaced(std::size_t count) const
{
    return count == 0 ? 0 : _tops[count - 1] + _items[count - 1].item->heightAt(contentWidth(int(count - 1), _width));
}

void MarkdownDocumentLayout::ensurePositions()
{
    if (_placedItems >= _items.size() && _tops.size() == _items.size())
        return;
    // Only the tops below the first item that moved or changed height are worked out again: a
    // growing reply changes its last items many times a second, and it may hold thousands.
    _tops.resize(_items.size());
    const std::size_t from = std::min(_placedItems, _items.size());
    qreal y = endOfPlaced(from);
    for (std::size_t i = from; i < _items.size(); ++i) {
        y += _items[i].item->spec().spaceAbove;
        _tops[i] = y;
        y += _items[i].item->heightAt(contentWidth(int(i), _width));
    }
    _bottom = y;
    _placedItems = _items.size();
}

qreal MarkdownDocumentLayout::height()
{
    ensurePositions();
    return std::ceil(_bottom);
}

qreal MarkdownDocumentLayout::itemTop(int index)
{
    ensurePositions();
    return _tops[std::size_t(index)];
}

QRectF MarkdownDocumentLayout::itemRect(int index)
{
    const qreal width = contentWidth(index, _width);
    return QRectF(contentLeft(index), itemTop(index), width, item(index).heightAt(width));
}

int MarkdownDocumentLayout::itemAt(qreal y)
{
    ensurePositions();
    if (_items.empty())
        return -1;
    // The first item whose bottom lies below y.
    int low = 0;
    int high = int(_items.size()) - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        const qreal bottom = _tops[std::size_t(middle)] + item(middle).heightAt(contentWidth(middle, _width));
        if (bottom <= y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool MarkdownDocumentLayout::layoutItem(std::size_t index, qreal bottom, QDeadlineTimer deadline)
{
    MarkdownItem &target = *_items[index].item;
    const qreal width = contentWidth(int(index), _width);
    if (target.isLaidOutAt(width))
        return false;
    const qreal estimate = target.estimateHeight(width);
    const bool changed = !qFuzzyCompare(target.layoutPart(width, bottom, deadline), estimate);
    if (changed)
        _placedItems = std::min(_placedItems, index);
    return changed;
}

int MarkdownDocumentLayout::layoutRange(qreal top, qreal bottom)
{
    int index = itemAt(top);
    if (index < 0)
        return -1;
    int changed = -1;
    // Positions move as estimates turn exact, so the walk follows the real heights.
    qreal y = itemTop(index);
    for (std::size_t i = std::size_t(index); i < _items.size(); ++i) {
        if (i > std::size_t(index))
            y += _items[i].item->spec().spaceAbove;
        if (y > bottom)
            break;
        if (layoutItem(i, bottom - y, QDeadlineTimer(QDeadlineTimer::Forever)) && changed < 0)
            changed = int(i);
        y += _items[i].item->height();
    }
    return changed;
}

bool MarkdownDocumentLayout::refine(QDeadlineTimer deadline, int *firstChanged)
{
    while (_refineCursor < _items.size()) {
        if (layoutItem(_refineCursor, std::numeric_limits<qreal>::infinity(), deadline) && firstChanged != nullptr
            && (*firstChanged < 0 || *firstChanged > int(_refineCursor)))
            *firstChanged = int(_refineCursor);
        // A long paragraph may take several slices.
        if (!_items[_refineCursor].item->isPartlyLaidOutAt(contentWidth(int(_refineCursor), _width)))
            ++_refineCursor;
        if (deadline.hasExpired())
            break;
    }
    return _refineCursor < _items.size();
}

bool MarkdownDocumentLayout::isFullyLaidOut() const
{
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (!_items[i].item->isLaidOutAt(contentWidth(int(i), _width)))
            return false;
    }
    return true;
}

qreal MarkdownDocumentLayout::idealWidth(qreal limit)
{
    // Longer texts than these fill the widest bubble anyway; measuring them would shape the
    // whole reply before anything is shown.
    constexpr qsizetype measuredLength = 240;
    constexpr qsizetype measuredTotal = 2400;
    qsizetype measured = 0;
    qreal widest = 0;
    for (const Entry &entry : _items) {
        const MarkdownItemSpec &spec = entry.item->spec();
        qreal width = 0;
        switch (spec.kind) {
        case MarkdownItemKind::Text: {
            auto &leaf = static_cast<MarkdownTextItem &>(*entry.item).leaf();
            measured += leaf.length();
            width = leaf.length() <= measuredLength && measured <= measuredTotal ? leaf.naturalWidth() : limit;
            break;
        }
        case MarkdownItemKind::Code:
            width = static_cast<MarkdownCodeItem &>(*entry.item).contentWidth();
            break;
        case MarkdownItemKind::Table:
            width = limit;
            break;
        case MarkdownItemKind::Rule:
            break;
        }
        widest = std::max(widest, width + spec.leftInset + spec.rightInset);
        if (widest >= limit)
            return limit;
    }
    return std::ceil(widest);
}

int MarkdownDocumentLayout::itemOfLeaf(int leafIndex) const
{
    const auto found = std::upper_bound(
        _items.begin(), _items.end(), leafIndex, [](int value, const Entry &entry) { return value < entry.firstLeaf; });
    return int(found - _items.begin()) - 1;
}

QString MarkdownDocumentLayout::plainText()
{
    QString text;
    for (const MarkdownLeaf *leaf : leaves()) {
        if (leaf->index() > 0)
            text += leaf->separatorBefore();
        text += leaf->text();
    }
    return text;
}

} // namespace zelko
