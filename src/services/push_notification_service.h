#pragma once

#include <qcoro/qcorotask.h>

namespace zelko {

// Device registration for push notifications. The desktop client receives none, so the hook does
// nothing; it marks the moments at which a registration would follow the session: the end of
// start-up, a session confirmed at start, a completed sign-in and logout.
class PushNotificationService
{
public:
    // The one instance of the process, made on first use.
    static PushNotificationService &instance();

    PushNotificationService(const PushNotificationService &) = delete;
    PushNotificationService &operator=(const PushNotificationService &) = delete;

    // Completes at once.
    QCoro::Task<void> syncRegistration();

private:
    PushNotificationService() = default;
};

} // namespace zelko
