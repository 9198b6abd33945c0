#pragma once

#include "core/theme/zelko_theme.h"

#include <QWidget>

#include <array>

class QVariantAnimation;

namespace zelko {

// Three dots whose opacity swings between 0.35 and 1 and back, 900 ms each way, forever; the second
// and the third start 150 and 300 ms later, so the pulse runs across them. Shown while a reply has
// nothing to show yet.
class TypingIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dotSize = 8;
    static constexpr int dotGap = 6;
    static constexpr int rowHeight = 24;
    static constexpr int swingMs = 900;
    static constexpr int staggerMs = 150;
    static constexpr qreal lowOpacity = 0.35;

    // The dots are painted in `role` at `opacity`.
    TypingIndicator(ThemeColor role, qreal opacity, QWidget *parent = nullptr);

    // The current opacity of a dot (0 to 2).
    qreal dotOpacity(int index) const;
    bool isDotRunning(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeColor _role;
    qreal _opacity;
    std::array<QVariantAnimation *, 3> _dots {};
};

} // namespace zelko
