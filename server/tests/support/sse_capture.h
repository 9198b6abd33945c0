#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

struct CapturedEvent
{
    std::string name;
    std::string rawData;
    nlohmann::json data;
    std::chrono::steady_clock::time_point arrivedAt;
};

// What a reply stream delivered: the raw bytes as received, each received piece, and
// the events cut from them (CR LF and LF framing both understood).
struct SseCapture
{
    int status = 0;
    std::string contentType;
    std::string contentEncoding;
    std::string body;
    std::vector<std::string> pieces;
    std::vector<CapturedEvent> events;
    bool transportError = false;
    std::string transportErrorText;

    void feed(const char *data, std::size_t size);
    void finish();
    std::vector<const CapturedEvent *> named(const std::string &name) const;
    // The concatenated content of the delta events.
    std::string deltaText() const;

private:
    void cutBlocks(bool final);
    std::string _buffer;
};
