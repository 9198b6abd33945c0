/*
 * Shows either a GeneratedImageView for the payload's primary image or a ParagraphLabel, never
 * both, and fits that single child over its whole rect by hand instead of through a layout.
 * setContent swaps between the two and reuses a child of the same kind. heightForWidth, sizeHint
 * and the layout-request handler all forward to whichever child _shown picks.
 */
#include "widgets/chat/generated_image_body.h"

#include "core/theme/paragraph_label.h"
#include "widgets/chat/generated_image_view.h"

#include <QEvent>

namespace zelko {

GeneratedImageBody::GeneratedImageBody(
    const ParsedGeneratedImage &reading, bool streaming, int sizeLimit, QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setContent(reading, streaming, sizeLimit);
}

void GeneratedImageBody::setContent(const ParsedGeneratedImage &reading, bool streaming, int sizeLimit)
{
    const std::optional<GeneratedImageEntry> primary = reading.primaryImage();
    if (primary) {
        // Deleting the label keeps _shown from choosing it. An existing view is retargeted rather
        // than rebuilt.
        delete std::exchange(_text, nullptr);
        if (_image) {
            _image->setEntry(*primary);
            _image->setLimits(sizeLimit, sizeLimit);
        } else {
            _image = new GeneratedImageView(*primary, sizeLimit, sizeLimit, this);
            _image->show();
        }
    } else {
        delete std::exchange(_image, nullptr);
        const QString text = streaming ? QStringLiteral("...") : QString();
        if (!_text) {
            _text = new ParagraphLabel(text, TextStyle::bodyMedium, this);
            _text->show();
        }
        _text->setText(text);
    }
    updateGeometry();
}

QWidget *GeneratedImageBody::_shown() const
{
    return _image ? static_cast<QWidget *>(_image) : static_cast<QWidget *>(_text);
}

int GeneratedImageBody::heightForWidth(int width) const
{
    // An empty label, left when a reply ended without an image, takes no height at all instead of
    // one line of text.
    if (_text && _text->text().isEmpty())
        return 0;
    return _shown()->heightForWidth(width);
}

QSize GeneratedImageBody::sizeHint() const
{
    if (_text && _text->text().isEmpty())
        return QSize(0, 0);
    return _shown()->sizeHint();
}

bool GeneratedImageBody::event(QEvent *event)
{
    // A layout request, such as the view's height changing once its image arrives, is answered by
    // refitting the child and passing the geometry change up.
    if (event->type() == QEvent::LayoutRequest) {
        _shown()->setGeometry(rect());
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void GeneratedImageBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _shown()->setGeometry(rect());
}

} // namespace zelko
