/*
 * Holds one image entry's bytes and decoded image and draws the image fitted to a width and two
 * limits. A spinner or a broken-image icon, both children, stand in while there is no image. The
 * constructor takes cached bytes at once; otherwise nothing is fetched until the first showEvent,
 * and after that setEntry reloads immediately. _load goes through GeneratedImageLoader and uses a
 * generation counter and a QPointer to drop results for a stale entry or a deleted view.
 * _fittedSize is the single sizing rule behind heightForWidth, sizeHint and painting.
 */
#include "widgets/chat/generated_image_view.h"

#include "core/icons/zelko_icon.h"
#include "core/text/generated_image_loader.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/zelko_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zelko {

GeneratedImageView::GeneratedImageView(GeneratedImageEntry entry, int maxWidth, int maxHeight, QWidget *parent)
    : QWidget(parent)
    , _entry(std::move(entry))
    , _maxWidth(maxWidth)
    , _maxHeight(maxHeight)
    , _spinner(new ProgressSpinner(22, 2.5, this))
    , _brokenIcon(new ZelkoIcon(ZelkoIconKind::brokenImage, 32, ThemeColor::muted, this))
{
    // The fixed vertical policy with height-for-width means the layout takes the height from
    // heightForWidth and never stretches it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A rebuilt bubble shows a cached image in its first frame, without a spinner in between.
    if (const std::optional<QByteArray> cached = GeneratedImageLoader::cachedBytes(_entry))
        _takeBytes(*cached);
    else
        _loading = true;
    // This also centres the spinner and icon; resizeEvent centres them again.
    _syncPlaceholder();
}

GeneratedImageView::~GeneratedImageView() = default;

void GeneratedImageView::setEntry(const GeneratedImageEntry &entry)
{
    // Entries compare by inline data and address only; an equal entry keeps the current bytes and
    // image.
    if (entry.b64Json == _entry.b64Json && entry.url == _entry.url)
        return;
    _entry = entry;
    // _image is left as it is, so _syncPlaceholder keeps the spinner hidden; a view not yet shown
    // leaves the fetch to showEvent.
    _bytes.reset();
    _failed = false;
    _loading = true;
    _syncPlaceholder();
    if (_shownOnce)
        _load();
}

void GeneratedImageView::setLimits(int maxWidth, int maxHeight)
{
    if (maxWidth == _maxWidth && maxHeight == _maxHeight)
        return;
    _maxWidth = maxWidth;
    _maxHeight = maxHeight;
    updateGeometry();
}

QCoro::Task<void> GeneratedImageView::_load()
{
    const quint64 generation = ++_generation;
    QPointer<GeneratedImageView> self(this);
    _failed = false;
    _loading = true;
    _syncPlaceholder();
    const GeneratedImageEntry entry = _entry;
    const std::optional<QByteArray> bytes = co_await GeneratedImageLoader::loadBytes(entry);
    // The view may be gone, or showing another image by now.
    if (!self || generation != _generation)
        co_return;
    _loading = false;
    // Undecodable bytes also end as _failed, inside _takeBytes.
    if (bytes)
        _takeBytes(*bytes);
    else
        _failed = true;
    _syncPlaceholder();
    // The height moves from placeholderHeight to the image's fitted height, so the layout must
    // recompute.
    updateGeometry();
    update();
    Q_EMIT loadFinished();
}

void GeneratedImageView::_takeBytes(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    _bytes = bytes;
    _loading = false;
    // A decode failure keeps any earlier _image, so the old picture goes on painting.
    if (image.isNull()) {
        _failed = true;
        return;
    }
    _image = std::move(image);
    // A new image discards the cached pixmap so that the next paint rescales.
    _scaled = QPixmap();
}

void GeneratedImageView::_syncPlaceholder()
{
    const bool placeholder = _image.isNull();
    _spinner->setVisible(placeholder && !_failed);
    _brokenIcon->setVisible(placeholder && _failed);
    const QRect box(QPoint(0, 0), size());
    _spinner->move(box.center() - QPoint(_spinner->width() / 2, _spinner->height() / 2));
    _brokenIcon->move(box.center() - QPoint(_brokenIcon->width() / 2, _brokenIcon->height() / 2));
}

QSize GeneratedImageView::_fittedSize(int width) const
{
    // With width 500, limits 400 by 300 and an 800 by 400 image, the limit is 400 and the scale is
    // min(1, 0.5, 0.75)=0.5, giving 400 by 200. A scale capped at 1 never enlarges, and a width of
    // 0 still gives a limit of 1.
    const int limit = std::max(1, std::min(width, _maxWidth));
    if (_image.isNull())
        return QSize(limit, placeholderHeight);
    const QSizeF natural = _image.deviceIndependentSize();
    const qreal scale = std::min({ 1.0, limit / natural.width(), _maxHeight / natural.height() });
    return QSize(
        std::max(1, int(std::floor(natural.width() * scale))), std::max(1, int(std::floor(natural.height() * scale))));
}

int GeneratedImageView::heightForWidth(int width) const
{
    return _fittedSize(width).height();
}

QSize GeneratedImageView::sizeHint() const
{
    return _fittedSize(_maxWidth);
}

void GeneratedImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _scaled = QPixmap();
    _syncPlaceholder();
}

void GeneratedImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show triggers a fetch, and only when the constructor found no cached bytes.
    if (std::exchange(_shownOnce, true))
        return;
    if (!_bytes)
        _load();
}

void GeneratedImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor border = ZelkoTheme::color(ThemeColor::outline);
    // Without an image only the outlined surface box is painted; the spinner or icon child draws
    // over it.
    if (_image.isNull()) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(ZelkoTheme::color(ThemeColor::surface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        return;
    }
    const QSize fitted = _fittedSize(width());
    const QRectF target(0, 0, fitted.width(), fitted.height());
    // The pixmap is resampled in device pixels and tagged with the ratio: on a 2x screen a 400 by
    // 200 fit is scaled to 800 by 400 and drawn at 400 by 200 logical.
    const qreal ratio = devicePixelRatioF();
    // Scaled once per size: a streaming list repaints the image every frame it scrolls.
    if (_scaled.isNull() || _scaled.size() != (fitted * ratio)) {
        _scaled = QPixmap::fromImage(_image.scaled(fitted * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        _scaled.setDevicePixelRatio(ratio);
    }
    QPainterPath clip;
    clip.addRoundedRect(target, radius, radius);
    // The clip is dropped again before the border is stroked, so the stroke is not cut by it.
    painter.save();
    painter.setClipPath(clip);
    painter.drawPixmap(target.topLeft(), _scaled);
    painter.restore();
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace zelko
