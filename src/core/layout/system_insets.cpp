/*
 * Wraps one child in a vertical layout whose top and bottom margins come from SystemInsets, which
 * reports 0 for both edges, so each wrapper lays its child out with no padding.
 */
#include "core/layout/system_insets.h"

#include <QVBoxLayout>

namespace zelko {

int SystemInsets::bottom(const QWidget *)
{
    return 0;
}

int SystemInsets::top(const QWidget *)
{
    return 0;
}

SystemBottomInset::SystemBottomInset(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, SystemInsets::bottom(this));
    layout->addWidget(child);
}

SystemSafeArea::SystemSafeArea(QWidget *child, bool top, bool bottom, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // A false flag keeps that edge at 0 whatever the inset reports.
    layout->setContentsMargins(0, top ? SystemInsets::top(this) : 0, 0, bottom ? SystemInsets::bottom(this) : 0);
    layout->addWidget(child);
}

} // namespace zelko
