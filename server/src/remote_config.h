#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>

namespace zelko {

// The configuration document the clients poll. It is read from a JSON file that
// operators edit while clients run: every request checks whether the file changed.
class RemoteConfig
{
public:
    explicit RemoteConfig(std::string path);

    nlohmann::json current();
    static nlohmann::json defaults();

private:
    struct Stamp
    {
        std::filesystem::file_time_type modified {};
        std::uintmax_t size = 0;
        bool exists = false;
        bool operator==(const Stamp &) const = default;
    };

    Stamp stampNow() const;

    std::string _path;
    std::mutex _mutex;
    std::optional<Stamp> _loadedStamp;
    nlohmann::json _document;
};

} // namespace zelko
