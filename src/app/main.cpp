#include "app/zelko_app.h"
#include "config/api_config.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelko"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelko"));
    if (const auto error = zelko::ApiConfig::applyStartOverrides(QApplication::arguments())) {
        QMessageBox::critical(nullptr, QStringLiteral("Zelko"), *error);
        return 2;
    }
    zelko::ZelkoApp root;
    root.show();
    return QApplication::exec();
}
