/*
 * Holds the fixed catalogue of wallet packages and the plan names, and formats toman amounts.
 * Lookups and the JSON list read the same static array, which is built once on first use.
 */
#include "plans.h"

#include "text_utils.h"

#include <array>

namespace zelko {
namespace {

const std::array<WalletPackage, 6> &packages()
{
    // Fields follow WalletPackage order: id, Persian and English names, amount, purchasable,
    // featured, estimated conversations, and the plan a purchase lifts to.
    static const std::array<WalletPackage, 6> list = { {
        { "wallet_100k", "بسته ۱۰۰ هزار تومانی", "100k toman package", 100000, true, false, 400, "pro" },
        { "wallet_250k", "بسته ۲۵۰ هزار تومانی", "250k toman package", 250000, true, true, 1100, "pro" },
        { "wallet_500k", "بسته ۵۰۰ هزار تومانی", "500k toman package", 500000, true, false, 2400, "pro" },
        { "wallet_1m", "بسته سازمانی", "Business package", 1000000, true, false, 5200, "business" },
        { "wallet_2m", "بسته سازمانی بزرگ", "Large business package", 2000000, true, false, 10800, "business" },
        { "rate_per_word", "تعرفه هر کلمه", "Per-word rate", 0, false, false, 0, "" },
    } };
    return list;
}

} // namespace

bool isKnownPlan(const std::string &plan)
{
    return plan == "basic" || plan == "pro" || plan == "business";
}

std::string planLabel(const std::string &plan, const std::string &locale)
{
    const bool en = locale == "en";
    if (plan == "pro") {
        return en ? "Pro" : "حرفه‌ای";
    }
    if (plan == "business") {
        return en ? "Business" : "سازمانی";
    }
    // Any other plan text, including an unknown one, is labelled as basic.
    return en ? "Basic" : "پایه";
}

// A linear search over six entries. It returns a copy, or nullopt for an unknown or empty id.
std::optional<WalletPackage> findWalletPackage(const std::string &id)
{
    for (const auto &item : packages()) {
        if (item.id == id) {
            return item;
        }
    }
    return std::nullopt;
}

nlohmann::json walletPackagesJson(const std::string &locale)
{
    auto list = nlohmann::json::array();
    // Lists every package, the non-purchasable one included. token_limit is 2000 per estimated
    // conversation, so 400 gives 800000.
    for (const auto &item : packages()) {
        list.push_back({
            { "id", item.id },
            { "name", locale == "en" ? item.nameEn : item.nameFa },
            { "amount_toman", item.amountToman },
            { "price", item.amountToman },
            { "purchasable", item.purchasable },
            { "featured", item.featured },
            { "estimated_conversations", item.estimatedConversations },
            { "token_limit", item.estimatedConversations * 2000 },
            { "max_tokens", 8192 },
        });
    }
    return list;
}

std::string formatToman(std::int64_t amount, const std::string &locale)
{
    const bool negative = amount < 0;
    auto digits = std::to_string(negative ? -amount : amount);
    const std::string separator = locale == "en" ? "," : "٬";
    std::string grouped = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it. 1234567
        // has 7 digits, so separators come before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += separator;
        }
        grouped += digits[i];
    }
    if (locale == "en") {
        return grouped + " Toman";
    }
    return toPersianDigits(grouped) + " تومان";
}

} // namespace zelko
