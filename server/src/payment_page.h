#pragma once

#include <cstdint>
#include <string>

namespace zelko {

struct PaymentPageText
{
    bool english = false;
    std::string packageName;
    std::int64_t amount = 0;
    std::string paymentId;
};

// The simulated bank's checkout page, with pay and cancel buttons.
std::string checkoutPage(const PaymentPageText &text);
// The page shown after the choice; `paid` tells which outcome.
std::string resultPage(const PaymentPageText &text, bool paid, std::int64_t balance);
std::string missingPaymentPage();

} // namespace zelko
