/*
 * Reads the server's command line into ServerOptions and holds its usage text. Each option that
 * takes a value maps to a setter, which parses and range-checks the text and writes straight into
 * the options being built. Bare flags map to booleans. Arguments are handled left to right, so a
 * repeated option keeps its last value, except --fail, which adds a rule each time. The first bad
 * argument stops parsing and leaves a message in error.
 */
#include "options.h"

#include "build_settings.h"
#include "plans.h"

#include <charconv>
#include <functional>
#include <map>

namespace zelko {
namespace {

// Accepts only a whole decimal number inside [min, max]. from_chars takes no leading blank or '+',
// and a trailing character leaves ptr short of end. Empty text fails as well.
std::optional<int> parseInt(const std::string &text, int min, int max)
{
    int value = 0;
    const auto *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc {} || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Splits ENDPOINT=STATUS:BODY at the first '=' and the first ':' after it, so the body may itself
// hold colons. Example: "/api/conversations.php=503:busy:retry" gives endpoint
// "conversations.php", status 503 and body "busy:retry".
std::optional<FailRule> parseFailRule(const std::string &text)
{
    const auto eq = text.find('=');
    // An '=' in first place means there is no endpoint name at all.
    if (eq == std::string::npos || eq == 0) {
        return std::nullopt;
    }
    const auto colon = text.find(':', eq + 1);
    const auto statusText = text.substr(eq + 1, colon == std::string::npos ? std::string::npos : colon - eq - 1);
    const auto status = parseInt(statusText, 100, 599);
    if (!status) {
        return std::nullopt;
    }
    FailRule rule;
    rule.endpoint = text.substr(0, eq);
    // Every leading slash goes, then one "api/" prefix, so "conversations.php",
    // "/api/conversations.php" and "api/conversations.php" all name the same endpoint.
    while (!rule.endpoint.empty() && rule.endpoint.front() == '/') {
        rule.endpoint.erase(0, 1);
    }
    if (rule.endpoint.starts_with("api/")) {
        rule.endpoint.erase(0, 4);
    }
    rule.status = *status;
    // Without a colon the body is empty, as in "chat.php=500".
    rule.body = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    return rule;
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string> &args)
{
    ParsedOptions parsed;
    auto &o = parsed.options;
    // The build's key is the default; --app-key replaces it.
    o.appKey = build::defaultAppKey;

    using Setter = std::function<bool(const std::string &)>;
    // Builds a setter that writes target only when the text parses within [min, max]. On failure
    // the old value stays and the false return reports the error.
    auto intSetter = [](int &target, int min, int max) {
        return Setter([&target, min, max](const std::string &v) {
            const auto value = parseInt(v, min, max);
            if (value) {
                target = *value;
            }
            return value.has_value();
        });
    };
    // Like intSetter, but bounded to 0..1000000, and it fills an optional so an unset value stays
    // distinct from zero.
    auto optionalIntSetter = [](std::optional<int> &target) {
        return Setter([&target](const std::string &v) {
            const auto value = parseInt(v, 0, 1'000'000);
            if (value) {
                target = *value;
            }
            return value.has_value();
        });
    };
    auto textSetter = [](std::string &target) {
        return Setter([&target](const std::string &v) {
            target = v;
            return true;
        });
    };

    // The setters hold references into parsed.options, so they may run only while parsed is alive,
    // which holds inside this function.
    const std::map<std::string, Setter> valued = {
        { "--host", textSetter(o.host) },
        { "--port", intSetter(o.port, 0, 65535) },
        { "--db", textSetter(o.dbPath) },
        { "--data-dir", textSetter(o.dataDir) },
        { "--config", textSetter(o.configPath) },
        { "--app-key", Setter([&o](const std::string &v) {
             // These setters store the value before checking it; a false return still ends parsing
             // with an error message.
             o.appKey = v;
             return !v.empty();
         }) },
        { "--dev-code", Setter([&o](const std::string &v) {
             o.devCode = v;
             // A sign-in code must be exactly five ASCII digits, for example "01234".
             return v.size() == 5 && v.find_first_not_of("0123456789") == std::string::npos;
         }) },
        { "--plan", Setter([&o](const std::string &v) {
             o.plan = v;
             return isKnownPlan(v);
         }) },
        { "--image-delivery", Setter([&o](const std::string &v) {
             o.imageDelivery = v;
             return v == "url" || v == "b64";
         }) },
        { "--code-ttl-seconds", intSetter(o.codeTtlSeconds, 1, 86400) },
        { "--send-code-limit", intSetter(o.sendCodeLimit, 0, 100000) },
        { "--send-code-address-limit", intSetter(o.sendCodeAddressLimit, 0, 100000) },
        { "--token-idle-days", intSetter(o.tokenIdleDays, 1, 36500) },
        { "--basic-quota", intSetter(o.basicHourlyQuota, 0, 1000000) },
        { "--ticket-reply-ms", intSetter(o.ticketReplyMs, 0, 3'600'000) },
        { "--stall-seconds", intSetter(o.stallSeconds, 1, 86400) },
        { "--request-seconds", intSetter(o.requestSeconds, 1, 3600) },
        { "--connections-per-client", intSetter(o.connectionsPerClient, 1, 100000) },
        { "--latency-ms", intSetter(o.faults.latencyMs, 0, 600'000) },
        { "--stall-after", optionalIntSetter(o.faults.stallAfter) },
        { "--drop-after", optionalIntSetter(o.faults.dropAfter) },
        { "--bad-utf8-after", optionalIntSetter(o.faults.badUtf8After) },
        { "--fail", Setter([&o](const std::string &v) {
             const auto rule = parseFailRule(v);
             if (rule) {
                 o.faults.failRules.push_back(*rule);
             }
             return rule.has_value();
         }) },
    };
    // Flags take no value. "--crlf=1" is not matched here because of its inline value, and it ends
    // as an unknown option.
    const std::map<std::string, bool *> flags = {
        { "--quota-reached", &o.faults.quotaReached },
        { "--wallet-empty", &o.faults.walletEmpty },
        { "--leak-thoughts", &o.faults.leakThoughts },
        { "--crlf", &o.faults.crlf },
        { "--non-json-data", &o.faults.nonJsonData },
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only "--name=value" is split; "-h=x" stays whole. The value may be empty, as in
        // "--port=", which then fails its setter.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Help is recorded and parsing goes on, so a later bad option still sets error.
        if (name == "--help" || name == "-h") {
            parsed.showHelp = true;
            continue;
        }
        if (const auto flag = flags.find(name); flag != flags.end() && !inlineValue) {
            *flag->second = true;
            continue;
        }
        const auto setter = valued.find(name);
        if (setter == valued.end()) {
            // The message quotes the whole argument, inline value included.
            parsed.error = "unknown option: " + args[i];
            return parsed;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, so "--host --port"
            // sets host to "--port".
            value = args[++i];
        } else {
            // The option was the last argument and had no inline value.
            parsed.error = "missing value for " + name;
            return parsed;
        }
        if (!setter->second(value)) {
            parsed.error = "bad value for " + name + ": " + value;
            return parsed;
        }
    }
    return parsed;
}

std::string helpText()
{
    // The defaults in this text repeat the member initialisers of ServerOptions and must be
    // changed along with them.
    return R"(Usage: zelko-server [options]

Local Zelko service for development and tests.

General:
  --host HOST              address to bind (default 127.0.0.1; loopback unless told otherwise)
  --port N                 port to listen on (default 8787; 0 picks a free port)
  --db PATH                SQLite database file (default zelko-server-data/zelko.sqlite)
  --data-dir DIR           folder for uploads and generated images (default zelko-server-data)
  --config FILE            remote configuration JSON, re-read when it changes
  --app-key KEY            application key every request must carry (default: the build's key)
  --dev-code CODE          fixed 5-digit sign-in code instead of a random one
  --plan PLAN              plan of new accounts: basic, pro or business (default basic)
  --image-delivery MODE    generated images as "url" (default) or inline "b64"
  --code-ttl-seconds N     lifetime of a sign-in code (default 300)
  --send-code-limit N      codes one number may request per 10 minutes (default 10, 0 = no limit);
                           each time a number uses them all up, it waits twice as long as the
                           time before
  --send-code-address-limit N
                           codes one client address may request per 10 minutes (default 60,
                           0 = no limit)
  --token-idle-days N      days a sign-in token stays valid unused (default 30)
  --basic-quota N          prompts per hour on the basic plan (default 50)
  --ticket-reply-ms N      delay before support answers a ticket (default 4000)
  --stall-seconds N        how long a stalled stream is held open (default 600)
  --request-seconds N      time to read a whole request, line, headers and body; replies are
                           not limited by it (default 15)
  --connections-per-client N
                           connections one client address may have open at once; more are
                           closed at once (default 32)
  -h, --help               show this text

Faults for tests:
  --latency-ms N           delay every request by N milliseconds
  --stall-after N          stop writing a reply stream after N events and hold it open
  --drop-after N           close the connection of a reply stream after N events
  --fail ENDPOINT=STATUS:BODY
                           answer ENDPOINT (e.g. conversations.php) with STATUS and BODY;
                           repeatable
  --quota-reached          every prompt hits the plan quota (plan_quota_reached)
  --wallet-empty           every image request hits the wallet limit (image_limit_reached)
  --leak-thoughts          mix thought blocks and meta-reasoning lines into replies
  --crlf                   frame events with CR LF and split the pairs between writes
  --bad-utf8-after N       send malformed UTF-8 after N events and end the stream
  --non-json-data          add comment lines, non-JSON data and split data lines
)";
}

} // namespace zelko
