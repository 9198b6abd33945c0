#include "config/api_config.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (const auto error = zelko::ApiConfig::applyStartOverrides(QApplication::arguments())) {
        QMessageBox::critical(nullptr, QStringLiteral("Zelko"), *error);
        return 2;
    }
    QMainWindow window;
    window.resize(1100, 760);
    window.show();
    return QApplication::exec();
}
