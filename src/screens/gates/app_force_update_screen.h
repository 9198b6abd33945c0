#pragma once

#include "models/remote_app_config.h"

#include <QWidget>

class QPushButton;

namespace zelko {

class ParagraphLabel;

// Shown instead of the application when the installed version is below what the service accepts. It
// cannot be left: there is no way back, Escape is swallowed anywhere in its window while it is shown,
// and it goes away only when a later configuration no longer requires the update. The download button
// exists only when the configuration names a store address, and opens it through the link opener.
class AppForceUpdateScreen : public QWidget
{
    Q_OBJECT

public:
    AppForceUpdateScreen(
        const RemoteForceUpdate &forceUpdate, const QString &installedVersion, QWidget *parent = nullptr);

    void setForceUpdate(const RemoteForceUpdate &forceUpdate);
    void setInstalledVersion(const QString &installedVersion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _download();

    QString _storeUrl;
    ParagraphLabel *_installed;
    ParagraphLabel *_latest;
    ParagraphLabel *_message;
    QPushButton *_downloadButton;
};

} // namespace zelko
