/*
 * Gathers a request's text fields into one name-to-text map, whatever shape the body had. read()
 * refuses oversized bodies that are not multipart and answers any refusal itself. parse() starts
 * from the query parameters, lets multipart text parts or JSON object members overwrite them, and
 * then requires every value to be valid UTF-8. has() also looks in the kept JSON object, so a
 * field holding an array or object counts as present even though text() returns "" for it.
 */
#include "request_fields.h"

#include "api_support.h"
#include "json_reader.h"
#include "text_utils.h"

namespace zelko {

std::optional<RequestFields> RequestFields::read(const httplib::Request &req, httplib::Response &res)
{
    if (!req.is_multipart_form_data() && req.body.size() > maxFormBodyBytes) {
        sendError(res, 413, texts::tooLarge);
        return std::nullopt;
    }
    auto fields = parse(req);
    if (!fields) {
        sendError(res, 400, texts::badRequest);
    }
    return fields;
}

std::optional<RequestFields> RequestFields::parse(const httplib::Request &req)
{
    RequestFields fields;
    for (const auto &[name, value] : req.params) {
        fields._texts.emplace(name, value);
    }
    const auto contentType = toLowerAscii(req.get_header_value("Content-Type"));
    // Multipart parts that carry a filename are uploads and are left out of the text map.
    if (req.is_multipart_form_data()) {
        for (const auto &[name, part] : req.files) {
            if (part.filename.empty()) {
                fields._texts[name] = part.content;
            }
        }
    } else if (contentType.starts_with("application/json")
        || (!req.body.empty() && !contentType.starts_with("application/x-www-form-urlencoded"))) {
        auto parsed = readJson(req.body);
        if (parsed.is_discarded() || !parsed.is_object()) {
            return std::nullopt;
        }
        for (const auto &[name, value] : parsed.items()) {
            if (value.is_string()) {
                fields._texts[name] = value.get<std::string>();
            } else if (value.is_number() || value.is_boolean()) {
                fields._texts[name] = value.dump();
            } else if (value.is_null()) {
                fields._texts[name] = "";
            }
        }
        fields._json = std::move(parsed);
    }
    for (const auto &[name, value] : fields._texts) {
        if (!isValidUtf8(value)) {
            return std::nullopt;
        }
    }
    return fields;
}

bool RequestFields::has(const std::string &name) const
{
    return _texts.contains(name) || _json.contains(name);
}

std::string RequestFields::text(const std::string &name) const
{
    const auto found = _texts.find(name);
    return found == _texts.end() ? std::string() : found->second;
}

const nlohmann::json &RequestFields::json(const std::string &name) const
{
    static const nlohmann::json null;
    const auto found = _json.find(name);
    return found == _json.end() ? null : *found;
}

} // namespace zelko
