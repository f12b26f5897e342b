#pragma once
#include <QWidget>
#include <atomic>
#include <functional>
#include <string>

#include "platform/sys/guarded.h"
#include "update/server_download.h"

class QLabel;

namespace kvt {

// The data update window.
class TUpdateForm : public QWidget {
public:
    explicit TUpdateForm(QWidget* parent = nullptr);

    // False while the window has no contents yet: it is created hidden and stays
    // so until the data update is built.
    static constexpr bool IsBuilt() { return false; }

    // ---- Downloads (the update worker calls these on its own thread) ----
    // Fetches one server file: Target (plain) and UnzipFolder (zipped) are relative
    // to the data folder. True when the file arrived and, zipped, unpacked.
    bool DownLoadFile(const std::string& Folder, const std::string& Name, bool Zipped, const std::string& Target,
                      const std::string& UnzipFolder);
    void DefineProxy(const std::string& Host, int Port);
    void DisconnectNow();
    void AbortNow();
    bool HttpConnected() const;
    // What the handlers' texts depend on; the worker sets it before its downloads.
    void SetTransferContext(const UpdateTransferContext& context) { TransferContext.set(context); }
    // The effect of the latest finished transfer (the worker acts on its stop request).
    UpdateHandlerEffect LastTransferEffect() const { return LastEffect.get(); }
    // Shows the effect's window texts; runs on the GUI thread.
    void ApplyTransferEffect(const UpdateHandlerEffect& effect);
    // Set by the worker: its stop token, which also ends a running transfer.
    const std::atomic<bool>* StopToken = nullptr;

    QLabel* StatusLabel = nullptr;
    QLabel* MsgLabel = nullptr;

private:
    Guarded<UpdateTransferContext> TransferContext;
    Guarded<UpdateHandlerEffect> LastEffect;
};

inline TUpdateForm* UpdateForm = nullptr;

// The main window's message line and automatic-update indicator as the update
// window's handlers reach them; set by the main window (unset: dropped).
inline std::function<void(const std::string&)> ShowMainStatusHook;
inline std::function<void(const UpdateHandlerEffect&)> AutoUpdateIndicatorHook;
// Offers the communication check after the third failed connection.
inline std::function<void()> OfferCommunicationCheckHook;

}  // namespace kvt
