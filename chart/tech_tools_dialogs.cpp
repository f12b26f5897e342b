/*
 * Keeps the indicator dialogs as data and runs them with one loop. The row tables are built on
 * first use and handed out by reference; their member pointers say where each answer goes in
 * whichever block the caller passes. A list choice leads to a row by position, by exact text or
 * through EnglishCombo1Action, and RunIndicatorDialogs then asks that row's steps in order, stores
 * the answers and sets the switch by the row's rule. Because entries and rows are matched as
 * strings, their texts must agree letter for letter.
 */
#include "chart/tech_tools_dialogs.h"

#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"

namespace kvt {

namespace {

using B = TechToolsBlock;

// A step whose texts are the same in both languages.
DialogStep One(const char* caption, const char* prompt, const char* proposal, std::int32_t B::*period) {
    // The texts go into the Hebrew slots and CaptionE stays nullptr, which RunIndicatorDialogs
    // takes as a sign to use them in both languages. The values are positional, so they must
    // follow the member order of DialogStep.
    return {caption, prompt, nullptr, nullptr, proposal, nullptr, period, nullptr, false};
}
DialogStep OneD(const char* caption, const char* prompt, const char* proposal, double B::*value) {
    // Period stays nullptr here, which sends the answer down the decimal branch of
    // RunIndicatorDialogs.
    return {caption, prompt, nullptr, nullptr, proposal, nullptr, nullptr, value, false};
}
// A step with Hebrew and English texts and one proposal.
DialogStep Two(const char* captionH, const char* promptH, const char* captionE, const char* promptE,
               const char* proposal, std::int32_t B::*period) {
    // ProposalE is nullptr, so the one proposal opens the box in either language.
    return {captionH, promptH, captionE, promptE, proposal, nullptr, period, nullptr, false};
}

}  // namespace

std::int32_t StrToPeriod(std::string_view text) {
    // The number can be readable and still be out of range, hence the second check: "1" passes,
    // "0" and "-5" throw the same exception type that callers handle for bad text.
    const std::int32_t v = StrToInt(text);
    // A period below 1 is refused as an unreadable one.
    if (v < 1) throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

// The static local is filled once, so references to its rows stay valid for later calls. Position
// is the contract: the Hebrew entries follow the same order, and EnglishCombo1Action returns 0 to
// 5 and 7 as indexes into this table. A row inserted in the middle would shift the meaning of
// those numbers.
const std::vector<DialogRow>& ToolsCombo1Rows() {
    static const std::vector<DialogRow> rows = [] {
        std::vector<DialogRow> r;
        DialogStep maOnMa1 = Two("ממוצע נע על ממוצע נע", "מספר ימים לממוצע נע רגיל", "Moving Average on Moving Average",
                                 "Days of Regular M״A", "13", &B::MaOnMaFirstDays);
        // The first box has no Cancel result, so only the ending of the second one can switch this
        // indicator off.
        maOnMa1.NoCancel = true;
        r.push_back({"", &B::MaOnMa, DialogRule::Always,
                     {maOnMa1, Two("ממוצע נע על ממוצע נע", "מספר ימים לממוצע נע הממוצע הראשון",
                                   "Moving Average on Moving Average", "Days for M״A on M״A", "5",
                                   &B::MaOnMaSecondDays)}});
        // Cancel at the number of days leaves the block alone. Cancel at the lead time comes too
        // late for that: the step is stored and the switch goes off.
        r.push_back({"", &B::LeadMa, DialogRule::LeadFirst,
                     {Two("ממוצע נע מוסט/מקודם", "הזנת מספר ימים לממוצע הנע", "Leading Moving Average",
                          "Enter Number of Days", "13", &B::LeadMaDays),
                      Two("ממוצע נע מוסט/מקודם", "מספר ימים לקידום הממוצע", "Leading Moving Average",
                          "Enter the lead time (in days)", "1", &B::LeadMaLead)}});
        r.push_back({"", &B::MaStd, DialogRule::OkOnly,
                     {Two("ממוצע נע וסטיית תקן ", "מספר ימים לממוצע הנע", "Moving Average & Standard Deviation ",
                          "Enter Number of Days", "13", &B::MaStdDays)}});
        r.push_back({"", &B::HighLowMa, DialogRule::OkOnly,
                     {Two("ממוצע גבוה-נמוך-סגירה", "מספר ימים לממוצע הנע", "High-Low-MA", "Enter Number of Days", "13",
                          &B::HighLowMaDays)}});
        r.push_back({"", &B::MaBands, DialogRule::OkOnly,
                     {Two("רצועת ממוצעים - גבוה/נמוך", "מספר ימים לממוצע הנע", "High-Low-MA Bands",
                          "Enter Number of Days", "14", &B::MaBandsDays)}});
        // The first answer is a whole period, the second a deviation that may have decimals, so it
        // goes to Value and is not held to the minimum of 1.
        r.push_back({"", &B::MaEnv, DialogRule::Always,
                     {Two("מעטפת ממוצע נע", "מספר ימים לממוצע הנע", "Envelopes (Trading Bands)", "Enter Number of Days",
                          "14", &B::MaEnvDays),
                      {"מעטפת ממוצע נע", "אחוזי סטייה מן הממוצע לכל רצועה", "Envelopes (Trading Bands)",
                       "Enter X Percents from the average", "5", nullptr, nullptr, &B::MaEnvStiya, false}}});
        // Cancel at the EMA step still stores that step's text, skips the percentage question and
        // switches the indicator off.
        r.push_back({"", &B::MaAutoBands, DialogRule::StopFirst,
                     {Two("מעטפת ממוצעים אוטומטית", "מספר עמודות לממוצע נע אקספוננציאלי", "Elder Auto Envelopes",
                          "EMA Parameter", "13", &B::MaAutoBandsEma),
                      Two("מעטפת ממוצעים אוטומטית", "אחוז העמודות שבתוך המעטפת", "Elder Auto Envelopes",
                          "Perc(%) of bars inside envelopes", "90", &B::MaAutoBandsPerc)}});
        r.push_back({"", &B::VolMa, DialogRule::Always,
                     {One("Moving Average on Volume", "Number of Days for Moving Average", "14", &B::VolMaDays)}});
        r.push_back({"", &B::Ema3, DialogRule::Always,
                     {One("Exponential Moving Average", "Number of Days for E.M.A", "50", &B::Ema3Days)}});
        return r;
    }();
    return rows;
}

// Rows are found here by their Entry text, so their order need not follow the sorted list the user
// sees. The index still matters to EnglishCombo1Action, which returns it plus 100.
const std::vector<DialogRow>& ToolsCombo2Rows() {
    static const std::vector<DialogRow> rows = [] {
        std::vector<DialogRow> r;
        // Force: the second step's ending decides (the first one's is ignored).
        r.push_back({"Force Index", &B::Force, DialogRule::Always,
                     {Two("Force Index", "מספר ימים לממוצע הנע", "Force Index", "Days for Moving Average", "13",
                          &B::ForceDays),
                      One("Force Index", "1 - Regular Line; 2 - Histogram", "1", &B::ForceType)}});
        r.push_back({"Commodity Channel Indx", &B::Cci, DialogRule::OkOnly,
                     {Two("CCI Index", "מספר ימים למתנד", "CCI Index", "Enter Number of Days", "5", &B::CciDays)}});
        // Both steps are decimal, so a text that is no number keeps the field's present value, not
        // the proposal shown in the box.
        r.push_back({"Parabolic SAR", &B::Psar, DialogRule::Always,
                     {OneD("Parabolis SAR", "Incremental Step", "0.02", &B::PsarInc),
                      OneD("Parabolis SAR", "Maximum Step", "0.2", &B::PsarMax)}});
        r.push_back({"Volatility Stop", &B::Vstop, DialogRule::Always,
                     {One("Volatility Stop", "Period for Atr", "20", &B::VstopPeriod),
                      OneD("Volatility Stop", "Multiple Factor", "2", &B::VstopMFactor)}});
        r.push_back({"Volume Accumulator", &B::Va, DialogRule::OkOnly,
                     {Two("Volume Accumulator", "מספר ימים לממוצע נע של המתנד", "Volume Accumulator ",
                          "Days for V\"A Moving Average", "5", &B::VaDays)}});
        r.push_back({"Money Flow Index", &B::Mfi, DialogRule::OkOnly,
                     {Two("Money Flow Index", "מספר ימים כפרמטר", "Money Flow Index ", "Days for MFI Parameter", "14",
                          &B::MfiDays)}});
        r.push_back({"Accumulation Distribution Line", &B::Acds, DialogRule::OkOnly,
                     {Two("Accumulation Distribution", "מספר ימים כפרמטר", "Accumulation Distribution ",
                          "Days for ACDS Parameter", "5", &B::AcdsDays)}});
        r.push_back({"CMF Chaikin Money Flow", &B::Cmf, DialogRule::OkOnly,
                     {Two("Chaikin Money Flow", "מספר ימים כפרמטר", "Chaikin Money Flow ", "Days for CMF Parameter",
                          "20", &B::CmfDays)}});
        r.push_back({"Williams %R", &B::Wr, DialogRule::OkOnly,
                     {Two("Williams %R", "מספר ימים כפרמטר", "Williams %R ", "Days for W%R Parameter", "14",
                          &B::WrDays)}});
        // The dialog decides the switch; the two options that follow are yes/no questions and
        // therefore are not steps of this row.
        r.push_back({"Average True Range", &B::Atr, DialogRule::Atr,
                     {Two("Average True Range", "מספר ימים כפרמטר", "Average True Range", "Days for ATR Parameter",
                          "20", &B::AtrDays)}});
        r.push_back({"OBOS - Overbought/Oversold index", &B::Obos, DialogRule::OkOnly,
                     {Two("OBOS - Overbought/Oversold index", "מספר ימים כפרמטר", "OBOS - Overbought/Oversold index",
                          "Days for OBOS Parameter", "14", &B::ObosDays)}});
        // The three answers go to a period, a decimal width and another period. The last step
        // fills both proposals, so its box opens with 10 in Hebrew and 2 in English.
        r.push_back({"Keltner Channels on ATR", &B::Keltner, DialogRule::Always,
                     {Two("Keltner Channels", "מספר ימים לממוצע הנע שבין הרצועות", "Keltner Channels",
                          "Enter Number of Days of Moving Average", "20", &B::KeltnerMaDays),
                      {"Keltner Channels", "ATR רוחב הרצועות ביחידות", "Keltner Channels",
                       "Enter Channels Width on ATR Units", "1.5", nullptr, nullptr, &B::KeltnerAtr, false},
                      {"Keltner Channels", "ATR פרמטר עבור", "Keltner Channels", "Enter Number of Days of ATR", "10",
                       "2", &B::KeltnerAtrDays, nullptr, false}}});
        r.push_back({"JBB - JackBar Bands", &B::Jbb, DialogRule::Always,
                     {Two("JackBar Bands", "מספר ימים לממוצע הנע שבין הרצועות", "JackBar Bands",
                          "Enter Number of Days of Moving Average", "13", &B::JbbMaDays)}});
        r.push_back({"Ultimate Oscillator", &B::Ultimate, DialogRule::Always,
                     {One("Ultimate Oscillator", "1st Parameter", "7", &B::UltimateT1),
                      One("Ultimate Oscillator", "2nd Parameter", "14", &B::UltimateT2),
                      One("Ultimate Oscillator", "3rd Parameter", "28", &B::UltimateT3)}});
        r.push_back({"SafeZone Stop", &B::SafeZone, DialogRule::Always,
                     {One("Safe Zone Stop", "Number of Days to Sum", "20", &B::SafeZoneDays),
                      One("Safe Zone Stop", "Number of Dn/Pn", "2", &B::SafeZoneNumOfDnPn)}});
        r.push_back({"Chandelier Exit", &B::Chandelier, DialogRule::Always,
                     {One("The Chandelier Exit", "Number of Days for ATR", "20", &B::ChandelierDays),
                      One("The Chandelier Exit", "Number of ATR for Stop", "3", &B::ChandelierNumOfAtr)}});
        // This row shares its switch and period with position 7 of the first list, so an answer
        // given through either list replaces the other's.
        r.push_back({"Moving Avrg on Vol", &B::VolMa, DialogRule::Always,
                     {One("Moving Average on Volume", "Number of Days for Moving Average", "14", &B::VolMaDays)}});
        r.push_back({"Detrended Oscillator", &B::Detrended, DialogRule::Always,
                     {One("Detrended Oscillator", "Moving Average", "14", &B::DetrendedMa)}});
        r.push_back({"Awesome Oscillator (AO)", &B::Ao, DialogRule::Always,
                     {One("Awesome Oscillator (AO)", "First param. for AO", "5", &B::AoP1),
                      One("Awesome Oscillator (AO)", "Second param. for AO", "34", &B::AoP2)}});
        r.push_back({"Acceleration Oscillator (AC)", &B::Ac, DialogRule::Always,
                     {One("Acceleration Oscillator (AC)", "First param. for AC", "5", &B::AcP1),
                      One("Acceleration Oscillator (AC)", "Second param. for AC", "34", &B::AcP2)}});
        // The English lower band proposes the upper band's answer.
        r.push_back({"Price Channels", &B::PriceChannel, DialogRule::Always,
                     {Two("Price Channels", "תקופת המדידה לרצועה עליונה", "Price Channel",
                          "Enter Parameter for P.Chan Upper band", "20", &B::PriceChannelDays1),
                      {"Price Channels", "תקופת המדידה לרצועה תחתונה", "Price Channel",
                       "Enter Parameter for P.Chan Lower band", "20", "", &B::PriceChannelDays2, nullptr, false}}});
        r.push_back({"Acceleration Bands", &B::Accel, DialogRule::Always,
                     {Two("Acceleration Bands Period", "יחידות זמן לחישוב הרצועות", "Acceleration Bands",
                          "Enter Acceleration Bands Period", "20", &B::AccelDays),
                      {"Acceleration Bands Factor", "מקדם החישוב", "Acceleration Bands",
                       "Enter Acceleration Bands Factor", "0.001", nullptr, nullptr, &B::AccelFactor, false}}});
        return r;
    }();
    return rows;
}

const DialogRow* ToolsCombo2Row(std::string_view entry) {
    // The view compares characters, not pointers, and the match is case-sensitive. The returned
    // address points into the static table and stays valid.
    for (const DialogRow& row : ToolsCombo2Rows())
        if (entry == row.Entry) return &row;
    return nullptr;
}

// The two lists differ in length and, after the first six entries, in meaning: position 6 is the
// Elder envelope in Hebrew but Force Index in English. An English position must therefore go
// through EnglishCombo1Action before it is used as a row.
const std::vector<std::string>& ToolsCombo1Entries(bool english) {
    static const std::vector<std::string> hebrew = {
        "ממוצע נע על ממוצע נע",     "ממוצע נע מוסט/מקודם",        "ממוצע נע + סטיית תקן",
        "ממוצע נע גבוה-נמוך-סגירה", "רצועת ממוצעים - גבוה/נמוך",  "מעטפת ממוצעים + אחוז קבוע",
        "מעטפת ממוצעים ד״ר אלדר",   "ממוצע נע על מחזור המסחר",    "ממוצע נע אקספוננציאלי נוסף"};
    static const std::vector<std::string> englishList = {"Moving avr. on Moving avr",
                                                         "Leaded Moving Average",
                                                         "MA & St.Dev.",
                                                         "High+low+close MA",
                                                         "MA Bands",
                                                         "MA Envelope",
                                                         "Force Index",
                                                         "Elder Rays",
                                                         "CCI - Commodity Channel Index",
                                                         "Parabolic SAR",
                                                         "Volume Accumulator",
                                                         "Money Flow Index",
                                                         "Williams %R",
                                                         "Average True Range",
                                                         "Keltner Channels on ATR",
                                                         "JBB - JackBar Bands",
                                                         "Ultimate Oscillator",
                                                         "SafeZone Stop",
                                                         "Chandelier Exit",
                                                         "Moving Avrg on Vol",
                                                         "Detrended Oscillator",
                                                         "Acceleration Oscillator (AC)",
                                                         "Awesome Oscillator (AO)",
                                                         "Price Channels",
                                                         "OBOS - Overbought/Oversold index"};
    return english ? englishList : hebrew;
}

const std::vector<std::string>& ToolsCombo2Entries() {
    // The alphabetical order differs from the row order, so a selected position must not be used
    // as an index into ToolsCombo2Rows; look the text up with ToolsCombo2Row.
    static const std::vector<std::string> entries = {
        "Acceleration Bands",     "Acceleration Oscillator (AC)",     "Accumulation Distribution Line",
        "Average True Range",     "Awesome Oscillator (AO)",          "Chandelier Exit",
        "CMF Chaikin Money Flow", "Commodity Channel Indx",           "Detrended Oscillator",
        "Force Index",            "JBB - JackBar Bands",              "Keltner Channels on ATR",
        "Money Flow Index",       "Moving Avrg on Vol",               "OBOS - Overbought/Oversold index",
        "Parabolic SAR",          "Price Channels",                   "SafeZone Stop",
        "Ultimate Oscillator",    "Volatility Stop",                  "Volume Accumulator",
        "Williams %R"};
    return entries;
}

int EnglishCombo1Action(int index) {
    const std::vector<std::string>& names = ToolsCombo1Entries(true);
    // An index of -1, as for a list with no selection, ends here before it can reach the vector.
    if (index < 0 || index >= static_cast<int>(names.size())) return -1;
    // The first six name the first list's own averages.
    if (index <= 5) return index;
    const std::string& name = names[static_cast<std::size_t>(index)];
    // This must come before the search below: the second list has a row with the same text at
    // index 16, which would give 116 instead of the first list's 7.
    if (name == "Moving Avrg on Vol") return 7;
    // The CCI entry names the second list's CCI under a longer name.
    const std::string entry = name == "CCI - Commodity Channel Index" ? "Commodity Channel Indx" : name;
    const std::vector<DialogRow>& rows = ToolsCombo2Rows();
    // Position 13, "Average True Range", is found at row 9 and gives 109; the CCI entry gives 101.
    // The offset of 100 keeps these apart from first-list positions. "Elder Rays" matches no row
    // and ends at -1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (entry == rows[i].Entry) return 100 + static_cast<int>(i);
    return -1;
}

// Answers are written to the block as they come, while the switch is written once after the loop.
// An exception from a bad period therefore leaves the switch alone but keeps what earlier steps
// stored. False is returned only when a LeadFirst row is cancelled at its first step.
bool RunIndicatorDialogs(const DialogRow& row, TechToolsBlock& b, bool english) {
    bool lastOk = true;
    std::string previous;
    for (std::size_t i = 0; i < row.Steps.size(); ++i) {
        const DialogStep& s = row.Steps[i];
        // Only CaptionE is tested, so a step that has it must have PromptE as well: building a
        // std::string from a null pointer is undefined.
        const bool e = english && s.CaptionE;
        const std::string caption = e ? s.CaptionE : s.CaptionH;
        const std::string prompt = e ? s.PromptE : s.PromptH;
        std::string value = s.ProposalH;
        // An empty English proposal means the preceding answer. If the upper price channel was
        // answered with 30, the lower one opens with 30 in English but with its own 20 in Hebrew.
        // On a first step it would give an empty box, since nothing has been answered yet.
        if (english && s.ProposalE) value = *s.ProposalE ? std::string(s.ProposalE) : previous;
        bool ok = true;
        // InputBox reports no ending, so ok stays true and such a step counts as accepted.
        if (s.NoCancel)
            value = InputBox(caption, prompt, value);
        else
            ok = InputQuery(caption, prompt, value);
        previous = value;
        // Cancel gets special treatment at the first step only; at a later step the text is still
        // stored below and the ending is merely noted.
        if (!ok && i == 0) {
            if (row.Rule == DialogRule::LeadFirst) return false;
            // Cancel switches off and stores nothing.
            if (row.Rule == DialogRule::OkOnly || row.Rule == DialogRule::Atr) {
                // The break skips the store but not the code after the loop, so the switch is
                // still cleared and an Atr row still asks its two questions.
                lastOk = false;
                break;
            }
        }
        // Period is tried before Value, so a step should set just one of them. A bad whole number
        // throws out of the whole function, while a bad decimal only shows a message and leaves ok
        // as it was, so the indicator can still be switched on.
        if (s.Period)
            b.*s.Period = StrToPeriod(value);
        else if (s.Value) {
            // A value that names no number keeps the indicator's value, and says so.
            if (const std::optional<double> typed = ReadTypedNumber(value))
                b.*s.Value = *typed;
            else
                ShowMessage(NotANumberKeptText(value));
        }
        // Each step overwrites this, so the last one asked decides. For the three Ultimate
        // Oscillator boxes, Cancel, OK, OK switches on and OK, OK, Cancel switches off.
        lastOk = ok;
        // This has to follow the store above, because a StopFirst row keeps the text of its
        // cancelled first step.
        if (!ok && i == 0 && row.Rule == DialogRule::StopFirst) break;
    }
    b.*row.Switch = lastOk ? 1 : 0;
    if (row.Rule == DialogRule::Atr) {
        if (english) {
            b.AtrIp = AskYesNo("Do you want to Include previous candle data (Standart use) ?") ? 1 : 0;
            // The English question asks about prices, so Yes means no percentages and stores 0.
            b.AtrPerc = AskYesNo("Do you want to calculate are based on prices (regular)?") ? 0 : 1;
        } else {
            b.AtrIp = AskYesNo("? האם לבסס החישוב גם על נתוני נר קודם, על פי הגדרת המתנד הרגילה") ? 1 : 0;
            // The Hebrew question asks about percentages instead of prices, so here Yes stores 1,
            // the reverse of the English branch.
            b.AtrPerc = AskYesNo("? האם להציג את החישוב על בסיס אחוזים ולא מחירים") ? 1 : 0;
        }
    }
    // A cancelled dialog also returns true, because the switch may have just gone off and the
    // palette has to pick that up.
    return true;
}

}  // namespace kvt
