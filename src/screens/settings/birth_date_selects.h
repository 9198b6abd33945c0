#pragma once

#include "core/utils/birth_date_parts.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QStackedLayout;

namespace zelko {

class ProgressSpinner;

// The year, month and day selects of the birth date, always side by side, each under its label. The
// options follow the calendar of the language. A select is built anew (closing its open list) whenever
// the language, its value or its number of items changes; the day select also whenever the year or the
// month changes, since its items depend on them.
class BirthDateSelects : public QWidget
{
    Q_OBJECT

public:
    enum class Part
    {
        year,
        month,
        day
    };

    explicit BirthDateSelects(QWidget *parent = nullptr);

    // Shows `parts` (already sanitized for the language) in the calendar of `languageCode`.
    void setState(const QString &languageCode, const BirthDateParts &parts);
    // A progress indicator stands in place of the selects.
    void setBusy(bool busy);

    QComboBox *select(Part part) const;
    // How many times each select was built, for the rules above.
    int buildCount(Part part) const;

Q_SIGNALS:
    // The user chose an item of one select; a cleared select gives the empty text.
    void partChosen(zelko::BirthDateSelects::Part part, const QString &value);

private:
    struct Select
    {
        QComboBox *box = nullptr;
        QLabel *label = nullptr;
        // What the select was last built from.
        QString builtFrom;
        int builds = 0;
    };

    void _build(Select &select, const QString &key, const QList<QPair<QString, QString>> &items, const QString &current,
        const QString &label);

    Select _selects[3];
    QStackedLayout *_stack;
    ProgressSpinner *_spinner;
};

} // namespace zelko
