// The scanner window's saved scan settings: the save and load commands, the
// loader the main window's ready scans call, and the line rules.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <charconv>
#include <unordered_map>

#include "database/globals.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_text.h"
#include "scanner/saved_scan_file.h"
#include "scanner/scanner_controls.h"
#include "scanner/super_kvt_form.h"

namespace kvt {
namespace {

// The carried controls by the key their lines use.
const ScannerControl* ControlOfKey(const std::string& key) {
    static const std::unordered_map<std::string, const ScannerControl*> index = [] {
        std::unordered_map<std::string, const ScannerControl*> m;
        for (const ScannerControl& c : ScannerControls())
            if (c.Run > 0) m.emplace(c.key(), &c);
        return m;
    }();
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// A whole number as the window framework reads one: an optional sign and digits,
// nothing else.
bool WholeNumber(const std::string& text, long long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
}

std::string SuperFolder() { return WlistFolder + "Super/"; }

}  // namespace

void TSuperKvtForm::TzuraSaveButClick() {
    MakeFolders(SuperFolder());
    const auto path = SaveFileDialog("", SuperFolder() + "שם התצורה", "*.*", "", false);
    if (!path) return;
    TzuraLabel->setText(Q(*path));
    // A folder that cannot be written leaves no file, as every data file of the program.
    (void)WriteTextLines(*path, SavedScanLines(PanelValues()));
}

void TSuperKvtForm::TzuraLoadButClick() {
    MakeFolders(SuperFolder());
    const auto path = OpenFileDialog("", SuperFolder(), "*.*");
    if (!path || !FileExists(*path)) return;
    TzuraLoad(*path);
    const std::string prefix = SuperFolder();
    TzuraLabel->setText(Q(path->size() >= prefix.size() ? path->substr(prefix.size()) : std::string()));
}

void TSuperKvtForm::TzuraLoad(const std::string& path) {
    const auto lines = ReadTextLines(path);
    if (!lines) return;
    for (std::size_t i = 0; i < lines->size(); ++i)
        if (!ApplyTzuraLine((*lines)[i])) {
            // The lines before stay applied; the rest of the file is not read.
            ShowMessage("שגיאה בקובץ " + path + " בשורה " + IntToStr(static_cast<std::int64_t>(i + 1)) +
                        ": \"" + (*lines)[i] + "\"");
            return;
        }
}

bool TSuperKvtForm::ApplyTzuraLine(const std::string& line) {
    const std::size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
    // The value is everything after the first "=", so an edit holding "=" reads back whole.
    const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
    if (const ScannerControl* c = ControlOfKey(key)) {
        switch (c->Kind) {
            case ControlKind::Check:
                // Its own click behaviour runs when the state changes.
                if (QCheckBox* b = CheckBox(c->Name)) b->setChecked(value == "1");
                break;
            case ControlKind::Combo: {
                long long index = 0;
                if (!WholeNumber(value, index)) return false;
                if (QComboBox* b = Combo(c->Name)) {
                    const QSignalBlocker block(b);
                    b->setCurrentIndex(index >= 0 && index < b->count() ? static_cast<int>(index) : -1);
                }
                break;
            }
            case ControlKind::Edit:
                if (QLineEdit* e = Edit(c->Name)) e->setText(Q(value));
                break;
        }
    }
    for (const char* name : kScannerCheckLists) {
        if (key.find(name) == std::string::npos) continue;
        const std::size_t comma = key.find(',');
        if (comma == std::string::npos) return false;
        const std::size_t next = key.find(',', comma + 1);
        long long index = 0;
        if (!WholeNumber(key.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1), index))
            return false;
        QListWidget* list = CheckList(name);
        const bool portfolios = std::string_view(name) == "PortfolioListBox";
        if (index < 0 || index >= list->count()) {
            // Watch lists come and go; a line beyond today's lists is skipped.
            if (portfolios && index >= 0) continue;
            return false;
        }
        SetItemTicked(list, static_cast<int>(index), value == "1");
    }
    if (key.find("SectorsIsr") != std::string::npos) SectorsIsrClick();
    if (key.find("SectorsBonds") != std::string::npos) SectorsBondsClick();
    if (key.find("SectorsUs") != std::string::npos) SectorsUsClick();
    if (key.find("SectorsFunds") != std::string::npos) SectorsFundsClick();
    return true;
}

}  // namespace kvt
