/*
 * Builds the new-ticket form and keeps it in step with state its owner holds. The owner passes in
 * the service overview, the chosen department, the submitting flag and the language through
 * `setState`. Each call re-texts the labels and rebuilds the department list with signals blocked.
 * Only the user's picks come back, as `departmentChosen` with the department key, and the submit
 * click is forwarded as `submitRequested`. `clearInputs` empties the subject and message and
 * leaves the department as it is.
 */
#include "screens/support/support_create_view.h"

#include "core/content/app_strings.h"
#include "screens/support/support_list_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// These keys are both the values stored in the select's items and the fixed order in which
// departments are offered.
const QString salesFinance = QStringLiteral("sales_finance");
const QString techSupport = QStringLiteral("tech_support");

} // namespace

SupportCreateView::SupportCreateView(QWidget *parent)
    : QWidget(parent)
    , _subjectLabel(new QLabel)
    , _subject(new QLineEdit)
    , _departmentLabel(new QLabel)
    , _department(new QComboBox)
    , _messageLabel(new QLabel)
    , _message(new QPlainTextEdit)
    , _submit(new QPushButton)
{
    _subject->setObjectName(QStringLiteral("supportSubject"));
    _subject->setMaxLength(subjectMaxLength);
    _department->setObjectName(QStringLiteral("supportDepartment"));
    _message->setObjectName(QStringLiteral("supportMessage"));
    _message->setTabChangesFocus(true);
    // The message box is 6 to 8 lines tall plus 24 px of padding: with a 20 px line spacing, that
    // is 144 to 184 px.
    const int line = _message->fontMetrics().lineSpacing();
    _message->setMinimumHeight(line * 6 + 24);
    _message->setMaximumHeight(line * 8 + 24);
    _submit->setObjectName(QStringLiteral("supportSubmit"));
    _submit->setProperty("supportRole", "primary");
    _submit->setCursor(Qt::PointingHandCursor);

    // Subject and department side by side, each with its label beside it.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(10);
    fields->addWidget(_subjectLabel, 0, 0);
    fields->addWidget(_subject, 0, 1);
    fields->addWidget(_departmentLabel, 1, 0);
    fields->addWidget(_department, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addWidget(_messageLabel);
    layout->addWidget(_message);
    layout->addWidget(_submit);
    layout->addStretch();

    // `activated` fires only on user interaction, so rebuilding the list in `setState` never
    // reports a choice.
    connect(_department, &QComboBox::activated, this,
        [this](int index) { Q_EMIT departmentChosen(_department->itemData(index).toString()); });
    connect(_submit, &QPushButton::clicked, this, &SupportCreateView::submitRequested);
}

QStringList SupportCreateView::offeredDepartments(const std::optional<SupportTicketsOverview> &overview)
{
    // Without an overview, both departments are offered.
    if (!overview)
        return { salesFinance, techSupport };
    QStringList offered;
    // The order comes from the fixed list, not from the service. Keys the service lists beyond
    // these two are never offered, and a key it lists twice is still added once.
    for (const QString &key : { salesFinance, techSupport }) {
        for (const auto &entry : overview->departments) {
            if (entry.first == key) {
                offered.append(key);
                break;
            }
        }
    }
    return offered;
}

void SupportCreateView::setState(const std::optional<SupportTicketsOverview> &overview,
    const QString &selectedDepartment, bool submitting, const QString &languageCode)
{
    _subjectLabel->setText(AppStrings::supportSubject(languageCode));
    _departmentLabel->setText(AppStrings::supportDepartment(languageCode));
    _messageLabel->setText(AppStrings::supportMessage(languageCode));
    _submit->setText(AppStrings::supportSubmit(languageCode));
    _submit->setEnabled(!submitting);

    // Blocks the select's signals while it is cleared and refilled.
    const QSignalBlocker blocker(_department);
    _department->clear();
    for (const QString &key : offeredDepartments(overview))
        _department->addItem(supportDepartmentName(overview, key, languageCode), key);
    // `findData` gives -1 when the selected key is not offered, which leaves the select with no
    // current item.
    _department->setCurrentIndex(_department->findData(selectedDepartment));
}

void SupportCreateView::clearInputs()
{
    _subject->clear();
    _message->clear();
}

} // namespace zelko
