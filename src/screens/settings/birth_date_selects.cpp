/*
 * Shows year, month and day combo boxes side by side, stacked with a spinner page that setBusy
 * swaps in. setState works out each select's options for the language and the current parts, then
 * passes them to _build. _build rebuilds a combo only when its fingerprint differs from the last
 * build; the fingerprint joins the key, the item count, the value to show and the label. Rebuilds
 * run with signals blocked, so partChosen comes only from the user and carries the item's stored
 * value.
 */
#include "screens/settings/birth_date_selects.h"

#include "core/content/app_strings.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/theme_style_sheet.h"
#include "core/utils/profile_birth_date.h"
#include "screens/settings/field_row.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace zelko {

namespace {

// Empty text stands for no value, as the ProfileBirthDate helpers take optionals.
std::optional<QString> presentOrAbsent(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

BirthDateSelects::BirthDateSelects(QWidget *parent)
    : QWidget(parent)
    , _stack(new QStackedLayout(this))
    , _spinner(new ProgressSpinner(24, 2.5))
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    // Listed in Part order, so each loop index is also the Part of its select.
    const char *names[] = { "birthYear", "birthMonth", "birthDay" };
    for (int index = 0; index < 3; ++index) {
        Select &entry = _selects[index];
        entry.box = new QComboBox;
        entry.box->setObjectName(QLatin1String(names[index]));
        // Keeps room for a four-digit year even when the box has few items.
        entry.box->setMinimumContentsLength(4);
        entry.label = new QLabel;
        entry.label->setProperty(TextTone::property, TextTone::muted);
        rowLayout->addWidget(labeledField(entry.label, entry.box), 1);
        const auto part = Part(index);
        // activated fires only on a user choice; the value sent is the item's data, the numeric
        // text, not the shown month name.
        connect(entry.box, &QComboBox::activated, this,
            [this, part](int item) { Q_EMIT partChosen(part, select(part)->itemData(item).toString()); });
    }
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    // The row is page 0 and the spinner page 1, matching the indices setBusy uses.
    _stack->addWidget(row);
    _stack->addWidget(spinnerBox);
}

void BirthDateSelects::setState(const QString &languageCode, const BirthDateParts &parts)
{
    const QString optional = AppStrings::settingsOptionalMark(languageCode);

    QList<QPair<QString, QString>> years;
    for (const int year : ProfileBirthDate::yearOptions(languageCode))
        years.append({ QString::number(year), QString::number(year) });
    QList<QPair<QString, QString>> months;
    const auto monthNames = ProfileBirthDate::monthOptions(languageCode);
    for (auto month = monthNames.cbegin(); month != monthNames.cend(); ++month)
        months.append({ QString::number(month.key()), month.value() });
    QList<QPair<QString, QString>> days;
    for (const int day :
        ProfileBirthDate::dayOptions(languageCode, presentOrAbsent(parts.year), presentOrAbsent(parts.month)))
        days.append({ QString::number(day), QString::number(day) });

    const QString language = languageCode.toLower();
    _build(_selects[0], language, years, parts.year, AppStrings::settingsBirthYear(languageCode) + optional);
    _build(_selects[1], language, months, parts.month, AppStrings::settingsBirthMonth(languageCode) + optional);
    // The day key carries the year and month, so changing either rebuilds the days even when the
    // day count and shown day stay the same.
    _build(_selects[2], language + u'|' + parts.year + u'|' + parts.month, days, parts.day,
        AppStrings::settingsBirthDay(languageCode) + optional);
}

void BirthDateSelects::_build(Select &select, const QString &key, const QList<QPair<QString, QString>> &items,
    const QString &current, const QString &label)
{
    QStringList values;
    for (const auto &item : items)
        values.append(item.first);
    const auto shown = ProfileBirthDate::dropdownValue(presentOrAbsent(current), values);
    const QString builtFrom
        = key + u'|' + QString::number(items.size()) + u'|' + shown.value_or(QString()) + u'|' + label;
    // The label is set even when the rebuild is skipped.
    select.label->setText(label);
    if (builtFrom == select.builtFrom)
        return;
    select.builtFrom = builtFrom;
    ++select.builds;
    QComboBox *box = select.box;
    // Closes an open list so it does not keep showing items about to be replaced.
    box->hidePopup();
    // Silences the signals from clear, addItem and setCurrentIndex, so a rebuild never emits
    // partChosen.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const auto &[value, text] : items)
        box->addItem(text, value);
    box->setPlaceholderText(label);
    // With no value to show, index -1 leaves no selection and shows the placeholder label.
    box->setCurrentIndex(shown ? int(values.indexOf(*shown)) : -1);
    box->setAccessibleName(label);
}

void BirthDateSelects::setBusy(bool busy)
{
    _stack->setCurrentIndex(busy ? 1 : 0);
}

QComboBox *BirthDateSelects::select(Part part) const
{
    return _selects[int(part)].box;
}

int BirthDateSelects::buildCount(Part part) const
{
    return _selects[int(part)].builds;
}

} // namespace zelko
