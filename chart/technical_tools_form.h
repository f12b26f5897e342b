#pragma once
#include <QWidget>
#include <string>

namespace kvt {

// Entries of the palette's second parameter list that the main window's menu picks.
inline constexpr const char* kToolsCombo2ForceIndex = "Force Index";
inline constexpr const char* kToolsCombo2Cci = "Commodity Channel Indx";

// The technical-tools palette.
class TTechnicalToolsForm : public QWidget {
public:
    explicit TTechnicalToolsForm(QWidget* parent = nullptr);

    // False while the window has no contents yet: it is created hidden and stays
    // so until the technical-tools palette is built.
    static constexpr bool IsBuilt() { return false; }

    // ---- What the main window's technical-analysis menu operates ----
    // The palette's check boxes that a menu item toggles.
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
};

inline TTechnicalToolsForm* TechnicalToolsForm = nullptr;

}  // namespace kvt
