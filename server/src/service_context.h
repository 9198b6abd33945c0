#pragma once

#include "options.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace zelko {

class Database;
class RemoteConfig;

// What every route needs: the options, the storage and the server's own address.
struct ServiceContext
{
    ServerOptions options;
    Database &db;
    RemoteConfig &remoteConfig;
    std::filesystem::path filesDir;
    std::string origin;
    std::atomic<bool> stopping { false };
};

// Writes one line to standard output at once (the console is how sign-in codes arrive).
void consoleLine(const std::string &line);
// Writes one line to standard error: diagnostics that must not mix with the ready line.
void logLine(const std::string &line);

} // namespace zelko
