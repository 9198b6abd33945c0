#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the place of the system's link opener for the schemes it is registered for, and records what it
// was asked to open. Registered for dangerous schemes too, so a wrongly opened link is seen, not run.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        for (const auto &scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }

    ~UrlRecorder() override
    {
        for (const auto &scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    static QStringList schemes()
    {
        return { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
            QStringLiteral("javascript"), QStringLiteral("file"), QStringLiteral("data"), QStringLiteral("ftp"),
            QStringLiteral("zelko") };
    }
};
