#pragma once
// A user of one's own for an installer test: HOME and the XDG folders point into a
// fresh temporary folder (with a desktop folder), and no workstation runs, for the
// lifetime of the object.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/process_viewer.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt::test {

class SetupEnv {
public:
    SetupEnv() {
        home = folder.path() + "home";
        MakeFolders(home + "/Desktop");
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + "/.config");
        set("XDG_DATA_HOME", home + "/.local/share");
        set("XDG_RUNTIME_DIR", folder.path() + "run");
        MakeFolders(folder.path() + "run");
        ::chmod((folder.path() + "run").c_str(), 0700);
        ProcessListOverride = [this] { return running; };
    }
    ~SetupEnv() {
        ProcessListOverride = nullptr;
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    SetupEnv(const SetupEnv&) = delete;
    SetupEnv& operator=(const SetupEnv&) = delete;

    std::string desktop() const { return home + "/Desktop"; }
    std::string config() const { return home + "/.config"; }
    std::string applications() const { return home + "/.local/share/applications"; }

    TempFolder folder;
    std::string home;  // without a trailing "/"
    std::vector<TProcessInfo> running;

private:
    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kvt::test
