#pragma once
// The settings window: four pages over the program's settings record, the general
// chart settings of "DefsGraph.Dat", the browser of "browser.ini" and the export
// folders and grid text colour of "ExportDir.ini". Nothing reaches the record or a
// file before "שמור", and then only after every typed number has been checked;
// the grid text colour and the exclusive check boxes act at once.
//
// defs_form.cpp builds the pages; defs_form_save.cpp loads the controls and holds
// the save, cancel and reset commands.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/default_chart_settings_file.h"
#include "platform/sys/tcolor.h"
#include "platform/ui/reading_order.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kvt {

class TTransparentButton;

class TDefsForm : public ReadingOrderForm {
public:
    explicit TDefsForm(QWidget* parent = nullptr);
    ~TDefsForm() override;

    // The pages, as the main window's settings commands choose them.
    enum class Page { Tools, Graph, Update, Export };
    void SelectPage(Page page);

    // ---- Handlers ----
    void FormCreate();
    void LoadKvtDefines();
    void LoadGraphDefines();
    void SaveButClick();
    void CancelButClick();
    void InitChartsDefsButClick();
    void Server1CBClick();
    void Server2CBClick();
    void CheckBoxDB0Click();
    void CheckBoxDB1Click();
    void CheckBoxDB2020Click();
    void Defs_TableTextColorClick();
    // A click into a period edit empties it for a new value (Defs_Ma1_EditClick and
    // the other period edits' handlers).
    void PeriodEditClick(QLineEdit* edit);

    // The chart settings controls as the "DefsGraph.Dat" module sees them.
    DefsGraphControls GraphControls() const;
    void SetGraphControls(const DefsGraphControls& controls);
    TColor SwatchColor() const { return swatchColor_; }

    // ---- Controls, named as the components ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* UpdateSheet = nullptr;
    QWidget* RTSheet = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    TTransparentButton* SaveBut = nullptr;
    TTransparentButton* InitChartsDefsBut = nullptr;
    TTransparentButton* CancelBut = nullptr;
    // "עדכון נתונים"
    QCheckBox* AutoUpdateGroup1CB = nullptr;
    QCheckBox* AutoUpdateGroup2CB = nullptr;
    QCheckBox* AutoUpdateGroup3CB = nullptr;
    QCheckBox* AutoUpdateGroup4CB = nullptr;
    QComboBox* UserAgentCOmbo = nullptr;
    QCheckBox* CheckComCB = nullptr;
    QCheckBox* Server2CB = nullptr;
    QCheckBox* Server1CB = nullptr;
    QCheckBox* ProxyCheckBox = nullptr;
    QLineEdit* TheProxyServer = nullptr;
    QLineEdit* TheProxyPort = nullptr;
    QCheckBox* CheckBoxDB0 = nullptr;
    QCheckBox* CheckBoxDB1 = nullptr;
    QCheckBox* CheckBoxDB2020 = nullptr;
    // "ייצוא נתונים"
    std::array<QLineEdit*, 5> DefsExportDir_Edit{};  // DefsExport1Dir_Edit ... DefsExport5Dir_Edit
    // "הגדרות הגרף"
    QComboBox* Defs_FirstOpenStatus_Combo = nullptr;
    QCheckBox* Defs_PriceLine_Cb = nullptr;
    QCheckBox* Defs_LHLine_Cb = nullptr;
    QCheckBox* Defs_AutoAdapt_Cb = nullptr;
    QCheckBox* Defs_IndayLinesSeperated_CB = nullptr;
    QCheckBox* Defs_FulCandle_Cb = nullptr;
    QCheckBox* Defs_MainConfInday = nullptr;
    QCheckBox* Defs_KeepTimeRangeOnChangeDWM = nullptr;
    QPushButton* Defs_TableTextColor = nullptr;  // the swatch
    QComboBox* Defs_Language_Combo = nullptr;
    QComboBox* Defs_GraphSize_Combo = nullptr;
    QComboBox* Defs_OviLine_Combo = nullptr;
    QComboBox* Defs_TextSize_Combo = nullptr;
    QComboBox* Defs_OscilatorSize_Combo = nullptr;
    QComboBox* Defs_ColorSet_Combo = nullptr;
    QCheckBox* Defs_OpeningWindow_Cb = nullptr;
    QCheckBox* Defs_AlertsOnOff_Cb = nullptr;
    QCheckBox* Defs_AlertsSound_Cb = nullptr;
    QLineEdit* Defs_Xmargin_Edit = nullptr;
    QLineEdit* Defs_Ymargin_Edit = nullptr;
    QCheckBox* Defs_OscilatorScroll_Cb = nullptr;
    QCheckBox* Defs_RussionCb = nullptr;
    QCheckBox* Defs_LineAutoExt_Cb = nullptr;
    QLineEdit* Defs_Browser = nullptr;
    // "כלים טכניים"
    QCheckBox* Defs_FibFull_Cb = nullptr;
    QCheckBox* Defs_FibLog_Cb = nullptr;
    QCheckBox* Defs_DblBol_Cb = nullptr;
    QCheckBox* Defs_KvtTrendIndex_Cb = nullptr;
    // The controls of "DefsGraph.Dat", in the order of its module's tables.
    std::array<QComboBox*, 5> GraphCombos{};
    std::array<QCheckBox*, 3> GraphChecks{};  // the third is Defs_ChangePercent_CB
    std::array<QCheckBox*, 27> GraphSwitches{};
    QComboBox* IchiColor = nullptr;
    std::array<QLineEdit*, 29> GraphValues{};
    std::array<QLineEdit*, 3> GraphAlligator{};
    QLineEdit* Defs_DownSpread_Edit = nullptr;
    QLineEdit* Defs_UpSpread_Edit = nullptr;

protected:
    // Escape is "ביטול": the window closes and nothing typed is kept. Return is "שמור"
    // unless a focused button takes it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildUpdatePage();
    QWidget* BuildExportPage();
    QWidget* BuildGraphPage();
    QWidget* BuildToolsPage();
    QGroupBox* BuildIndicatorGroup(QWidget* parent, const char* title, bool onChart);
    void SetSwatch(TColor color);
    // Reads every typed number of the save; false (after a message) when one is bad.
    bool CheckTypedNumbers(std::int32_t& port, std::uint8_t& xMargin, std::uint8_t& yMargin);
    void StoreSettings(std::int32_t port, std::uint8_t xMargin, std::uint8_t yMargin);
    // Writes the three text files; the names of those not written go to failed.
    void WriteFiles(std::vector<std::string>& failed);

    TColor swatchColor_ = clBlack;
    std::string defsFileName_;
    std::string graphFileName_;
};

// The settings window while one is open (it is freed when it closes).
inline QPointer<TDefsForm> DefsForm;

}  // namespace kvt
