#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace zelko {

QtTranslations::~QtTranslations()
{
    if (_translator)
        QCoreApplication::removeTranslator(_translator.get());
}

void QtTranslations::use(const QLocale &locale)
{
    if (_translator && locale.name() == _localeName)
        return;
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
        _translator.reset();
    }
    _localeName = locale.name();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    _translator = std::move(translator);
}

} // namespace zelko
