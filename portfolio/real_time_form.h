#pragma once
#include <QWidget>
#include <cstdint>
#include <string>

namespace kvt {

// The window's mode that shows the profit/loss calculator.
inline constexpr std::uint8_t kRealTimeCalculatorMode = 4;

// The real-time quote and news window; it stays on top of the main window.
class TRealTimeForm : public QWidget {
public:
    explicit TRealTimeForm(QWidget* parent = nullptr);

    // Puts a security into the window (its name and number or symbol) and asks for
    // its quote; the caller then selects the page and shows the window.
    void Set_Nr(const std::string& Name, const std::string& Symbol, std::uint8_t Group, std::int32_t Number,
                std::int32_t Amount);

    // The window's mode: kRealTimeCalculatorMode for the profit/loss calculator
    // (set before Set_Nr, which then takes a non-negative Amount as the amount).
    std::uint8_t Mode = 0;
};

inline TRealTimeForm* RealTimeForm = nullptr;

}  // namespace kvt
