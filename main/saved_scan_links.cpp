// The opening panel's six ready scans: each opens the scanner, loads its saved
// scan settings from Wlist/Super/ and scans.
#include "database/globals.h"
#include "main/control_form.h"
#include "scanner/saved_scan_file.h"
#include "scanner/super_kvt_form.h"

namespace kvt {

void TControlForm::OpenScnClick(int link) {
    if (link < 1 || link > 6) return;
    const std::size_t before = ScannerWindows().size();
    M_More_SuperKvtClick();
    // No window while a chart's data downloads.
    if (ScannerWindows().size() == before) return;
    TSuperKvtForm* form = ScannerWindows().back();
    // A missing preset loads nothing; the scan runs on the panel as it stands.
    form->TzuraLoad(WlistFolder + "Super/" + kSavedScanPresets[link - 1]);
    if (OpeningPanel) OpeningPanel->hide();
    form->SrikaBut1Click();
}

}  // namespace kvt
