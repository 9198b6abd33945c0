/*
 * Builds the HTML pages of the simulated bank gateway. Each page goes through page(), which wraps
 * a body in a full document with inline styles and chooses the language and text direction.
 * Callers escape any data before it reaches the body.
 */
#include "payment_page.h"

#include "plans.h"

namespace zelko {
namespace {

// Replaces the five characters that are special in HTML text and attribute values. It works byte
// by byte, so UTF-8 letters pass through untouched, since none of their bytes match.
std::string escapeHtml(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The body goes in unescaped; only the title is escaped here.
std::string page(bool english, const std::string &title, const std::string &body)
{
    return std::string("<!doctype html>\n<html lang=\"") + (english ? "en" : "fa") + "\" dir=\""
        + (english ? "ltr" : "rtl")
        + "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
          "content=\"width=device-width, initial-scale=1\"><title>"
        + escapeHtml(title)
        + "</title><style>body{font-family:sans-serif;background:#0f172a;color:#0f172a;"
          "display:flex;min-height:100vh;align-items:center;justify-content:center;margin:0}"
          ".card{background:#fff;border-radius:20px;padding:32px;max-width:420px;width:90%;"
          "box-shadow:0 20px 48px rgba(0,0,0,.3)}h1{font-size:22px}.amount{font-size:28px;"
          "font-weight:800;color:#4338ca}button{font-size:16px;border:0;border-radius:12px;"
          "padding:12px 20px;margin:6px;cursor:pointer}.pay{background:#4f46e5;color:#fff}"
          ".cancel{background:#e4e4e7}</style></head><body><div class=\"card\">"
        + body + "</div></body></html>\n";
}

} // namespace

std::string checkoutPage(const PaymentPageText &t)
{
    // formatToman groups digits in the English style for "en" and writes Persian digits otherwise.
    const auto locale = t.english ? "en" : "fa";
    const auto title = t.english ? "Local bank gateway" : "درگاه بانکی آزمایشی";
    // The payment id goes into both form actions unescaped, so it must contain no HTML-special
    // characters.
    const auto action = "/pay/" + t.paymentId;
    // Pay posts to /pay/ID/confirm and Cancel posts to /pay/ID/cancel.
    return page(t.english, title,
        "<h1>" + std::string(title) + "</h1><p>" + escapeHtml(t.packageName) + "</p><p class=\"amount\">"
            + escapeHtml(formatToman(t.amount, locale)) + "</p><form method=\"post\" action=\"" + action
            + "/confirm\"><button class=\"pay\" type=\"submit\">" + (t.english ? "Pay" : "پرداخت")
            + "</button></form><form method=\"post\" "
              "action=\""
            + action + "/cancel\"><button class=\"cancel\" type=\"submit\">" + (t.english ? "Cancel" : "انصراف")
            + "</button></form>");
}

// When paid is true the detail shows the balance; otherwise it says nothing was charged and
// balance is unused.
std::string resultPage(const PaymentPageText &t, bool paid, std::int64_t balance)
{
    const auto locale = t.english ? "en" : "fa";
    std::string title;
    std::string detail;
    if (paid) {
        title = t.english ? "Payment successful" : "پرداخت با موفقیت انجام شد";
        detail = (t.english ? "Wallet balance: " : "موجودی کیف پول: ") + formatToman(balance, locale);
    } else {
        title = t.english ? "Payment cancelled" : "پرداخت لغو شد";
        detail = t.english ? "Nothing was charged." : "مبلغی کسر نشد.";
    }
    const auto back
        = t.english ? "You can return to Zelko now." : "اکنون می‌توانید به زلکو برگردید.";
    return page(
        t.english, title, "<h1>" + escapeHtml(title) + "</h1><p>" + escapeHtml(detail) + "</p><p>" + back + "</p>");
}

// There is no payment to take a language from, so the page is in Persian with an English line
// added.
std::string missingPaymentPage()
{
    return page(false, "پرداخت پیدا نشد", "<h1>پرداخت پیدا نشد</h1><p>Payment not found.</p>");
}

} // namespace zelko
