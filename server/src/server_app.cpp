#include "server_app.h"

#include "api_support.h"
#include "attachment_routes.h"
#include "auth_routes.h"
#include "chat_routes.h"
#include "conversation_routes.h"
#include "database.h"
#include "faults.h"
#include "listen_socket.h"
#include "payment_routes.h"
#include "remote_config.h"
#include "schema.h"
#include "service_context.h"
#include "settings_routes.h"
#include "ticket_responder.h"
#include "ticket_routes.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace zelko {
namespace {

// Each open reply stream holds a worker for its whole length.
constexpr std::size_t workerThreads = 256;
// The HTTP layer listens with a queue of 5 pending connections; a burst of clients
// connecting at once overflows that and some of them get reset.
constexpr int listenBacklog = 512;

void ensureParentDirectory(const std::string &file)
{
    const auto parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
}

const char *errorTextFor(int status, const std::string &path)
{
    switch (status) {
    case 400:
        return texts::badRequest;
    case 401:
        return texts::signInFirst;
    case 404:
    case 405:
        return texts::notFound;
    case 413:
        return path == apiPath("upload_attachment.php") ? texts::attachmentTooLarge : texts::tooLarge;
    default:
        return texts::serverError;
    }
}

} // namespace

ServerApp::ServerApp(ServerOptions options)
    : _server({ maxChunkedRequestBytes, std::chrono::seconds(options.requestSeconds), options.connectionsPerClient })
{
    ensureParentDirectory(options.dbPath);
    const auto filesDir = std::filesystem::path(options.dataDir) / "files";
    std::filesystem::create_directories(filesDir);
    _db = std::make_unique<Database>(options.dbPath);
    ensureSchema(*_db);
    _remoteConfig = std::make_unique<RemoteConfig>(options.configPath);
    _ctx = std::unique_ptr<ServiceContext>(
        new ServiceContext { std::move(options), *_db, *_remoteConfig, filesDir, {} });
    _responder = std::make_unique<TicketResponder>(*_ctx);
    installHandlers();
}

ServerApp::~ServerApp()
{
    stop();
}

namespace {

// Faults, the application key and the client header are checked before routing; true when one of
// them has answered the request.
bool answerBeforeRouting(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    if (applyRequestFaults(ctx.options.faults, ctx.stopping, req, res)) {
        return true;
    }
    if (!req.path.starts_with("/api/")) {
        return false;
    }
    if (req.get_header_value("X-Zelko-App-Key") != ctx.options.appKey) {
        sendError(res, 403, texts::badAppKey);
        return true;
    }
    if (req.get_header_value("X-Zelko-Client").empty()) {
        sendError(res, 400, texts::missingClient);
        return true;
    }
    return false;
}

} // namespace

void ServerApp::installHandlers()
{
    auto &ctx = *_ctx;
    _server.new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    _server.set_payload_max_length(maxRequestBytes);
    _server.set_socket_options([this](socket_t sock) {
        setExclusiveListenOptions(sock);
        _listenSocket = sock;
    });
    // A client keeps its connection for many requests. Ending it every few (the library's default is
    // five) hands the next request to a new connection, often on a worker that has not run yet, whose
    // first answer for a long conversation costs several times the usual while its memory is first
    // touched.
    _server.set_keep_alive_max_count(100);
    _server.set_read_timeout(30, 0);
    _server.set_write_timeout(30, 0);

    _server.set_pre_routing_handler([&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto handled = answerBeforeRouting(ctx, req, res);
        if (handled && (req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))) {
            // Answered before the body was read: the connection ends with this reply.
            res.set_header("Connection", "close");
            CappedServer::endConnectionAfterReply();
        }
        return handled ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
    });

    _server.set_error_handler([](const httplib::Request &req, httplib::Response &res) {
        if (CappedServer::requestWentOverCap()) {
            res.status = 413;
        }
        if (res.body.empty() && !res.has_header("X-Zelko-Fault")) {
            sendError(res, res.status, errorTextFor(res.status, req.path));
        }
    });

    _server.set_exception_handler([](const httplib::Request &req, httplib::Response &res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            logLine("error in " + req.method + " " + req.path + ": " + e.what());
        } catch (...) {
            logLine("error in " + req.method + " " + req.path);
        }
        sendError(res, 500, texts::serverError);
    });

    _server.Get(apiPath("mobile/app_config.php"),
        [&ctx](const httplib::Request &, httplib::Response &res) { sendJson(res, ctx.remoteConfig.current()); });
    registerAuthRoutes(_server, ctx);
    registerConversationRoutes(_server, ctx);
    registerChatRoutes(_server, ctx);
    registerAttachmentRoutes(_server, ctx);
    registerSettingsRoutes(_server, ctx);
    registerPaymentRoutes(_server, ctx);
    registerTicketRoutes(_server, ctx, *_responder);
}

int ServerApp::bind()
{
    const auto &o = _ctx->options;
    int port = o.port;
    if (port == 0) {
        port = _server.bind_to_any_port(o.host);
    } else if (!_server.bind_to_port(o.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
    }
    // Listening again on the bound socket only enlarges its queue of pending connections.
    if (_listenSocket != INVALID_SOCKET) {
        widenListenBacklog(_listenSocket, listenBacklog);
    }
    const bool anyAddress = o.host == "0.0.0.0" || o.host == "::";
    const auto shownHost = anyAddress ? std::string("127.0.0.1") : o.host;
    const bool ipv6 = shownHost.find(':') != std::string::npos;
    _ctx->origin = "http://" + (ipv6 ? "[" + shownHost + "]" : shownHost) + ":" + std::to_string(port);
    return port;
}

void ServerApp::run()
{
    _server.listen_after_bind();
}

void ServerApp::stop()
{
    _ctx->stopping = true;
    _server.stop();
}

} // namespace zelko
