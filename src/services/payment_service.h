#pragma once

#include "core/api/api_client.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelko {

// Asks the service for the external payment page of a package; the payment itself happens there.
class PaymentService
{
public:
    // The payment link. A reply without one fails with ApiException, since there is nothing to open.
    QCoro::Task<QString> startPlanPayment(QString planId);

private:
    ApiClient _apiClient;
};

} // namespace zelko
