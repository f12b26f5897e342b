#pragma once
// The annotation palette: the user chooses a pointer, an arrow, a dot, a text box
// or a buy/sell entry mark and its colour. It draws nothing itself: OK leaves a
// mark or a text box armed for the next click on a chart (workspace/annotation_state.h),
// or sends the buy/sell mark to the active chart as command 11 through the relay.
// Created once at start-up; closing hides it. Hebrew in both languages.
// GUI thread only.
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/tcolor.h"
#include "platform/ui/reading_order.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace kvt {

class ClickLabel;
class TTransparentButton;

// The text box of the palette as it is armed: each line (mixed Hebrew and Latin
// runs put in drawing order) followed by a carriage return, the line count and the
// length of the longest line as typed, both at most 255. A text longer than the
// 255 characters a tool record holds is cut there (Cut).
struct AnnotationTextResult {
    std::string Text;
    std::uint8_t Lines = 0;
    std::uint8_t Chars = 0;
    bool Cut = false;
};
AnnotationTextResult BuildAnnotationText(const std::vector<std::string>& lines);

// Shown when the text is cut.
inline constexpr const char* kAnnotationTextCutMessage = "הטקסט ארוך מדי: נשמרים 255 התווים הראשונים בלבד";

class TToolsForm : public ReadingOrderForm {
public:
    explicit TToolsForm(QWidget* parent = nullptr);

    void FormCreate();
    // Each showing: the plain box for Russian text labels, else the rich one.
    void FormShow();
    // A tool button: chooses its kind (1-9), or releases it when it is the chosen one.
    void ToolButtonClick(std::uint8_t Kind);
    void CirOptClick() { ToolButtonClick(1); }
    void RecOptClick() { ToolButtonClick(2); }
    void DArOptClick() { ToolButtonClick(3); }
    void UArOptClick() { ToolButtonClick(4); }
    void TextOptClick() { ToolButtonClick(5); }
    // The buy/sell tool; the main window's buy/sell arrow button calls it too.
    void BuySellOptClick() { ToolButtonClick(6); }
    void LArOptClick() { ToolButtonClick(7); }
    void RArOptClick() { ToolButtonClick(8); }
    void CircleOptClick() { ToolButtonClick(9); }
    // A colour swatch: its colour becomes the annotation's.
    void ColorButClick(ClickLabel* Swatch);
    void PickColorButClick();
    void BuyCbClick();
    void SellCbClick();
    void ClearRichEditClick();
    void OkButClick();
    void CancelButClick();

    // ---- controls ----
    TTransparentButton* CirOpt = nullptr;
    TTransparentButton* RecOpt = nullptr;
    TTransparentButton* DArOpt = nullptr;
    TTransparentButton* UArOpt = nullptr;
    TTransparentButton* TextOpt = nullptr;
    TTransparentButton* BuySellOpt = nullptr;
    TTransparentButton* LArOpt = nullptr;
    TTransparentButton* RArOpt = nullptr;
    TTransparentButton* CircleOpt = nullptr;
    QLabel* Title1Label = nullptr;
    QTextEdit* RichEdit = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ClearRichEdit = nullptr;
    ClickLabel* BlackBut = nullptr;
    ClickLabel* RedBut = nullptr;
    ClickLabel* BlueBut = nullptr;
    ClickLabel* GreenBut = nullptr;
    ClickLabel* WhiteBut = nullptr;
    ClickLabel* YellowBut = nullptr;
    ClickLabel* TransBut = nullptr;
    TTransparentButton* PickColorBut = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QCheckBox* BuyCb = nullptr;
    QCheckBox* SellCb = nullptr;
    QLineEdit* BuySellEdit = nullptr;
    QLabel* BuySellLabel = nullptr;
    QPushButton* OkBut = nullptr;
    QPushButton* CancelBut = nullptr;

    // The tool buttons by kind 1-9 (slot 0 unused) and the swatches with their colours.
    std::array<TTransparentButton*, 10> ToolButtons() const;
    std::array<ClickLabel*, 7> Swatches() const;
    static TColor SwatchColor(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // The controls that only one tool uses follow the chosen kind.
    void EnableForKind(std::uint8_t Kind);
    // Keeps the second check box's handler out while the first one clears it.
    std::uint8_t checkGuard_ = 0;
    // It has had its first place.
    bool placed_ = false;
};

inline TToolsForm* ToolsForm = nullptr;

}  // namespace kvt
