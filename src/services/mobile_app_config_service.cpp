/*
 * Fetches the remote app configuration with an unauthenticated GET and parses the whole reply as
 * RemoteAppConfig.
 */
#include "services/mobile_app_config_service.h"

namespace zelko {

QCoro::Task<RemoteAppConfig> MobileAppConfigService::fetch()
{
    const QString path = QStringLiteral("mobile/app_config.php");
    const Json reply = co_await _apiClient.getJson(path, GetOptions { .auth = false, .query = {} });
    co_return RemoteAppConfig::fromJson(reply);
}

} // namespace zelko
