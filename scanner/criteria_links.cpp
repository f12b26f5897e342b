/*
 * Wires the controls of the criteria window together from four constant tables: boxes that enable
 * fields, controls that tick a box or clear a field, ranges emptied on entry, and help texts shown
 * under the mouse. ConnectCriteriaLinks walks the tables, connecting Qt signals or registering
 * actions with one event filter, and each action calls the Run function for its table row.
 * Controls are looked up by name, and a lookup that gives null is skipped. The actions keep
 * references to the rows, which live in function statics and so outlast the window. A box ticked
 * by code raises toggled too, so one link can set off another.
 */
#include "platform/ui/qt_text.h"
#include "scanner/criteria_links.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <unordered_map>

#include "platform/ui/run_handler.h"
#include "scanner/super_kvt_form.h"

namespace kvt {
namespace {

// Sets the text by code, so Qt raises textChanged but not textEdited. A null lookup is ignored.
void Clear(TSuperKvtForm& form, const char* edit) {
    if (QLineEdit* e = form.Edit(edit)) e->setText(QString());
}

// Ticking runs the box's own click behaviour (toggled), as a user's click would.
void Tick(TSuperKvtForm& form, const char* box) {
    // On a box that is already ticked setChecked changes nothing and raises no signal, so repeated
    // clicks on a linked field do not run the box's links again.
    if (QCheckBox* b = form.CheckBox(box)) b->setChecked(true);
}

// Mouse-over, click and entry actions of the controls, one filter for the window.
class CriteriaEventFilter : public QObject {
public:
    using QObject::QObject;
    // Holds one action for each pair of control and event type; registering the same pair again
    // replaces the earlier action. Installing the filter on a control that already has it does not
    // make it run twice, so one control may have actions for several event types.
    void on(QObject* target, QEvent::Type type, std::function<void()> action) {
        actions_[target][type] = std::move(action);
        target->installEventFilter(this);
    }

protected:
    // Runs the action before the control itself handles the event. The result is false in every
    // case, so the event goes on to the control: a press that clears a field still places the
    // cursor in it. Actions registered here are wrapped in RunHandler at this point and need no
    // wrapping of their own.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto it = actions_.find(watched);
        if (it != actions_.end()) {
            const auto a = it->second.find(event->type());
            if (a != it->second.end()) RunHandler([&] { a->second(); });
        }
        return false;
    }

private:
    // The keys are plain pointers, used for lookup and not owned. The inner key is the event type
    // as an int.
    std::unordered_map<QObject*, std::unordered_map<int, std::function<void()>>> actions_;
};

}  // namespace

// The first name in FiredBy is the box whose state decides; the others only make the link run
// again. Ticking JmpGapCB, for example, applies the state of PriceLessThan_CB to
// PriceLessThan_Edit once more, whatever JmpGapCB itself shows. The order of that list therefore
// matters: moving another name to the front changes which box rules the fields.
const std::vector<CriteriaEnableLink>& CriteriaEnableLinks() {
    // Built on the first call and not changed afterwards. ConnectCriteriaLinks stores references
    // to single rows in its lambdas, so the vector must not be returned by value or altered at run
    // time. The same holds for the other three tables.
    static const std::vector<CriteriaEnableLink> links = {
        {"VolMoreThanCbClick",
         {"VolMoreThanCb", "Areas_TrendM_CB", "Areas_TrendMBuy_CB", "Areas_TrendMSell_CB", "Areas_TrendW_CB",
          "Areas_TrendWBuy_CB", "Areas_TrendWSell_CB", "Areas_TrendD_CB", "Areas_TrendDBuy_CB", "Areas_TrendDSell_CB"},
         {"VolMoreThanCombo", "VolMoreThanEdit", "VolLessThanEdit"}},
        {"PriceLessThan_CBClick",
         {"PriceLessThan_CB", "JmpGapCB", "JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB",
          "JcsBol_GreenCandle_CB", "JcsBol_RedCandle_CB", "JcsBol_AboveBol_CB", "JcsBol_BelowBol_CB",
          "JcsBol_BuyCandle_CB", "JcsBol_SellCandle_CB"},
         {"PriceLessThan_Edit"}},
        {"PriceMoreThan_CBClick", {"PriceMoreThan_CB"}, {"PriceMoreThan_Edit"}},
        {"MCapBigger_CBClick", {"MCapBigger_CB", "UsFin_revenue_q_growth_CB"}, {"MCapBigger_Edit"}},
        {"MCapLess_CBClick", {"MCapLess_CB"}, {"MCapLess_Edit"}},
        {"HonBigger_CBClick", {"HonBigger_CB"}, {"HonBigger_Edit"}},
        {"HonLess_CBClick", {"HonLess_CB"}, {"HonLess_Edit"}},
        {"PtoB_RatioBigger_CBClick", {"PtoB_RatioBigger_CB"}, {"PtoB_RatioBigger_Edit"}},
        {"PtoB_RatioLess_CBClick", {"PtoB_RatioLess_CB"}, {"PtoB_RatioLess_Edit"}},
        {"HonMaazan_RatioBigger_CBClick", {"HonMaazan_RatioBigger_CB", "NoDiv_CB", "MinDiv_CB", "MaxDiv_CB"},
         {"HonMaazan_RatioBigger_Edit"}},
        {"HonMaazan_RatioLess_CBClick", {"HonMaazan_RatioLess_CB", "DaysDiv_CB"}, {"HonMaazan_RatioLess_Edit"}},
        {"PriceEarning_RatioBigger_CBClick", {"PriceEarning_RatioBigger_CB"}, {"PriceEarning_RatioBigger_Edit"}},
        {"PriceEarning_RatioLess_CBClick", {"PriceEarning_RatioLess_CB"}, {"PriceEarning_RatioLess_Edit"}},
    };
    return links;
}

// After the controls that fire it, each row names the field to clear and the box to tick, either
// of which may be null. A choice in JmpGapCurrentChart or JmpGapPreviousChart ticks JmpGapCB and
// clears nothing, while a press in AdxFilter_Daily_Edit clears that field and ticks nothing. A
// final true selects the pattern-period rule of RunTickLink instead.
const std::vector<CriteriaTickLink>& CriteriaTickLinks() {
    using E = TouchEvent;
    static const std::vector<CriteriaTickLink> links = {
        {"UpDownDayChange_EditClick", E::Click, {"UpDownDayChange_Edit"}, "UpDownDayChange_Edit", "UpDownDayChange_CB"},
        {"UpDownDayChangeOpen_EditClick", E::Click, {"UpDownDayChangeOpen_Edit", "VolCandleChangeOpen_Edit"},
         "UpDownDayChangeOpen_Edit", "UpDownDayChangeOpen_CB"},
        {"VolCandleChangeOpen_ComboClick", E::ComboClick, {"VolCandleChangeOpen_Combo", "UpDownDayChangeOpen_Combo"},
         nullptr, "VolCandleChangeOpen_CB"},
        {"JmpGapCurrentChartClick", E::ComboClick, {"JmpGapCurrentChart", "JmpGapPreviousChart"}, nullptr, "JmpGapCB"},
        {"JmpGapCurrentRateClick", E::ComboClick, {"JmpGapCurrentRate"}, nullptr, "JmpGapCB"},
        {"JmpGapDirClick", E::ComboClick, {"JmpGapDir"}, nullptr, "JmpGapCB"},
        {"JmpGapPreviousRateClick", E::ComboClick, {"JmpGapPreviousRate"}, nullptr, "JmpGapCB"},
        {"JmpGapEditClick", E::Click, {"JmpGapEdit"}, nullptr, "JmpGapCB"},
        {"DistanceFar_YearEditClick", E::Click, {"DistanceFar_YearEdit"}, nullptr, "DistanceFar_YearCB"},
        {"DistanceClose_YearEditClick", E::Click, {"DistanceClose_YearEdit"}, nullptr, "DistanceClose_YearCB"},
        {"DistanceFar_MaxEditClick", E::Click, {"DistanceFar_MaxEdit"}, nullptr, "DistanceFar_MaxCB"},
        {"DistanceClose_MaxEditClick", E::Click, {"DistanceClose_MaxEdit"}, nullptr, "DistanceClose_MaxCB"},
        {"Jcs_PatternComboClick", E::ComboClick, {"Jcs_PatternCombo"}, nullptr, "Jcs_PatternCb"},
        {"JcsBol_BuyPattern_CBClick", E::Toggle, {"JcsBol_BuyPattern_CB"}, nullptr, nullptr, true},
        {"JcsBol_SellPattern_CBClick", E::Toggle, {"JcsBol_SellPattern_CB"}, nullptr, nullptr, true},
        {"AdxFilter_Daily_EditClick", E::Click, {"AdxFilter_Daily_Edit"}, "AdxFilter_Daily_Edit", nullptr},
        {"AdxFilter_Weekly_EditClick", E::Click, {"AdxFilter_Weekly_Edit"}, "AdxFilter_Weekly_Edit", nullptr},
        {"AdxFilter_Monthly_EditClick", E::Click, {"AdxFilter_Monthly_Edit"}, "AdxFilter_Monthly_Edit", nullptr},
        {"MfiFilter_Daily_EditClick", E::Click, {"MfiFilter_Daily_Edit"}, "MfiFilter_Daily_Edit", nullptr},
        {"MfiFilter_Weekly_EditClick", E::Click, {"MfiFilter_Weekly_Edit", "MfiFilter_Monthly_Edit"},
         "MfiFilter_Weekly_Edit", nullptr},
    };
    return links;
}

// Name is a stem from which the two field names are built: cupon stands for cupon_Edit_Min and
// cupon_Edit_Max. The box is spelled out in full because its ending is not uniform, as
// Beta_year_Cb shows beside cupon_CB; control names must match the form's exactly.
const std::vector<CriteriaRange>& CriteriaRanges() {
    static const std::vector<CriteriaRange> ranges = {
        {"yield_bruto", "yield_bruto_CB"},
        {"yield_neto", "yield_neto_CB"},
        {"mekadem_tsuah_bruto", "mekadem_tsuah_bruto_CB"},
        {"mekadem_tsuah_netto", "mekadem_tsuah_netto_CB"},
        {"cupon", "cupon_CB"},
        {"duration_bruto", "duration_bruto_CB"},
        {"duration_average", "duration_average_CB"},
        {"gov_gap", "gov_gap_CB"},
        {"P_Nominal", "P_Nominal_CB"},
        {"P_ConvBond", "P_ConvBond_CB"},
        {"P_Stocksopt", "P_Stocksopt_CB"},
        {"P_Matach", "P_Matach_CB"},
        {"P_Madad", "P_Madad_CB"},
        {"Stiyat_Teken", "Stiyat_Teken_CB"},
        {"Beta_year", "Beta_year_Cb"},
        {"Sharp_year", "Sharp_year_CB"},
        {"MaxFee", "MaxFee_CB"},
        {"Assets", "Assets_CB"},
    };
    return ranges;
}

// The colour is a style-sheet colour name. A row with a null colour and an empty text blanks the
// help line when the mouse moves over its boxes, so that the text of a box visited before does not
// stay there.
const std::vector<CriteriaHelpText>& CriteriaHelpTexts() {
    static const std::vector<CriteriaHelpText> texts = {
        {"BuyCandidate_CBMouseMove", {"BuyCandidate_CB"}, "green",
         " הנייר במגמת עלייה הנמצא בשלב תיקון טכני (למטה) ונכנס לאזור בו גדולה הסבירות לסיום התיקון. האלגוריתם מאתר ניירת שכדאי לעקוב אחריהם ולהתכונן לרכוש בהינתן איתות נוסף לסיום התיקון "},
        {"SellCandidate_CBMouseMove", {"SellCandidate_CB"}, "red",
         " הנייר במגמת ירידה הנמצא בשלב תיקון טכני (למעלה) ונכנס לאזור בו גדולה הסבירות לסיום התיקון. האלגוריתם מאתר ניירת שכדאי לעקוב אחריהם ולהתכונן למכור בחסר בהינתן איתות נוסף לסיום התיקון "},
        {"BuySignal_CBMouseMove", {"BuySignal_CB"}, "green",
         " איתור היפוכי מגמה- ניירות שסיימו מהלך ירידה תוך נגיעה ברמת תמיכה. איתור ניירות במגמת עלייה שסיימו תיקון טכני מטה לקראת חזרה למגמת עלייה. מבוסס טכניקות מסחר ייחודיות של Velcarta וOrvash "},
        {"SellSignal_CBMouseMove", {"SellSignal_CB"}, "red",
         " איתור היפוכי מגמה- ניירות שסיימו מהלך עלייה תוך נגיעה ברמת התנגדות. איתור ניירות במגמת ירידה שסיימו תיקון טכני מעלה לקראת חזרה למגמת ירידה. מבוסס טכניקות מסחר ייחודיות של Velcarta וOrvash "},
        {"Stiya_Buy_CBMouseMove", {"Stiya_Buy_CB"}, "green",
         " מגמתה ירידה  כאשר שתי רמות השפל האחרונות מאופיינות בעלייה משמעותית במתנדי המומנטום כלומר סטייה חיובית של מתנדי המומנטום לעומת המגמה "},
        {"Stiya_Sell_CBMouseMove", {"Stiya_Sell_CB"}, "red",
         " מגמת עלייה כאשר שתי רמות השיא האחרונות מאופיינות בירידה משמעותית במתנדי המומנטום כלומר סטייה שלילית של המתנדים לעומת המגמה "},
        {"UpDayWeek_CBMouseMove", {"UpDayWeek_CB"}, "green",
         " יום/שבוע מסחר ובו עלייה הגבוהה לפחות פי 3 מהתנודה היומית/שבועית הממוצעת של 3 החודשים האחרונים "},
        {"DownDayWeek_CBMouseMove", {"DownDayWeek_CB"}, "red",
         " יום/שבוע מסחר ובו ירידה הגבוהה לפחות פי 3 מהתנודה היומית/שבועית הממוצעת של 3 החודשים האחרונים "},
        {"VolumeDayWeek_CBMouseMove",
         {"Jcs_NoConfCB", "Jcs_PatternCb", "VolumeDayWeek_CB", "UpDownDayChange_CB", "UpDownDayChangeOpen_CB",
          "VolCandleChangeOpen_CB"},
         "black",
         " יום/שבוע מסחר ובו מחזור מסחר הגבוה לפחות פי 3 מהמחזור היומי/שבועי הממוצע של 3 החודשים האחרונים "},
        {"BreakResistance_CBMouseMove", {"BreakResistance_CB", "TouchSupport_CB"}, nullptr, ""},
        {"BreakSupport_CBMouseMove", {"BreakSupport_CB", "TouchResistance_CB"}, nullptr, ""},
        {"JcsBuy_CBMouseMove", {"JcsBuy_CB", "JcsBol_BuyPattern_CB"}, "green",
         " תבנית קנייה ע\"פ השיטה היפנית. כל תבנית הינה תקדים התנהגות שחוזר על עצמו ומעיד על סבירות למהלך עליות. עם פתיחת הגרף תופיע התבנית "},
        {"JcsSell_CBMouseMove", {"JcsSell_CB", "JcsBol_SellPattern_CB"}, "red",
         " תבנית מכירה ע\"פ השיטה היפנית. כל תבנית הינה תקדים התנהגות שחוזר על עצמו ומעיד על סבירות למהלך ירידות. עם פתיחת הגרף תופיע התבנית "},
        {"DishdoshBreakUp_CBMouseMove", {"DishdoshBreakUp_CB", "PatternBuy_Cb"}, "green",
         " התוכנה מזהה ניירות אשר קיימת בהם תבנית של דשדוש או היפוך מגמה. בגרף היומי דשדושים שנמשכו חודשיים לפחות ובגרף השבועי חצי שנה ומעלה. עם הפריצה מעלה מתקבל האיתות "},
        {"DishdoshBreakDown_CBMouseMove", {"DishdoshBreakDown_CB", "PatternSell_Cb"}, "red",
         " התוכנה מזהה ניירות אשר קיימת בהם תבנית של דשדוש או היפוך מגמה. בגרף היומי דשדושים שנמשכו חודשיים לפחות ובגרף השבועי חצי שנה ומעלה. עם הפריצה מטה מתקבל האיתות "},
        {"SideWays_CBMouseMove", {"SideWays_CB"}, "black",
         " התוכנה מזהה ניירות אשר קיימת בהם תבנית של דשדוש או היפוך מגמה. בגרף היומי דשדושים שנמשכו חודשיים לפחות ובגרף השבועי חצי שנה ומעלה  "},
        {"FourSignalsBuy_CBMouseMove", {"FourSignalsBuy_CB"}, "green",
         " ארבעת סימני הקנייה המסוננים: ק1 שבירת רצף, ק2 פריצת ממוצע נע, ק3 נר ירוק מתחת לרצועת בולינגר, ק4 נר של קונים מתחת לרצועת בולינגר "},
        {"FourSignalsSell_CBMouseMove", {"FourSignalsSell_CB"}, "red",
         " ארבעת סימני המכירה המסוננים: מ1 שבירת רצף, ק2 שבירת ממוצע נע, ק3 נר אדום מעל לרצועת בולינגר, ק4 נר של מוכרים מעל לרצועת בולינגר "},
        {"Rezef_Up_CBMouseMove", {"Rezef_Up_CB", "Gaps_Up_Cb"}, "green",
         " .רצף יורד של שמונה נרות או יותר בכיוון מטה עם או בלי שבירה בנר האחרון. סבירות למהלך עליות לאחר רצף שכזה "},
        // Green although the criterion sells: the help line has always shown it so.
        {"Rezef_Down_CBMouseMove", {"Rezef_Down_CB", "Gaps_Down_Cb"}, "green",
         " .רצף של שמונה נרות בכיוון מעלה עם או בלי שבירה מטה בנר האחרון. סבירות למהלך ירידות לאחר רצף שכזה "},
        {"FractalBuy_CBMouseMove", {"FractalBuy_CB"}, "green",
         " .נקודת קיצון בשפל הינה נר אשר השער הנמוך שלו מהווה שער מינימום של התקופה האחרונה והנר שאחריו הוא נר עולה וירוק המלמד על סבירות למהלך עליות בטווח הקצר "},
        {"FractalSell_CBMouseMove", {"FractalSell_CB"}, "red",
         " .נקודת קיצון בשיא הינה נר אשר השער הגבוה שלו מהווה שער מקסימום של התקופה האחרונה והנר שאחריו הוא נר יורד ואדום המלמד על סבירות למהלך ירידות בטווח הקצר "},
        {"GatorCross_CBMouseMove", {"GatorCross_CB"}, "blue",
         " מפגש בין שלושת הממוצעים של מתנד אליגטור מלמד על סבירות גבוהה למהלך חד מעלה/מטה, מומלץ לעקוב, מבוסס על פרמטרים קלאסיים "},
    };
    return texts;
}

// Makes the fields follow the link's first box: enabled while it is ticked, disabled otherwise.
// FiredBy must hold at least one name, since front() on an empty vector is undefined. If that
// first box is not found, the fields keep their state.
void RunEnableLink(TSuperKvtForm& form, const CriteriaEnableLink& link) {
    const QCheckBox* own = form.CheckBox(link.FiredBy.front());
    if (!own) return;
    const bool on = own->isChecked();
    // Edits may name combo boxes too: a name is tried as a line edit first and as a combo box
    // after that, which is how VolMoreThanCombo is reached.
    for (const char* name : link.Edits) {
        if (QLineEdit* e = form.Edit(name)) e->setEnabled(on);
        else if (QComboBox* c = form.Combo(name)) c->setEnabled(on);
    }
}

void RunTickLink(TSuperKvtForm& form, const CriteriaTickLink& link) {
    // A pattern needs at least one period. With Weekly ticked nothing changes; with none of the
    // three ticked, all three become ticked. Those boxes also fire the PriceLessThan_CB enable
    // link, which only sets a field's enabled state, so the chain ends there.
    if (link.PatternPeriods) {
        static const char* kPeriods[] = {"JcsBol_Daily_CB", "JcsBol_Weekly_CB", "JcsBol_Monthly_CB"};
        bool any = false;
        // All three boxes are read before any is ticked; ticking inside this loop would make the
        // first box count as the user's choice and leave the others off.
        for (const char* p : kPeriods)
            if (QCheckBox* b = form.CheckBox(p)) any = any || b->isChecked();
        if (!any)
            for (const char* p : kPeriods) Tick(form, p);
        return;
    }
    // The field is emptied before the box is ticked, so whatever runs on the box's toggled signal
    // already finds it empty.
    if (link.Clears) Clear(form, link.Clears);
    if (link.Ticks) Tick(form, link.Ticks);
}

// Entering either end of a range empties that end alone and ticks the range's box; the other end
// keeps its figure. The joined name is a temporary that lives until the Clear call returns, so
// Clear must not keep the pointer.
void RunRangeEnter(TSuperKvtForm& form, const CriteriaRange& range, bool max) {
    Clear(form, (std::string(range.Name) + (max ? "_Edit_Max" : "_Edit_Min")).c_str());
    Tick(form, range.Box);
}

// With a null colour the label keeps the style of the previous help text. HelpLabel is used
// without a null test, so it has to exist before the mouse can move over a linked box.
void RunHelpText(TSuperKvtForm& form, const CriteriaHelpText& help) {
    if (help.Colour) form.HelpLabel->setStyleSheet(QString("color: ") + help.Colour);
    form.HelpLabel->setText(Q(help.Text));
}

// Call this once, after the form's controls exist: they are looked up here, and one created later
// stays unlinked. A second call would connect every signal again and add a second filter. The
// filter is a child of the form and is deleted with it; the form is also the context of the
// connections, so they end when it does.
void ConnectCriteriaLinks(TSuperKvtForm& form) {
    auto* filter = new CriteriaEventFilter(&form);
    TSuperKvtForm* w = &form;
    for (const CriteriaEnableLink& link : CriteriaEnableLinks()) {
        for (const char* name : link.FiredBy)
            if (QCheckBox* box = form.CheckBox(name))
                QObject::connect(box, &QCheckBox::toggled, w, [w, &link](bool) { RunHandler([&] { RunEnableLink(*w, link); }); });
        // Applied once without waiting for a click, so the fields match their box from the start.
        RunEnableLink(form, link);
    }
    for (const CriteriaTickLink& link : CriteriaTickLinks()) {
        for (const char* name : link.FiredBy) {
            // Copied into each connection or filter entry, so it may outlive this loop step. It
            // holds the form's pointer and a reference to the table row, not to a local copy.
            const auto run = [w, &link] { RunTickLink(*w, link); };
            switch (link.Event) {
                // QLineEdit has no clicked signal, so the press is caught by the filter, which
                // supplies the RunHandler wrapping that the two signal cases below add themselves.
                case TouchEvent::Click:
                    if (QLineEdit* e = form.Edit(name)) filter->on(e, QEvent::MouseButtonPress, run);
                    break;
                case TouchEvent::ComboClick:
                    // A user's choice only; an index set by code raises nothing.
                    if (QComboBox* c = form.Combo(name))
                        QObject::connect(c, &QComboBox::activated, w, [run](int) { RunHandler(run); });
                    break;
                // Unlike activated on a combo box, toggled is also raised when code changes the
                // box.
                case TouchEvent::Toggle:
                    if (QCheckBox* b = form.CheckBox(name))
                        QObject::connect(b, &QCheckBox::toggled, w, [run](bool) { RunHandler(run); });
                    break;
            }
        }
    }
    // Entry is tied to FocusIn rather than a press, so reaching a field with the keyboard counts
    // as well. max is captured by value because the loop variable ends with each step, while range
    // refers to the lasting table row.
    for (const CriteriaRange& range : CriteriaRanges())
        for (const bool max : {false, true})
            if (QLineEdit* e = form.Edit(std::string(range.Name) + (max ? "_Edit_Max" : "_Edit_Min")))
                filter->on(e, QEvent::FocusIn, [w, &range, max] { RunRangeEnter(*w, range, max); });
    for (const CriteriaHelpText& help : CriteriaHelpTexts())
        for (const char* name : help.FiredBy)
            if (QCheckBox* b = form.CheckBox(name)) {
                // Without tracking, Qt sends mouse-move events to a widget only while a button is
                // held down, and passing over the box would show no help.
                b->setMouseTracking(true);
                // Runs on every move over the box and sets the same text again. No leave event is
                // registered, so the text stays until the mouse moves over another linked box.
                filter->on(b, QEvent::MouseMove, [w, &help] { RunHelpText(*w, help); });
            }
}

}  // namespace kvt
