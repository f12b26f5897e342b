#pragma once
// The current drawing tool: the main window's drawing commands arm it, the chart
// windows' mouse handlers read it, place the tool and disarm it. GUI thread only.
#include <cstdint>
#include <string>

namespace kvt {

// 0 none; 1 a two-point tool; 2 a one-click tool; 32 the pencil.
inline std::uint8_t ToolCode = 0;
// With ToolCode 1 or 2: 3 line, 4 vertical line, 5 horizontal level, 6 text label,
// 33 diagonal grid, 40 percent ruler.
inline std::uint8_t ToolKind = 0;
inline constexpr std::uint8_t ToolKindDiagonalGrid = 33;
// 0 off; 31 armed, waiting for the first click; 32 drawing.
inline std::uint8_t PencilState = 0;
// 0 none; 1 waits for the first point; 2 the next click places the tool.
inline std::uint8_t AnalysisToolState = 0;
// Which analysis tool (2-13).
inline std::uint8_t AnalysisTool = 0;
inline std::uint8_t ZoomArmed = 0;
inline std::uint8_t CrossArmed = 0;
inline std::uint8_t FibRulerArmed = 0;
// Which end of the Fibonacci ruler follows the mouse (1 = set by the command).
inline std::uint8_t FibRulerOrigin = 0;
// A command has just disarmed a tool: the next mouse move over a chart cancels it.
inline std::uint8_t ToolFinished = 0;
// The text of the text-label tool.
inline std::string TextLabelText;
// 1 chronological square, 2 trading-days square.
inline std::uint8_t GannBoxMode = 0;
inline double GannPointsPerUnit = 0;

// No tool armed (start-up).
inline void ClearDrawingToolState() {
    ToolCode = 0;
    ToolKind = 0;
    PencilState = 0;
    AnalysisToolState = 0;
    AnalysisTool = 0;
    ZoomArmed = 0;
    CrossArmed = 0;
    FibRulerArmed = 0;
    FibRulerOrigin = 0;
    ToolFinished = 0;
    TextLabelText.clear();
}

}  // namespace kvt
