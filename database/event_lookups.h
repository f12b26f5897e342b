#pragma once
// Small lookups over server files that come with the day's data: the texts of the
// technical events ("Database/Days/Events.dat" and a few fixed codes), each
// security's latest event ("Database/Days/Events46.kvt"), a fund's short code and
// the arbitrage pairs ("arbi.kvt", two securities that trade the same asset).
//
// Each file is read once and kept while its size and modification time stay the
// same (the update replaces these files by rename), so a window may ask for every
// row it shows. A line whose number does not convert is skipped. Missing files
// give the empty answers below. Safe on any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/events46.h"

namespace kvt {

// Data-folder relative names of the files.
inline constexpr const char* kEventListFile = "Database/Days/Events.dat";
inline constexpr const char* kSecurityEventsFile = "Database/Days/Events46.kvt";
inline constexpr const char* kArbitragePairsFile = "arbi.kvt";
// The longest lines kept of the event list (a code and a short description) and of
// the arbitrage pairs (two numbers and a ratio), with room to spare.
inline constexpr std::size_t kEventListLineBytes = 1024;
inline constexpr std::size_t kArbitrageLineBytes = 1024;

// The text of an event code: the fixed texts of 301-398 (empty for the codes
// among them without one), else the description of the code's line in
// "Events.dat" (codes 1-25 and 101-125, the candlestick patterns, followed by
// " :נרות יפניים"), else "לא נמצאו אירועים".
std::string GetEventName(std::int32_t code);

// The event texts as one look at "Events.dat" found them: a caller that names many
// events (a scan's rows) looks at the file once. Copies share the texts.
class EventNames {
public:
    // The texts as the file holds them now.
    static EventNames Now();
    // GetEventName of the code, as of the moment the texts were taken.
    std::string operator()(std::int32_t code) const;

private:
    using Texts = std::unordered_map<std::int32_t, std::string>;
    explicit EventNames(std::shared_ptr<const Texts> texts) : texts_(std::move(texts)) {}
    std::shared_ptr<const Texts> texts_;
};

// The text of the security's first record in "Events46.kvt": for code 210 the
// candlestick signal by direction and period, else GetEventName of the code; ""
// when the security has no record.
std::string GetSecurityEventText(std::int32_t number);

// Every record of the security in "Events46.kvt", in file order (whole 39-byte
// records; a torn tail is no record); empty when none.
std::vector<Events46Record> GetSecurityEvents(std::int32_t number);

// A fund's short code from "Database/FundsFull.kvt": its share-exposure class as a
// number followed by its foreign-currency exposure letter ("2B"); "" when the
// fund or the file is missing. The first record of the fund counts.
std::string GetFundShortCode(std::int32_t number);

// The other security of the security's arbitrage pair (the first line of
// "arbi.kvt" that names it, on either side); 0 when none.
std::int32_t FindArbitragePartner(std::int32_t number);

}  // namespace kvt
