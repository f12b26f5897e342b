#include "main/screen_layouts.h"

#include <span>

#include "platform/sys/number_format.h"
#include "platform/sys/record_file.h"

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

Status WriteScreenLayoutFile(const std::string& path, const std::vector<ScreenConfigRecord>& records) {
    return WriteRecords<ScreenConfigRecord>(path, std::span<const ScreenConfigRecord>(records));
}

}  // namespace kvt
