/*
 * Runs the input dialogs behind the technical tools' two indicator lists against a script of
 * prepared answers instead of a user. Each case creates a DialogScript and a fresh TechToolsBlock,
 * calls RunIndicatorDialogs for one row, then checks the recorded dialogs, the stored values, the
 * row's switch and the returned notify flag. One test sweeps all rows with everything cancelled,
 * while the others follow chosen rows through particular answers, bad numbers and the mapping of
 * the English list.
 */
#include "chart/tech_tools_dialogs.h"

#include <gtest/gtest.h>

#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"

namespace kvt {
namespace {

// The proposal a step shows in a language (the English lower price band proposes
// the first answer, which is its own proposal when that dialog was cancelled).
std::string Proposal(const DialogRow& row, std::size_t i, bool english) {
    // Without an English proposal the Hebrew one serves both languages. An empty English proposal
    // means "take the previous step's", found by recursion, so the first step of a row must not
    // have an empty one.
    const DialogStep& s = row.Steps[i];
    if (english && s.ProposalE) return *s.ProposalE ? s.ProposalE : Proposal(row, i - 1, english);
    return s.ProposalH;
}

// Every row of both lists, cancelled at every step, in both languages: the texts
// asked are the row's; the rules decide what is stored (the proposals, where
// every answer is kept).
TEST(IndicatorDialogs, EveryRowAsksItsTextsAndProposals) {
    std::vector<const DialogRow*> rows;
    for (const DialogRow& r : ToolsCombo1Rows()) rows.push_back(&r);
    for (const DialogRow& r : ToolsCombo2Rows()) rows.push_back(&r);
    // Guards the sweep: a list that came back empty or short would otherwise pass without checking
    // its rows.
    ASSERT_EQ(ToolsCombo1Rows().size(), 9u);
    ASSERT_EQ(ToolsCombo2Rows().size(), 22u);
    for (const bool english : {false, true}) {
        for (const DialogRow* row : rows) {
            SCOPED_TRACE(std::string(row->Entry) + (english ? " E" : " H") + " " +
                         row->Steps[0].CaptionH);
            // Created anew in each round, so script.calls holds the dialogs of this row and
            // language alone.
            DialogScript script;  // every dialog cancelled, every question No
            TechToolsBlock b;
            // Switched on beforehand, since a Cancel that clears the switch could not be told from
            // one that leaves it alone if it started at 0.
            b.*row->Switch = 1;
            const bool notify = RunIndicatorDialogs(*row, b, english);
            // Cancel in the first step ends the LeadMa row and the OK-only rows.
            const bool stopsFirst = row->Rule != DialogRule::Always;
            // Yes/No questions are recorded in the same list, so they are left out of the count of
            // input dialogs.
            std::size_t asked = 0;
            for (const DialogCall& c : script.calls)
                if (c.kind == "InputQuery" || c.kind == "InputBox") ++asked;
            EXPECT_EQ(asked, stopsFirst ? 1u : row->Steps.size());
            // Indexing calls with the step number works because a row's input dialogs come before
            // its questions.
            for (std::size_t i = 0; i < asked; ++i) {
                const DialogStep& s = row->Steps[i];
                // Caption and prompt change language together: a step without an English caption
                // shows both in Hebrew.
                const bool e = english && s.CaptionE;
                EXPECT_EQ(script.calls[i].caption, e ? s.CaptionE : s.CaptionH);
                EXPECT_EQ(script.calls[i].text, e ? s.PromptE : s.PromptH);
                EXPECT_EQ(script.calls[i].kind, s.NoCancel ? "InputBox" : "InputQuery");
            }
            // Here Cancel in the first dialog means "change nothing": the switch stays on and the
            // caller is not told to redraw.
            if (row->Rule == DialogRule::LeadFirst) {
                EXPECT_FALSE(notify);
                EXPECT_EQ(b.*row->Switch, 1);
                continue;
            }
            EXPECT_TRUE(notify);
            // The first-list average on averages has no Cancel: its last dialog decides.
            EXPECT_EQ(b.*row->Switch, 0);
            // These rows go on asking after a Cancel and store each step's proposal in its place,
            // so the fields must match even though nothing was accepted. In English, a cancelled
            // lower price band ends up with the upper band's proposal.
            if (row->Rule == DialogRule::Always) {
                for (std::size_t i = 0; i < row->Steps.size(); ++i) {
                    const DialogStep& s = row->Steps[i];
                    const std::string p = Proposal(*row, i, english);
                    // A step writes to a whole-number field or to a floating-point one through a
                    // member pointer; the unused pointer is null.
                    if (s.Period) {
                        EXPECT_EQ(b.*s.Period, StrToInt(p));
                    }
                    if (s.Value) {
                        EXPECT_DOUBLE_EQ(b.*s.Value, std::stod(p));
                    }
                }
            }
        }
    }
}

// One scripted run: which row, in which language, with which answers, and what must hold
// afterwards.
struct AnswerCase {
    const char* name;
    bool combo2;
    // Read only when combo2 is false; otherwise the row is looked up by entry.
    int pos;             // first list
    const char* entry;   // second list
    bool english;
    // Answers in the order the dialogs appear; nullopt is Cancel, which differs from an accepted
    // empty text.
    std::vector<std::optional<std::string>> texts;
    std::vector<MsgButton> buttons;
    bool notify;
    std::function<void(const TechToolsBlock&)> check;
};

TEST(IndicatorDialogs, AnswersAndEndings) {
    // Storing and switching are separate. In the PSAR case the accepted 0.03 is kept, the
    // cancelled maximum falls back to 0.2, and the last Cancel still turns the indicator off. For
    // ATR, the same Yes and No leave AtrPerc at 0 in Hebrew but at 1 in English.
    const std::vector<AnswerCase> cases = {
        {"MaStd cancel", false, 2, "", false, {std::nullopt}, {}, true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.MaStd, 0);
             EXPECT_EQ(b.MaStdDays, 77);
         }},
        {"MaStd ok", false, 2, "", false, {"21"}, {}, true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.MaStd, 1);
             EXPECT_EQ(b.MaStdDays, 21);
         }},
        {"PSAR 0.03 then cancel", true, 0, "Parabolic SAR", false, {"0.03", std::nullopt}, {}, true,
         [](const TechToolsBlock& b) {
             EXPECT_DOUBLE_EQ(b.PsarInc, 0.03);
             EXPECT_DOUBLE_EQ(b.PsarMax, 0.2);
             EXPECT_EQ(b.Psar, 0);
         }},
        {"ATR Hebrew", true, 0, "Average True Range", false, {"14"}, {MsgButton::Yes, MsgButton::No}, true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.Atr, 1);
             EXPECT_EQ(b.AtrDays, 14);
             EXPECT_EQ(b.AtrIp, 1);
             EXPECT_EQ(b.AtrPerc, 0);
         }},
        {"ATR English", true, 0, "Average True Range", true, {"14"}, {MsgButton::Yes, MsgButton::No}, true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.Atr, 1);
             EXPECT_EQ(b.AtrIp, 1);
             EXPECT_EQ(b.AtrPerc, 1);
         }},
        {"LeadMa first cancel", false, 1, "", false, {std::nullopt}, {}, false,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.LeadMa, 1);
             EXPECT_EQ(b.LeadMaDays, 77);
         }},
        {"auto envelopes first cancel", false, 6, "", false, {std::nullopt}, {}, true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.MaAutoBands, 0);
             EXPECT_EQ(b.MaAutoBandsEma, 13);
             EXPECT_EQ(b.MaAutoBandsPerc, 77);
         }},
        {"price channel English lower proposes upper", true, 0, "Price Channels", true, {"30", std::nullopt}, {},
         true,
         [](const TechToolsBlock& b) {
             EXPECT_EQ(b.PriceChannelDays1, 30);
             EXPECT_EQ(b.PriceChannelDays2, 30);
             EXPECT_EQ(b.PriceChannel, 0);
         }},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        for (const auto& t : c.texts) script.answerText(t);
        for (MsgButton b : c.buttons) script.answerButton(b);
        TechToolsBlock b;
        b.LeadMa = 1;
        // 77 marks fields that no step should reach: after a first Cancel, MaAutoBandsPerc is
        // still 77, while MaAutoBandsEma has already taken its proposal of 13.
        b.MaStdDays = b.LeadMaDays = b.MaAutoBandsPerc = 77;
        // The lookup yields null for an unknown name, so each second-list entry has to match the
        // row's text exactly.
        const DialogRow& row = c.combo2 ? *ToolsCombo2Row(c.entry) : ToolsCombo1Rows()[static_cast<std::size_t>(c.pos)];
        EXPECT_EQ(RunIndicatorDialogs(row, b, c.english), c.notify);
        c.check(b);
    }
}

// A whole-number answer below 1 or not a number stops the entry: the switch
// stays, answers of earlier steps stay stored.
TEST(IndicatorDialogs, BadWholeNumbersTakeTheConversionErrorPath) {
    // The first two answers, 25 and 2.5, are valid and stored at once; the third throws
    // ConvertError before the switch is set. Nothing is rolled back, so KeltnerMaDays stays at 25
    // and does not return to 5.
    for (const char* bad : {"0", "-3", "abc", ""}) {
        SCOPED_TRACE(bad);
        DialogScript script;
        TechToolsBlock b;
        b.KeltnerMaDays = 5;
        script.answerText("25");
        script.answerText("2.5");
        script.answerText(std::string(bad));
        EXPECT_THROW(RunIndicatorDialogs(*ToolsCombo2Row("Keltner Channels on ATR"), b, false), ConvertError);
        EXPECT_EQ(b.Keltner, 0);
        EXPECT_EQ(b.KeltnerMaDays, 25);
        EXPECT_DOUBLE_EQ(b.KeltnerAtr, 2.5);
    }
    // An entry without a row of dialogs gives null, which callers have to check before running it.
    EXPECT_EQ(ToolsCombo2Row("Additional Oscillators"), nullptr);
}

TEST(IndicatorDialogs, EnglishFirstListActions) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "#0"}, {5, "#5"}, {6, "Force Index"}, {7, ""}, {8, "Commodity Channel Indx"},
        {19, "#7"}, {24, "OBOS - Overbought/Oversold index"}, {25, ""}};
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        // The result packs three outcomes into one number: negative for no action, 0 to 99 for a
        // position in the first list, and from 100 up for a second-list row at action - 100.
        // English index 19 gives 7, shown here as "#7".
        const int action = EnglishCombo1Action(index);
        std::string got;
        if (action >= 0 && action < 100) got = "#" + std::to_string(action);
        // Entry texts are compared letter by letter, so the spelling "Indx" in the table above is
        // part of the key.
        if (action >= 100) got = ToolsCombo2Rows()[static_cast<std::size_t>(action - 100)].Entry;
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace kvt
