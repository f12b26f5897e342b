/*
 * Builds the technical-tools palette and turns clicks, typed numbers and list choices into changes
 * of the shared block TechToolsParams. Most handlers change the block and then call Update_Status,
 * which sets the check boxes from the block, hands the edit texts and the average boxes to
 * ReadPaletteControls and asks the active chart to redraw. In the other direction, Init_Params
 * passes a view to ShowValues, which fills the controls without notifying a chart. PaletteReady
 * and PaletteSyncing keep these two directions from triggering each other. The controls must exist
 * before FormCreate runs, since it fills them.
 */
#include "chart/technical_tools_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include "chart/graph_form_hooks.h"
#include "chart/tech_palette_logic.h"
#include "chart/tech_tools_dialogs.h"
#include "database/settings_record.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "workspace/main_window_state.h"

namespace kvt {

namespace {

// The order matches MaBoxes, MaMinus, MaPlus and the field table in ShowAveragePeriod, so one
// index serves them all. The bare code names the target of a typed period; with "-" or "+"
// appended it names a held button.
constexpr const char* kAverageCodes[5] = {"MA1", "MA2", "MA3", "EMA1", "EMA2"};
constexpr const char* kCombo1Text = "ממוצעים נעים נוספים";

// Any value other than 'E' selects the Hebrew texts. The fixed labels are set once in FormCreate,
// while the dialogs ask again each time they open.
bool IsEnglish() { return Settings.Language == 'E'; }

}  // namespace

// The order of the steps matters: BuildControls places the controls, their wide geometry is then
// recorded, and FormCreate comes last because it writes to the controls and the popup menu.
TTechnicalToolsForm::TTechnicalToolsForm(QWidget* parent) : ReadingOrderForm(parent) {
    setWindowTitle(QStringLiteral("חלונית כלים טכניים"));
    setFixedSize(kWideSize);
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    BuildControls();
    // Remembers where each direct child sits in the wide arrangement, so that SetCompact(false)
    // can put it back. The popup menu is also a child but counts as a window, and is left out.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) widePlaces_.emplace_back(w, w->geometry());
    // The tick rate while a +/- button is held. A tick need not change the period: RepeatTick
    // decides that from its counter.
    MaTimer.setInterval(25);
    connect(&MaTimer, &QTimer::timeout, this, [this] { RunHandler([this] { MaTimerTimer(); }); });
    FormCreate();
}

// Creates the controls at their wide positions and connects their signals. The first combo list
// stays empty here, because its entries depend on the language and are added in FormCreate.
void TTechnicalToolsForm::BuildControls() {
    auto check = [this](const char* name, const char* text, int x, int y, int w) {
        auto* b = new QCheckBox(Q(text), this);
        b->setObjectName(name);
        b->setGeometry(x, y, w, 17);
        return b;
    };
    auto tool = [this](const char* name, const char* text, int x, int y, int w = 13) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(Q(text));
        b->setGeometry(x, y, w, 16);
        return b;
    };
    auto edit = [this](const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(x, y, w, 17);
        // Lets eventFilter see the mouse press that empties the edit.
        e->installEventFilter(this);
        return e;
    };
    auto label = [this](const char* name, int x, int y, int w) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, 16);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto okBut = [this](const char* name, int x, int y) {
        auto* b = new TTransparentButton(this);
        b->setObjectName(name);
        b->setGeometry(x, y, 14, 16);
        b->SetFrameStyle(TFrameStyle::fsRegular);
        return b;
    };

    // One menu serves all the controls that offer it. It does not know which control opened it;
    // the typed number goes to PeriodTarget, which eventFilter sets when a box is pressed, before
    // the menu appears.
    PopupMenu1 = new QMenu(this);
    QAction* enter = PopupMenu1->addAction(QStringLiteral("הקלד מספר ימים"));
    enter->setObjectName("PU_EnterEdit");
    connect(enter, &QAction::triggered, this, [this] { RunHandler([this] { PU_EnterEditClick(); }); });
    auto withPopup = [this](QWidget* w) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->popup(w->mapToGlobal(p)); });
    };

    // Moving averages: the letters M A E X down the left edge.
    const char* letters[4] = {"M", "A", "E", "X"};
    for (int i = 0; i < 4; ++i) {
        StaticTexts[static_cast<std::size_t>(i)] = new QLabel(Q(letters[i]), this);
        StaticTexts[static_cast<std::size_t>(i)]->setObjectName(Q("StaticText" + std::to_string(i + 1)));
        StaticTexts[static_cast<std::size_t>(i)]->setGeometry(2, 2 + 10 * i, 8, 10);
    }
    const char* boxNames[5] = {"Ma1CB", "Ma2CB", "Ma3CB", "Ema1CB", "Ema2CB"};
    const char* minusNames[5] = {"MA1Minus", "MA2Minus", "MA3Minus", "Ema1Minus", "Ema2Minus"};
    const char* plusNames[5] = {"MA1Plus", "MA2Plus", "MA3Plus", "Ema1Plus", "Ema2Plus"};
    for (int i = 0; i < 5; ++i) {
        // Three averages on the first line and two on the second. Box and buttons take 44 + 13 +
        // 13 = 70 pixels, so a step of 72 leaves a gap of 2. For i = 4 this gives x = 84, y = 22.
        const int x = 12 + 72 * (i % 3), y = i < 3 ? 3 : 22;
        const auto k = static_cast<std::size_t>(i);
        MaBoxes[k] = check(boxNames[i], "", x, y, 44);
        MaBoxes[k]->installEventFilter(this);
        MaMinus[k] = tool(minusNames[i], "-", x + 44, y);
        MaPlus[k] = tool(plusNames[i], "+", x + 57, y);
        // The average boxes are not bound with BindSwitch: their handler leaves the block alone,
        // and Update_Status reads their checked state. For these five the box is the source, for
        // the other switches the block is.
        connect(MaBoxes[k], &QCheckBox::toggled, this, [this] { RunHandler([this] { Update_Status(); }); });
        const std::string code = kAverageCodes[i];
        // Uses pressed and released instead of clicked, so that the period keeps stepping while
        // the button is held. The code string is captured by value because it ends with this pass
        // of the loop.
        connect(MaMinus[k], &QToolButton::pressed, this, [this, code] { RepeatDown(code + "-"); });
        connect(MaPlus[k], &QToolButton::pressed, this, [this, code] { RepeatDown(code + "+"); });
        connect(MaMinus[k], &QToolButton::released, this, [this] { RepeatUp(); });
        connect(MaPlus[k], &QToolButton::released, this, [this] { RepeatUp(); });
        // The +/- buttons of the two exponential averages get no menu; their check boxes do.
        if (i < 3) {
            withPopup(MaMinus[k]);
            withPopup(MaPlus[k]);
        }
        withPopup(MaBoxes[k]);
    }

    // Oscillators.
    RocCB = check("RocCB", "Roc", 2, 44, 48);
    DmiCB = check("DmiCB", "Dmi", 52, 44, 48);
    ElderCB = check("ElderCB", "Elder", 102, 44, 50);
    ObvCb = check("ObvCb", "Obv", 154, 44, 46);
    PsarCb = check("PsarCb", "Psar", 2, 62, 48);
    ForceCb = check("ForceCb", "Force", 52, 62, 48);
    MfiCb = check("MfiCb", "MFI", 102, 62, 50);
    CCIcb = check("CCIcb", "CCI", 154, 62, 46);
    BindSwitch(RocCB, &TechToolsBlock::Roc);
    BindSwitch(DmiCB, &TechToolsBlock::Dmi);
    BindSwitch(ElderCB, &TechToolsBlock::Elder);
    BindSwitch(ObvCb, &TechToolsBlock::Obv);
    BindSwitch(PsarCb, &TechToolsBlock::Psar);
    BindSwitch(ForceCb, &TechToolsBlock::Force);
    BindSwitch(MfiCb, &TechToolsBlock::Mfi);
    BindSwitch(CCIcb, &TechToolsBlock::Cci);
    ToolCaption = label("ToolCaption", 203, 44, 28);
    OsciPlus = tool("OsciPlus", "+", 203, 62);
    OsciMinus = tool("OsciMinus", "-", 218, 62);
    connect(OsciPlus, &QToolButton::clicked, this, [this] { RunHandler([this] { OsciPlusClick(); }); });
    connect(OsciMinus, &QToolButton::clicked, this, [this] { RunHandler([this] { OsciMinusClick(); }); });

    // RSI and stochastics.
    RsiCB = check("RsiCB", "Rsi", 2, 82, 40);
    SRsiCb = check("SRsiCb", "S.Rsi", 42, 82, 50);
    BindSwitch(RsiCB, &TechToolsBlock::Rsi);
    BindSwitch(SRsiCb, &TechToolsBlock::RsiS);
    RsiLabel = label("RsiLabel", 94, 82, 24);
    RsiPlus = tool("RsiPlus", "+", 120, 82);
    RsiMinus = tool("RsiMinus", "-", 134, 82);
    RsiMaLabel = edit("RsiMaLabel", 150, 82, 24);
    connect(RsiPlus, &QToolButton::clicked, this, [this] { RunHandler([this] { RsiStep(1); }); });
    connect(RsiMinus, &QToolButton::clicked, this, [this] { RunHandler([this] { RsiStep(-1); }); });
    // Despite its name this is an edit. Its text takes effect when Update_Status next reads it, on
    // Enter here or through any other control that calls it.
    connect(RsiMaLabel, &QLineEdit::returnPressed, this, [this] { RunHandler([this] { Update_Status(); }); });
    StochaCB = check("StochaCB", "Stoc", 2, 100, 44);
    StochaSlowCB = check("StochaSlowCB", "S.Stoc", 46, 100, 56);
    BindSwitch(StochaCB, &TechToolsBlock::Stoc);
    BindSwitch(StochaSlowCB, &TechToolsBlock::StocS);
    StochLabel = label("StochLabel", 104, 100, 24);
    StochaPlus = tool("StochaPlus", "+", 130, 100);
    StochaMin = tool("StochaMin", "-", 144, 100);
    connect(StochaPlus, &QToolButton::clicked, this, [this] { RunHandler([this] { StochaStep(1); }); });
    connect(StochaMin, &QToolButton::clicked, this, [this] { RunHandler([this] { StochaStep(-1); }); });
    for (QWidget* w : std::initializer_list<QWidget*>{RsiLabel, RsiCB, SRsiCb, StochLabel}) withPopup(w);
    // These four boxes are filtered so that a press on them makes RSI, SRSI, STOC or SSTOC the
    // target of a typed period.
    for (QWidget* w : std::initializer_list<QWidget*>{RsiCB, SRsiCb, StochaCB, StochaSlowCB}) w->installEventFilter(this);
    VwapCB = check("VwapCB", "VWAP", 176, 82, 55);
    BindSwitch(VwapCB, &TechToolsBlock::Vwap);

    // MACD, Bollinger, Ichimoku, Alligator: edits and an OK button each.
    Macd_CB = check("Macd_CB", "Macd", 2, 120, 48);
    MacdHis_CB = check("MacdHis_CB", "Macd Histog.", 50, 120, 84);
    BindSwitch(Macd_CB, &TechToolsBlock::Macd);
    BindSwitch(MacdHis_CB, &TechToolsBlock::MacdHis);
    Macd_ShortMa_Edit = edit("Macd_ShortMa_Edit", 136, 120, 22);
    Macd_LongMa_Edit = edit("Macd_LongMa_Edit", 160, 120, 22);
    Macd_SlMa_Edit = edit("Macd_SlMa_Edit", 184, 120, 22);
    MacdOkBut = okBut("MacdOkBut", 210, 120);
    // The OK buttons carry no values of their own. Update_Status reads the texts of all the edits,
    // so pressing one OK also applies what was typed in another group.
    MacdOkBut->OnClick = [this] { RunHandler([this] { Update_Status(); }); };
    // Two switches, Macd and MacdHis, share these three edits. Enter applies the numbers but
    // checks neither box, unlike the edits wired through enterChecks.
    for (QLineEdit* e : {Macd_ShortMa_Edit, Macd_LongMa_Edit, Macd_SlMa_Edit})
        connect(e, &QLineEdit::returnPressed, this, [this] { RunHandler([this] { Update_Status(); }); });

    BolCb = check("BolCb", "Bolinger", 2, 140, 66);
    BolOCb = check("BolOCb", "BolOCb", 70, 140, 62);
    BindSwitch(BolCb, &TechToolsBlock::Bol);
    BindSwitch(BolOCb, &TechToolsBlock::BolO);
    Bol_Days_Edit = edit("Bol_Days_Edit", 136, 140, 30);
    Bol_Stiya_Edit = edit("Bol_Stiya_Edit", 170, 140, 36);
    BolOkBut = okBut("BolOkBut", 210, 140);
    BolOkBut->OnClick = [this] { RunHandler([this] { Update_Status(); }); };

    IchimokuCB = check("IchimokuCB", "Ichimoku", 2, 160, 70);
    BindSwitch(IchimokuCB, &TechToolsBlock::Ichimoku);
    // The edits start at x = 74, 119 and 164 and are 43 wide, so the last one ends at 207, just
    // before the OK button at 210.
    for (int i = 0; i < 3; ++i)
        Ichimoku_Edits[static_cast<std::size_t>(i)] =
            edit(("Ichimoku_P" + std::to_string(i + 1) + "_Edit").c_str(), 74 + 45 * i, 160, 43);
    Ichimoku_But = okBut("Ichimoku_But", 210, 160);
    Ichimoku_But->OnClick = [this] { RunHandler([this] { Update_Status(); }); };

    AlligatorCB = check("AlligatorCB", "Alligator", 2, 180, 70);
    BindSwitch(AlligatorCB, &TechToolsBlock::Alligator);
    for (int i = 0; i < 3; ++i)
        Alligator_Edits[static_cast<std::size_t>(i)] =
            edit(("Alligator_P" + std::to_string(i + 1) + "_Edit").c_str(), 74 + 45 * i, 180, 43);
    Alligator_But = okBut("Alligator_But", 210, 180);
    Alligator_But->OnClick = [this] { RunHandler([this] { Update_Status(); }); };

    // Enter in an edit of a group with a switch checks it first, then acts as its OK.
    auto enterChecks = [this](QLineEdit* e, QCheckBox* box) {
        // If the box was off, setChecked fires its toggled handler, which already sets the block
        // and updates. If it was on, no signal comes, and the explicit Update_Status is what
        // applies the typed text.
        connect(e, &QLineEdit::returnPressed, this, [this, box] {
            RunHandler([this, box] {
                box->setChecked(true);
                Update_Status();
            });
        });
    };
    enterChecks(Bol_Days_Edit, BolCb);
    enterChecks(Bol_Stiya_Edit, BolCb);
    for (QLineEdit* e : Ichimoku_Edits) enterChecks(e, IchimokuCB);
    for (QLineEdit* e : Alligator_Edits) enterChecks(e, AlligatorCB);

    // The parameter lists, the clear button and the note.
    ToolsComboBox1 = new QComboBox(this);
    ToolsComboBox1->setObjectName("ToolsComboBox1");
    ToolsComboBox1->setGeometry(2, 200, 229, 20);
    // Editable with a read-only line edit: the list can show a title that is not one of its
    // entries, while the user still cannot type into it.
    ToolsComboBox1->setEditable(true);
    ToolsComboBox1->lineEdit()->setReadOnly(true);
    // Both lists read in the program's direction, as the palette does: its English
    // entries ("MA & St.Dev.") read left to right in the English program.
    connect(ToolsComboBox1, &QComboBox::activated, this, [this] { ToolsComboBox1Click(); });
    ToolsComboBox2 = new QComboBox(this);
    ToolsComboBox2->setObjectName("ToolsComboBox2");
    ToolsComboBox2->setGeometry(2, 222, 170, 20);
    ToolsComboBox2->setEditable(true);
    ToolsComboBox2->lineEdit()->setReadOnly(true);
    for (const std::string& entry : ToolsCombo2Entries()) ToolsComboBox2->addItem(Q(entry));
    // With no entry selected the field is empty, so the title is written after the index has been
    // reset.
    ToolsComboBox2->setCurrentIndex(-1);
    ToolsComboBox2->setEditText(Q(kToolsCombo2Text));
    // The activated signal comes from a choice by the user, even of the entry already shown, so
    // the same tool can be opened again. Setting the index from code does not raise it, which is
    // why the PickTools methods call the handler themselves.
    connect(ToolsComboBox2, &QComboBox::activated, this, [this] { ToolsComboBox2Click(); });
    CleanBut = tool("CleanBut", "ניקוי", 176, 222, 55);
    // The tool helper makes buttons 16 high; this one is raised to 20 to line up with the list
    // beside it. It runs before the constructor records the wide geometry, so the recorded height
    // is 20.
    CleanBut->setFixedHeight(20);
    connect(CleanBut, &QToolButton::clicked, this, [this] { RunHandler([this] { CleanButClick(); }); });
    CancelNote = new QLabel(QStringLiteral("לביטול כלי מסוים ניתן להוסיפו שוב ולבצע CANCEL"), this);
    CancelNote->setObjectName("CancelNote");
    CancelNote->setGeometry(0, 246, 233, 18);
    CancelNote->setAlignment(Qt::AlignCenter);
}

// Ties a check box to a switch in the block. The field is written before Update_Status runs,
// because that method sets the boxes from the block and would otherwise undo the click.
void TTechnicalToolsForm::BindSwitch(QCheckBox* box, std::uint8_t TechToolsBlock::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        // The box is being set from the block, not by the user. Going on would call Update_Status
        // again from inside the loop that sets the boxes.
        if (PaletteSyncing) return;
        TechToolsParams.*field = on ? 1 : 0;
        RunHandler([this] { Update_Status(); });
    });
}

// A null text marks a language without a hint of its own. In English the Hebrew text then stands
// in, as for VwapCB; in Hebrew the row is skipped, so CCIcb gets no tooltip.
void TTechnicalToolsForm::ApplyHints(bool english) {
    struct Hint {
        std::initializer_list<QWidget*> controls;
        const char* hebrew;
        const char* english;
    };
    const Hint hints[] = {
        {{MaBoxes[0], MaMinus[0], MaPlus[0]}, "ממוצע נע רגיל בצבע שחור", "Moving Average I - Black"},
        {{MaBoxes[1], MaMinus[1], MaPlus[1]}, "ממוצע נע רגיל - בצבע ירוק", "Moving Average II - Green"},
        {{MaBoxes[2], MaMinus[2], MaPlus[2]}, "ממוצע נע רגיל - בצבע אדום", "Moving Average III - Red"},
        {{MaBoxes[3], MaMinus[3], MaPlus[3], MaBoxes[4], MaMinus[4], MaPlus[4]},
         "ממוצע נע אקספוננציאלי - עודף משקל לימים האחרונים", "Exponential moving average"},
        {{StaticTexts[0], StaticTexts[1]}, "לבחירתך שלושה ממוצעים נעים פשוטים", nullptr},
        {{StaticTexts[2], StaticTexts[3]}, "לבחירתך שני ממוצעים נעים אקספוננציאליים", nullptr},
        {{DmiCB}, "מד התנועה הכיוונית", "DMI - Directional movement index"},
        {{RocCB}, "מתנד התאוצה / מתנד המומנטום", "ROC - Rate of change"},
        {{PsarCb}, "Parabolic SAR", "Parabolic SAR"},
        {{ForceCb}, "מתנד פורס", "FORCE Index"},
        {{MfiCb}, "מד זרימת הכסף", "Money Flow Index"},
        {{CCIcb}, nullptr, "Commudity Channel Index"},
        {{ElderCB}, "קרני אלדר + Elder Impulse System", "Elder Rays"},
        {{ObvCb}, "מד עוצמת מחזורי המסחר", "OBV - On balance volume"},
        {{Macd_CB}, "מדד החפיפה/סטייה - בהצגה קווית", "MACD - MA convergence\\Divergence"},
        {{MacdHis_CB}, "מדד החפיפה/סטייה - בהצגת היסטוגרמה", "MACD - Histogram"},
        {{Macd_ShortMa_Edit}, "יחידות זמן לממוצע הקצר", "No. of days for the short average"},
        {{Macd_LongMa_Edit}, "יחידות זמן לממוצע הארוך", "No. of days for the long average"},
        {{Macd_SlMa_Edit}, "יחידות זמן לממוצע על עקום החפיפה/סטייה", "No. of days for the MACD average"},
        {{BolCb}, "רצועות בולינגר בתוספת ממוצע נע", "Bolinger bands"},
        {{Bol_Days_Edit}, "יחידות זמן לחישוב הממוצע", "No. of days for the bolinger average"},
        {{Bol_Stiya_Edit}, "מספר סטיות תקן", "No. of Standard deviation"},
        {{BolOCb}, "%B, Band Width הצגת מתנדי בולינגר", "Bolinger %B, Band Width"},
        {{VwapCB}, "Volumes Weighted Average Price המחיר כפונקצייית המחזור", nullptr},
        {{RsiCB}, "מתנד העוצמה היחסית", "RSI - Relative strengh index"},
        {{SRsiCb}, "מתנד העוצמה היחסית בתוספת החלקה", "Smoothed RSI"},
        {{RsiMaLabel}, "יחידות זמן לממוצע נע על מתנד העוצמה", "RSI - Moving Average Parameter"},
        {{StochaCB}, "מתנד עוצמה - סטוקסטיקס", "Stochastics Oscilator"},
        {{StochaSlowCB}, "מתנד עוצמה - סטוקסטיקס איטי", "Slow Stochastics"},
        {{IchimokuCB}, nullptr, "ICHIMOKU Clouds"},
        {{Ichimoku_Edits[0]}, nullptr, "ICHIMOKU Clouds Parameter 1"},
        {{Ichimoku_Edits[1]}, nullptr, "ICHIMOKU Clouds Parameter 2"},
        {{Ichimoku_Edits[2]}, nullptr, "ICHIMOKU Clouds Parameter 3"},
        {{AlligatorCB}, nullptr, "Alligator && Fractal"},
        {{Alligator_Edits[0]}, "Alligator’s Jaw - הקו הכחול - יחידות זמן לממוצע ולהזזה ימינה", "Alligators Jaw"},
        {{Alligator_Edits[1]}, "Alligator’s Teeth - הקו האדום - יחידות זמן לממוצע ולהזזה ימינה", "Alligators Teeth"},
        {{Alligator_Edits[2]}, "Alligator’s Lips - הקו הירוק - יחידות זמן לממוצע ולהזזה ימינה", "Alligators Lips"},
    };
    for (const Hint& h : hints) {
        // A control without a text of the language keeps the other language's hint.
        const char* text = english && h.english ? h.english : (h.hebrew ? h.hebrew : h.english);
        if (!english && !h.hebrew) continue;
        for (QWidget* w : h.controls) w->setToolTip(Q(text));
    }
}

// ---- the two arrangements ----

std::vector<std::pair<QWidget*, QRect>> TTechnicalToolsForm::CompactPlaces() const {
    // Two averages a line, the simple ones (M A) on two lines of their own and the
    // exponential ones (E X) on the line under them, the letters beside their own
    // rows; three oscillators a row, and the edits of each group on a row of their
    // own under its boxes.
    std::vector<std::pair<QWidget*, QRect>> places;
    auto at = [&places](QWidget* w, int x, int y, int width, int height) {
        places.emplace_back(w, QRect(x, y, width, height));
    };
    constexpr int kLetterTops[4] = {11, 21, 40, 50};
    for (int i = 0; i < 4; ++i) at(StaticTexts[static_cast<std::size_t>(i)], 2, kLetterTops[i], 8, 10);
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Averages 0-2 on lines 0 and 1, 3-4 on line 2.
        const int place = i < 3 ? i : i + 1;
        // The exponential averages skip slot 3 and so begin a new line. Average 2 has place 2 and
        // goes to x = 12, y = 22; average 3 has place 4 and goes to x = 12, y = 41; average 4 has
        // place 5 and goes to x = 84, y = 41.
        const int x = 12 + 72 * (place % 2), y = 3 + 19 * (place / 2);
        at(MaBoxes[k], x, y, 44, 17);
        at(MaMinus[k], x + 44, y, 13, 16);
        at(MaPlus[k], x + 57, y, 13, 16);
    }
    const std::pair<QCheckBox*, int> oscillators[] = {{RocCB, 48}, {DmiCB, 48}, {ElderCB, 50}, {ObvCb, 48},
                                                      {PsarCb, 48}, {ForceCb, 50}, {MfiCb, 48}, {CCIcb, 48}};
    // Eight boxes in rows of three: the last, i = 7, lands at x = 52, y = 98. The third cell of
    // that row is free, and ToolCaption with its two buttons starts there at x = 102.
    for (int i = 0; i < 8; ++i)
        at(oscillators[i].first, 2 + 50 * (i % 3), 62 + 18 * (i / 3), oscillators[i].second, 17);
    at(ToolCaption, 102, 98, 28, 16);
    at(OsciPlus, 132, 98, 13, 16);
    at(OsciMinus, 146, 98, 13, 16);
    at(RsiCB, 2, 118, 40, 17);
    at(SRsiCb, 42, 118, 50, 17);
    at(RsiLabel, 94, 118, 24, 16);
    at(RsiPlus, 120, 118, 13, 16);
    at(RsiMinus, 134, 118, 13, 16);
    at(VwapCB, 2, 136, 55, 17);
    at(RsiMaLabel, 94, 136, 24, 17);
    at(StochaCB, 2, 154, 44, 17);
    at(StochaSlowCB, 46, 154, 56, 17);
    at(StochLabel, 104, 154, 24, 16);
    at(StochaPlus, 130, 154, 13, 16);
    at(StochaMin, 144, 154, 13, 16);
    at(Macd_CB, 2, 174, 48, 17);
    at(MacdHis_CB, 50, 174, 84, 17);
    at(Macd_ShortMa_Edit, 70, 192, 22, 17);
    at(Macd_LongMa_Edit, 94, 192, 22, 17);
    at(Macd_SlMa_Edit, 118, 192, 22, 17);
    at(MacdOkBut, 144, 192, 14, 16);
    at(BolCb, 2, 212, 66, 17);
    at(BolOCb, 70, 212, 62, 17);
    at(Bol_Days_Edit, 70, 230, 30, 17);
    at(Bol_Stiya_Edit, 104, 230, 36, 17);
    at(BolOkBut, 144, 230, 14, 16);
    at(IchimokuCB, 2, 250, 70, 17);
    at(AlligatorCB, 2, 288, 70, 17);
    for (int i = 0; i < 3; ++i) {
        at(Ichimoku_Edits[static_cast<std::size_t>(i)], 2 + 45 * i, 268, 43, 17);
        at(Alligator_Edits[static_cast<std::size_t>(i)], 2 + 45 * i, 306, 43, 17);
    }
    at(Ichimoku_But, 144, 268, 14, 16);
    at(Alligator_But, 144, 306, 14, 16);
    at(ToolsComboBox1, 2, 326, 156, 20);
    at(ToolsComboBox2, 2, 348, 156, 20);
    at(CleanBut, 103, 370, 55, 20);
    at(CancelNote, 0, 392, 160, 32);
    return places;
}

// Switches between the two arrangements by moving existing controls; nothing is created again, so
// texts, check states and connections survive. A control added to the palette needs a place in
// CompactPlaces too, or it keeps its wide position in the narrow window.
void TTechnicalToolsForm::SetCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    // In the compact arrangement the note is 160 wide and 32 high instead of 233 by 18, so its
    // text has to wrap.
    CancelNote->setWordWrap(compact);
    // The conditional yields a vector by value, copying widePlaces_ when that branch is taken; the
    // loop keeps this temporary alive until it ends.
    for (const auto& [w, place] : compact ? CompactPlaces() : widePlaces_) w->setGeometry(place);
    setFixedSize(compact ? kCompactSize : kWideSize);
}

// ---- creation and closing ----

void TTechnicalToolsForm::FormCreate() {
    // Must be 1 before Init_Params is called at the end, because that function returns without
    // loading anything while it is 0.
    PaletteReady = 1;
    PaletteSyncing = 0;
    const bool english = IsEnglish();
    {
        const QSignalBlocker quiet(ToolsComboBox1);
        ToolsComboBox1->clear();
        for (const std::string& entry : ToolsCombo1Entries(english)) ToolsComboBox1->addItem(Q(entry));
        // The first entry added to an empty list may become the current one. Resetting the index
        // also empties the field, so the title has to be set afterwards.
        ToolsComboBox1->setCurrentIndex(-1);
        ToolsComboBox1->setEditText(english ? QStringLiteral("Additional tools") : Q(kCombo1Text));
    }
    if (english) {
        setWindowTitle(QStringLiteral("Technical analysis tool-bar"));
        CleanBut->setText(QStringLiteral("Clear All"));
        PopupMenu1->actions().constFirst()->setText(QStringLiteral("Type Number of Days"));
        CancelNote->setText(QStringLiteral("To remove a tool, add it again, then CANCEL"));
    }
    ApplyHints(english);
    // The defaults go into the shared block first and are then loaded from it. ShowValues runs
    // while PaletteReady is 0, so the average boxes it sets cannot start a status update, and no
    // chart is notified during creation.
    SetParamsToDefault(TechToolsParams);
    Init_Params(TechToolsParams, View, [this](const TechToolsPaletteView& v) { ShowValues(v); });
}

// The event is ignored so that Qt does not close the window itself. FormClose hides it, and the
// controls and the block keep their state for the next time it is shown.
void TTechnicalToolsForm::closeEvent(QCloseEvent* event) {
    // Closing only hides the palette.
    event->ignore();
    FormClose();
}

void TTechnicalToolsForm::FormClose() {
    hide();
    TechPaletteShown = 0;
    // The hook is optional and is called last, when the palette is already hidden and
    // TechPaletteShown is 0.
    if (ChartHooks.TechPaletteClosed) ChartHooks.TechPaletteClosed();
}

// Watches mouse presses on the edits and on the boxes that own a period. It consumes nothing: the
// event goes on to the control, so the press still places the cursor or toggles the box.
bool TTechnicalToolsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on an edit empties it for typing.
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            // An Alligator edit holds a "period,shift" pair and keeps its text, so that one of the
            // two numbers can be changed alone. The other edits are emptied, and stay empty until
            // something is typed or ShowValues refills them.
            const bool alligator = e == Alligator_Edits[0] || e == Alligator_Edits[1] || e == Alligator_Edits[2];
            if (!alligator) e->clear();
        }
        // The period that a typed number goes to.
        for (int i = 0; i < 5; ++i)
            if (watched == MaBoxes[static_cast<std::size_t>(i)]) PeriodTarget = kAverageCodes[i];
        // The target stays set after the press, until another of these boxes is pressed.
        // PU_EnterEditClick relies on that, since it runs later, from the menu.
        if (watched == RsiCB) PeriodTarget = "RSI";
        if (watched == SRsiCb) PeriodTarget = "SRSI";
        if (watched == StochaCB) PeriodTarget = "STOC";
        if (watched == StochaSlowCB) PeriodTarget = "SSTOC";
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the status update and the display step ----

void TTechnicalToolsForm::Update_Status() {
    // During a load the controls are only partly filled. Reading them now would mix old texts with
    // the new block.
    if (PaletteReady != 1) return;
    PaletteControls c;
    for (int i = 0; i < 5; ++i) c.MaBoxes[static_cast<std::size_t>(i)] = MaBoxes[static_cast<std::size_t>(i)]->isChecked();
    c.RsiMaLabel = RsiMaLabel->text().toStdString();
    c.MacdEdits = {Macd_ShortMa_Edit->text().toStdString(), Macd_LongMa_Edit->text().toStdString(),
                   Macd_SlMa_Edit->text().toStdString()};
    c.BolDaysEdit = Bol_Days_Edit->text().toStdString();
    c.BolStiyaEdit = Bol_Stiya_Edit->text().toStdString();
    for (std::size_t i = 0; i < 3; ++i) {
        c.IchimokuEdits[i] = Ichimoku_Edits[i]->text().toStdString();
        c.AlligatorEdits[i] = Alligator_Edits[i]->text().toStdString();
    }
    TechToolsBlock& b = TechToolsParams;
    // The boxes follow the block; their handlers leave it alone meanwhile.
    PaletteSyncing = 1;
    // The five average boxes are missing here on purpose of the data flow: their state was read
    // into c above, and setting them from the block would discard the click that led here.
    const std::pair<QCheckBox*, std::uint8_t> boxes[] = {
        {RsiCB, b.Rsi},     {SRsiCb, b.RsiS},         {RocCB, b.Roc},         {ObvCb, b.Obv},
        {StochaCB, b.Stoc}, {StochaSlowCB, b.StocS},  {DmiCB, b.Dmi},         {ElderCB, b.Elder},
        {PsarCb, b.Psar},   {ForceCb, b.Force},       {MfiCb, b.Mfi},         {CCIcb, b.Cci},
        {Macd_CB, b.Macd},  {MacdHis_CB, b.MacdHis},  {BolCb, b.Bol},         {BolOCb, b.BolO},
        {IchimokuCB, b.Ichimoku}, {AlligatorCB, b.Alligator}, {VwapCB, b.Vwap}};
    for (const auto& [box, on] : boxes) box->setChecked(on != 0);
    PaletteSyncing = 0;
    // The present text is passed in and the result written back below, so a caption that
    // ReadPaletteControls leaves alone stays on the label.
    std::string caption = ToolCaption->text().toStdString();
    ReadPaletteControls(c, b, caption);
    // Written after ReadPaletteControls, so that the labels show the periods as they stand at the
    // end of the update.
    RsiLabel->setText(Q(IntToStr(b.RsiDays)));
    StochLabel->setText(Q(IntToStr(b.StocDays)));
    ToolCaption->setText(Q(caption));
    // The active chart pulls the block (the first window with its hint only).
    if (ChartHooks.ShowActiveChart) ChartHooks.ShowActiveChart();
}

// The display step that FormCreate hands to Init_Params. It is meant to run while PaletteReady is
// 0: the average boxes call Update_Status when they change, and that guard is what stops them from
// reading half-filled edits back into the block.
void TTechnicalToolsForm::ShowValues(const TechToolsPaletteView& v) {
    const TechToolsBlock& b = v.Shown;
    setWindowTitle(Q(v.Caption));
    PaletteSyncing = 1;
    const std::pair<QCheckBox*, std::uint8_t> boxes[] = {
        {MaBoxes[0], b.Ma1},  {MaBoxes[1], b.Ma2},    {MaBoxes[3], b.Ema1},   {MaBoxes[4], b.Ema2},
        {RsiCB, b.Rsi},       {SRsiCb, b.RsiS},       {RocCB, b.Roc},         {ObvCb, b.Obv},
        {ForceCb, b.Force},   {CCIcb, b.Cci},         {MfiCb, b.Mfi},         {PsarCb, b.Psar},
        {StochaCB, b.Stoc},   {StochaSlowCB, b.StocS}, {DmiCB, b.Dmi},        {ElderCB, b.Elder},
        {Macd_CB, b.Macd},    {MacdHis_CB, b.MacdHis}, {BolCb, b.Bol},        {BolOCb, b.BolO},
        {IchimokuCB, b.Ichimoku}, {AlligatorCB, b.Alligator}, {VwapCB, b.Vwap}};
    for (const auto& [box, on] : boxes) box->setChecked(on != 0);
    PaletteSyncing = 0;
    // The average boxes again, now with their handlers (the status update waits
    // for the load to end).
    const std::uint8_t averages[5] = {b.Ma1, b.Ma2, b.Ma3, b.Ema1, b.Ema2};
    for (std::size_t i = 0; i < 5; ++i) {
        MaBoxes[i]->setText(Q(v.MaCaptions[i]));
        // The handlers of these boxes do not look at PaletteSyncing, so it makes no difference
        // that it is already 0 here; PaletteReady holds them back. This is also where the third
        // average's box is set, as the list above does not contain it.
        MaBoxes[i]->setChecked(averages[i] != 0);
    }
    for (std::size_t i = 0; i < 5; ++i) {
        // QColor::name gives the form #rrggbb, so pure red becomes "color: #ff0000;". The box and
        // both its buttons get the same style.
        const QString style = QStringLiteral("color: %1;").arg(ToQColor(v.MaFontColors[i]).name());
        for (QWidget* w : std::initializer_list<QWidget*>{MaBoxes[i], MaMinus[i], MaPlus[i]}) w->setStyleSheet(style);
    }
    RsiLabel->setText(Q(v.RsiLabel));
    RsiMaLabel->setText(Q(v.RsiMaLabel));
    StochLabel->setText(Q(v.StochLabel));
    ToolCaption->setText(Q(v.ToolCaption));
    // Setting a text from code does not raise returnPressed, so filling the edits starts no
    // update.
    Macd_ShortMa_Edit->setText(Q(v.MacdShortMaEdit));
    Macd_LongMa_Edit->setText(Q(v.MacdLongMaEdit));
    Macd_SlMa_Edit->setText(Q(v.MacdSlMaEdit));
    Bol_Days_Edit->setText(Q(v.BolDaysEdit));
    Bol_Stiya_Edit->setText(Q(v.BolStiyaEdit));
    for (std::size_t i = 0; i < 3; ++i) {
        Ichimoku_Edits[i]->setText(Q(v.IchimokuEdits[i]));
        Alligator_Edits[i]->setText(Q(v.AlligatorEdits[i]));
    }
    View = v;
}

// ---- buttons ----

void TTechnicalToolsForm::ShowAveragePeriod(int i) {
    std::int32_t* fields[5] = {&TechToolsParams.Ma1Days, &TechToolsParams.Ma2Days, &TechToolsParams.Ma3Days,
                               &TechToolsParams.Ema1Days, &TechToolsParams.Ema2Days};
    MaBoxes[static_cast<std::size_t>(i)]->setText(Q(IntToStr(*fields[i])));
}

// Starts a repeat for the held button. The counter restarts at 0 for each press, and nothing
// changes in this call itself: the first tick comes one timer interval later.
void TTechnicalToolsForm::RepeatDown(const std::string& code) {
    RepeatCode = code;
    RepeatCounter = 0;
    MaTimer.start();
}

// Ends the repeat on release. The period has already been applied by the ticks, so no further
// update is needed.
void TTechnicalToolsForm::RepeatUp() {
    RepeatCode.clear();
    MaTimer.stop();
}

void TTechnicalToolsForm::MaTimerTimer() {
    // A false result means that this tick changed nothing; returning early spares the chart a
    // redraw on every timer interval.
    if (!RepeatTick(RepeatCounter, RepeatCode, TechToolsParams)) return;
    // RepeatCode still carries its sign here, as in "MA1+", whereas PU_EnterEditClick passes the
    // bare "MA1" to the same lookup.
    ShowAveragePeriod(AverageIndex(RepeatCode));
    Update_Status();
}

void TTechnicalToolsForm::OsciPlusClick() {
    StepOscillators(TechToolsParams, 1);
    Update_Status();
}

void TTechnicalToolsForm::OsciMinusClick() {
    StepOscillators(TechToolsParams, -1);
    Update_Status();
}

// Steps the period that Rsi and RsiS share. Going down stops at 1: 2 becomes 1, and 1 stays 1.
// Going up has no limit here. The update runs even when the value did not change.
void TTechnicalToolsForm::RsiStep(int step) {
    std::int32_t& days = TechToolsParams.RsiDays;
    if (step > 0)
        ++days;
    else if (days > 1)
        --days;
    Update_Status();
}

// Follows the same rule as RsiStep for StocDays, which Stoc and StocS share; the new number
// reaches StochLabel through Update_Status.
void TTechnicalToolsForm::StochaStep(int step) {
    std::int32_t& days = TechToolsParams.StocDays;
    if (step > 0)
        ++days;
    else if (days > 1)
        --days;
    Update_Status();
}

void TTechnicalToolsForm::PU_EnterEditClick() {
    // Empty until one of the boxes with a period has been pressed; there is then nothing to apply
    // a number to, and no question is asked.
    if (PeriodTarget.empty()) return;
    EnteredDaysText = InputBox("הקלדת מספר ימים", "הזן מספר ימים לכלי הטכני הנבחר", "26");
    // A text that is no period of at least 1 leaves the period as it was.
    if (!EnterTypedPeriod(PeriodTarget, EnteredDaysText, TechToolsParams)) return;
    // The RSI and stochastic targets have no average box, so the index is negative for them and
    // their two labels are refreshed instead.
    if (const int i = AverageIndex(PeriodTarget); i >= 0) ShowAveragePeriod(i);
    RsiLabel->setText(Q(IntToStr(TechToolsParams.RsiDays)));
    StochLabel->setText(Q(IntToStr(TechToolsParams.StocDays)));
    Update_Status();
}

// Clears the switches in the block and the average boxes together. Both are needed: Update_Status
// reads the average boxes, so a box left checked would be reported as on again, while the other
// boxes follow the block.
void TTechnicalToolsForm::CleanButClick() {
    Init_Cbs(TechToolsParams);
    for (QCheckBox* box : MaBoxes) {
        // Without the blocker each checked average would run its own status update and redraw;
        // this way a single update follows at the end.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    ToolsComboBox2->setCurrentIndex(-1);
    ToolsComboBox2->setEditText(Q(kToolsCombo2Text));
    Update_Status();
}

// ---- the parameter lists ----

void TTechnicalToolsForm::ToolsComboBox1Click() {
    RunHandler([this] {
        const int index = ToolsComboBox1->currentIndex();
        const bool english = IsEnglish();
        // The Hebrew list uses its index, 0 to 8, directly as the action. The English list goes
        // through a translation, which can also name a row of the second list. An action of -1
        // selects no row and opens no dialog.
        const int action = english ? EnglishCombo1Action(index) : (index >= 0 && index <= 8 ? index : -1);
        const DialogRow* row = nullptr;
        if (action >= 0 && action <= 8) row = &ToolsCombo1Rows()[static_cast<std::size_t>(action)];
        // Actions from 100 up stand for rows of the second list: 103 becomes row 3.
        if (action >= 100) row = &ToolsCombo2Rows()[static_cast<std::size_t>(action - 100)];
        // A false result from the dialogs skips the status update, so the chart is not asked to
        // redraw.
        if (row && RunIndicatorDialogs(*row, TechToolsParams, english)) Update_Status();
    });
}

void TTechnicalToolsForm::ToolsComboBox2Click() {
    RunHandler([this] {
        // Looks the row up by the text in the field, not by index. A text without a row, for which
        // the lookup gives null, does nothing.
        const DialogRow* row = ToolsCombo2Row(ToolsComboBox2->currentText().toStdString());
        if (row && RunIndicatorDialogs(*row, TechToolsParams, IsEnglish())) Update_Status();
    });
}

// ---- what the main window's menu operates ----

QCheckBox* TTechnicalToolsForm::BoxOf(Box box) const {
    switch (box) {
        case Box::Ma1CB: return MaBoxes[0];
        case Box::Ma2CB: return MaBoxes[1];
        case Box::Ma3CB: return MaBoxes[2];
        case Box::Ema1CB: return MaBoxes[3];
        case Box::RsiCB: return RsiCB;
        case Box::SRsiCb: return SRsiCb;
        case Box::StochaCB: return StochaCB;
        case Box::StochaSlowCB: return StochaSlowCB;
        case Box::Macd_CB: return Macd_CB;
        case Box::MacdHis_CB: return MacdHis_CB;
        case Box::RocCB: return RocCB;
        case Box::ObvCb: return ObvCb;
        case Box::BolCb: return BolCb;
        case Box::DmiCB: return DmiCB;
        case Box::ElderCB: return ElderCB;
    }
    // Reached for a value outside the listed cases; ToggleBox tests for the null before using the
    // box.
    return nullptr;
}

// Changing the box from code raises toggled just as a click does, so a menu command takes the same
// path: the handler updates the block where the box is bound to a switch, then the status update
// runs.
void TTechnicalToolsForm::ToggleBox(Box box) {
    if (QCheckBox* b = BoxOf(box)) b->setChecked(!b->isChecked());
}

void TTechnicalToolsForm::PickToolsComboBox1(int index) {
    {
        // The index is set quietly and the handler is then called directly, so the dialogs open
        // once for each pick.
        const QSignalBlocker quiet(ToolsComboBox1);
        ToolsComboBox1->setCurrentIndex(index);
    }
    ToolsComboBox1Click();
}

void TTechnicalToolsForm::PickToolsComboBox2(const std::string& entry) {
    {
        const QSignalBlocker quiet(ToolsComboBox2);
        // An entry that is not in the list gives index -1, which empties the field. The text is
        // therefore written afterwards, and since ToolsComboBox2Click goes by the text, the lookup
        // still receives the requested entry.
        ToolsComboBox2->setCurrentIndex(ToolsComboBox2->findText(Q(entry)));
        ToolsComboBox2->setEditText(Q(entry));
    }
    ToolsComboBox2Click();
}

}  // namespace kvt
