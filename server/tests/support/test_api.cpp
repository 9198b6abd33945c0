#include "test_api.h"

std::string ApiReply::header(const std::string &name) const
{
    // Returns the first entry found under the name, or an empty string when there is none.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

std::string ApiReply::text(const std::string &key) const
{
    // A missing, null or non-object value gives "". A non-string member comes back as JSON text,
    // so 42 gives "42".
    if (!json.is_object() || !json.contains(key) || json[key].is_null()) {
        return {};
    }
    return json[key].is_string() ? json[key].get<std::string>() : json[key].dump();
}

TestApi::TestApi(int port)
    : _port(port)
{ }

std::string TestApi::url(const std::string &path)
{
    // "tickets.php" becomes "/api/tickets.php"; a path that already starts with a slash, such as
    // "/api/avatar.php?id=…", is used as it is.
    return path.starts_with("/") ? path : "/api/" + path;
}

httplib::Headers TestApi::headers() const
{
    httplib::Headers h = { { "X-Zelko-App-Key", ZELKO_TEST_APP_KEY }, { "X-Zelko-Client", "windows" } };
    if (!_token.empty()) {
        h.emplace("Authorization", "Bearer " + _token);
    }
    return h;
}

ApiReply TestApi::toReply(const httplib::Result &result)
{
    ApiReply reply;
    // When there is no response at all, status stays 0 and json stays null.
    if (!result) {
        reply.transportError = true;
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    // Parsing does not throw: a body that is not JSON gives a discarded value, so text() returns
    // "" for every key.
    reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    return reply;
}

ApiReply TestApi::get(const std::string &path, const httplib::Headers &extra)
{
    httplib::Client client("127.0.0.1", _port);
    auto h = headers();
    // The extra headers are inserted alongside the defaults rather than replacing them.
    h.insert(extra.begin(), extra.end());
    return toReply(client.Get(url(path), h));
}

ApiReply TestApi::postJson(const std::string &path, const nlohmann::json &body)
{
    httplib::Client client("127.0.0.1", _port);
    return toReply(client.Post(url(path), headers(), body.dump(), "application/json"));
}

ApiReply TestApi::postForm(const std::string &path, const std::vector<std::pair<std::string, std::string>> &fields,
    const std::optional<FilePart> &file)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::MultipartFormDataItems items;
    for (const auto &[name, value] : fields) {
        // Items with an empty file name and content type are sent as plain form fields.
        items.push_back({ name, value, "", "" });
    }
    if (file) {
        items.push_back({ file->field, file->content, file->fileName, file->contentType });
    }
    return toReply(client.Post(url(path), headers(), items));
}

ApiReply TestApi::send(const std::string &method, const std::string &path, const std::string &body,
    const std::string &contentType, const httplib::Headers &h)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Request req;
    req.method = method;
    req.path = url(path);
    // Only the headers passed in are sent, not headers(), so a test can send a request without the
    // client headers or the token.
    req.headers = h;
    req.body = body;
    if (!contentType.empty()) {
        req.headers.emplace("Content-Type", contentType);
    }
    return toReply(client.send(req));
}

SseCapture TestApi::stream(const nlohmann::json &body, const std::function<bool(const SseCapture &)> &keepReading,
    const httplib::Headers &extra)
{
    SseCapture capture;
    httplib::Client client("127.0.0.1", _port);
    // A 60 s read timeout leaves room for slow streams between chunks.
    client.set_read_timeout(60, 0);
    httplib::Request req;
    req.method = "POST";
    req.path = url("chat_stream.php");
    req.headers = headers();
    req.headers.emplace("Accept", "text/event-stream");
    req.headers.emplace("Content-Type", "application/json");
    req.headers.insert(extra.begin(), extra.end());
    req.body = body.dump();
    // Runs before any body arrives and records the status and headers; returning true lets the
    // body be read.
    req.response_handler = [&capture](const httplib::Response &response) {
        capture.status = response.status;
        capture.contentType = response.get_header_value("Content-Type");
        capture.contentEncoding = response.get_header_value("Content-Encoding");
        return true;
    };
    req.content_receiver = [&](const char *data, std::size_t size, std::uint64_t, std::uint64_t) {
        capture.feed(data, size);
        // Returning false stops the read early; with no keepReading, the stream is read to its
        // end.
        return !keepReading || keepReading(capture);
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error)) {
        capture.transportError = true;
        capture.transportErrorText = httplib::to_string(error);
    }
    // Falls back to the response status when the response handler never ran.
    if (capture.status == 0) {
        capture.status = res.status;
    }
    // Flushes a final event that was not followed by a blank line.
    capture.finish();
    return capture;
}

std::string TestApi::signIn(const std::string &mobile)
{
    const auto sent
        = postJson("auth.php", { { "action", "send_code" }, { "mobile", mobile }, { "client", "windows" } });
    // Sends the challenge id from send_code together with the fixed development code.
    const auto verified = postJson("auth.php",
        { { "action", "verify_code" }, { "mobile", mobile }, { "code", "12345" },
            { "challenge_id", sent.text("challenge_id") }, { "device_name", "Android" }, { "client", "windows" } });
    // Becomes empty if verification failed, which leaves later calls unauthenticated.
    _token = verified.text("token");
    return _token;
}

std::string TestApi::buyPackage(const std::string &packageId, bool confirm)
{
    const auto started = postForm("payment.php", { { "plan", packageId } });
    const auto link = started.text("payment_url");
    // Only the path from "/pay/" onward is kept, so the request goes to this test server whatever
    // host the link names.
    const auto pathStart = link.find("/pay/");
    if (pathStart == std::string::npos) {
        return {};
    }
    httplib::Client browser("127.0.0.1", _port);
    // The reply is not checked, and the link is returned in either case.
    browser.Post(link.substr(pathStart) + (confirm ? "/confirm" : "/cancel"));
    return link;
}

nlohmann::json promptBody(const std::string &message, const std::string &conversationId, const std::string &action)
{
    // No attachments and every optional feature switched off.
    return { { "action", action }, { "conversation_id", conversationId }, { "message", message },
        { "attachment_ids", nlohmann::json::array() }, { "web_search", false }, { "deep_analysis", false },
        { "programming", false } };
}
