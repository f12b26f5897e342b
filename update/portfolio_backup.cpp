#include "update/portfolio_backup.h"

#include <string>

#include "database/globals.h"
#include "database/logs.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"

namespace kvt {

int Backup_Portfolio() {
    const std::string from = ResolvePath(DataFolder + "Wlist/Portfolio2010/");
    if (!FolderExists(from)) return 0;
    const std::string to = DataFolder + "Wlist/Backup/";
    if (!MakeFolders(ResolvePath(to))) {
        WriteUpdateLog("Backup_Portfolio: cannot create " + to);
        return 0;
    }
    int copied = 0;
    for (const std::string& name : ListFolder(from)) {
        const std::string source = JoinPath(from, name);
        if (!FileExists(source)) continue;  // sub-folders are not lists
        if (Status s = CopyFileAtomic(source, JoinPath(ResolvePath(to), name)); s)
            ++copied;
        else
            WriteUpdateLog("Backup_Portfolio: " + s.error());
    }
    return copied;
}

}  // namespace kvt
