#pragma once
// The page that printed lists and tables start from: the data folder's
// "htmlTemp.dat", a Windows-1255 HTML head whose "|TITLE|" line is replaced by the
// page's title before the table is appended. The demo folder ships it; a folder
// without it gets this one when a page is first printed.
#include <string>

#include "platform/sys/result.h"

namespace kvt {

inline constexpr const char* kHtmlTemplateFile = "htmlTemp.dat";
inline constexpr const char* kHtmlTitleTag = "|TITLE|";

// The template's text (UTF-8; it declares windows-1255, the encoding it is written in).
std::string HtmlTemplateText();

// Writes the template, Windows-1255 with CR LF line ends, as path.
Status WriteHtmlTemplate(const std::string& path);

}  // namespace kvt
