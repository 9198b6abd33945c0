#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace zelko {

// The toolkit's own texts (standard dialogs, context menus of text fields) in the interface language.
// Installed on the application and swapped when the language changes.
class QtTranslations
{
public:
    QtTranslations() = default;
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Loads the toolkit's catalogue for `locale`; keeps the built-in English texts when there is none.
    void use(const QLocale &locale);

private:
    static QStringList _folders();

    std::unique_ptr<QTranslator> _translator;
    QString _localeName;
};

} // namespace zelko
