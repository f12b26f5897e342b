#pragma once
// The chart chooser: a tree of groups on the left chooses what the list on the
// right shows (securities of the master table, or the fixed items of an intraday
// node); five search pages above find securities by name, US sector, Tel Aviv type
// and fund; an information panel shows the security last chosen, and the buttons
// and the list's pop-up menu open its chart or act on it.
//
// exp_form.cpp builds the window and fills its lists; exp_form_commands.cpp holds
// the commands of its buttons and pop-up menu. What a node lists, the search fills
// and the panel's texts are worked out without widgets in chooser_lists.* and
// chooser_search.*.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/master_table.h"
#include "platform/ui/reading_order.h"

class QAction;
class QButtonGroup;
class QKeyEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvt {

class StringGrid;
class TTransparentButton;

// The security last chosen in the chooser; number 0: none.
inline SecurityRecord ChooserSecurity{};
// 1: a list click looks its name up outside group 2 only (an Israeli share listed
// abroad is not taken for its Tel Aviv namesake).
inline std::uint8_t ChooserOutsideGroup2 = 0;
// 1: the list holds the items of an intraday node.
inline std::uint8_t ChooserIntradayMode = 0;

class TExpForm : public ReadingOrderForm {
public:
    explicit TExpForm(QWidget* parent = nullptr);
    ~TExpForm() override;

    // ---- The chooser (exp_form.cpp) ----
    void FormCreate();
    // Fills the name, sector, type and fund boxes from the master tables; again after
    // new tables, each box showing what it showed.
    void FillBoxes();
    void TreeView1Change();
    // Fills the list for a node, by either of its captions.
    void FillChooserList(const std::string& caption);
    void ListBoxClick();
    // A typed character (UTF-8) in the list; Enter opens the chosen chart.
    void ListBoxKeyPress(const std::string& key);
    void Show_Stock_Info();
    void NrNameSeachHebComboChange();
    void NrNameSeachEngComboChange();
    void NrNameSeachHebComboClick() { NrNameSeachHebComboChange(); }
    void NrNameSeachEngComboClick() { NrNameSeachEngComboChange(); }
    void NrNameSeachHebComboEnter();
    void NrNameSeachEngComboEnter();
    void NrNameSeachHebComboKeyDown(int key);
    void NrNameSeachEngComboKeyDown(int key);
    void SearchEditClick();
    void SearchButClick();
    void SearchCodeClick();
    void Wst1ComboChange();
    void Wst2ComboChange();
    void StocksCombo1Change();
    void BondsCombo1Change();
    void FundsCombo1Change();
    void FundsCombo2Change();
    void Stock_Name_EditClick();
    void Stock_Code_EditClick();

    // ---- Commands (exp_form_commands.cpp) ----
    // Opens the chart of the selection; PointAndFigure 1 asks for a Point & Figure chart.
    void OpenChosenChart(std::uint8_t PointAndFigure);
    // The security number of the selected intraday item and the bar length chosen
    // in the minutes panel.
    struct IntradayChoice {
        std::int32_t Number = 0;
        std::int32_t Minutes = 0;
    };
    IntradayChoice GetIntradayIndexNumber(const std::string& item) const;
    void OpenGraphButClick() { OpenChosenChart(0); }
    void ListBoxDblClick() { OpenChosenChart(0); }
    void PopUpDrawChartClick() { OpenChosenChart(0); }
    void PandFGraphButClick();
    void PopUp_PFChartClick() { PandFGraphButClick(); }
    void PopUp_InDayChartClick();
    void DelDefsButClick();
    void PopUpSaveToListClick();
    void PopUpSaveToPortfolioClick();
    void BrenvikButClick();
    void RealTimeButClick();

    // ---- State read by the commands and by tests ----
    // The items of the list, top to bottom.
    std::vector<std::string> ListItems() const;
    // The selected item ("" when none) and selecting one (-1: none).
    std::string SelectedItem() const;
    void SelectItem(int index);
    bool ListRightToLeft() const;
    // The list's pop-up menu opens only after a click that found a security.
    bool ListPopupEnabled() const { return listPopupEnabled_; }
    // Selects a minutes item of the intraday panel (0 "דקה אחת" ... 11 "אחר").
    void SelectMinutesItem(int item);

    // Where the commands reach the rest of the program; set to the main window's
    // hubs when it exists, replaced by tests.
    std::function<void(std::int32_t number, std::int32_t minutes, std::uint8_t pointAndFigure)> OpenChartHub;
    std::function<void(const std::string& url)> OpenUrl;

    // ---- Controls, named as the components ----
    QTabWidget* SearchPages = nullptr;
    QComboBox* NrNameSeachHebCombo = nullptr;
    QComboBox* NrNameSeachEngCombo = nullptr;
    QLineEdit* SearchEdit = nullptr;
    TTransparentButton* SearchBut = nullptr;
    QComboBox* Wst1Combo = nullptr;
    QComboBox* Wst2Combo = nullptr;
    QComboBox* StocksCombo1 = nullptr;
    QComboBox* BondsCombo1 = nullptr;
    QComboBox* FundsCombo1 = nullptr;
    QComboBox* FundsCombo2 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    StringGrid* ListBox = nullptr;
    QGroupBox* InfoPanel = nullptr;
    QLineEdit* Stock_Name_Label = nullptr;
    QLineEdit* Stock_Code_Label = nullptr;
    QLineEdit* Stock_Index_Label = nullptr;
    QLineEdit* Stock_Sector_Label = nullptr;
    QLineEdit* Stock_SubSector_Label = nullptr;
    QGroupBox* InDayPanel = nullptr;
    QButtonGroup* InDayMinutes = nullptr;
    QLineEdit* IndayMinEdit = nullptr;
    QLabel* IndayRemLabel1 = nullptr;
    QLabel* IndayRemLabel2 = nullptr;
    TTransparentButton* OpenGraphBut = nullptr;
    TTransparentButton* ShowindayGraph = nullptr;
    TTransparentButton* PandFGraphBut = nullptr;
    TTransparentButton* BrenvikBut = nullptr;
    TTransparentButton* DelDefsBut = nullptr;
    TTransparentButton* SearchCode = nullptr;
    TTransparentButton* RealTimeBut = nullptr;
    // The row of the buttons above (two lines when their captions need them).
    QWidget* ButtonRow = nullptr;
    QMenu* ListPopup = nullptr;
    QAction* PopUpDrawChart = nullptr;
    QAction* PopUp_InDayChart = nullptr;
    QAction* PopUp_PFChart = nullptr;
    QAction* BRENVIK1 = nullptr;
    QAction* Pu_DeleteD = nullptr;
    QAction* Pu_Rt = nullptr;
    QAction* PopUpSaveToList = nullptr;
    QAction* PopUpSaveToPortfolio = nullptr;

protected:
    // Escape closes (hides) the window as its close box does: without a window
    // manager the window has no other way out but opening a chart.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    void BuildSearchPages();
    void BuildTree();
    void BuildListPanel();
    void BuildButtons(QWidget* panel);
    // Sizes the button row for its lines and the window for the row.
    void FitButtonRow();
    void BuildPopupMenu();
    void ApplyEnglishTexts();
    // Shows a list of names (sorted), read in the given direction.
    void ShowList(std::vector<std::string> items, bool rightToLeft);
    // A list of a search page or of the search word.
    void ShowSearchList(std::vector<std::string> items, bool rightToLeft);
    // The minutes panel and the note lines.
    void ShowIntradayPanel(bool shown);
    void SetNotes(const std::string& line1, const std::string& line2);
    // Leaves intraday mode: the list then holds securities again.
    void LeaveIntradayMode();
    void EmptyTypeBoxes();
    void NameBoxChanged(QComboBox* box);
    void ListContextMenu(const QPoint& at);
    // The chart of ChooserSecurity (the daily path of OpenChosenChart).
    void OpenChosenSecurity(std::uint8_t PointAndFigure);
    // Adds ChooserSecurity to a list file chosen by the user, with a status.
    void SaveChosenToList(std::uint8_t status, const std::string& caption);

    bool english_ = false;
    bool listPopupEnabled_ = false;
    bool selectingByCode_ = false;  // a selection made by the program raises no click
};

inline TExpForm* ExpForm = nullptr;

}  // namespace kvt
