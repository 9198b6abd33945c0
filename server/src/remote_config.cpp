/*
 * Serves the configuration document that clients poll, read from a JSON file and reloaded only
 * when that file's modification time, size or presence changes. current() holds the mutex, gets a
 * fresh Stamp from stampNow() and returns the cached document while it equals the stamp of the
 * last load. Otherwise it uses defaults() when the file is absent, the parsed file when it holds a
 * JSON object, and the previous document in any other case.
 */
#include "remote_config.h"

#include "service_context.h"

#include <fstream>
#include <sstream>

namespace zelko {

RemoteConfig::RemoteConfig(std::string path)
    : _path(std::move(path))
    , _document(defaults())
{ }

nlohmann::json RemoteConfig::defaults()
{
    return {
        { "revision", "local-1" },
        { "maintenance", { { "enabled", false }, { "title", "" }, { "message", "" } } },
        { "force_update",
            { { "enabled", false }, { "min_version", "1.0.0" }, { "min_build", 1 }, { "message", "" },
                { "store_url", "" }, { "latest_version", "" } } },
        { "announcement",
            { { "enabled", false }, { "title", "" }, { "message", "" }, { "url", "" }, { "dismissible", true } } },
        { "features",
            { { "chat", true }, { "payments", true }, { "attachments", true }, { "image_generation", true } } },
        { "refresh_seconds", 180 },
    };
}

RemoteConfig::Stamp RemoteConfig::stampNow() const
{
    Stamp stamp;
    std::error_code error;
    // An empty path, or a path that is missing or not a regular file, leaves exists false, and
    // current() answers that with the defaults.
    if (_path.empty() || !std::filesystem::is_regular_file(_path, error)) {
        return stamp;
    }
    stamp.modified = std::filesystem::last_write_time(_path, error);
    stamp.size = std::filesystem::file_size(_path, error);
    stamp.exists = !error;
    return stamp;
}

nlohmann::json RemoteConfig::current()
{
    std::lock_guard lock(_mutex);
    const auto stamp = stampNow();
    if (_loadedStamp && *_loadedStamp == stamp) {
        return _document;
    }
    // The stamp is stored before parsing, so a broken file is read once and tried again only after
    // its stamp changes, not on every poll.
    _loadedStamp = stamp;
    if (!stamp.exists) {
        _document = defaults();
        return _document;
    }
    std::ifstream file(_path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    auto parsed = nlohmann::json::parse(content.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // A half-written or broken file keeps the last good document in force.
        logLine("remote config " + _path + " is not a JSON object; keeping the previous document");
        return _document;
    }
    _document = std::move(parsed);
    return _document;
}

} // namespace zelko
