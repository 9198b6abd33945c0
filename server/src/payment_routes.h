#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// payment.php, which hands out a payment link, and the local bank pages behind it
// (/pay/ID), which stand in for the real gateway and credit the wallet.
void registerPaymentRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
