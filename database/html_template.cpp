/*
 * Keeps the head of the print page as one UTF-8 literal and saves it converted to Windows-1255, so
 * the bytes on disk match the charset its meta tag declares.
 */
#include "database/html_template.h"

#include "platform/sys/cp1255.h"
#include "platform/sys/save_file.h"

namespace kvt {

std::string HtmlTemplateText() {
    // The text stops after the heading with body and html still open, because the table is
    // appended behind it. The placeholder must stay spelled like kHtmlTitleTag.
    return "<!DOCTYPE html>\r\n"
           "<html dir=\"rtl\" lang=\"he\">\r\n"
           "<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1255\">\r\n"
           "<title>Velcarta</title>\r\n"
           "<style>\r\n"
           "body { font-family: Arial, sans-serif; font-size: 10pt; }\r\n"
           "h2 { font-size: 14pt; }\r\n"
           "table { border-collapse: collapse; }\r\n"
           "th, td { border: 1px solid #808080; padding: 2px 4px; white-space: nowrap; }\r\n"
           "th { background: #e0e0e0; }\r\n"
           "@media print { body { font-size: 8pt; } }\r\n"
           "</style>\r\n"
           "</head>\r\n"
           "<body onload=\"window.print()\">\r\n"
           "<h2>|TITLE|</h2>\r\n";
}

Status WriteHtmlTemplate(const std::string& path) { return WriteFileAtomic(path, Utf8ToCp1255(HtmlTemplateText())); }

}  // namespace kvt
