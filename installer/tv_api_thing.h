#pragma once
// Facts about the machine that the installer reads. Of them the wizard needs only
// the folder of its installation record: on Linux the user's configuration folder
// stands where the Windows folder stood.
#include <string>

namespace kvt {

class TtvAPIThing {
public:
    // $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME/.config;
    // without a trailing "/"; "" when neither can be told.
    std::string WindowsDirectory() const;
};

}  // namespace kvt
