#pragma once
// A real-time quote reply of a share at 17:25 on a day, about a close: its fields 1
// to 9 (slot 0 unused, 36 fields in all), the prices in whole agorot, the last 2%
// above the close.
#include <string>
#include <vector>

#include "database/text_utils.h"
#include "platform/sys/date_time.h"
#include "platform/sys/number_format.h"

namespace kvt::test {

inline std::vector<std::string> RealTimeReplyFields(double close, TDateTime day) {
    const auto agorot = [](double price) { return IntToStr(SafeRound(price)); };
    std::vector<std::string> fields(37);
    fields[1] = "17:25";
    fields[2] = FormatDateTime("dd/mm/yyyy", day) + " 17:25";
    fields[3] = agorot(close);
    fields[4] = agorot(close * 1.005);
    fields[5] = agorot(close * 1.02);
    fields[6] = agorot(close * 1.03);
    fields[7] = agorot(close * 0.995);
    fields[8] = "3000";
    fields[9] = "37500000";
    return fields;
}

}  // namespace kvt::test
