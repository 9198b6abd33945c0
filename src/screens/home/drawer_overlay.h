#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zelko {

// The side panel over the whole screen: revealed from the reading side's edge (right when the layout
// runs right to left, left otherwise) over a dimming scrim. Pressing the scrim closes it. Fully
// closed, the overlay is hidden, so every press reaches the screen below.
class DrawerOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 292;
    static constexpr int durationMilliseconds = 200;
    static constexpr qreal scrimOpacity = 0.45;
    static constexpr qreal elevation = 16;

    // Takes `panel` as its child; the overlay is laid over `parent` and follows its size.
    DrawerOverlay(QWidget *panel, QWidget *parent);

    void open();
    void close();
    // Whether it is opening or open.
    bool isOpening() const { return _target > 0; }
    // The eased value: 0 closed, 1 open.
    qreal value() const { return _value; }
    // The part of the panel that shows, in this widget's coordinates.
    QRect visiblePanelRect() const;
    QWidget *panel() const { return _panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _runTo(qreal target);
    void _setProgress(qreal progress);
    void _place();

    QWidget *_clip;
    QWidget *_panel;
    QVariantAnimation *_animation;
    // The animation's own linear progress, and the target it runs to.
    qreal _progress = 0;
    qreal _target = 0;
    qreal _value = 0;
};

} // namespace zelko
