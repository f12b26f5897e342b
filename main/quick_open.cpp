// The quick-open commands: the symbol and name boxes of the header, the currency
// pairs of the forex menu, the ticker's labels, its intraday pop-up menu and page
// buttons. Every one ends in the open-chart hub, without Point & Figure.
#include "main/quick_open.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>
#include <exception>
#include <functional>

#include "database/logs.h"
#include "database/master_table.h"
#include "main/control_form.h"
#include "platform/ui/event_hook.h"
#include "main/screen_layouts.h"
#include "platform/sys/number_format.h"
#include "platform/ui/arrow_steps.h"
#include "platform/ui/click_label.h"
#include "platform/ui/combo_return.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"

namespace kvt {
namespace {

bool IsWholeNumber(const std::string& text, std::int32_t& number) { return TryStrToInt(text, number); }

// Opening from a box never lets a failure reach the user: the text simply opens
// nothing.
void OpenQuietly(TControlForm& form, std::int32_t number) {
    try {
        form.OpenChart(number, 0, 0);
    } catch (const std::exception& e) {
        WriteUpdateLog(std::string("Quick open failed: ") + e.what());
    }
}

}  // namespace

std::optional<std::int32_t> TickerLabelNumber(const QWidget* label) {
    if (!label) return std::nullopt;
    std::string text = label->property(kTickerNumberProperty).toString().toStdString();
    text = text.substr(0, text.find(','));
    std::int32_t number = 0;
    if (text.empty() || !TryStrToInt(text, number) || number <= 0) return std::nullopt;
    return number;
}

std::int32_t SymbolBoxSecurity(const std::string& text) {
    if (text.empty()) return 0;
    SecurityRecord found = FindSecurity("", 0, 0, text, 0);
    if (found.Number == 0) found = FindSecurity(text, 0, 0, "", 0);
    std::int32_t number = 0;
    if (found.Number == 0 && IsWholeNumber(text, number) && number != 0) found = FindSecurity("", 0, number, "", 0);
    return found.Number > 0 ? found.Number : 0;
}

std::int32_t NameBoxSecurity(const std::string& text) {
    if (text.empty()) return 0;
    std::int32_t number = 0;
    const SecurityRecord found = IsWholeNumber(text, number) ? (number != 0 ? FindSecurity("", 0, number, "", 0)
                                                                            : SecurityRecord{})
                                                             : FindSecurity(text, 0, 0, "", 0);
    return found.Number > 0 ? found.Number : 0;
}

void TControlForm::WireQuickOpen() {
    auto wire = [this](QComboBox* box, void (TControlForm::*enter)(), void (TControlForm::*click)(),
                       std::uint8_t& browsing) {
        // Every key drops a list of the matching entries down while the user types
        // (the box's own completer follows the lists the boxes are filled with
        // later); Return, on whatever road it comes, runs the click handler once.
        MakeSearchBox(box, [this, click] { (this->*click)(); });
        box->installEventFilter(new EventHook(box, [this, enter](QEvent* e) {
            // Focus coming back from a list is no new entry into the box: the typed
            // text stays.
            if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
                RunHandler([&] { (this->*enter)(); });
            return false;
        }));
        // The arrows move through the list: the selection they make opens nothing.
        StepWithoutChoosing(box, browsing);
    };
    wire(SymbolCombo, &TControlForm::SymbolComboEnter, &TControlForm::SymbolComboClick, SymbolBoxBrowsing);
    wire(HebNameCombo, &TControlForm::HebNameComboEnter, &TControlForm::HebNameComboClick, NameBoxBrowsing);
    LocalGraphConfEdit->installEventFilter(new EventHook(LocalGraphConfEdit, [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) RunHandler([this] { LocalGraphConfEditClick(); });
        return false;
    }));
}

// ---- Symbol and name boxes ----

void TControlForm::SymbolComboEnter() { SymbolCombo->setEditText(QString()); }

void TControlForm::HebNameComboEnter() { HebNameCombo->setEditText(QString()); }

void TControlForm::SymbolComboClick() {
    ChartFromScanner = 0;
    const std::int32_t number = SymbolBoxSecurity(SymbolCombo->currentText().trimmed().toStdString());
    // A selection made with the arrow keys only moves through the list.
    if (number > 0 && SymbolBoxBrowsing == 0) {
        ChartPlacementMode = 0;
        OpenQuietly(*this, number);
    }
    SymbolBoxBrowsing = 0;
}

void TControlForm::HebNameComboClick() {
    ChartFromScanner = 0;
    const std::int32_t number = NameBoxSecurity(HebNameCombo->currentText().trimmed().toStdString());
    if (number > 0 && NameBoxBrowsing == 0) {
        ChartPlacementMode = 0;
        OpenQuietly(*this, number);
    }
    NameBoxBrowsing = 0;
}

// ---- Forex menu ----

void TControlForm::ForexPairClick(std::int32_t number) { OpenChart(number, 0, 0); }

// ---- Ticker labels ----

void TControlForm::IndexNameLabelDblClick(int panel) {
    if (panel < 0 || panel >= static_cast<int>(IndexNameLabel.size())) return;
    // Panel 0's name label has the same number as its price label.
    const QWidget* label = panel == 0 ? IndexPriceLabel[0] : IndexNameLabel[static_cast<size_t>(panel)];
    const auto number = TickerLabelNumber(label);
    if (!number) return;
    ExplicitPeriodRequested = 1;
    OpenChart(*number, 0, 0);
}

void TControlForm::IndexPriceLabelDblClick(int panel) {
    if (panel < 0 || panel >= static_cast<int>(IndexPriceLabel.size())) return;
    const auto number = TickerLabelNumber(IndexPriceLabel[static_cast<size_t>(panel)]);
    if (!number) return;
    ExplicitPeriodRequested = 1;
    OpenChart(*number, 0, 0);
}

void TControlForm::IndexChangeLabelDblClick(int panel) {
    if (panel < 0 || panel >= static_cast<int>(IndexChangeLabel.size()) || TickerSecurity <= 0) return;
    ExplicitPeriodRequested = 1;
    OpenChart(TickerSecurity, 0, 0);
}

void TControlForm::IndexLabelMouseDown(int panel, int labelKind) {
    if (panel < 0 || panel >= static_cast<int>(IndexNameLabel.size())) return;
    const auto p = static_cast<size_t>(panel);
    const QWidget* label = nullptr;
    switch (labelKind) {
        case 0: label = IndexNameLabel[p]; break;
        case 1: label = IndexPriceLabel[p]; break;
        case 2: label = IndexChangeLabel[p]; break;
        case 3: label = IndexFLabel[p]; break;
        default: return;
    }
    // A label the ticker never filled leaves the former security.
    if (const auto number = TickerLabelNumber(label)) TickerSecurity = *number;
}

void TControlForm::InDayItemClick(std::int32_t minutes) {
    if (TickerSecurity <= 0) return;
    ExplicitPeriodRequested = 1;
    OpenChart(TickerSecurity, minutes, 0);
}

void TControlForm::PasButClick(int page) {
    if (page < 0 || page >= static_cast<int>(PasBut.size())) return;
    for (size_t i = 0; i < PasBut.size(); ++i) PasBut[i]->SetDown(static_cast<int>(i) == page);
    TickerPage = page;
    Update_NewPas(1, 1);
}

}  // namespace kvt
