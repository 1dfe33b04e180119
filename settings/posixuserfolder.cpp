#include "settings/settingsfile.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace {

// HOME, else the home folder of the password database; empty when neither is an absolute path.
std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute())
        return home;
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && std::filesystem::path(user->pw_dir).is_absolute())
        return user->pw_dir;
    return {};
}

} // namespace

std::filesystem::path userConfigFolder() {
    // A relative configuration home is ignored, as XDG asks, and so is one that names a file.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config && std::filesystem::path(config).is_absolute()) {
        std::error_code error;
        const auto type = std::filesystem::status(config, error).type();
        if (type == std::filesystem::file_type::not_found ||
            type == std::filesystem::file_type::directory)
            return std::filesystem::path(config) / userSettingsFolderName;
    }
    const std::filesystem::path home = homeFolder();
    return home.empty() ? home : home / ".config" / userSettingsFolderName;
}
