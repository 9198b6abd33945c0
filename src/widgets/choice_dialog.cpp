/*
 * Shows a modal card listing one flat button per choice inside a vertical scroll area. Clicking a
 * button ends the dialog with a result code of 100 plus the choice's position. ask runs the dialog
 * and maps that code back to the position. Any result below 100, such as a dismissal, yields no
 * answer.
 */
#include "widgets/choice_dialog.h"

#include "core/theme/theme_style_sheet.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Results above Accepted carry the position of the choice.
constexpr int firstChoice = 100;
// Button texts are elided to at most 280 pixels; the full text stays in the tooltip.
constexpr int maxChoiceWidth = 280;

} // namespace

ChoiceDialog::ChoiceDialog(QWidget *anchor, const QString &title, const QStringList &choices)
    : ModalCard(anchor, title, 360)
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (qsizetype i = 0; i < choices.size(); ++i) {
        auto *button = new QPushButton;
        // A long name is cut with an ellipsis at the end of its own script, not clipped.
        button->setText(button->fontMetrics().elidedText(choices.at(i), Qt::ElideRight, maxChoiceWidth));
        button->setToolTip(choices.at(i));
        button->setObjectName(QStringLiteral("dialogChoice"));
        button->setProperty(ButtonVariant::property, ButtonVariant::text);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        // A long name is cut rather than widening the dialog.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setStyleSheet(
            QStringLiteral("text-align: %1; padding: 12px 12px;")
                .arg(anchor->layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left")));
        rows->addWidget(button);
        _choices.append(button);
        // The index is captured by value, so each button reports its own position even after the
        // loop moves on.
        connect(button, &QPushButton::clicked, this, [this, i] { done(firstChoice + int(i)); });
    }
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Each row is given about 46 px, capped at 320: three choices ask for 138 px, ten for 320, and
    // the rest scroll.
    scroll->setMinimumHeight(qMin(int(choices.size()) * 46, 320));
    contentLayout()->addWidget(scroll, 1);
}

QCoro::Task<std::optional<int>> ChoiceDialog::ask(QWidget *anchor, QString title, QStringList choices)
{
    ModalCard *dialog = new ChoiceDialog(anchor, title, choices);
    const int result = co_await ModalCard::run(dialog);
    // Codes below firstChoice cover both the rejected and the plain accepted results, neither of
    // which names a row.
    if (result < firstChoice)
        co_return std::nullopt;
    co_return result - firstChoice;
}

} // namespace zelko
