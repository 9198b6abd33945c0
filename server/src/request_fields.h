#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace zelko {

// The text fields of a request, whichever way the client sent them: a JSON object,
// a multipart form or a URL-encoded form. Query parameters count too.
class RequestFields
{
public:
    // Nothing when the body is too large (413) or cannot be read as any of those (400);
    // the refusal has then been answered.
    static std::optional<RequestFields> read(const httplib::Request &req, httplib::Response &res);

    bool has(const std::string &name) const;
    // The field as text; JSON numbers and booleans in their text form; "" when missing.
    std::string text(const std::string &name) const;
    // The raw JSON value when the body was JSON; null otherwise.
    const nlohmann::json &json(const std::string &name) const;

private:
    static std::optional<RequestFields> parse(const httplib::Request &req);

    std::map<std::string, std::string> _texts;
    nlohmann::json _json = nlohmann::json::object();
};

} // namespace zelko
