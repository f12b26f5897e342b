// The demo server's answers where the process has only a few descriptors left.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/descriptor_limit.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_server/demo_server.h"

namespace kvt {
namespace {

// An archive made while the process has room for only a few more descriptors, so
// that its making runs short at one step or another of it (a source file, the temp
// file it is written into, the archive read back): the answer is the archive or
// "503 Service Unavailable", never an error of the server's own (500) nor a file it
// lacks (404). With room enough it is the archive.
TEST(DemoServerDescriptors, AnArchiveShortOfDescriptorsPartWayIsUnavailable) {
    test::TempFolder data, temp;
    // More than a piece: zipped into a temp file.
    data.write("Database/Group2/00001234.kvt", std::string(2 * kDemoAnswerPieceBytes, 'h'));
    data.write("Database/Group2/00005678.kvt", "a small history");
    const struct Case {
        const char* what;
        const char* path;
    } cases[] = {
        {"zipped into a temp file", "databasez/group2/00001234.kvt.zip"},
        {"zipped in memory", "databasez/group2/00005678.kvt.zip"},
    };
    constexpr std::size_t kRoomEnough = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t free = 0; free <= kRoomEnough; ++free) {
            SCOPED_TRACE(std::to_string(free) + " descriptors free");
            int status = 0;
            {
                const test::DescriptorsUsedUp scarce(free);
                ASSERT_TRUE(scarce.usedUp());
                status = AnswerDemoRequest(data.path(), c.path, 0, temp.path()).status;
            }
            EXPECT_TRUE(status == 200 || status == 503) << status;
            if (free == kRoomEnough) {
                EXPECT_EQ(status, 200);
            }
        }
    }
}

}  // namespace
}  // namespace kvt
