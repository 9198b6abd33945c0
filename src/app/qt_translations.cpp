#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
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
    for (const auto &folder : _folders()) {
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            _translator = std::move(translator);
            return;
        }
    }
}

QStringList QtTranslations::_folders()
{
    // An installed client carries its own copies (beside the executable on Windows, in its data folder
    // elsewhere); a client run from its build folder uses Qt's.
    const QDir executableFolder(QCoreApplication::applicationDirPath());
    return {
        executableFolder.filePath(QStringLiteral("translations")),
        executableFolder.filePath(QStringLiteral("../share/zelko/translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
}

} // namespace zelko
