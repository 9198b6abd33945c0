#pragma once

#include <QLocale>
#include <QString>

namespace zelko {

// The two languages of the interface.
inline QLocale persianLocale()
{
    return QLocale(QLocale::Persian, QLocale::Iran);
}

inline QLocale englishLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// English for exactly "en", Persian for every other code.
inline QLocale localeForCode(const QString &languageCode)
{
    return languageCode == u"en" ? englishLocale() : persianLocale();
}

} // namespace zelko
