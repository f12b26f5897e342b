#pragma once
// One running copy of the installer per user: the first copy holds a lock file and
// listens on a local socket beside it; a second copy finds the lock taken, asks the
// first (through the socket) to bring its window to the front, and ends.
#include <QLocalServer>
#include <QLockFile>
#include <functional>
#include <memory>
#include <string>

namespace kvt {

class SingleInstance {
public:
    // folder: where the lock file and the socket lie (the user's runtime folder
    // when empty).
    explicit SingleInstance(const std::string& name, std::string folder = {});
    ~SingleInstance();

    // True when this copy is the first: it holds the lock and listens.
    bool TakeLead();
    // From a second copy: asks the first to raise its window. True when the first
    // copy received the request.
    bool RaiseFirst() const;

    // Called in the first copy when a second one starts.
    std::function<void()> OnRaise;

    std::string LockPath() const { return folder_ + "/" + name_ + ".lock"; }
    std::string SocketPath() const { return folder_ + "/" + name_ + ".socket"; }

private:
    std::string name_;
    std::string folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace kvt
