/*
 * Finds the user's configuration folder from the environment alone; a relative value counts as
 * unset, and the folder is neither created nor checked for existence.
 */
#include "installer/tv_api_thing.h"

#include <cstdlib>

namespace kvt {

std::string TtvAPIThing::WindowsDirectory() const {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        folder = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        folder = std::string(home) + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace kvt
