// The opening panel's six ready scans: each opens the scanner, loads its saved
// scan settings from Wlist/Super/ and scans.
#include "database/globals.h"
#include "database/settings_record.h"
#include "main/control_form.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "scanner/saved_scan_file.h"
#include "scanner/super_kvt_form.h"

namespace kvt {

void TControlForm::OpenScnClick(int link) {
    if (link < 1 || link > 6) return;
    const std::string name = kSavedScanPresets[link - 1];
    const std::string preset = WlistFolder + "Super/" + name;
    // A scan of the blank panel would find nothing and look like the ready scan's
    // answer: a missing preset is said instead.
    if (!FileExists(preset)) {
        ShowMessage(Settings.Language == 'H' ? "קובץ הסריקה " + name + " לא נמצא"
                                             : "The scan file " + name + " was not found");
        return;
    }
    const std::size_t before = ScannerWindows().size();
    M_More_SuperKvtClick();
    // No window while a chart's data downloads.
    if (ScannerWindows().size() == before) return;
    TSuperKvtForm* form = ScannerWindows().back();
    form->TzuraLoad(preset);
    if (OpeningPanel) OpeningPanel->hide();
    form->SrikaBut1Click();
}

}  // namespace kvt
