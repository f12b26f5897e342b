#include "update/update_form.h"

#include <QLabel>
#include <QPointer>

#include "platform/ui/synchronize.h"

namespace kvt {

TUpdateForm::TUpdateForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("מסך עדכון נתונים"));
    StatusLabel = new QLabel(this);
    MsgLabel = new QLabel(this);
}

bool TUpdateForm::DownLoadFile(const std::string& Folder, const std::string& Name, bool Zipped,
                               const std::string& Target, const std::string& UnzipFolder) {
    const UpdateTransferContext context = TransferContext.get();
    if (auto text = UpdateConnectText(context)) {
        UpdateHandlerEffect connecting;
        connecting.statusLabel = *text;
        ApplyTransferEffect(connecting);
    }
    const UpdateDownloadResult r =
        UpdateDownloadFile(Folder, Name, Zipped, Target, UnzipFolder, context, {.cancel = StopToken});
    LastEffect.set(r.effect);
    ApplyTransferEffect(r.effect);
    return r.ok;
}

void TUpdateForm::ApplyTransferEffect(const UpdateHandlerEffect& effect) {
    // Handlers may run on the worker: the texts go to the GUI thread without
    // making the worker wait for it.
    QPointer<TUpdateForm> self(this);
    PostToGui([self, effect] {
        if (!self) return;
        if (effect.statusLabel) self->StatusLabel->setText(QString::fromStdString(*effect.statusLabel));
        if (effect.msgLabel) self->MsgLabel->setText(QString::fromStdString(*effect.msgLabel));
        if ((effect.autoUpdateHint || effect.autoUpdateColor) && AutoUpdateIndicatorHook)
            AutoUpdateIndicatorHook(effect);
        if (effect.mainStatusLine && ShowMainStatusHook) ShowMainStatusHook(*effect.mainStatusLine);
        if (effect.offerCommunicationCheck && OfferCommunicationCheckHook) OfferCommunicationCheckHook();
    });
}

void TUpdateForm::DefineProxy(const std::string& Host, int Port) { UpdateWindowHttp().DefineProxy(Host, Port); }

// Both components end the running transfer: one client serves them.
void TUpdateForm::DisconnectNow() { UpdateWindowHttp().client().Cancel(); }

void TUpdateForm::AbortNow() { UpdateWindowHttp().client().Cancel(); }

bool TUpdateForm::HttpConnected() const {
    WindowHttp& http = UpdateWindowHttp();
    return IsHttpComponent(http.component()) && http.client().Connected();
}

}  // namespace kvt
