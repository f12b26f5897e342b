#pragma once
// Small stateless routines every window uses: number texts, field splitting,
// script runs of mixed Hebrew and Latin labels, file copies and checks, and the
// report template fill.
//
// Texts are UTF-8. Where a routine counts positions it counts characters, as the
// Windows-1255 form of the text would (one Hebrew letter is one character).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/markup_text.h"  // HtmlEscape, used by the file routines below
#include "platform/sys/result.h"

namespace kvt {

// ---- characters ----

// The characters of a UTF-8 text, each as its bytes. A byte that does not start a
// well-formed sequence counts as one character of its own (a stray Windows-1255 byte).
std::vector<std::string_view> SplitCharacters(std::string_view text);
// The number of characters (as SplitCharacters counts them).
std::size_t CharacterCount(std::string_view text);
// The first n characters of the text (the whole text when it is shorter).
std::string LeftCharacters(std::string_view text, std::size_t n);

// 2 for a Latin letter (A-Z, a-z), 1 for a Hebrew letter (the Windows-1255 bytes
// 0xE0-0xFA, alef to tav), 0 for anything else (digits, blanks, punctuation).
int CharScript(char32_t ch);
// The same for one character given as its UTF-8 bytes (or one Windows-1255 byte).
int CharScript(std::string_view character);

// ---- number texts ----

// "," between groups of three digits of the integer part (the part before the first
// "."), never directly behind a leading "-": "1234567" -> "1,234,567",
// "-1234" -> "-1,234", "-999" unchanged.
std::string FormatThousands(std::string_view text);
// The text cut two characters after its first "." (no rounding), then grouped as
// by FormatThousands: "1234.5678" -> "1,234.56".
std::string FormatThousandsCut(std::string_view text);

// The n-th field (from 1) of the text split at the delimiter. A field number beyond
// the last field gives the last field; an empty field gives "".
std::string ExtractField(std::string_view text, char32_t delimiter, int n);

// The number as decimal text, padded with leading zeros to 8 characters; longer
// texts unchanged. Names the data and tool files of a security.
std::string PadNumber8(std::int32_t number);

// The number written in the text after dropping every character other than digits,
// "-" and "."; 0 when what is left does not convert ("1,234.5" -> 1234.5, "1.2.3" -> 0).
double ParseNumber(std::string_view text);

// ---- in-place edits ----

void RemoveSpaces(std::string& text);
void RemoveChar(std::string& text, char32_t ch);
void ReplaceChar(std::string& text, char32_t from, char32_t to);

// "1" for 1, "0" for anything else.
std::string BoolToDigit(std::uint8_t flag);

// Reorders a label made of two or three runs of different script for drawing with a
// left-to-right direction: two runs "A B" become "B A", three runs "A B C" become
// "C B A", each run keeping its own trailing blanks, joined by one blank. One run, or
// more than three, leaves the text as it is. Characters that are not letters belong
// to the run before them; a text that starts with one counts its first letter as the
// start of a second run.
void SwapLanguageRuns(std::string& text);


// ---- files ----

// Copies a text file line by line (LF or CR LF in the source), writing each line
// followed by CR LF; an empty source gives one empty line. The target is replaced
// through a temp file, so it is whole or untouched. An error, and nothing written,
// when the source cannot be read.
Status CopyTextFile(const std::string& source, const std::string& target);
// Copies any file byte for byte, through a temp file as above.
Status CopyBinaryFile(const std::string& source, const std::string& target);

// The size of the file in bytes (clamped to int32); 0 when no such file exists.
std::int32_t GetFileSizeByName(const std::string& fileName);

// The file's last-write time as a DOS packed date-time value (local time, 2-second
// resolution; years clamped to 1980-2107), as a double; 0 when the file is missing.
// Callers store it and compare it later to notice that a data file changed.
double GetFileStamp(const std::string& fileName);

// Whether a downloaded file is usable: it exists and is not empty, and either its
// name holds "Pas.Qop" or "pas.pav" (server files taken as they are, the name compared
// as passed, case-sensitively) or its first 1024 bytes hold none of "html", "Error",
// "HTML", "error" and do not begin with "|||" (an error page in place of the data).
bool IsValidDownload(const std::string& fileName);

// Replaces the first occurrence of the tag in every line of a Windows-1255 text file
// by the text, HTML-escaped; lines are written back with CR LF through a temp file
// beside the file. An error, and the file untouched, when it cannot be read or
// replaced. An empty tag replaces nothing.
Status ReplaceTagInFile(const std::string& fileName, std::string_view tag, std::string_view text);

}  // namespace kvt
