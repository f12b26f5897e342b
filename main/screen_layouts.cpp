#include "main/screen_layouts.h"

#include <QRect>
#include <algorithm>

#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/window_place.h"

namespace kvt {

ScreenConfigRecord LayoutRecordFromCaption(const std::string& caption, int left, int top, int width, int height) {
    ScreenConfigRecord r{};
    const size_t open = caption.find('[');
    if (open != std::string::npos) {
        const size_t close = caption.find(']', open + 1);
        std::string number = caption.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        if (number.size() > 8) number.resize(8);
        r.NumberText.set(number);
    }
    r.Minutes = 0;
    const size_t inday = caption.find("Inday ");
    if (inday != std::string::npos) {
        const size_t from = inday + 6;
        const size_t to = caption.find("m |", from);
        int minutes = 0;
        // A caption that does not carry a whole number saves a daily record.
        if (to != std::string::npos && TryStrToInt(caption.substr(from, to - from), minutes)) r.Minutes = minutes;
    }
    r.Left = left;
    r.Top = top;
    r.Width = width;
    r.Height = height;
    return r;
}

ScreenConfigRecord FitLayoutRecord(const ScreenConfigRecord& record, int width, int height) {
    if (width <= 0 || height <= 0) return record;
    // Packed record fields are read by value.
    const QRect stored(record.Left, record.Top, std::max(0, static_cast<int>(record.Width)),
                       std::max(0, static_cast<int>(record.Height)));
    const QRect fitted = FitInside(stored, QRect(0, 0, width, height));
    ScreenConfigRecord out = record;
    out.Left = fitted.left();
    out.Top = fitted.top();
    out.Width = fitted.width();
    out.Height = fitted.height();
    return out;
}

std::vector<ScreenConfigRecord> FitLayoutRecords(const std::vector<ScreenConfigRecord>& records, int width,
                                                 int height) {
    if (width <= 0 || height <= 0) return records;
    // The layout's span from the area's top left corner to its farthest window's edges.
    int right = 0, bottom = 0;
    for (const ScreenConfigRecord& r : records) {
        if (!LayoutRecordNumber(r)) continue;
        right = std::max(right, r.Left + std::max(0, static_cast<int>(r.Width)));
        bottom = std::max(bottom, r.Top + std::max(0, static_cast<int>(r.Height)));
    }
    // Along an axis the layout passes, each window's two edges are laid into the area.
    const auto scale = [](std::int32_t& start, std::int32_t& length, int span, int room) {
        if (span <= room) return;
        const int from = ScaledEdge(start, span, room);
        const int to = ScaledEdge(start + std::max(0, static_cast<int>(length)), span, room);
        start = from;
        length = to - from;
    };
    std::vector<ScreenConfigRecord> out;
    out.reserve(records.size());
    for (const ScreenConfigRecord& r : records) {
        ScreenConfigRecord scaled = r;
        if (LayoutRecordNumber(r)) {
            // Packed record fields are read and written by value.
            std::int32_t left = r.Left, w = r.Width, top = r.Top, h = r.Height;
            scale(left, w, right, width);
            scale(top, h, bottom, height);
            scaled.Left = left;
            scaled.Width = w;
            scaled.Top = top;
            scaled.Height = h;
        }
        out.push_back(FitLayoutRecord(scaled, width, height));
    }
    return out;
}

LayoutNameChoice LayoutNameFromChosenPath(const std::string& chosenPath) {
    LayoutNameChoice out;
    constexpr std::string_view marker = "/Screens/";
    const size_t at = chosenPath.find(marker);
    if (chosenPath.empty() || at == std::string::npos) return out;
    const std::string name = chosenPath.substr(at + marker.size());
    // The name is all the layout keeps of the path: it lands in "NLINES/Screens/"
    // whichever folder the dialog showed, and a name that would leave it is refused.
    if (!IsPlainFileName(name)) {
        out.error = kInvalidLayoutNameMessage;
        return out;
    }
    out.named = true;
    out.name = name;
    return out;
}

std::optional<std::int32_t> LayoutRecordNumber(const ScreenConfigRecord& record) {
    std::int32_t number = 0;
    if (!TryStrToInt(record.NumberText.str(), number)) return std::nullopt;
    return number;
}

}  // namespace kvt
