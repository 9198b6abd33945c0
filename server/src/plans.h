#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace zelko {

// What a generated image costs from the wallet, in toman.
inline constexpr std::int64_t imageCostToman = 5000;

bool isKnownPlan(const std::string &plan);
std::string planLabel(const std::string &plan, const std::string &locale);

struct WalletPackage
{
    std::string id;
    std::string nameFa;
    std::string nameEn;
    std::int64_t amountToman = 0;
    bool purchasable = true;
    bool featured = false;
    std::int64_t estimatedConversations = 0;
    std::string upgradesTo;
};

std::optional<WalletPackage> findWalletPackage(const std::string &id);
nlohmann::json walletPackagesJson(const std::string &locale);

// "120,000 Toman" or the same figure in Persian digits.
std::string formatToman(std::int64_t amount, const std::string &locale);

} // namespace zelko
