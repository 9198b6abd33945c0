#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace zelko {

// An image the service keeps (an avatar, an attachment's picture), fetched with the session token and
// shown scaled to cover the box, cropped, and clipped to rounded corners or a circle. While there is no
// image (loading, failed, no address) the fallback widget shows instead; failures are never shown.
//
// Fetched bytes stay in a process-wide cache keyed by the resolved address, so a second view of the
// same image makes no request; failures are not cached. The cache is bounded: the images used
// longest ago make way, and one that went is fetched again when next shown. The token and the client
// headers go only to the service's own origin; any other host gets `Accept` alone.
class AuthenticatedAvatar : public QWidget
{
    Q_OBJECT

public:
    enum class Clip
    {
        rounded,
        circle
    };

    // A body larger than this fails the fetch instead of filling memory.
    static constexpr qsizetype maxImageBytes = qsizetype(10) * 1024 * 1024;
    // What the cached images may weigh together, their addresses included.
    static constexpr qsizetype cacheCapacityBytes = qsizetype(32) * 1024 * 1024;

    // Takes ownership of `fallback`.
    AuthenticatedAvatar(const QString &url, QWidget *fallback, QWidget *parent = nullptr);

    QString url() const { return _url; }
    // Drops the image and loads the new address; the same address changes nothing.
    void setUrl(const QString &url);

    void setClip(Clip clip, qreal cornerRadius = 0);

    bool hasImage() const { return !_image.isNull(); }
    bool failed() const { return _failed; }
    QWidget *fallback() const { return _fallback; }

    // Whether `url` lies on the service's own origin: same scheme, host and port.
    static bool isServiceUrl(const QUrl &url);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A load ended, with an image or with the failed mark.
    void loadFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _load();
    void _show(const QByteArray &bytes);
    void _fail();

    QString _url;
    QWidget *_fallback;
    QNetworkAccessManager *_network;
    QImage _image;
    bool _failed = false;
    quint64 _generation = 0;
    Clip _clip = Clip::circle;
    qreal _cornerRadius = 0;
};

} // namespace zelko
