#pragma once
// The ten chart slots of the comparison window: the securities whose relative
// performance the chart draws, packed at the front in the order they were added,
// each with its download-pending byte; and the fixed colour of each position.
#include <array>
#include <cstdint>
#include <string>

#include "database/master_table.h"
#include "platform/sys/tcolor.h"

namespace kvt {

inline constexpr int kComparisonSlots = 10;

struct ComparisonSlotTable {
    // 1-based: slot 0 is never used.
    std::array<SecurityRecord, kComparisonSlots + 1> Slots{};
    std::array<std::uint8_t, kComparisonSlots + 1> Pending{};
    std::uint8_t Count = 0;

    // Appends the security with its download pending; false (nothing changed) when
    // all ten slots are used.
    bool Add(const SecurityRecord& security);
    // Removes every slot holding the number and packs the others to the front, each
    // with its own pending byte. The number of slots removed.
    int Remove(std::int32_t number);
    void Clear();
    bool Used(int slot) const { return slot >= 1 && slot <= kComparisonSlots && Number(slot) != 0; }
    std::int32_t Number(int slot) const;
};

// The fixed colour of a slot position (1..10); slot 5 follows the colour theme:
// black on the white theme (0), silver on the black one (3), else the colour given.
TColor SlotColor(int slot, std::uint8_t colorTheme, TColor slot5Current = clBlack);

// What a slot's check box shows: the symbol for groups 3 and 9, else the name.
std::string SlotCaption(const SecurityRecord& security);

}  // namespace kvt
