#pragma once

#include "sse_capture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ApiReply
{
    int status = 0;
    std::string body;
    nlohmann::json json;
    httplib::Headers headers;
    bool transportError = false;

    std::string header(const std::string &name) const;
    // A member of the JSON object reply in its text form; "" when absent.
    std::string text(const std::string &key) const;
    std::string error() const { return text("error"); }
};

struct FilePart
{
    std::string field;
    std::string fileName;
    std::string content;
    std::string contentType = "application/octet-stream";
};

// Talks to the service the way the client does: the client headers on every call and
// the bearer token once signed in. Paths without a leading slash are API endpoints.
class TestApi
{
public:
    explicit TestApi(int port);

    void setToken(std::string token) { _token = std::move(token); }
    const std::string &token() const { return _token; }
    httplib::Headers headers() const;

    ApiReply get(const std::string &path, const httplib::Headers &extra = {});
    ApiReply postJson(const std::string &path, const nlohmann::json &body);
    ApiReply postForm(const std::string &path, const std::vector<std::pair<std::string, std::string>> &fields,
        const std::optional<FilePart> &file = std::nullopt);
    ApiReply send(const std::string &method, const std::string &path, const std::string &body,
        const std::string &contentType, const httplib::Headers &headers);

    // Opens a reply stream; `keepReading` may stop it early (the connection is then closed).
    SseCapture stream(const nlohmann::json &body, const std::function<bool(const SseCapture &)> &keepReading = {},
        const httplib::Headers &extra = {});

    // Signs in with the fixed development code and keeps the token.
    std::string signIn(const std::string &mobile);

    // Buys a wallet package through the local bank page; returns the payment link used.
    std::string buyPackage(const std::string &packageId, bool confirm = true);

    static std::string url(const std::string &path);

private:
    ApiReply toReply(const httplib::Result &result);

    int _port;
    std::string _token;
};

// The body of a prompt as the client sends it.
nlohmann::json promptBody(
    const std::string &message, const std::string &conversationId = "", const std::string &action = "send");
