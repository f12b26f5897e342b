#pragma once
// The Point & Figure window: one security as a grid of X and O columns, with its
// own choice of security, date range, box scale, reversal and price multiplier,
// kept per security in a small settings file. The grid's texts come from
// pf_grid.h; the rules without widgets from pf_form_logic.h.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "chart/pf_form_logic.h"
#include "chart/pf_grid.h"
#include "database/master_table.h"
#include "database/price_series.h"
#include "engine/pf_columns.h"
#include "platform/sys/date_time.h"
#include "platform/ui/reading_order.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt {

class StringGrid;

class TPFForm : public ReadingOrderForm {
public:
    explicit TPFForm(QWidget* parent = nullptr);
    ~TPFForm() override;

    // ---- Showing a security ----
    void LoadSecurity(const SecurityRecord& record);
    void RunDrawGraph(const SecurityRecord& record);
    void DrawTheGraph(TDateTime fromDate, TDateTime untilDate);
    double Refresh_Graph();
    void Save_PersonalGraph();
    // Reads the settings file; the multiplier line only while applyMultiplier.
    void Load_PersonalGraph(bool applyMultiplier = true);
    void Init_Scale_Status();

    // ---- Handlers ----
    void GroupSelectComboChange();
    // Fills the symbol box and the chosen group's list from the master tables; again
    // after new tables, each box showing what it showed.
    void FillSecurityLists();
    void GraphSelectComboChange();
    void DrawGraphButClick();
    void SymbolComboEnter(const std::string& text);
    void IndayComboChange(int index);
    void DatesComboBoxChange(int index);
    void DatePickerCloseUp();
    void ZoomPlusButClick();
    void ZoomMinusButClick();
    void ClearButClick();
    void MulButClick();
    void DivButClick();
    void ChangeParamsButClick();
    void ScaleCheckClick(std::uint8_t type);
    void AutoDrawLinesButClick();
    void PrintButClick();
    void AdvStringGrid1DblClickCell(int col, int row);
    void UpdateTimerTimer();
    void FormClose();

    // ---- State ----
    const SecurityRecord& Security() const { return security_; }
    const PriceSeries& Series() const { return *series_; }
    const PFColumnTable& Columns() const { return *columns_; }
    const PFCellTable& Cells() const { return cells_; }
    // Where the last drawing ends: the grid column of its last chart column and the
    // grid row of the box of the price shown (0 before a drawing).
    int EndColumn() const { return endColumn_; }
    int PriceRow() const { return priceRow_; }
    TDateTime FromDate() const { return fromDate_; }
    TDateTime UntilDate() const { return untilDate_; }
    void SetDates(TDateTime fromDate, TDateTime untilDate);

    std::uint8_t BoxType = kPFBoxByPrice;
    double BoxPercent = 0;
    double BoxFixed = 0;
    std::int32_t Reversal = 3;
    std::uint8_t AutoLinesOn = 0;
    double ShownRate = 0;
    int ColW = 15;
    int RowH = 15;
    int GridFontSize = 8;
    std::string DataFileName;
    double DataFileStamp = 0;

    // Set while code sets the dates or the scale boxes; shared by every window.
    inline static bool DateGuard = false;
    inline static bool ScaleGuard = false;

    QPushButton* MulBut = nullptr;
    QPushButton* DivBut = nullptr;
    QComboBox* GroupSelectCombo = nullptr;
    QComboBox* GraphSelectCombo = nullptr;
    QPushButton* DrawGraphBut = nullptr;
    QLineEdit* MulDataEdit = nullptr;
    QPushButton* PrintBut = nullptr;
    QComboBox* SymbolCombo = nullptr;
    QComboBox* IndayCombo = nullptr;
    StringGrid* AdvStringGrid1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QDateEdit* FromDatePicker = nullptr;
    QDateEdit* UntilDatePicker = nullptr;
    QComboBox* DatesComboBox = nullptr;
    QPushButton* AutoDrawLinesBut = nullptr;
    QCheckBox* Scale_Standard_CB = nullptr;
    QCheckBox* Scale_Percents_CB = nullptr;
    QLineEdit* PercentsScaleEdit = nullptr;
    QCheckBox* Scale_Fixed_CB = nullptr;
    QLineEdit* FixedScaleEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* ReversalUnitsEdit = nullptr;
    QPushButton* ChangeParamsBut = nullptr;
    QPushButton* ZoomPlusBut = nullptr;
    QPushButton* ZoomMinusBut = nullptr;
    QPushButton* ClearBut = nullptr;
    QLabel* RateTimeLabel = nullptr;
    QTimer UpdateTimer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The entries of the group list for the chosen group.
    QStringList GroupListItems() const;
    void BuildControls();
    void ShowCells();
    void ApplyGridSize();
    void ReloadMultiplied();
    void ShowChosen(const SecurityRecord& record);
    void SetPreset(int index);
    // Scrolls the grid to the last columns and the box of the price shown.
    void ShowChartEnd();

    SecurityRecord security_{};
    std::unique_ptr<PriceSeries> series_;
    std::unique_ptr<PFColumnTable> columns_;
    PFCellTable cells_;
    TDateTime fromDate_ = 0;
    TDateTime untilDate_ = 0;
    bool closed_ = false;
    // The grid column of the last chart column and the grid row of the price shown.
    int endColumn_ = 0;
    int priceRow_ = 0;
    // Set by a drawing, cleared when the user scrolls the grid.
    bool followEnd_ = false;
};

}  // namespace kvt
