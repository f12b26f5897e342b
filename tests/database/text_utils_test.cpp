/*
 * Pins the text and file helpers with tables of input and expected output. The first part works on
 * strings in memory: numbers as text, fields, and UTF-8 text in which a Hebrew letter takes two
 * bytes but counts as one character. The second part writes files to the fixture's temp folder,
 * runs a copy, stamp, check or replace on them and reads the result back. Several of these tests
 * also list the folder afterwards, because a leftover scratch file would be a failure even when
 * the content is right.
 */
#include "database/text_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// file names can be reused between tests.
class TextUtils : public testing::Test {
protected:
    test::TempFolder folder;
};

struct TextCase {
    std::string input;
    std::string expected;
};

// The helper works on text, not on a number, so the digits of the fraction come through exactly as
// given. The sign is not counted when grouping: "-123456" has six digits and gets one separator,
// not a second one after the minus.
TEST_F(TextUtils, FormatThousandsGroupsTheIntegerPart) {
    const std::vector<TextCase> cases = {
        {"999", "999"},
        {"-999", "-999"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},          // four digits: one separator after the first digit
        {"-123456", "-123,456"},      // six digits: none directly behind the sign
        {"-1234567", "-1,234,567"},
        {"123456789.125", "123,456,789.125"},  // the fraction follows unchanged
        {"12345.6789", "12,345.6789"},
        {"", ""},
        {".5", ".5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FormatThousands(c.input), c.expected);
    }
}

// 9999.9999 tells cutting from rounding: rounded it would become 10,000.00. Short fractions are
// not filled up either, so 12.3 stays 12.3.
TEST_F(TextUtils, FormatThousandsCutKeepsTwoDecimalsWithoutRounding) {
    const std::vector<TextCase> cases = {
        {"1234.5678", "1,234.56"},
        {"9999.9999", "9,999.99"},
        {"12.3", "12.3"},
        {"1234567", "1,234,567"},
        {"-1234.5", "-1,234.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FormatThousandsCut(c.input), c.expected);
    }
}

// Fields count from 1. A trailing delimiter opens one more, empty field, which is why field 3 of
// "a,b," is empty and not "b". The case n = 0 uses a text without a delimiter, so it does not tell
// the first field from the whole text.
TEST_F(TextUtils, ExtractFieldTakesTheNthFieldOrTheLast) {
    struct Case {
        std::string text;
        char32_t delimiter;
        int n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a,b,c", ',', 1, "a"},
        {"a,b,c", ',', 2, "b"},
        {"a,b,c", ',', 3, "c"},
        {"a,b,c", ',', 5, "c"},   // beyond the last field: the last field
        {"a,,c", ',', 2, ""},     // an empty field
        {"a,b,", ',', 3, ""},
        {"", ',', 1, ""},
        {"", ',', 2, ""},
        {"", ',', 7, ""},
        {"2004-01-24", '-', 2, "01"},
        {"שלום|עולם", '|', 2, "עולם"},
        {"abc", ',', 0, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " #" + std::to_string(c.n));
        EXPECT_EQ(ExtractField(c.text, c.delimiter, c.n), c.expected);
    }
}

// Eight is a minimum width: a ninth digit is kept, not cut off.
TEST_F(TextUtils, PadNumber8PadsToEightDigits) {
    EXPECT_EQ(PadNumber8(1334), "00001334");
    EXPECT_EQ(PadNumber8(0), "00000000");
    EXPECT_EQ(PadNumber8(12345678), "12345678");
    EXPECT_EQ(PadNumber8(123456789), "123456789");
}

// Other characters are dropped first and the rest must then be one whole number: "1,234.5" becomes
// 1234.5, while "1.2.3" and "1-2" keep their extra point or sign and give 0. A caller cannot tell
// such a text from a real 0.
TEST_F(TextUtils, ParseNumberKeepsDigitsSignAndPoint) {
    struct Case {
        std::string text;
        double expected;
    };
    const std::vector<Case> cases = {
        {"1,234.5", 1234.5}, {"12%", 12},    {"abc", 0},     {"", 0},       {"1.2.3", 0},
        {"-", 0},            {"-12.5", -12.5}, {" 3 000 ", 3000}, {"1-2", 0}, {"₪ 7.25", 7.25},
        {"1e5", 15},  // the "e" is dropped like any other letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected);
    }
}

TEST_F(TextUtils, InPlaceEditsWorkOnCharacters) {
    std::string text = " a b  c ";
    RemoveSpaces(text);
    EXPECT_EQ(text, "abc");

    text = "ת\"א 'x'";
    RemoveChar(text, '"');
    RemoveChar(text, '\'');
    EXPECT_EQ(text, "תא x");

    // The removed letter is two bytes in UTF-8. Both must go together, since neighbouring Hebrew
    // letters share the same first byte.
    text = "שלום";
    RemoveChar(text, U'ל');
    EXPECT_EQ(text, "שום");

    text = "a/b:c/d";
    ReplaceChar(text, '/', '_');
    EXPECT_EQ(text, "a_b:c_d");

    // A two-byte letter gives way to a one-byte one, so the text shrinks from 6 bytes to 4 while
    // it is being edited.
    text = "אבא";
    ReplaceChar(text, U'א', 'x');
    EXPECT_EQ(text, "xבx");
}

// This is not the C rule for truth: 2 and 255 are non-zero and still give "0".
TEST_F(TextUtils, BoolToDigitIsOneOnlyForOne) {
    EXPECT_EQ(BoolToDigit(1), "1");
    EXPECT_EQ(BoolToDigit(0), "0");
    EXPECT_EQ(BoolToDigit(2), "0");
    EXPECT_EQ(BoolToDigit(255), "0");
}

// The result is 1 for a Hebrew letter, 2 for a Latin one and 0 for anything else, accented Latin
// letters included. A byte that is not valid UTF-8 is still classed by its Windows-1255 meaning.
TEST_F(TextUtils, CharScriptClassifiesLatinAndHebrewLetters) {
    struct Case {
        std::string ch;
        int expected;
    };
    const std::vector<Case> cases = {
        {"A", 2}, {"z", 2}, {"א", 1}, {"ת", 1}, {"ך", 1}, {"1", 0}, {" ", 0},
        {".", 0}, {"\xD6\xB0", 0},  // a Hebrew vowel point is no letter
        {"é", 0}, {"\xE0", 1},      // a stray Windows-1255 alef byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(CharScript(std::string_view(c.ch)), c.expected);
    }
    // The same classes through the overload that takes a code point instead of UTF-8 bytes.
    EXPECT_EQ(CharScript(U'ש'), 1);
    EXPECT_EQ(CharScript(U'Q'), 2);
    EXPECT_EQ(CharScript(U'7'), 0);
}

// "שלום ab" is 11 bytes but 7 characters. Cutting after 3 characters keeps 6 bytes, so no letter
// is split.
TEST_F(TextUtils, CharacterHelpersCountHebrewLettersAsOne) {
    EXPECT_EQ(CharacterCount("שלום ab"), 7u);
    EXPECT_EQ(LeftCharacters("שלום ab", 3), "שלו");
    EXPECT_EQ(LeftCharacters("ab", 5), "ab");
    EXPECT_EQ(CharacterCount("a\xE0"), 2u);  // a stray byte is one character
}

// Runs are written in reverse order with an added blank between them, and each keeps the blank it
// ended with. "ab שלום cd" splits into "ab ", "שלום " and "cd", which gives two blanks after the
// Hebrew word and one at the end. Digits join the run they follow.
TEST_F(TextUtils, SwapLanguageRunsReordersTwoOrThreeRuns) {
    const std::vector<TextCase> cases = {
        {"שלום abc", "abc שלום "},           // Latin, blank, Hebrew with its blank
        {"abc שלום", "שלום abc "},
        {"abc123 def", "abc123 def"},        // Latin letters and digits only: one run
        {"ab שלום cd", "cd שלום  ab "},      // three runs, each keeping its blank
        {"a ב c ד", "a ב c ד"},              // four runs: unchanged
        {"12 abc", "abc 12 "},               // a leading digit starts a run of its own
        {"מניה 5 שח", "מניה 5 שח"},          // one script with digits: unchanged
        {"x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::string text = c.input;
        SwapLanguageRuns(text);
        EXPECT_EQ(text, c.expected);
    }
}

// Each source character is escaped once: the "&" of a produced "&lt;" is not escaped again.
// Apostrophes stay, so the result does not suit an attribute in single quotes.
TEST_F(TextUtils, HtmlEscapeEscapesTheFourCharacters) {
    EXPECT_EQ(HtmlEscape("a<b>&\"c\""), "a&lt;b&gt;&amp;&quot;c&quot;");
    EXPECT_EQ(HtmlEscape("תיק 'א'"), "תיק 'א'");
}

// A field is quoted when it holds what would end or split it, or a quote (a bare
// quote at a field's start reads as an opening one); forced quoting always quotes.
TEST_F(TextUtils, CsvFieldQuotesWhatAReaderWouldMisread) {
    // Quotes inside a field are doubled and the field is then wrapped, so "hi" with its own quotes
    // ends up with three on each side.
    const struct {
        const char* text;
        bool force;
        const char* field;
    } cases[] = {
        {"plain", false, "plain"},
        {"", false, ""},
        {"a,b", false, "\"a,b\""},
        {"ת\"א 35", false, "\"ת\"\"א 35\""},
        {"\"hi\"", false, "\"\"\"hi\"\"\""},
        {"x\ny", false, "\"x\ny\""},
        {"x\ry", false, "\"x\ry\""},
        {"note", true, "\"note\""},
        {"", true, "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text, c.force), c.field) << c.text;
}

// Either line ending is accepted, and a last line without one gets it too.
TEST_F(TextUtils, CopyTextFileWritesCrLfLines) {

    const std::vector<TextCase> cases = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"", "\r\n"},  // an empty source gives one empty line
        {"x\r\n\r\n", "x\r\n\r\n"},
        {"\xE0\xE1\n", "\xE0\xE1\r\n"},  // bytes are copied as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The same two names serve all cases, so the destination already holds the previous
        // result. The empty source follows a longer output and would show bytes left over from it.
        folder.write("src.txt", c.input);
        ASSERT_TRUE(CopyTextFile(folder.file("src.txt"), folder.file("dst.txt")).ok());
        EXPECT_EQ(folder.read("dst.txt"), c.expected);
    }
}

// A failed copy must leave the destination as it was: an existing file keeps its content and a new
// one is not created.
TEST_F(TextUtils, CopiesOfAMissingSourceWriteNothing) {
    folder.write("dst.txt", "old");
    EXPECT_FALSE(CopyTextFile(folder.file("missing.txt"), folder.file("dst.txt")).ok());
    EXPECT_FALSE(CopyBinaryFile(folder.file("missing.txt"), folder.file("dst.txt")).ok());
    EXPECT_EQ(folder.read("dst.txt"), "old");
    EXPECT_FALSE(CopyBinaryFile(folder.file("missing.txt"), folder.file("new.bin")).ok());
    EXPECT_FALSE(FileExists(folder.file("new.bin")));
}

TEST_F(TextUtils, CopyBinaryFileCopiesEveryByte) {
    std::string bytes;
    // As 7 is odd, i * 7 runs through all 256 byte values, among them zero, CR and LF, which a
    // copy in text mode could alter.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7);
    folder.write("src.bin", bytes);
    folder.write("dst.bin", "previous content that is longer than nothing");
    ASSERT_TRUE(CopyBinaryFile(folder.file("src.bin"), folder.file("dst.bin")).ok());
    EXPECT_EQ(folder.read("dst.bin"), bytes);
    folder.write("empty.bin", "");
    // The destination holds 5000 bytes at this point, so an empty result proves that the old
    // content is dropped.
    ASSERT_TRUE(CopyBinaryFile(folder.file("empty.bin"), folder.file("dst.bin")).ok());
    EXPECT_EQ(folder.read("dst.bin"), "");
    EXPECT_EQ(ListFolder(folder.path()).size(), 3u);  // no temp file left behind
}

// A size of 0 stands for an empty file, a missing one and a folder alike, so it cannot serve as a
// test for existence.
TEST_F(TextUtils, GetFileSizeByNameIsZeroForMissingFiles) {
    folder.write("a.bin", std::string(1234, 'x'));
    folder.write("Sub/Data.KVT", "12345");
    EXPECT_EQ(GetFileSizeByName(folder.file("a.bin")), 1234);
    EXPECT_EQ(GetFileSizeByName(folder.file("sub/data.kvt")), 5);  // letter case resolved
    EXPECT_EQ(GetFileSizeByName(folder.file("none.bin")), 0);
    EXPECT_EQ(GetFileSizeByName(folder.file("Sub")), 0);
}

TEST_F(TextUtils, GetFileStampPacksTheLocalWriteTime) {
    folder.write("a.dat", "x");
    // 24 January 2004, 18:05:09 local time: the seconds are kept in 2-second steps.
    std::tm local{};
    // The tm fields count years from 1900 and months from 0, while the packed date below counts
    // years from 1980 (2004 gives 24) and months from 1. With tm_isdst at -1, mktime works out
    // summer time itself.
    local.tm_year = 104;
    local.tm_mon = 0;
    local.tm_mday = 24;
    local.tm_hour = 18;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    const utimbuf times{t, t};
    ASSERT_EQ(::utime(folder.file("a.dat").c_str(), &times), 0);
    const std::uint32_t date = (24u << 9) | (1u << 5) | 24u;
    // Nine seconds are stored as 9 / 2 = 4. A write at second 8 would give the same stamp, so a
    // change within one 2-second step goes unnoticed.
    const std::uint32_t time = (18u << 11) | (5u << 5) | 4u;
    EXPECT_EQ(GetFileStamp(folder.file("a.dat")), static_cast<double>((date << 16) | time));
    EXPECT_EQ(GetFileStamp(folder.file("missing.dat")), 0.0);

    // A write two seconds later changes the stamp.
    const utimbuf later{t + 2, t + 2};
    // Second 11 is stored as 5, one step more.
    ASSERT_EQ(::utime(folder.file("a.dat").c_str(), &later), 0);
    EXPECT_EQ(GetFileStamp(folder.file("a.dat")), static_cast<double>((date << 16) | (time + 1)));
}

// A file is judged by its content, except under certain server file names, which skip the word
// checks. The words are looked for in the first 1024 bytes; the 2000 digits in front of "<html>"
// put it beyond them.
TEST_F(TextUtils, IsValidDownloadRejectsErrorPages) {
    struct Case {
        std::string name;
        std::string content;
        bool expected;
    };
    const std::string data(2000, '1');
    const std::vector<Case> cases = {
        {"bars.txt", "|||\r\n", false},                         // short file beginning with three bars
        {"page.txt", "<html><body>" + data, false},             // html within the first 1024 bytes
        {"late.txt", data + "<html>", true},                    // only the first 1024 bytes count
        {"Pas.Qop", "error in this server file", true},         // server file taken as it is
        {"x_pas.pav", "<HTML>", true},
        {"pas.qop", "error", false},                            // the name is compared case-sensitively
        {"Err.txt", "Error 404", false},
        {"up.txt", "HTML", false},
        {"low.txt", "an error", false},
        {"ok.txt", "20040124,1,2,3", true},
        {"bars2.txt", "||x", true},
        {"empty.txt", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(c.name, c.content);
        EXPECT_EQ(IsValidDownload(folder.file(c.name)), c.expected);
    }
    EXPECT_FALSE(IsValidDownload(folder.file("missing.txt")));
    // A missing file is refused even when its name contains one of the excepted names.
    EXPECT_FALSE(IsValidDownload(folder.file("Pas.Qop.missing")));
}

// The template mixes LF and CRLF endings, and the result has CRLF throughout. The replacement is
// given as plain UTF-8: the helper escapes it for HTML and converts it to Windows-1255, so a
// caller who escaped it beforehand would get it escaped twice.
TEST_F(TextUtils, ReplaceTagInFileReplacesTheFirstTagOfEachLine) {
    folder.write("Temp.html", "<title>|TITLE|</title>\n<h1>|TITLE| and |TITLE|</h1>\r\nno tag\n");
    ASSERT_TRUE(ReplaceTagInFile(folder.file("Temp.html"), "|TITLE|", "תיק <A&B> \"1\"").ok());
    const std::string title = Utf8ToCp1255("תיק &lt;A&amp;B&gt; &quot;1&quot;");
    EXPECT_EQ(folder.read("Temp.html"),
              "<title>" + title + "</title>\r\n<h1>" + title + " and |TITLE|</h1>\r\nno tag\r\n");
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"Temp.html"});  // no scratch file left
}

// The failure must not create the file, so the folder stays empty.
TEST_F(TextUtils, ReplaceTagInFileOfAMissingFileFails) {
    EXPECT_FALSE(ReplaceTagInFile(folder.file("none.html"), "|TITLE|", "x").ok());
    EXPECT_TRUE(ListFolder(folder.path()).empty());
}

}  // namespace
}  // namespace kvt
