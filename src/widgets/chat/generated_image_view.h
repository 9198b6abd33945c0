#pragma once

#include "core/text/generated_image_content.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zelko {

class ProgressSpinner;
class ZelkoIcon;

// One generated image, scaled to fit maxWidth by maxHeight with its proportions, in a thin rounded
// border. Until its bytes are there it is a box maxWidth wide and 180 high with a spinner, or with a
// broken-image icon when the image cannot be had. A cached image shows at once.
class GeneratedImageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int placeholderHeight = 180;
    static constexpr qreal radius = 12;

    GeneratedImageView(GeneratedImageEntry entry, int maxWidth, int maxHeight, QWidget *parent = nullptr);
    ~GeneratedImageView() override;

    // A different image loads again; the one shown stays until the new one is ready.
    void setEntry(const GeneratedImageEntry &entry);
    void setLimits(int maxWidth, int maxHeight);

    const GeneratedImageEntry &entry() const { return _entry; }
    const std::optional<QByteArray> &bytes() const { return _bytes; }
    bool failed() const { return _failed; }
    bool isLoading() const { return _loading; }
    bool hasImage() const { return !_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // A load ended, with bytes or failed.
    void loadFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> _load();
    void _takeBytes(const QByteArray &bytes);
    void _syncPlaceholder();
    // The image's size fitted into the limits and `width`.
    QSize _fittedSize(int width) const;

    GeneratedImageEntry _entry;
    int _maxWidth;
    int _maxHeight;
    std::optional<QByteArray> _bytes;
    bool _failed = false;
    bool _loading = false;
    bool _shownOnce = false;
    quint64 _generation = 0;
    QImage _image;
    QPixmap _scaled;
    ProgressSpinner *_spinner;
    ZelkoIcon *_brokenIcon;
};

} // namespace zelko
