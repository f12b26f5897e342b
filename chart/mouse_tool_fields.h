#pragma once
// The chart window's state of its mouse tools: the clicks of a tool being drawn,
// the pixels saved under a preview, the zoom history, drag-scrolling, the selected
// and the moving tool, and the read-outs. TGraphForm inherits it, so that the
// handlers name these as the window's own fields. GUI thread only.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

#include "chart/mouse_tool_logic.h"
#include "database/master_table.h"
#include "engine/tool_hit_test.h"
#include "engine/tool_store.h"
#include "platform/sys/date_time.h"
#include "platform/sys/tcolor.h"

namespace kvt {

// The pixels under a preview: the image's rectangle (3 pixels around what the
// caller asked for, inside the image) and where it came from.
struct SavedArea {
    QImage Bitmap;
    int Left = 0;  // of the rectangle asked for
    int Top = 0;
    int SavedLeft = 0;  // of the pixels kept in Bitmap
    int SavedTop = 0;
    std::uint8_t Present = 0;
    // The image was repainted since the save: the next save does not paste it back.
    std::uint8_t NoRestore = 0;
};

// A text box being placed or moved, in pixels.
struct MovingTextBoxState {
    int X = 0, Y = 0;  // top left
    TColor Color = 0;
    std::string Text;  // lines each ended by a carriage return (UTF-8)
    int Bottom = 0;
    int Right = 0;
    int StartX = 0, StartY = 0;  // the top left where it was picked up
};

// An annotation mark being placed or moved, in pixels.
struct MovingMarkState {
    int X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    TColor Color = 0;
    std::uint8_t Kind = 0;
};

// A tool taken out of its file while it moves (or while a retracement is edited),
// with the file it came from: put back unchanged when the move does not end with a
// drop.
struct PickedUpTool {
    ChartToolRecord Record{};
    SecurityRecord Security{};
    char PeriodLetter = 'D';
    char Slot = 0;
};

struct MouseToolFields {
    // ---- tools being drawn ----
    PixelPoint FirstPoint, SecondPoint;  // the clicks of a two-point line tool
    // The left button is held since it gave a two-point line tool its first point:
    // released away from it, it gives the second (the tool drawn by dragging).
    bool FirstPointHeld = false;
    PixelPoint AnchorPoint;              // the first click of an analysis tool
    PixelPoint LineStart;                // the last point of a pencil or oscillator line
    PixelPoint GannNetPoint;             // where the 8x8 Gann grid is drawn once
    std::uint8_t GannNetPending = 0;

    // ---- previews ----
    SavedArea PriceSaved;
    SavedArea OscSaved;

    // ---- zoom and drag-scrolling ----
    ZoomRanges ZoomHistory{};
    std::uint8_t ZoomDepth = 0;
    std::uint8_t DragScrolling = 0;
    std::int32_t DragX = 0;
    // The chart popup opens on a right click (the zoom switches it off).
    bool PopupAutomatic = true;
    // The right click that opened the line popup opens no chart popup.
    bool SkipChartPopup = false;

    // ---- move rhythm and read-outs ----
    std::int32_t MoveCounter = 0;  // 0-1000
    std::uint8_t MouseSeen = 0;
    std::uint8_t InfoPopupOn = 0;
    std::uint8_t InfoPopupShown = 0;
    TDateTime StatusDate = 0;

    // ---- selection and moving ----
    ToolHit Hit;  // the last hit test
    ChartToolRecord SelectedTool{};
    AbsLine SelectedLine;
    // 0 nothing moves; 1, 2 a point; 3 a whole line; 4 a vertical line; 5 a level; 6
    // a label; 7 a text box; 8-11, 14-19 the mark of that kind.
    std::uint8_t MoveMode = 0;
    std::uint8_t ThirdPointMoving = 0;
    MovingTextBoxState MovingTextBox;
    MovingMarkState MovingMark;
    PixelPoint LastMouse;
    std::optional<PickedUpTool> PickedUp;

    // ---- the Fibonacci panel's tool ----
    ChartToolRecord FibPanelTool{};
};

}  // namespace kvt
