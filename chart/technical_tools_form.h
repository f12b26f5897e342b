#pragma once
// The technical-tools palette: a small panel that switches the indicators of the
// active chart window on and off and sets their periods. The main window holds it
// in a dock beside its MDI area, which the user may float over it. It edits the
// shared parameter block (chart/tech_tools_params.h) and, after every change, lets
// the active chart pull the block (its status update). Created once at start-up;
// closing only hides it.
// GUI thread only.
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chart/tech_tools_params.h"
#include "platform/ui/reading_order.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace kvt {

class TTransparentButton;

// Entries of the palette's second parameter list that the main window's menu picks.
inline constexpr const char* kToolsCombo2ForceIndex = "Force Index";
inline constexpr const char* kToolsCombo2Cci = "Commodity Channel Indx";
// The second list's text when no entry is chosen.
inline constexpr const char* kToolsCombo2Text = "Additional Oscillators";

class TTechnicalToolsForm : public ReadingOrderForm {
public:
    // The palette's size with its controls in their usual places, and in the
    // narrower, taller arrangement that a dock on a small screen takes.
    static constexpr QSize kWideSize{233, 268};
    static constexpr QSize kCompactSize{160, 426};

    explicit TTechnicalToolsForm(QWidget* parent = nullptr);

    // Puts the controls in the narrow arrangement (two averages and three
    // oscillators a row, each group's edits under its boxes) or back in the usual one.
    void SetCompact(bool compact);
    bool Compact() const { return compact_; }

    // ---- What the main window's technical-analysis menu operates ----
    enum class Box {
        Ma1CB, Ma2CB, Ma3CB, Ema1CB, RsiCB, SRsiCb, StochaCB, StochaSlowCB,
        Macd_CB, MacdHis_CB, RocCB, ObvCb, BolCb, DmiCB, ElderCB,
    };
    // Sets the box to the opposite of its tick state; the box's own click handler
    // then runs and hands the indicator block to the active chart.
    virtual void ToggleBox(Box box);
    // Selects entry index of ToolsComboBox1 and runs ToolsComboBox1Click, which asks
    // for the indicator's parameters.
    virtual void PickToolsComboBox1(int index);
    // Puts the entry's text into ToolsComboBox2 and runs ToolsComboBox2Click.
    virtual void PickToolsComboBox2(const std::string& entry);
    // Switches every indicator off.
    virtual void CleanButClick();

    // ---- Handlers ----
    void FormCreate();
    // Writes the palette into the block and makes the active chart pull it.
    void Update_Status();
    // The display step of loading a block (bound to ChartHooks.ShowTechPaletteValues).
    void ShowValues(const TechToolsPaletteView& view);
    void ToolsComboBox1Click();
    void ToolsComboBox2Click();
    void MaTimerTimer();
    void RepeatDown(const std::string& code);
    void RepeatUp();
    void OsciPlusClick();
    void OsciMinusClick();
    void RsiStep(int step);
    void StochaStep(int step);
    void PU_EnterEditClick();
    void FormClose();

    // ---- Controls ----
    std::array<QCheckBox*, 5> MaBoxes{};  // Ma1CB, Ma2CB, Ma3CB, Ema1CB, Ema2CB
    std::array<QToolButton*, 5> MaMinus{};
    std::array<QToolButton*, 5> MaPlus{};
    std::array<QLabel*, 4> StaticTexts{};
    QCheckBox* RocCB = nullptr;
    QCheckBox* DmiCB = nullptr;
    QCheckBox* ElderCB = nullptr;
    QCheckBox* ObvCb = nullptr;
    QCheckBox* PsarCb = nullptr;
    QCheckBox* ForceCb = nullptr;
    QCheckBox* MfiCb = nullptr;
    QCheckBox* CCIcb = nullptr;
    QLabel* ToolCaption = nullptr;
    QToolButton* OsciPlus = nullptr;
    QToolButton* OsciMinus = nullptr;
    QCheckBox* RsiCB = nullptr;
    QCheckBox* SRsiCb = nullptr;
    QLabel* RsiLabel = nullptr;
    QToolButton* RsiPlus = nullptr;
    QToolButton* RsiMinus = nullptr;
    QLineEdit* RsiMaLabel = nullptr;
    QCheckBox* StochaCB = nullptr;
    QCheckBox* StochaSlowCB = nullptr;
    QLabel* StochLabel = nullptr;
    QToolButton* StochaPlus = nullptr;
    QToolButton* StochaMin = nullptr;
    QCheckBox* Macd_CB = nullptr;
    QCheckBox* MacdHis_CB = nullptr;
    QLineEdit* Macd_ShortMa_Edit = nullptr;
    QLineEdit* Macd_LongMa_Edit = nullptr;
    QLineEdit* Macd_SlMa_Edit = nullptr;
    TTransparentButton* MacdOkBut = nullptr;
    QCheckBox* BolCb = nullptr;
    QCheckBox* BolOCb = nullptr;
    QLineEdit* Bol_Days_Edit = nullptr;
    QLineEdit* Bol_Stiya_Edit = nullptr;
    TTransparentButton* BolOkBut = nullptr;
    QCheckBox* IchimokuCB = nullptr;
    std::array<QLineEdit*, 3> Ichimoku_Edits{};
    TTransparentButton* Ichimoku_But = nullptr;
    QCheckBox* AlligatorCB = nullptr;
    std::array<QLineEdit*, 3> Alligator_Edits{};
    TTransparentButton* Alligator_But = nullptr;
    QCheckBox* VwapCB = nullptr;
    QComboBox* ToolsComboBox1 = nullptr;
    QComboBox* ToolsComboBox2 = nullptr;
    QToolButton* CleanBut = nullptr;
    QLabel* CancelNote = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer MaTimer;

    // ---- State ----
    std::string RepeatCode;
    std::string PeriodTarget;
    std::string EnteredDaysText;
    std::int32_t RepeatCounter = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ApplyHints(bool english);
    QCheckBox* BoxOf(Box box) const;
    // An oscillator-style box: its click sets the switch (unless the palette is
    // setting its boxes) and runs the status update.
    void BindSwitch(QCheckBox* box, std::uint8_t TechToolsBlock::*field);
    // The average box i shows its period and the palette keeps the rest in step.
    void ShowAveragePeriod(int i);
    std::vector<std::pair<QWidget*, QRect>> CompactPlaces() const;
    TechToolsPaletteView View;
    // Every control's place in the usual arrangement.
    std::vector<std::pair<QWidget*, QRect>> widePlaces_;
    bool compact_ = false;
};

inline TTechnicalToolsForm* TechnicalToolsForm = nullptr;

}  // namespace kvt
