#pragma once

#include "core/theme/zelko_theme.h"

#include <QColor>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zelko {

// Read-only text in one of the theme's text styles: wrapped to the width it is given (inside words
// when a word alone is too long), with the style's line height, and each paragraph laid out in the
// direction of its own first strong character, so Persian and English read right whatever the window's
// direction. Paragraphs without a strong character follow the widget's direction. Alignment is taken
// per paragraph: AlignLeading puts each paragraph at its own start.
class ParagraphLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ParagraphLabel(TextStyle style, QWidget *parent = nullptr);
    ParagraphLabel(const QString &text, TextStyle style, QWidget *parent = nullptr);
    ~ParagraphLabel() override;

    QString text() const { return _text; }
    void setText(const QString &text);
    void setTextStyle(TextStyle style);
    void setColorRole(ThemeColor role);
    ThemeColor colorRole() const;
    // A fixed colour in place of the role, for surfaces that look the same in both themes; absent
    // returns to the role.
    void setFixedColor(std::optional<QColor> color);
    void setWeight(int weight);
    void setPixelSize(int pixelSize);
    // A multiple of the pixel size in place of the style's own line height.
    void setLineHeight(qreal multiple);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return _alignment; }

    // The direction the paragraph at `index` is laid out in.
    Qt::LayoutDirection paragraphDirection(int index) const;
    // The text the paragraph at `index` is laid out as: its own, with hidden break opportunities in
    // words too long to lay out quickly.
    QString laidOutParagraph(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont _font() const;
    qreal _lineHeight() const;
    qreal _naturalWidth() const;
    qreal _layoutFor(qreal width) const;
    void _invalidate();

    QString _text;
    TextStyle _style;
    std::optional<ThemeColor> _colorRole;
    std::optional<QColor> _fixedColor;
    std::optional<int> _weight;
    std::optional<int> _pixelSize;
    std::optional<qreal> _lineHeightMultiple;
    Qt::Alignment _alignment = Qt::AlignLeading;

    mutable std::vector<std::unique_ptr<QTextLayout>> _layouts;
    mutable qreal _laidWidth = -1;
    mutable qreal _laidHeight = 0;
};

} // namespace zelko
