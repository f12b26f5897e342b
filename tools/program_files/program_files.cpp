/*
 * Lists and writes the files delivered beside the program. The two functions draw on the same
 * template table and folder prefix, so a file added to one must be added to the other: the packer
 * reads back each listed name after the write. Writing stops at the first failure and leaves the
 * files already written.
 */
#include "tools/program_files/program_files.h"

#include "chart/chart_settings_file.h"
#include "database/default_chart_settings_file.h"
#include "database/screen_layout_file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "scanner/saved_scan_file.h"
#include "tools/program_files/split_screens.h"

namespace kvt {

std::vector<std::string> ProgramFileNames() {
    std::vector<std::string> names = {"DefsGraph.bak"};
    for (const AnalysisTemplate& t : kAnalysisTemplates) names.push_back(std::string(kChartTemplateFolder) + t.Name);
    for (const char* scan : kSavedScanPresets) names.push_back(std::string("Wlist/Super/") + scan);
    for (int n = 1; n <= 4; ++n) names.push_back(DeliveredLayoutFile(n));
    return names;
}

Status WriteProgramFiles(const std::string& folderIn) {
    // Paths below are plain concatenations: "/tmp/x" becomes "/tmp/x/", while an empty folder
    // stays empty and gives paths relative to the current one.
    const std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
    DefsGraphControls shipped = ShippedGraphDefines();
    if (Status s = WriteGraphDefines(folder + "DefsGraph.bak", shipped); !s) return s;
    if (!MakeFolders(folder + kChartTemplateFolder)) return Error{"cannot create " + folder + kChartTemplateFolder};
    for (const AnalysisTemplate& t : kAnalysisTemplates)
        if (Status s = WriteTextLines(folder + kChartTemplateFolder + t.Name, AnalysisTemplateLines(t)); !s) return s;
    if (!WriteReadyScans(folder)) return Error{"cannot write the ready scans below " + folder + "Wlist/Super/"};
    return WriteSplitScreens(folder);
}

}  // namespace kvt
