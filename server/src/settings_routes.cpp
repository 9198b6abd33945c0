/*
 * Serves settings.php and avatar.php. A GET returns the account's settings document. A POST
 * chooses its work by the "action" field: profile, language, theme or avatar. Every route
 * authenticates first. handlePost reads the form fields once and passes them on. Each check
 * answers with an error and returns before anything is written. A profile update rewrites all
 * profile columns in one statement and replies with the full, freshly read settings document. The
 * locale, theme and avatar actions reply with only the value they changed.
 */
#include "settings_routes.h"

#include "api_support.h"
#include "calendar.h"
#include "file_store.h"
#include "file_types.h"
#include "request_fields.h"
#include "service_context.h"
#include "settings_json.h"
#include "text_utils.h"

#include <regex>

namespace zelko {
namespace {

// 5 × 1024 × 1024 = 5,242,880 bytes. It is compared with the uploaded part's size before the bytes
// are inspected.
constexpr std::size_t maxAvatarBytes = 5 * 1024 * 1024;

namespace msg {
constexpr const char *nameTooLong = "نام و نام خانوادگی حداکثر ۸۰ نویسه است.";
constexpr const char *emailInvalid = "ایمیل وارد شده معتبر نیست.";
constexpr const char *addressTooLong = "آدرس حداکثر ۵۰۰ نویسه است.";
constexpr const char *postalCodeInvalid = "کد پستی باید ۱۰ رقم باشد.";
constexpr const char *nationalIdInvalid = "کد ملی باید ۱۰ رقم باشد.";
constexpr const char *birthDateInvalid = "تاریخ تولد معتبر نیست.";
constexpr const char *themeInvalid = "پوسته انتخاب شده معتبر نیست.";
constexpr const char *localeInvalid = "زبان انتخاب شده پشتیبانی نمی‌شود.";
constexpr const char *avatarMissing = "تصویری برای آپلود ارسال نشد.";
constexpr const char *avatarNotImage = "فایل انتخاب شده تصویر نیست.";
constexpr const char *avatarTooLarge = "حجم تصویر نباید بیشتر از ۵ مگابایت باشد.";
} // namespace msg

// An empty value passes, so the field can be cleared. Otherwise it must be exactly ten ASCII
// digits, which is why updateProfile first converts Persian and Arabic-Indic digits.
bool tenDigitsOrEmpty(const std::string &text)
{
    return text.empty() || (text.size() == 10 && text.find_first_not_of("0123456789") == std::string::npos);
}

bool plausibleEmail(const std::string &text)
{
    static const std::regex pattern(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
    return text.empty() || (text.size() <= 191 && std::regex_match(text, pattern));
}

void updateProfile(ServiceContext &ctx, const SqlRow &user, const RequestFields &fields, httplib::Response &res)
{
    const auto firstName = trim(fields.text("first_name"));
    const auto lastName = trim(fields.text("last_name"));
    const auto email = trim(fields.text("email"));
    const auto address = trim(fields.text("address"));
    const auto postalCode = toAsciiDigits(trim(fields.text("postal_code")));
    const auto nationalId = toAsciiDigits(trim(fields.text("national_id")));
    const auto birthText = trim(fields.text("birth_date"));
    auto theme = trim(fields.text("theme"));
    // The limit counts characters, not bytes, so 80 two-byte Persian letters (160 bytes) still
    // pass.
    if (utf8Length(firstName) > 80 || utf8Length(lastName) > 80) {
        sendError(res, 400, msg::nameTooLong);
        return;
    }
    if (!plausibleEmail(email)) {
        sendError(res, 400, msg::emailInvalid);
        return;
    }
    if (utf8Length(address) > 500) {
        sendError(res, 400, msg::addressTooLong);
        return;
    }
    if (!tenDigitsOrEmpty(postalCode)) {
        sendError(res, 400, msg::postalCodeInvalid);
        return;
    }
    if (!tenDigitsOrEmpty(nationalId)) {
        sendError(res, 400, msg::nationalIdInvalid);
        return;
    }
    // An empty birth date clears the column. A given date must parse, and it is stored in ISO form
    // so settingsJson can show it in either calendar later.
    std::string birthDate;
    if (!birthText.empty()) {
        const auto parsed = parseBirthDate(birthText);
        if (!parsed) {
            sendError(res, 400, msg::birthDateInvalid);
            return;
        }
        birthDate = formatIsoDate(*parsed);
    }
    // An empty theme keeps the current one instead of clearing it. No other profile field gets
    // this treatment.
    if (theme.empty()) {
        theme = user.text("theme");
    } else if (theme != "light" && theme != "dark") {
        sendError(res, 400, msg::themeInvalid);
        return;
    }
    // Every profile column is written, changed or not, so a field left out of the request is
    // stored as an empty string. Theme is the exception.
    ctx.db.execute("UPDATE users SET first_name = ?, last_name = ?, email = ?, address = ?, "
                   "postal_code = ?, national_id = ?, birth_date = ?, theme = ? WHERE id = ?",
        { firstName, lastName, email, address, postalCode, nationalId, birthDate, theme, user.integer("id") });
    // The row is read back so the reply shows exactly what was stored.
    const auto updated = ctx.db.queryOne("SELECT * FROM users WHERE id = ?", { user.integer("id") });
    sendJson(res, settingsJson(ctx, *updated));
}

void uploadAvatar(ServiceContext &ctx, const SqlRow &user, const httplib::Request &req, httplib::Response &res)
{
    // A missing file part and a part with an empty filename both give the same "no image sent"
    // error.
    if (!req.is_multipart_form_data() || !req.has_file("file")) {
        sendError(res, 400, msg::avatarMissing);
        return;
    }
    const auto part = req.get_file_value("file");
    if (part.filename.empty()) {
        sendError(res, 400, msg::avatarMissing);
        return;
    }
    // Oversize gets 413 rather than 400, so a client can tell it apart from a wrong file type.
    if (part.content.size() > maxAvatarBytes) {
        sendError(res, 413, msg::avatarTooLarge);
        return;
    }
    // The extension is judged from the file's bytes, not its name, and both the stored name and
    // the MIME type come from it. A renamed file that is not an image is refused.
    const auto extension = imageExtensionFromBytes(part.content);
    if (extension.empty()) {
        sendError(res, 400, msg::avatarNotImage);
        return;
    }
    const auto file = saveFile(ctx, user.integer("id"), "avatar", "avatar." + extension, "image",
        mimeTypeFor("avatar." + extension), part.content);
    // The account now points to the new file. The returned URL carries the file's id for
    // avatar.php.
    ctx.db.execute("UPDATE users SET avatar_id = ? WHERE id = ?", { file.id, user.integer("id") });
    sendJson(res, { { "ok", true }, { "avatar_url", "/api/avatar.php?id=" + file.id } });
}

void handlePost(ServiceContext &ctx, const SqlRow &user, const httplib::Request &req, httplib::Response &res)
{
    const auto fields = RequestFields::read(req, res);
    if (!fields) {
        return;
    }
    // A missing or unrecognised action falls through to the unknown-action error.
    const auto action = fields->text("action");
    if (action == "profile") {
        updateProfile(ctx, user, *fields, res);
    } else if (action == "locale") {
        const auto locale = trim(fields->text("locale"));
        if (locale != "fa" && locale != "en") {
            sendError(res, 400, msg::localeInvalid);
            return;
        }
        ctx.db.execute("UPDATE users SET locale = ? WHERE id = ?", { locale, user.integer("id") });
        sendJson(res, { { "ok", true }, { "locale", locale } });
    } else if (action == "theme") {
        const auto theme = trim(fields->text("theme"));
        if (theme != "light" && theme != "dark") {
            sendError(res, 400, msg::themeInvalid);
            return;
        }
        ctx.db.execute("UPDATE users SET theme = ? WHERE id = ?", { theme, user.integer("id") });
        sendJson(res, { { "ok", true }, { "theme", theme } });
    } else if (action == "avatar") {
        uploadAvatar(ctx, user, req, res);
    } else {
        sendError(res, 400, texts::unknownAction);
    }
}

} // namespace

void registerSettingsRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Get(apiPath("settings.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        if (const auto user = authenticate(ctx, req, res)) {
            sendJson(res, settingsJson(ctx, *user));
        }
    });
    server.Post(apiPath("settings.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        if (const auto user = authenticate(ctx, req, res)) {
            handlePost(ctx, *user, req, res);
        }
    });
    server.Get(apiPath("avatar.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { serveOwnedFile(ctx, req, res, "avatar"); });
}

} // namespace zelko
