#pragma once

#include "core/api/api_client.h"
#include "models/remote_app_config.h"

#include <qcoro/qcorotask.h>

namespace zelko {

class MobileAppConfigService
{
public:
    // Fetched without a token: the configuration also governs signed-out clients.
    QCoro::Task<RemoteAppConfig> fetch();

private:
    ApiClient _apiClient;
};

} // namespace zelko
