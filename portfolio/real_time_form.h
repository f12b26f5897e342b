#pragma once
#include <QWidget>
#include <cstdint>
#include <string>

namespace kvt {

// The real-time quote and news window; it stays on top of the main window.
class TRealTimeForm : public QWidget {
public:
    explicit TRealTimeForm(QWidget* parent = nullptr);

    // Puts a security into the window (its name and number or symbol) and asks for
    // its quote; the caller then selects the page and shows the window.
    void Set_Nr(const std::string& Name, const std::string& Symbol, std::uint8_t Group, std::int32_t Number,
                std::int32_t Amount);
};

inline TRealTimeForm* RealTimeForm = nullptr;

}  // namespace kvt
