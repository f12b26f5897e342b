#pragma once
// A print job on the system's printer, or into a PDF file, drawn through a canvas at
// the printer's resolution (the windows print their charts and reports so).
#include <QPrinter>
#include <memory>
#include <string>

#include "platform/sys/result.h"
#include "platform/ui/canvas.h"

namespace kvt {

// The print dialog for a printer: true when the user confirmed it. Under a test's
// scripted responder it is recorded as "Print" and answered by the next button
// (Ok or Yes confirm; none left cancels).
bool ConfirmPrint(QPrinter& printer);

class PrintJob {
public:
    // An empty pdfFile prints on the default printer; else the pages go to that file.
    explicit PrintJob(const std::string& pdfFile = {});
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The printer, to be set up (by a print dialog) before Begin.
    QPrinter& Printer() { return printer_; }

    // Starts the job; an error when the printer cannot start it.
    Status Begin();
    // The page's canvas between Begin and End.
    Canvas& Page() { return *canvas_; }
    // The printable page in device pixels, and the device's resolution.
    int PageWidth() const;
    int PageHeight() const;
    int Dpi() const;
    // Ends the job; an error when the job failed (for a PDF: no file written).
    Status End();

private:
    QPrinter printer_;
    std::string pdfFile_;
    std::unique_ptr<Canvas> canvas_;
};

}  // namespace kvt
