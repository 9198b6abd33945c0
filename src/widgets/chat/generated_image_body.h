#pragma once

#include "core/text/generated_image_content.h"

#include <QWidget>

namespace zelko {

class GeneratedImageView;
class ParagraphLabel;

// The body of a reply that is a generated-image payload: its primary image only, never the payload's
// text; "..." while a reply streams without a usable image yet, nothing once it has ended without one.
class GeneratedImageBody : public QWidget
{
    Q_OBJECT

public:
    GeneratedImageBody(const ParsedGeneratedImage &reading, bool streaming, int sizeLimit, QWidget *parent = nullptr);

    void setContent(const ParsedGeneratedImage &reading, bool streaming, int sizeLimit);
    GeneratedImageView *imageView() const { return _image; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_shown() const;

    GeneratedImageView *_image = nullptr;
    ParagraphLabel *_text = nullptr;
};

} // namespace zelko
