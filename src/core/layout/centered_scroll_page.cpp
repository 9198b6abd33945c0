#include "core/layout/centered_scroll_page.h"

#include "core/theme/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Asks for its full maximum width, so an aligned layout item gives it that width whenever the window
// has room, and less only when the window is narrower.
class ColumnWidget : public QWidget
{
public:
    explicit ColumnWidget(int maxWidth) { setMaximumWidth(maxWidth); }

    QSize sizeHint() const override
    {
        const int width = maximumWidth();
        if (!layout())
            return QSize(width, 0);
        const int height
            = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
        return QSize(width, height);
    }
};

constexpr int pageMargin = 24;

} // namespace

CenteredScrollPage::CenteredScrollPage(int maxColumnWidth, QWidget *parent)
    : QScrollArea(parent)
{
    setProperty(StyleRole::property, StyleRole::page);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *column = new ColumnWidget(maxColumnWidth);
    _column = new QVBoxLayout(column);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    row->addWidget(column, 0, Qt::AlignHCenter);
    outer->addLayout(row);
    outer->addStretch(1);
    setWidget(content);
}

} // namespace zelko
