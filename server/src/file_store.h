#pragma once

#include "database.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelko {

struct ServiceContext;

struct StoredFile
{
    std::string id;
    std::string name;
    std::string kind;
    std::string mimeType;
    std::int64_t size = 0;
};

// Files on disk are named by a random id only: names from uploads never touch a path.
StoredFile saveFile(ServiceContext &ctx, std::int64_t userId, const std::string &purpose,
    const std::string &displayName, const std::string &kind, const std::string &mimeType, const std::string &bytes);
std::optional<StoredFile> findOwnedFile(
    ServiceContext &ctx, std::int64_t userId, const std::string &id, const std::string &purpose);
// Answers a download: the file's bytes for its owner, 404 for anyone else.
void serveOwnedFile(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, const std::string &purpose);

} // namespace zelko
