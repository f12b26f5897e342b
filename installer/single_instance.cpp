/*
 * Decides which copy of a program leads and lets later copies call on it. The lock file alone
 * settles who is first; the socket only carries the request to come forward. A caller tries
 * TakeLead and, when that returns false, uses RaiseFirst. The leader must keep this object alive
 * and run an event loop, since requests arrive as Qt signals.
 */
#include "installer/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kvt {

SingleInstance::SingleInstance(const std::string& name, std::string folder) : name_(name), folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    if (folder_.empty()) folder_ = QDir::tempPath().toStdString();
    QDir().mkpath(QString::fromStdString(folder_));
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::TakeLead() {
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(LockPath()));
    // A lock left by a copy that died is taken over (its process is gone); age
    // alone never makes a live copy's lock stale.
    lock_->setStaleLockTime(0);
    // A wait of 0 makes the attempt return at once instead of holding up the start of a second
    // copy.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed copy would make listen fail. Removing it has to wait until
    // the lock is held, or a second copy could delete the leader's socket.
    QLocalServer::removeServer(QString::fromStdString(SocketPath()));
    server_->listen(QString::fromStdString(SocketPath()));
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The answer goes out before OnRaise, so the second copy need not wait for the window
            // work.
            socket->write("ok");
            socket->flush();
            if (OnRaise) OnRaise();
        }
    });
    return true;
}

bool SingleInstance::RaiseFirst() const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketPath()));
    // With both waits used up, the call blocks for about four seconds.
    if (!socket.waitForConnected(2000)) return false;
    const bool answered = socket.waitForReadyRead(2000) && socket.readAll() == "ok";
    socket.disconnectFromServer();
    return answered;
}

}  // namespace kvt
