#pragma once
// Texts put into the HTML and CSV files the program writes for the browser and for
// spreadsheets: an inserted text must never change the file's structure. And the
// small inline markup that news headlines arrive with, read into plain runs.
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

// "&", "<", ">" and '"' as HTML entities.
std::string HtmlEscape(std::string_view text);

// One CSV field: quoted, with every inner quote doubled, when forceQuotes is set or
// the text holds ",", CR or LF; else the text as it is.
std::string CsvField(std::string_view text, bool forceQuotes = false);

// A stretch of a headline in one face. Line breaks are "\n" inside Text.
struct MarkupRun {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const MarkupRun&) const = default;
};

// The runs of a text with simple inline markup: <b> and <i> (closed or not) set
// the face, <br> (also "<br/>", "<br />") breaks the line, any letter case; the
// character entities &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric ones
// (&#1488; &#x5D0;) become their characters. Anything else, other tags (<img>,
// <a href>, <script>, a tag with attributes) and a lone "&" included, is text as
// written: nothing is fetched, opened or run. Adjacent stretches of one face are
// one run; an empty text gives no runs.
std::vector<MarkupRun> ParseInlineMarkup(std::string_view text);

// The runs' texts, one after the other.
std::string MarkupPlainText(const std::vector<MarkupRun>& runs);

}  // namespace kvt
