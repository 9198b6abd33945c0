/*
 * Writes the magnitude's digits with a comma before each group of three counted from the right,
 * then puts any minus sign in front.
 */
#include "screens/plans/wallet_count_format.h"

namespace zelko {

QString formatCount(qint64 count)
{
    const QString digits = QString::number(count < 0 ? -count : count);
    QString grouped;
    for (qsizetype index = 0; index < digits.size(); ++index) {
        // Example: 1234567 has seven digits, so commas go before index 1 (six digits left) and
        // index 4 (three left), giving 1,234,567.
        if (index > 0 && (digits.size() - index) % 3 == 0)
            grouped += u',';
        grouped += digits[index];
    }
    return count < 0 ? u'-' + grouped : grouped;
}

} // namespace zelko
