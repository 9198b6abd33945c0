#pragma once

#include "models/remote_app_config.h"

#include <QWidget>

#include <functional>

namespace zelko {

// The operators' announcement as a full-width strip in the primary colour above the chat. The title
// and message open the announcement's link when it has one (by pointer, or Enter and Space when
// focused) and are plain text otherwise; the close button exists only for a dismissible announcement.
class AppAnnouncementBanner : public QWidget
{
    Q_OBJECT

public:
    AppAnnouncementBanner(
        const RemoteAnnouncement &announcement, std::function<void()> onDismiss, QWidget *parent = nullptr);
};

} // namespace zelko
