#pragma once
// The quick ways of opening a chart from the main window's header and ticker.
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace kvt {

// The widget property in which the ticker bar keeps the security number of each
// of its labels (the change and implied labels may add "," and a text after it).
inline constexpr const char* kTickerNumberProperty = "SecurityNumber";

// The number a ticker label carries: its property's text up to the first ",";
// nullopt when the label carries none or not a whole number.
std::optional<std::int32_t> TickerLabelNumber(const QWidget* label);

// The security a text typed into the symbol box (symbol in any case, then name,
// then number) or the name box (number when the text is a whole number, else name)
// stands for; number 0 when none.
std::int32_t SymbolBoxSecurity(const std::string& text);
std::int32_t NameBoxSecurity(const std::string& text);

}  // namespace kvt
