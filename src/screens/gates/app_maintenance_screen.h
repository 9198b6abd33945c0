#pragma once

#include "models/remote_app_config.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace zelko {

class ButtonBusyIndicator;
class ParagraphLabel;

// Shown instead of the application while the operators have put it into maintenance. The retry button
// asks for the configuration again; while that runs it is disabled and shows progress. The screen
// leaves when the application state no longer calls for it.
class AppMaintenanceScreen : public QWidget
{
    Q_OBJECT

public:
    AppMaintenanceScreen(const RemoteMaintenance &maintenance, std::function<void()> onRetry, bool retryRunning,
        QWidget *parent = nullptr);

    void setMaintenance(const RemoteMaintenance &maintenance);
    void setRetryRunning(bool running);

private:
    std::function<void()> _onRetry;
    ParagraphLabel *_title;
    ParagraphLabel *_message;
    QPushButton *_retry;
    ButtonBusyIndicator *_busy;
};

} // namespace zelko
