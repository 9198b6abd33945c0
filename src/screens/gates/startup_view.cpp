/*
 * Centres a progress spinner in an otherwise empty widget through a one-cell grid layout.
 */
#include "screens/gates/startup_view.h"

#include "core/theme/progress_spinner.h"

#include <QGridLayout>

namespace zelko {

StartupView::StartupView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    auto *spinner = new ProgressSpinner(36, 4);
    spinner->setObjectName(QStringLiteral("startupProgress"));
    layout->addWidget(spinner, 0, 0, Qt::AlignCenter);
}

} // namespace zelko
