// The inline markup of news headlines: bold, italic, line breaks and character
// entities are read; every other tag, a lone "&" and hostile markup stay text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/markup_text.h"

namespace kvt {
namespace {

using Runs = std::vector<MarkupRun>;

MarkupRun Plain(std::string text) { return {std::move(text), false, false}; }
MarkupRun Bold(std::string text) { return {std::move(text), true, false}; }
MarkupRun Italic(std::string text) { return {std::move(text), false, true}; }

TEST(InlineMarkup, ReadsTheHeadlinesSimpleMarkupAndLeavesEverythingElseText) {
    const struct {
        std::string stored;
        Runs runs;
    } cases[] = {
        {"", {}},
        {"זימון אסיפה כללית", {Plain("זימון אסיפה כללית")}},
        // What the news server sends.
        {"<b>החברה מדווחת</b> על צמיחה & רווח שיא", {Bold("החברה מדווחת"), Plain(" על צמיחה & רווח שיא")}},
        {"<B>א</B><i>ב</i><b><i>ג</i></b>", {Bold("א"), Italic("ב"), {"ג", true, true}}},
        {"שורה<br>שנייה<BR/>שלישית<br />", {Plain("שורה\nשנייה\nשלישית\n")}},
        {"<b>לא נסגר", {Bold("לא נסגר")}},
        {"</b>סוגר בודד", {Plain("סוגר בודד")}},
        // Entities, named and numeric; anything else with "&" as written.
        {"A &amp; B &lt;3&gt; &quot;x&quot; &apos;y&#39; a&nbsp;b", {Plain("A & B <3> \"x\" 'y' a\u00A0b")}},
        {"&#1488;&#x5D1;&#X5D2;", {Plain("אבג")}},
        {"&copy; &#0; &#x110000; &#xD800; &#12a; &; & ; &amp", {Plain("&copy; &#0; &#x110000; &#xD800; &#12a; &; & ; &amp")}},
        {"&lt;b&gt;not bold&lt;/b&gt;", {Plain("<b>not bold</b>")}},
        // Hostile markup: shown as written, nothing fetched, opened or run.
        {"<img src=\"file:///etc/passwd\">", {Plain("<img src=\"file:///etc/passwd\">")}},
        {"<img src=x onerror=alert(1)>תמונה", {Plain("<img src=x onerror=alert(1)>תמונה")}},
        {"<a href=\"http://evil.example/\">קישור</a>", {Plain("<a href=\"http://evil.example/\">קישור</a>")}},
        {"<script>alert(1)</script>", {Plain("<script>alert(1)</script>")}},
        {"<b onclick=\"x()\">x</b>", {Plain("<b onclick=\"x()\">x")}},
        {"<style>b{}</style><iframe src=x>", {Plain("<style>b{}</style><iframe src=x>")}},
        {"a < b > c <", {Plain("a < b > c <")}},
        // A "<" or "&" that has not ended within the longest tag or entity is text,
        // whatever closes later; the markup after it still counts.
        {"<<<<b>x</b>", {Plain("<<<"), Bold("x")}},
        {"&&&&amp;;", {Plain("&&&&;")}},
        {"&#x00000005D0;&#x10FFFF;", {Plain("&#x00000005D0;\U0010FFFF")}},
        {"<br      >" + std::string(100, '<') + ">", {Plain("<br      >" + std::string(100, '<') + ">")}},
        {std::string(100, '&') + "amp;", {Plain(std::string(99, '&') + "&")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ParseInlineMarkup(c.stored), c.runs);
    }
    EXPECT_EQ(MarkupPlainText(ParseInlineMarkup("<b>החברה מדווחת</b> על צמיחה &amp; רווח")),
              "החברה מדווחת על צמיחה & רווח");
}

}  // namespace
}  // namespace kvt
