#pragma once

#include "database.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zelko {

struct ServiceContext;

namespace texts {
inline constexpr const char *badAppKey = "کلید برنامه نامعتبر است.";
inline constexpr const char *missingClient = "نوع کلاینت مشخص نشده است.";
inline constexpr const char *signInFirst = "ابتدا وارد حساب کاربری شوید.";
inline constexpr const char *sessionExpired = "نشست شما معتبر نیست. دوباره وارد شوید.";
inline constexpr const char *badRequest = "درخواست نامعتبر است.";
inline constexpr const char *unknownAction = "عملیات درخواستی پشتیبانی نمی‌شود.";
inline constexpr const char *notFound = "مورد درخواستی پیدا نشد.";
inline constexpr const char *tooLarge = "حجم درخواست بیش از حد مجاز است.";
inline constexpr const char *serverError = "خطای داخلی سرور. دوباره تلاش کنید.";
inline constexpr const char *attachmentTooLarge = "حجم فایل نباید بیشتر از ۱۰ مگابایت باشد.";
} // namespace texts

// Largest JSON or form body accepted outside uploads.
inline constexpr std::size_t maxFormBodyBytes = 1024 * 1024;
inline constexpr std::size_t maxAttachmentBytes = 10 * 1024 * 1024;
// Any request body, uploads included (an attachment plus its form framing).
inline constexpr std::size_t maxRequestBytes = maxAttachmentBytes + 256 * 1024;
// A chunked body as it is sent: the payload of any request and room for its chunk framing.
inline constexpr std::size_t maxChunkedRequestBytes = maxRequestBytes + maxRequestBytes / 16;

std::string apiPath(const std::string &endpoint);
void sendJson(httplib::Response &res, const nlohmann::json &body, int status = 200);
// The same with the JSON already written out.
void sendJsonText(httplib::Response &res, std::string body, int status = 200);
void sendError(httplib::Response &res, int status, const std::string &text);
void sendError(httplib::Response &res, int status, const std::string &text, int retryAfter);

// The account behind the request's bearer token; answers 401 itself when there is none.
std::optional<SqlRow> authenticate(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res);
std::optional<std::string> bearerToken(const httplib::Request &req);

// Parses a decimal id from a request; nothing for anything else.
std::optional<std::int64_t> parseId(const std::string &text);

} // namespace zelko
