// Typed record files, paths with their case fallback, atomic replace and short strings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/cp1255.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/save_file.h"
#include "platform/sys/short_str.h"
#include "platform/sys/text_file.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

#pragma pack(push, 1)
struct Rec {
    std::int32_t a;
    std::uint8_t b;
};
#pragma pack(pop)
static_assert(sizeof(Rec) == 5);

TEST(RecordFile, ShortTailIsNotARecord) {
    test::TempFolder dir;
    const Rec recs[] = {{1, 2}, {3, 4}};
    ASSERT_TRUE(WriteRecords<Rec>(dir.file("r.dat"), recs));
    // A torn third record: three bytes of five.
    AppendToFile(dir.file("r.dat"), std::string("\x05\x00\x00", 3), false);
    EXPECT_EQ(CountRecords<Rec>(dir.file("r.dat")), 2);
    const auto read = ReadRecords<Rec>(dir.file("r.dat"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(+read[1].a, 3);
    EXPECT_FALSE(ReadRecordAt<Rec>(dir.file("r.dat"), 2).has_value());
    // Appending overwrites the torn tail, so the file is whole again.
    ASSERT_TRUE(AppendRecord(dir.file("r.dat"), Rec{7, 8}));
    EXPECT_EQ(FileSize(dir.file("r.dat")), 15);
    EXPECT_EQ(+ReadRecordAt<Rec>(dir.file("r.dat"), 2)->a, 7);
}

TEST(RecordFile, MissingFileReadsAsEmpty) {
    test::TempFolder dir;
    EXPECT_TRUE(ReadRecords<Rec>(dir.file("none")).empty());
    EXPECT_EQ(CountRecords<Rec>(dir.file("none")), 0);
}

// Records are read straight into place: by the exact name or another letter case,
// with the file's length telling a torn tail; a file that reports no length (as
// those of /proc do) is read to its end; a missing one is no file.
TEST(RecordFile, ReadIntoPlace) {
    test::TempFolder dir;
    const Rec recs[] = {{1, 2}, {3, 4}, {5, 6}};
    MakeFolders(dir.file("Lists"));
    ASSERT_TRUE(WriteRecords<Rec>(dir.file("Lists/Rec.dat"), recs));
    AppendToFile(dir.file("Lists/Rec.dat"), std::string("\x09\x00", 2), false);
    for (const char* name : {"Lists/Rec.dat", "lists/REC.dat"}) {
        SCOPED_TRACE(name);
        std::size_t bytes = 0;
        const auto read = ReadRecordFile<Rec>(dir.file(name), &bytes);
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), 3u);
        EXPECT_EQ(+(*read)[2].a, 5);
        EXPECT_EQ(bytes, 17u);
    }
    EXPECT_FALSE(ReadRecordFile<Rec>(dir.file("none")).has_value());
    std::string text;
    const auto bytes = ReadFileInto("/proc/self/status", [&text](std::size_t n) {
        text.resize(n);
        return text.data();
    });
    ASSERT_TRUE(bytes.has_value());
    text.resize(*bytes);
    EXPECT_EQ(text.rfind("Name:", 0), 0u);
    EXPECT_NE(text.find("Pid:"), std::string::npos);
}

// A head read asks for no more room than its limit and still learns the whole
// length, of a file that reports its length and of one that does not.
TEST(RecordFile, HeadReadKeepsItsLimitAndCountsTheRest) {
    test::TempFolder dir;
    dir.write("h.dat", "abcdefghij");
    dir.write("empty.dat", "");
    std::string status;
    const auto whole = ReadFileInto("/proc/self/status", [&status](std::size_t n) {
        status.resize(n);
        return status.data();
    });
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(*whole, 100u);
    const struct {
        std::string path;
        std::size_t limit;
        std::string head;
        std::size_t length;  // 0: at least the head, the file reports no length
    } cases[] = {
        {dir.file("h.dat"), 0, "", 10},
        {dir.file("h.dat"), 4, "abcd", 10},
        {dir.file("h.dat"), 10, "abcdefghij", 10},
        {dir.file("h.dat"), 1000, "abcdefghij", 10},
        {dir.file("H.DAT"), 3, "abc", 10},
        {dir.file("empty.dat"), 8, "", 0},
        {"/proc/self/status", 5, "Name:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        std::string text;
        std::size_t asked = 0, length = 12345;
        const auto got = ReadFileHeadInto(
            c.path, c.limit,
            [&](std::size_t n) {
                asked = std::max(asked, n);
                text.resize(n);
                return text.data();
            },
            &length);
        ASSERT_TRUE(got.has_value());
        EXPECT_LE(asked, c.limit);
        text.resize(*got);
        EXPECT_EQ(text, c.head);
        if (c.path.starts_with("/proc"))
            EXPECT_GT(length, 100u);  // the whole status, counted past the head
        else
            EXPECT_EQ(length, c.length);
    }
    EXPECT_FALSE(ReadFileHeadInto(dir.file("none.dat"), 4, [](std::size_t) { return nullptr; }, nullptr).has_value());
}

TEST(RecordFile, ChunksAreWholeButTheLast) {
    test::TempFolder dir;
    dir.write("c.dat", "abcdefghij");
    dir.write("empty.dat", "");
    const struct {
        const char* name;
        std::size_t chunk;
        bool ok;
        std::vector<std::string> chunks;
    } cases[] = {
        {"c.dat", 4, true, {"abcd", "efgh", "ij"}},
        {"c.dat", 5, true, {"abcde", "fghij"}},
        {"c.dat", 64, true, {"abcdefghij"}},
        {"empty.dat", 4, true, {}},
        {"none.dat", 4, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.chunk);
        std::vector<std::string> chunks;
        EXPECT_EQ(ReadFileChunks(dir.file(c.name), c.chunk, [&](std::string_view b) { chunks.emplace_back(b); }), c.ok);
        EXPECT_EQ(chunks, c.chunks);
    }
}

TEST(Paths, ResolvePathFindsAnotherLetterCase) {
    test::TempFolder dir;
    dir.write("Nlines/Conf/abc.ini", "x");
    EXPECT_EQ(ResolvePath(dir.file("NLINES/CONF/abc.ini")), dir.file("Nlines/Conf/abc.ini"));
    EXPECT_TRUE(FileExists(dir.file("nlines/conf/ABC.INI")));
    EXPECT_EQ(ResolvePath(dir.file("NLINES/none.ini")), dir.file("NLINES/none.ini"));
    EXPECT_EQ(FileSize(dir.file("NLINES/Conf/abc.ini")), 1);
}

TEST(Paths, SafeNamesAndContainment) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"a/b", "a_b"}, {"..\\x", "_x"}, {"..", ""}, {"x:y*z?", "x_y_z_"}, {"מניות", "מניות"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SafeFileName(c.in), c.out);
    }
    EXPECT_TRUE(IsPlainFileName("list 1"));
    EXPECT_FALSE(IsPlainFileName("../list"));
    EXPECT_FALSE(IsPlainFileName(".."));
    EXPECT_TRUE(IsInsideFolder("/data/Wlist/", "/data/Wlist/a"));
    EXPECT_FALSE(IsInsideFolder("/data/Wlist/", "/data/Wlist/../x"));
    EXPECT_FALSE(IsInsideFolder("/data/Wlist/", "/data/Wlist/"));
}

TEST(SaveFile, UncommittedSaveLeavesTheOldFileWhole) {
    test::TempFolder dir;
    dir.write("list", "old content");
    {
        SaveFile file(dir.file("list"));
        ASSERT_TRUE(file.isOpen());
        file.write("new");
        // No commit: as if the program died between writing and renaming.
    }
    EXPECT_EQ(dir.read("list"), "old content");
    EXPECT_EQ(ListFolder(dir.path()).size(), 1u);  // no temp file left behind
    // One left by a crash is never listed.
    dir.write(std::string("list.ab12cd") + kTempSuffix, "x");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"list"}));
    ASSERT_TRUE(WriteFileAtomic(dir.file("list"), "new"));
    EXPECT_EQ(dir.read("list"), "new");
}

// A batch: nothing lands before the commit, a batch dropped uncommitted leaves
// every target as it was and no temp file, a target added twice ends with its
// last content, and a file that cannot be added leaves the others.
TEST(SaveFile, BatchLandsWholeOnCommitOnly) {
    test::TempFolder dir;
    dir.write("a", "old a");
    {
        SaveFileBatch batch;
        ASSERT_TRUE(batch.add(dir.file("a"), "new a"));
        ASSERT_TRUE(batch.add(dir.file("b"), "new b"));
        EXPECT_EQ(dir.read("a"), "old a");
        EXPECT_FALSE(FileExists(dir.file("b")));
    }
    EXPECT_EQ(dir.read("a"), "old a");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a"}));

    SaveFileBatch batch;
    ASSERT_TRUE(batch.add(dir.file("a"), "first"));
    ASSERT_TRUE(batch.add(dir.file("b"), "new b"));
    EXPECT_FALSE(batch.add(dir.file("no folder/c"), "c"));
    EXPECT_FALSE(batch.copy(dir.file("missing"), dir.file("c")));
    ASSERT_TRUE(batch.copy(dir.file("a"), dir.file("d")));  // the content on disk now
    ASSERT_TRUE(batch.add(dir.file("a"), "second"));
    EXPECT_EQ(batch.size(), 4u);
    EXPECT_TRUE(batch.commit().empty());
    EXPECT_EQ(dir.read("a"), "second");
    EXPECT_EQ(dir.read("b"), "new b");
    EXPECT_EQ(dir.read("d"), "old a");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_EQ(batch.size(), 0u);
}

TEST(ShortStr, LengthIsClampedAndTextIsUtf8) {
    ShortStr<5> s;
    s.set("שלום עולם");  // longer than the capacity: cut at 5 bytes
    EXPECT_EQ(s.len, 5);
    EXPECT_EQ(s.str(), "שלום ");
    s.len = 200;  // a damaged length byte
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(s.raw(), "\xF9\xEC\xE5\xED ");
}

TEST(TextFile, ReadersAcceptLfAndCrLf) {
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(SplitLines("").empty());
    test::TempFolder dir;
    ASSERT_TRUE(WriteTextLines(dir.file("t.ini"), {"שם", "2"}));
    EXPECT_EQ(dir.read("t.ini"), "\xF9\xED\r\n2\r\n");
    EXPECT_EQ(*ReadTextLines(dir.file("t.ini")), (std::vector<std::string>{"שם", "2"}));
}

// The lines of bytes as the whole-file reader cuts them, each kept to limit bytes of
// the file, as UTF-8.
std::vector<std::string> ExpectedLines(const std::string& bytes, std::size_t limit, std::size_t* cut = nullptr) {
    std::vector<std::string> lines = SplitLines(bytes);
    for (std::string& line : lines) {
        if (line.size() > limit) {
            line.resize(limit);
            if (cut) ++*cut;
        }
        line = Cp1255ToUtf8(line);
    }
    return lines;
}

TEST(TextFile, LineReadersCutAsTheWholeFileReaderCutsAndKeepTheirLimit) {
    // Pieces are read 64 KiB at a time: lines that run across a piece's end, and a CR
    // that ends one piece before the LF that starts the next, are cut as in one piece;
    // each line is kept to the limit, a CR at its end not counted.
    const std::string piece(65536, 'q');
    const std::vector<std::string> contents = {
        "",         "a",           "a\r\nb\nc",     "a\r\n\r\n",         "\n\n\nx",          "x\r", "\r",
        "\xF9\xED\r\n2", piece + "\n", piece.substr(1) + "\r\nz", std::string(150000, 'y') + "\r\n\nz\n",
        piece.substr(2) + "\r\n\r\n" + piece, "abcde\r\nabcdef\r\nabcdefg\nab\r", piece + "\r" + piece + "\nend"};
    const std::size_t limits[] = {1, 2, 5, 6, 65535, 65536, 65537, 1 << 20};
    test::TempFolder dir;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        dir.write("t.txt", contents[i]);
        const std::string path = dir.file("t.txt");
        for (const std::size_t limit : limits) {
            SCOPED_TRACE(testing::Message() << "content " << i << ", limit " << limit);
            std::size_t expectedCut = 0;
            const std::vector<std::string> whole = ExpectedLines(contents[i], limit, &expectedCut);
            std::vector<std::string> all, nonEmpty, expectedNonEmpty;
            std::size_t cut = 0;
            EXPECT_TRUE(ForEachTextLine(path, LineLimit{limit, &cut},
                                        [&all](const std::string& l) { all.push_back(l); return true; },
                                        EmptyLines::Visit));
            EXPECT_TRUE(ForEachTextLine(path, LineLimit{limit},
                                        [&nonEmpty](const std::string& l) { nonEmpty.push_back(l); return true; }));
            for (const std::string& l : whole)
                if (!l.empty()) expectedNonEmpty.push_back(l);
            EXPECT_EQ(all, whole);
            EXPECT_EQ(cut, expectedCut);
            EXPECT_EQ(nonEmpty, expectedNonEmpty);
            for (std::size_t n = 0; n <= 3; ++n) {
                const std::vector<std::string> prefix(whole.begin(), whole.begin() + std::min(n, whole.size()));
                EXPECT_EQ(ReadFirstTextLines(path, n, LineLimit{limit}), prefix) << n;
            }
            EXPECT_EQ(ReadFirstTextLine(path, LineLimit{limit}),
                      whole.empty() ? std::nullopt : std::optional<std::string>(whole[0]));
        }
    }
    EXPECT_FALSE(ForEachTextLine(dir.file("missing.txt"), LineLimit{10}, [](const std::string&) { return true; }));
    EXPECT_FALSE(ReadFirstTextLines(dir.file("missing.txt"), 0, LineLimit{10}));
    EXPECT_FALSE(ReadFirstTextLine(dir.file("missing.txt"), LineLimit{10}));
}

// A line of megabytes, with or without an end, is read as its first limit bytes: the
// reader never holds more than its limit and a piece of the file, and the lines after
// it are read as ever.
TEST(TextFile, AnEndlessLineIsKeptToTheLimitAndTheNextLineStillRead) {
    constexpr std::size_t kLimit = 4096;
    const std::string huge(3 << 20, 'x');
    const std::string kept(kLimit, 'x');
    const struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"one line without an end", huge, {kept}},
        {"a long line, then a good one", huge + "\r\ngood|1\r\n", {kept, "good|1"}},
        {"a good line, a long one, a good one", "first\n" + huge + "\nlast", {"first", kept, "last"}},
        {"two long lines", huge + "\n" + huge, {kept, kept}},
    };
    test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("t.txt", c.bytes);
        const std::size_t before = test::HeapBytesInUse();
        std::size_t held = 0;  // the most the heap grew by while the reader ran
        std::vector<std::string> lines;
        std::size_t cut = 0;
        EXPECT_TRUE(ForEachTextLine(dir.file("t.txt"), LineLimit{kLimit, &cut}, [&](const std::string& line) {
            held = std::max(held, test::HeapBytesInUse() - std::min(before, test::HeapBytesInUse()));
            lines.push_back(line);
            return true;
        }));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(cut, static_cast<std::size_t>(std::count(c.lines.begin(), c.lines.end(), kept)));
        EXPECT_LT(held, std::size_t{1} << 20);
        EXPECT_EQ(ReadFirstTextLine(dir.file("t.txt"), LineLimit{kLimit}), c.lines.front());
        EXPECT_EQ(ReadFirstTextLines(dir.file("t.txt"), 2, LineLimit{kLimit}),
                  std::vector<std::string>(c.lines.begin(), c.lines.begin() + std::min<std::size_t>(2, c.lines.size())));
    }
}

TEST(TextFile, LineReaderStopsWhereItsReaderStops) {
    test::TempFolder dir;
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += std::to_string(i) + "\n";
    dir.write("t.txt", bytes);
    std::vector<std::string> seen;
    EXPECT_TRUE(ForEachTextLine(dir.file("t.txt"), LineLimit{16}, [&seen](const std::string& l) {
        seen.push_back(l);
        return seen.size() < 3;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2"}));
    // Pieces stop as soon as their reader says so.
    int pieces = 0;
    EXPECT_TRUE(ReadFileChunksWhile(dir.file("t.txt"), 1000, [&pieces](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
}

}  // namespace
}  // namespace kvt
