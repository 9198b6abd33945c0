/*
 * Posts the plan id to payment.php and returns the reply's payment_url. An absent or empty link
 * throws ApiException with a fixed message.
 */
#include "services/payment_service.h"

#include "core/api/api_exception.h"

namespace zelko {

QCoro::Task<QString> PaymentService::startPlanPayment(QString planId)
{
    const FormFields fields {
        { QStringLiteral("plan"), planId },
    };
    const Json reply = co_await _apiClient.postForm(QStringLiteral("payment.php"), fields);
    const QString paymentUrl = jsonTextOr(reply, "payment_url");
    if (paymentUrl.isEmpty())
        throw ApiException(QStringLiteral("لینک پرداخت دریافت نشد."));
    co_return paymentUrl;
}

} // namespace zelko
