/*
 * Reads a buyable plan from JSON. Money and count fields go through the strict decimal reader, so
 * anything but a plain integer text becomes 0.
 */
#include "models/plan_item.h"

#include "core/utils/decimal_integer.h"

namespace zelko {

namespace {

qint64 wholeNumber(const Json &json, std::string_view key)
{
    return readDecimalInteger(jsonTextOr(json, key)).value_or(0);
}

} // namespace

PlanItem PlanItem::fromJson(const Json &json)
{
    return PlanItem {
        .id = jsonTextOr(json, "id"),
        .name = jsonTextOr(json, "name"),
        .amountToman = wholeNumber(json, "amount_toman"),
        .purchasable = !jsonIsFalse(json, "purchasable"),
        .featured = jsonIsTrue(json, "featured"),
        .estimatedConversations = wholeNumber(json, "estimated_conversations"),
    };
}

} // namespace zelko
