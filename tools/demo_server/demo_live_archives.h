#pragma once
// The archives the demo server answers by its clock: those below its folder's "Live/"
// (tools/fixtures/demo_live_day.h), each a folder named by its URL path less ".zip".
// The answer zips the folder's entries as the clock finds them: an entry dated after
// the clock's day is left out, a tick or real-time file of the clock's day keeps its
// minutes up to the clock, and the day's news list the items of the clock's day up to
// the clock. So a workstation that logs on during a trading day gets the trading so
// far, and asks again later for more.
#include <optional>
#include <string>

#include "platform/sys/date_time.h"
#include "tools/demo_server/demo_server.h"

namespace kvt {

// The answer for the URL path (without the leading "/") at the clock; nullopt when
// the path names no live archive (the folder's own answer stands). An entry that
// cannot be read for want of resources makes it 503, never an archive without it.
std::optional<DemoReply> AnswerLiveArchive(const std::string& root, const std::string& urlPath, TDateTime clock);

// The bytes of the entry named name (in any letter case) that answer holds: what the
// server gives of it at the clock, for the pages made from the day's files. nullopt
// when the path names no live archive, the answer holds no such entry or could not
// be made for want of resources.
std::optional<std::string> LiveArchiveEntry(const std::string& root, const std::string& urlPath,
                                            const std::string& name, TDateTime clock);

// A tick file's bytes with only its trades up to the minute of the day (the header's
// size field set to match); a real-time file's with only its minutes up to it (every
// block header stays). Bytes past the last whole record are dropped.
std::string TickFileUpTo(const std::string& bytes, int minute);
std::string RtFileUpTo(const std::string& bytes, int minute);

}  // namespace kvt
