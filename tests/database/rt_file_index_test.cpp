#include "database/rt_file_index.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/record_file.h"
#include "tests/database/quote_test_env.h"
#include "tools/fixtures/quote_files.h"

// Fields of packed records are read as +record.Field inside the checks: the copy
// keeps a reference from binding to a misaligned address.
namespace kvt {
namespace {

using fixtures::RtBlock;
using test::At;
using test::TestToday;

SecurityRecord RtShare(std::int32_t number) { return test::IntradayRecord(number, kRtSourceTag, kRtSharesSubtype); }

// A minute of a block, all four prices at price.
fixtures::RtMinute Minute(int minute, double price, std::int32_t volume = 1) {
    return {minute, price, price, price, price, volume};
}

class RtFileIndexTest : public test::QuoteTestEnv {
protected:
    std::string Path() const { return RtFileName(TestToday(), kRtSharesSubtype); }
    void Write(const std::vector<RtBlock>& blocks) {
        ASSERT_TRUE(fixtures::WriteRtFile(folder(), TestToday(), kRtSharesSubtype, blocks));
    }
};

TEST_F(RtFileIndexTest, BlocksAreIndexedInFileOrderAndFoundByNumber) {
    // Two stray records before the first header, a number twice, an empty block and
    // a torn last record.
    std::string bytes = fixtures::EncodeRtFileBytes(std::vector<RtBlock>{{0, 0, {Minute(600, 1)}}}).substr(24);
    bytes += bytes;
    bytes += fixtures::EncodeRtFileBytes(std::vector<RtBlock>{
        {300, 5, {Minute(600, 5), Minute(601, 5.5)}},
        {100, 7, {}},
        {300, 6, {Minute(602, 6)}},
        {200, 8, {Minute(600, 8), Minute(601, 8), Minute(602, 8)}},
    });
    bytes += std::string(10, '\x01');
    folder_.write(Path().substr(folder().size()), bytes);

    const auto index = IndexRtFile(Path());
    ASSERT_TRUE(index);
    ASSERT_EQ(index->Blocks.size(), 4u);
    const std::int32_t numbers[] = {300, 100, 300, 200};
    const std::int64_t headers[] = {2, 5, 6, 8}, counts[] = {2, 0, 1, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(index->Blocks[i].Number, numbers[i]);
        EXPECT_EQ(index->Blocks[i].Header, headers[i]);
        EXPECT_EQ(index->Blocks[i].Count, counts[i]);
    }
    ASSERT_TRUE(index->find(300));
    EXPECT_EQ(index->find(300)->Header, 2);  // the first block of the number
    EXPECT_EQ(index->find(300)->PreviousClose, 50000);
    EXPECT_EQ(index->find(200)->Count, 3);
    EXPECT_FALSE(index->find(0));
    EXPECT_FALSE(index->find(250));

    RtBlockRef header;
    std::vector<RtRecord> records;
    ASSERT_TRUE(ReadRtBlockOf(Path(), 200, header, records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(+records[2].Minute, 602);
    EXPECT_EQ(+records[2].Last, 80000);
    ASSERT_TRUE(ReadRtBlockOf(Path(), 100, header, records));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(header.PreviousClose, 70000);
    EXPECT_FALSE(ReadRtBlockOf(Path(), 250, header, records));
    EXPECT_FALSE(IndexRtFile(RtFileName(TestToday() - 1, kRtSharesSubtype)));
    EXPECT_FALSE(ReadRtBlockOf(RtFileName(TestToday() - 1, kRtSharesSubtype), 200, header, records));
}

TEST_F(RtFileIndexTest, AnUnchangedFileIsScannedOnceAndOnlyTheBlockIsReadAfter) {
    SetNow(At(TestToday(), 10, 5));
    Write({{111, 7, {Minute(600, 7), Minute(601, 7)}}, {604611, 9.8, {Minute(600, 10), Minute(601, 11)}}});
    // A file changed a moment ago is indexed again by every read: this one has settled.
    std::filesystem::last_write_time(Path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    IntradayDayBars bars;
    ASSERT_NE(+LoadIntradayDay(RtShare(604611), 1, TestToday(), bars).Date, 0);
    EXPECT_DOUBLE_EQ(bars.PreviousClose, 9.8);

    // The first block's second minute is made a header of 604611 in place, and the
    // file keeps its size, time and inode: the index stands, and the read of the
    // security goes straight to its own block.
    struct stat before;
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);
    const RtRecord fake{kRtBlockHeaderMinute, 0, 0, 0, 604611, 12345};
    ASSERT_TRUE(WriteBytesAt(Path(), 2 * sizeof(RtRecord), &fake, sizeof fake));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path().c_str(), times, 0), 0);
    ASSERT_NE(+LoadIntradayDay(RtShare(604611), 1, TestToday(), bars).Date, 0);
    EXPECT_DOUBLE_EQ(bars.PreviousClose, 9.8);
    EXPECT_DOUBLE_EQ(bars.Close[bars.Count], 11);

    // A file replaced by a new one is indexed again.
    Write({{604611, 9.9, {Minute(600, 12)}}, {111, 7, {Minute(600, 7)}}});
    ASSERT_NE(+LoadIntradayDay(RtShare(604611), 1, TestToday(), bars).Date, 0);
    EXPECT_DOUBLE_EQ(bars.PreviousClose, 9.9);
    EXPECT_DOUBLE_EQ(bars.Close[bars.Count], 12);
}

TEST_F(RtFileIndexTest, ABlockMovedSinceTheIndexIsNotReadFromTheOldPlace) {
    Write({{111, 7, {Minute(600, 7)}}, {604611, 9.8, {Minute(600, 10)}}});
    const auto old = IndexRtFile(Path());
    ASSERT_TRUE(old);
    const RtBlockRef block = *old->find(604611);
    ASSERT_TRUE(ReadRtBlock(*old, block));

    // The first block grows: the security's header moves one record on.
    Write({{111, 7, {Minute(600, 7), Minute(601, 7)}}, {604611, 9.8, {Minute(600, 10), Minute(601, 13)}}});
    EXPECT_FALSE(ReadRtBlock(*old, block));
    RtBlockRef header;
    std::vector<RtRecord> records;
    ASSERT_TRUE(ReadRtBlockOf(Path(), 604611, header, records));
    EXPECT_EQ(header.Header, 3);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(+records[1].Last, 130000);
}

}  // namespace
}  // namespace kvt
