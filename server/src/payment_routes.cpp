/*
 * Serves the purchase flow for wallet packages. payment.php records a pending payment for the
 * signed-in user and returns a link to /pay/ID, which shows a checkout while the payment is
 * pending and the outcome afterwards. The confirm and cancel posts settle the row inside one
 * transaction, so only the first choice changes it; later ones just show how it ended. A paid
 * choice credits the wallet and may raise the user's plan.
 */
#include "payment_routes.h"

#include "api_support.h"
#include "crypto.h"
#include "payment_page.h"
#include "plans.h"
#include "request_fields.h"
#include "service_context.h"
#include "text_utils.h"
#include "time_utils.h"

namespace zelko {
namespace {

namespace msg {
constexpr const char *packageUnknown = "بسته انتخاب شده پیدا نشد.";
constexpr const char *packageNotForSale = "این بسته قابل خرید نیست.";
} // namespace msg

// Orders plans for upgrades: business is 2, pro is 1 and anything else is 0, so an empty or
// unknown plan counts as basic.
int planRank(const std::string &plan)
{
    if (plan == "business") {
        return 2;
    }
    return plan == "pro" ? 1 : 0;
}

void startPayment(ServiceContext &ctx, const SqlRow &user, const httplib::Request &req, httplib::Response &res)
{
    const auto fields = RequestFields::read(req, res);
    if (!fields) {
        return;
    }
    // The plan field carries the package id, trimmed, for example "wallet_250k".
    const auto package = findWalletPackage(trim(fields->text("plan")));
    if (!package) {
        sendError(res, 404, msg::packageUnknown);
        return;
    }
    // Rejects packages such as "rate_per_word", which is not purchasable and costs 0.
    if (!package->purchasable || package->amountToman <= 0) {
        sendError(res, 400, msg::packageNotForSale);
        return;
    }
    // The /pay routes accept only 32 lowercase hex characters, so this id must have that form for
    // the link to resolve.
    const auto id = randomHex(16);
    ctx.db.execute("INSERT INTO payments (id, user_id, package_id, amount, created_at) "
                   "VALUES (?, ?, ?, ?, ?)",
        { id, user.integer("id"), package->id, package->amountToman, nowSeconds() });
    sendJson(res, { { "ok", true }, { "payment_url", ctx.origin + "/pay/" + id }, { "payment_id", id } });
}

struct PaymentView
{
    PaymentPageText text;
    std::string status;
    std::int64_t userId = 0;
};

// Joins in the user's locale so the pages match the buyer's language. An unknown package gives an
// empty name rather than failing.
std::optional<PaymentView> findPayment(ServiceContext &ctx, const std::string &id)
{
    const auto row = ctx.db.queryOne(
        "SELECT p.*, u.locale FROM payments p JOIN users u ON u.id = p.user_id WHERE p.id = ?", { id });
    if (!row) {
        return std::nullopt;
    }
    const auto package = findWalletPackage(row->text("package_id"));
    const bool english = row->text("locale") == "en";
    PaymentView view;
    view.text = { english, package ? (english ? package->nameEn : package->nameFa) : "", row->integer("amount"), id };
    view.status = row->text("status");
    view.userId = row->integer("user_id");
    return view;
}

void sendHtml(httplib::Response &res, int status, const std::string &html)
{
    res.status = status;
    // no-store makes a reload fetch the page again, so it shows the current status instead of a
    // cached checkout.
    res.set_header("Cache-Control", "no-store");
    res.set_content(html, "text/html; charset=utf-8");
}

// Settles a pending payment once: credits the wallet and lifts the plan.
std::int64_t settle(ServiceContext &ctx, const std::string &id, bool paid)
{
    // Reading the row with status 'pending' and updating it in the same transaction lets only one
    // choice settle it. A second choice finds no pending row and gets -1, which therefore means
    // already settled or not found.
    return ctx.db.transaction([&]() -> std::int64_t {
        const auto payment = ctx.db.queryOne("SELECT * FROM payments WHERE id = ? AND status = 'pending'", { id });
        if (!payment) {
            return -1;
        }
        ctx.db.execute("UPDATE payments SET status = ? WHERE id = ?", { std::string(paid ? "paid" : "cancelled"), id });
        const auto userId = payment->integer("user_id");
        if (paid) {
            ctx.db.execute("UPDATE users SET wallet_balance = wallet_balance + ? WHERE id = ?",
                { payment->integer("amount"), userId });
            const auto package = findWalletPackage(payment->text("package_id"));
            const auto user = ctx.db.queryOne("SELECT plan FROM users WHERE id = ?", { userId });
            // The plan only ever rises. A business user who buys a pro package stays business,
            // while a basic user who buys wallet_1m becomes business.
            if (package && user && planRank(package->upgradesTo) > planRank(user->text("plan"))) {
                ctx.db.execute("UPDATE users SET plan = ? WHERE id = ?", { package->upgradesTo, userId });
            }
        }
        return ctx.db.queryOne("SELECT wallet_balance FROM users WHERE id = ?", { userId })->integer("wallet_balance");
    });
}

void handleChoice(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, bool paid)
{
    // Group 1 of the route pattern, the 32-character id.
    const auto id = req.matches[1].str();
    // Looked up before settling, so an unknown id gets the 404 page and the page text is ready for
    // either outcome.
    const auto view = findPayment(ctx, id);
    if (!view) {
        sendHtml(res, 404, missingPaymentPage());
        return;
    }
    const auto balance = settle(ctx, id, paid);
    if (balance < 0) {
        // Already settled: show how it ended without settling twice.
        const auto current = ctx.db.queryOne("SELECT wallet_balance FROM users WHERE id = ?", { view->userId });
        sendHtml(
            res, 200, resultPage(view->text, view->status == "paid", current ? current->integer("wallet_balance") : 0));
        return;
    }
    sendHtml(res, 200, resultPage(view->text, paid, balance));
}

} // namespace

void registerPaymentRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Post(apiPath("payment.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        if (const auto user = authenticate(ctx, req, res)) {
            startPayment(ctx, *user, req, res);
        }
    });
    // GET never settles. It only shows the checkout for a pending payment, or the outcome of a
    // settled one.
    server.Get(R"(/pay/([0-9a-f]{32}))", [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto view = findPayment(ctx, req.matches[1].str());
        if (!view) {
            sendHtml(res, 404, missingPaymentPage());
        } else if (view->status != "pending") {
            const auto current = ctx.db.queryOne("SELECT wallet_balance FROM users WHERE id = ?", { view->userId });
            sendHtml(res, 200,
                resultPage(view->text, view->status == "paid", current ? current->integer("wallet_balance") : 0));
        } else {
            sendHtml(res, 200, checkoutPage(view->text));
        }
    });
    server.Post(R"(/pay/([0-9a-f]{32})/confirm)",
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleChoice(ctx, req, res, true); });
    server.Post(R"(/pay/([0-9a-f]{32})/cancel)",
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleChoice(ctx, req, res, false); });
}

} // namespace zelko
