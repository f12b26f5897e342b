/*
 * Confirms a printer through a dialog or a test script, and runs a job whose canvas exists from a
 * successful Begin until End, so drawing belongs between those two.
 */
#include <QApplication>
#include <QPrintDialog>
#include "platform/ui/print_job.h"
#include "platform/ui/dialogs.h"

#include <QFileInfo>
#include <QPainter>

namespace kvt {

bool ConfirmPrint(QPrinter& printer) {
    if (auto* script = DialogScript::active()) {
        script->calls.push_back({"Print", "", ""});
        // Each call uses up one scripted button: with only Ok queued, the first call confirms and
        // the second cancels.
        if (script->buttons.empty()) return false;
        const MsgButton b = script->buttons.front();
        script->buttons.pop_front();
        return b == MsgButton::Ok || b == MsgButton::Yes;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}


PrintJob::PrintJob(const std::string& pdfFile) : printer_(QPrinter::HighResolution), pdfFile_(pdfFile) {
    if (!pdfFile_.empty()) {
        // Set explicitly, the format stays PDF even for a file name without a .pdf suffix.
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString(pdfFile_));
    }
}

PrintJob::~PrintJob() = default;

Status PrintJob::Begin() {
    canvas_ = std::make_unique<Canvas>(static_cast<QPaintDevice&>(printer_), printer_.resolution());
    if (!canvas_->Painter().isActive()) {
        // With the canvas gone, a later End reports that the job was not started.
        canvas_.reset();
        return Error{"the printer cannot start the job"};
    }
    return {};
}

int PrintJob::PageWidth() const { return printer_.width(); }
int PrintJob::PageHeight() const { return printer_.height(); }
int PrintJob::Dpi() const { return printer_.resolution(); }

Status PrintJob::End() {
    if (!canvas_) return Error{"the print job was not started"};
    const bool ended = canvas_->Painter().end();
    // The painter is reached through the canvas, so its result is taken before this; a second End
    // then fails as not started.
    canvas_.reset();
    if (!ended || printer_.printerState() == QPrinter::Error) return Error{"the print job failed"};
    if (!pdfFile_.empty()) {
        const QFileInfo file(QString::fromStdString(pdfFile_));
        if (!file.exists() || file.size() == 0) return Error{"the PDF file was not written: " + pdfFile_};
    }
    return {};
}

}  // namespace kvt
