/*
 * Holds the service settings and test faults read from the command line, with their defaults in
 * the member initialisers, plus the outcome of one parse.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelko {

// One scripted answer for an endpoint, given with --fail ENDPOINT=STATUS:BODY.
struct FailRule
{
    // Stored by parseOptions without leading slashes or an "api/" prefix.
    std::string endpoint;
    // Within 100..599 when set by parseOptions.
    int status = 500;
    std::string body;
};

struct FaultOptions
{
    int latencyMs = 0;
    // Empty unless given on the command line; when given, an event count from 0 to 1000000.
    std::optional<int> stallAfter;
    std::optional<int> dropAfter;
    std::optional<int> badUtf8After;
    std::vector<FailRule> failRules;
    bool quotaReached = false;
    bool walletEmpty = false;
    bool leakThoughts = false;
    bool crlf = false;
    bool nonJsonData = false;
};

struct ServerOptions
{
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string dbPath = "zelko-server-data/zelko.sqlite";
    std::string dataDir = "zelko-server-data";
    std::string configPath;
    // Empty here; parseOptions starts it from the build's default key.
    std::string appKey;
    std::string devCode;
    std::string plan = "basic";
    std::string imageDelivery = "url";
    int codeTtlSeconds = 300;
    int sendCodeLimit = 10;
    int sendCodeAddressLimit = 60;
    int tokenIdleDays = 30;
    int basicHourlyQuota = 50;
    int ticketReplyMs = 4000;
    int stallSeconds = 600;
    int requestSeconds = 15;
    int connectionsPerClient = 32;
    FaultOptions faults;
};

struct ParsedOptions
{
    ServerOptions options;
    bool showHelp = false;
    // Empty when the arguments parsed; otherwise it holds the first problem found.
    std::string error;
};

// Reads the command line; never throws. On a bad option `error` says why.
ParsedOptions parseOptions(const std::vector<std::string> &args);

std::string helpText();

} // namespace zelko
