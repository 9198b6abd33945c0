// Opens many reply streams at once against a freshly started zelko-server and prints
// how long the streams took to start and to finish, and how evenly the events came.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One stream's timings: firstEventMs is counted from the send, gapsMs has one entry for each event
// after the first, and done is set once any event block starts with "event: done".
struct StreamResult
{
    bool done = false;
    double firstEventMs = 0;
    double totalMs = 0;
    std::vector<double> gapsMs;
    std::size_t events = 0;
};

// Every request carries the app key and client type; the bearer header is added only for a
// non-empty token, and the sign-in calls pass "".
httplib::Headers clientHeaders(const std::string &token)
{
    httplib::Headers headers = { { "X-Zelko-App-Key", ZELKO_BENCH_APP_KEY }, { "X-Zelko-Client", "windows" } };
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return headers;
}

// Two posts to the auth endpoint: send_code returns a challenge id, then verify_code with the code
// the server was started with returns a token that all the streams share.
std::string signIn(int port)
{
    httplib::Client client("127.0.0.1", port);
    const auto sent = client.Post(
        "/api/auth.php", clientHeaders(""), R"({"action":"send_code","mobile":"09129990000"})", "application/json");
    const auto challenge = nlohmann::json::parse(sent->body)["challenge_id"].get<std::string>();
    const nlohmann::json verify = { { "action", "verify_code" }, { "mobile", "09129990000" }, { "code", "12345" },
        { "challenge_id", challenge } };
    const auto verified = client.Post("/api/auth.php", clientHeaders(""), verify.dump(), "application/json");
    return nlohmann::json::parse(verified->body)["token"].get<std::string>();
}

StreamResult runStream(int port, const std::string &token, const std::string &prompt)
{
    StreamResult result;
    httplib::Client client("127.0.0.1", port);
    // A 120-second read timeout keeps a long reply from being cut off mid-stream.
    client.set_read_timeout(120, 0);
    httplib::Request req;
    req.method = "POST";
    req.path = "/api/chat_stream.php";
    req.headers = clientHeaders(token);
    req.headers.emplace("Content-Type", "application/json");
    req.body = nlohmann::json { { "action", "send" }, { "conversation_id", "" }, { "message", prompt } }.dump();
    const auto start = Clock::now();
    auto last = start;
    std::string buffer;
    // Each chunk is appended to buffer, and every complete block ended by a blank line counts as
    // one event at the moment it is cut out; a block split across chunks waits in buffer for its
    // remainder. Returning true keeps the transfer going.
    req.content_receiver = [&](const char *data, std::size_t size, std::uint64_t, std::uint64_t) {
        buffer.append(data, size);
        std::size_t end = 0;
        while ((end = buffer.find("\n\n")) != std::string::npos) {
            const auto block = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            const auto now = Clock::now();
            // Events at 40, 55 and 70 ms give firstEventMs 40 and gaps of 15 and 15.
            if (result.events == 0) {
                result.firstEventMs = std::chrono::duration<double, std::milli>(now - start).count();
            } else {
                result.gapsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            }
            last = now;
            ++result.events;
            result.done = result.done || block.starts_with("event: done");
        }
        return true;
    };
    client.send(req);
    // Measured after send returns, that is, once the body has ended or the request has failed.
    result.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return result;
}

// Nearest rank by truncation: the index is p*(n-1) rounded down, so for 20 values p 0.95 gives
// 18.05, the 19th smallest, and p 1.0 gives the maximum; an empty list gives 0. Values arrive by
// copy, so sorting leaves the caller's list untouched.
double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

// Reads the Linux /proc status of the server process and keeps the peak and current resident
// memory and thread count lines; "n/a" when the file cannot be opened.
std::string memoryLine(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return "n/a";
    }
    std::string out;
    for (const auto &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM") || line.startsWith("VmRSS") || line.startsWith("Threads")) {
            out += line.simplified().toStdString() + "  ";
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric first argument makes atoi return 0, which is raised to 1 stream; with no
    // argument there are 50.
    const int streams = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::string prompt = argc > 2 ? argv[2] : "Tips for studying with a table and code";

    QTemporaryDir dir;
    QProcess server;
    // Port 0 lets the server choose a free port; the database and data folder live in a temporary
    // folder that is removed on exit.
    server.start(ZELKO_SERVER_BINARY,
        { "--port", "0", "--db", dir.filePath("bench.sqlite"), "--data-dir", dir.filePath("data"), "--dev-code",
            "12345", "--basic-quota", "0" });
    int port = 0;
    static const QRegularExpression ready(R"(listening on http://[^:]+:(\d+))");
    // Reads standard output until the listening line gives the port, and gives up after 10 seconds
    // with no output.
    while (port == 0 && server.waitForReadyRead(10000)) {
        const auto match = ready.match(QString::fromUtf8(server.readAllStandardOutput()));
        port = match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    if (port == 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const auto token = signIn(port);

    // Sized beforehand so each thread writes only its own slot and no lock is needed.
    std::vector<StreamResult> results(static_cast<std::size_t>(streams));
    std::vector<std::thread> threads;
    const auto wallStart = Clock::now();
    for (int i = 0; i < streams; ++i) {
        threads.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = runStream(port, token, prompt); });
    }
    for (auto &t : threads) {
        t.join();
    }
    const auto wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();

    std::vector<double> first;
    std::vector<double> total;
    std::vector<double> gaps;
    std::size_t done = 0;
    std::size_t events = 0;
    for (const auto &r : results) {
        first.push_back(r.firstEventMs);
        total.push_back(r.totalMs);
        gaps.insert(gaps.end(), r.gapsMs.begin(), r.gapsMs.end());
        done += r.done ? 1 : 0;
        events += r.events;
    }
    std::printf("concurrent streams:        %d (%zu finished with done)\n", streams, done);
    std::printf("events received:           %zu (%.0f per second overall)\n", events,
        static_cast<double>(events) / (wallMs / 1000.0));
    std::printf("first event ms:            p50 %.1f  p95 %.1f  max %.1f\n", percentile(first, 0.5),
        percentile(first, 0.95), percentile(first, 1.0));
    std::printf("stream duration ms:        p50 %.0f  p95 %.0f  max %.0f\n", percentile(total, 0.5),
        percentile(total, 0.95), percentile(total, 1.0));
    std::printf("gap between events ms:     p5 %.1f  p50 %.1f  p95 %.1f  max %.1f\n", percentile(gaps, 0.05),
        percentile(gaps, 0.5), percentile(gaps, 0.95), percentile(gaps, 1.0));
    std::printf("wall time ms:              %.0f\n", wallMs);
    std::printf("server memory:             %s\n", memoryLine(server.processId()).c_str());
    server.terminate();
    server.waitForFinished(10000);
    // Exits with 1 unless every stream received its done event.
    return done == static_cast<std::size_t>(streams) ? 0 : 1;
}
