/*
 * Keeps up to ten securities packed in positions 1 to Count and gives each position its colour and
 * caption. Add writes behind the last used position, Remove closes the gaps and Clear empties the
 * table. Slots and Pending are parallel arrays, so code that moves a record must move its byte
 * too. A Number of 0 marks a free position.
 */
#include "comparison/comparison_slots.h"

namespace kvt {

std::int32_t ComparisonSlotTable::Number(int slot) const {
    // Out of range gives 0, the same answer as a free slot, so callers need one test.
    if (slot < 1 || slot > kComparisonSlots) return 0;
    return Slots[static_cast<std::size_t>(slot)].Number;
}

bool ComparisonSlotTable::Add(const SecurityRecord& security) {
    // Checked before the increment, so nothing is written past index 10; duplicates are not looked
    // for.
    if (Count >= kComparisonSlots) return false;
    ++Count;
    Slots[Count] = security;
    Pending[Count] = 1;
    return true;
}

int ComparisonSlotTable::Remove(std::int32_t number) {
    int kept = 0;
    for (int i = 1; i <= kComparisonSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (Slots[s].Number == 0 || Slots[s].Number == number) continue;
        ++kept;
        const auto k = static_cast<std::size_t>(kept);
        // kept does not run ahead of i, so no unread slot is overwritten: 11, 22, 11, 33 without
        // 11 becomes 22, 33 and returns 2.
        if (k != s) {
            Slots[k] = Slots[s];
            Pending[k] = Pending[s];
        }
    }
    const int removed = Count - kept;
    for (int i = kept + 1; i <= kComparisonSlots; ++i) {
        Slots[static_cast<std::size_t>(i)] = SecurityRecord{};
        Pending[static_cast<std::size_t>(i)] = 0;
    }
    Count = static_cast<std::uint8_t>(kept);
    return removed;
}

void ComparisonSlotTable::Clear() {
    Slots.fill(SecurityRecord{});
    Pending.fill(0);
    Count = 0;
}

TColor SlotColor(int slot, std::uint8_t colorTheme, TColor slot5Current) {
    // (red, green, blue) of positions 1..10.
    static constexpr std::array<std::array<int, 3>, kComparisonSlots> kColors{{{0, 0, 255},
                                                                             {255, 0, 0},
                                                                             {0, 255, 0},
                                                                             {255, 128, 0},
                                                                             {0, 0, 0},
                                                                             {128, 128, 128},
                                                                             {255, 128, 128},
                                                                             {63, 168, 168},
                                                                             {128, 0, 128},
                                                                             {139, 139, 5}}};
    if (slot < 1 || slot > kComparisonSlots) return clBlack;
    // Answered before the table is read; the fifth entry only holds its place, so that slot 6
    // still finds grey at index 5.
    if (slot == 5) {
        if (colorTheme == 0) return clBlack;
        if (colorTheme == 3) return MakeTColor(192, 192, 192);
        return slot5Current;
    }
    const auto& c = kColors[static_cast<std::size_t>(slot - 1)];
    return MakeTColor(c[0], c[1], c[2]);
}

std::string SlotCaption(const SecurityRecord& security) {
    return (security.Group == 3 || security.Group == 9) ? security.Symbol.str() : security.Name.str();
}

}  // namespace kvt
