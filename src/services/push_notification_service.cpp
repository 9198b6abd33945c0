/*
 * Keeps the process-wide push notification service as a function-local static and gives it a
 * registration hook that finishes without doing anything.
 */
#include "services/push_notification_service.h"

namespace zelko {

PushNotificationService &PushNotificationService::instance()
{
    static PushNotificationService service;
    return service;
}

QCoro::Task<void> PushNotificationService::syncRegistration()
{
    co_return;
}

} // namespace zelko
