/*
 * Exercises unpacking of zip archives by writing an archive and a target folder into a temporary
 * folder, running ExtractZip, and then looking at both the report and the files on disk. With
 * default options names are flattened, and an unsafe entry is listed as refused while the rest
 * land. With keepFolders the stored tree is laid down, and one unsafe entry fails the whole
 * archive. Damaged, oversized or unreadable archives give an error, and the folder must then hold
 * just what it held before. The tests share no state, since each run works in its own TempFolder.
 */
#include "platform/sys/zip_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_write.h"
#include "tests/support/hostile_zip.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::RawListing;
using test::TempFolder;

// Whether path is a link whose text is target.
bool IsLinkTo(const std::string& path, const std::string& target) {
    // readlink writes no terminating zero, so the string is built from the returned length. The
    // length is tested first because a failure returns -1, for instance when the path is a plain
    // file and no link; a casted -1 would be a huge size.
    char text[4096];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    return n >= 0 && std::string(text, static_cast<size_t>(n)) == target;
}

// Modification time of the path itself, since lstat does not follow a link. A missing file gives
// 0, which can match neither of the nonzero times the caller expects.
std::time_t ModTime(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

TEST(ZipExtract, FlatEntryNames) {
    // An empty result means the name is refused. Both slash kinds separate folders and only the
    // last part is kept, so "sub\\c.kvt" gives "c.kvt". A ".." refuses the name wherever it
    // stands, as do a leading slash, a drive prefix and a control character. A "." is passed over
    // in the middle, yet "a/." is refused because it leaves no file name at the end.
    struct Case {
        const char* entry;
        const char* flat;
    } cases[] = {
        {"a.kvt", "a.kvt"},
        {"sub/b.kvt", "b.kvt"},
        {"sub\\c.kvt", "c.kvt"},
        {"x/./d.kvt", "d.kvt"},
        {"../x", ""},
        {"a/../x", ""},
        {"..\\x", ""},
        {"/abs", ""},
        {"\\abs", ""},
        {"C:evil", ""},
        {"c:\\evil", ""},
        {"", ""},
        {"..", ""},
        {"a/.", ""},
        {"bad\x01name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(FlatEntryName(c.entry), c.flat);
    }
}

TEST(ZipExtract, UnsafeEntriesAreRefusedWhileTheOthersLandWithTheirTimes) {
    TempFolder temp;
    const std::time_t t1 = 1600000000;  // September 2020
    const std::time_t t2 = 1500000002;  // July 2017 (even: zip times have 2-second steps)
    // The fields are name, content, time and whether the entry is a link; for a link the content
    // is its target. Of the seven entries two are good, four must be refused, and "dir/" is a bare
    // folder that counts as neither.
    auto zip = BuildZip({
        {"a.kvt", "first", t1, false},
        {"sub/b.kvt", "second", t2, false},
        {"../x", "escape", t1, false},
        {"/abs", "absolute", t1, false},
        {"C:drive", "drive", t1, false},
        {"link", "/etc/passwd", t1, true},
        {"dir/", "", t1, false},
    });
    ASSERT_TRUE(zip.ok()) << zip.error();
    temp.write("in.zip", *zip);
    // A file of another letter case is replaced, not doubled.
    temp.write("out/A.KVT", "old");

    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->extracted, 2);
    auto refused = r->refused;
    // Sorted so that the check does not hang on the order of the report. The expected list is in
    // byte order: '.' comes before '/', then 'C', then 'l'.
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{"../x", "/abs", "C:drive", "link"}));

    // The entry "a.kvt" took over the existing file and its spelling, so the folder has A.KVT with
    // the new content and no second file beside it. "sub/b.kvt" landed without its folder.
    EXPECT_EQ(ListFolder(temp.file("out")), (std::vector<std::string>{"A.KVT", "b.kvt"}));
    EXPECT_EQ(temp.read("out/A.KVT"), "first");
    EXPECT_EQ(temp.read("out/b.kvt"), "second");
    EXPECT_EQ(ModTime(temp.file("out/A.KVT")), t1);
    EXPECT_EQ(ModTime(temp.file("out/b.kvt")), t2);
    EXPECT_FALSE(PathExists(temp.path() + "x"));
    EXPECT_FALSE(PathExists("/abs"));
}

TEST(ZipExtract, ANonArchiveIsAnErrorAndChangesNothing) {
    TempFolder temp;
    temp.write("in.zip", "<html>Error</html>");
    // A file already in the target shows that neither failure below, wrong content or a missing
    // archive, clears or alters the folder.
    temp.write("out/keep.kvt", "keep");
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(ExtractZip(temp.file("missing.zip"), temp.file("out")).ok());
    EXPECT_EQ(ListFolder(temp.file("out")), std::vector<std::string>{"keep.kvt"});
}

TEST(ZipExtract, CreatesTheTargetFolder) {
    TempFolder temp;
    auto zip = BuildZip({{"f.kvt", "x", 0, false}});
    ASSERT_TRUE(zip.ok());
    temp.write("in.zip", *zip);
    // Neither "new" nor "deeper" exists yet, so more than one level has to be made; the trailing
    // slash must do no harm.
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("new/deeper/"));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(temp.read("new/deeper/f.kvt"), "x");
}

TEST(ZipExtract, AHostileArchiveFailsAndChangesNoFile) {
    const auto honest = BuildZip({{"a.kvt", std::string(5000, 'a'), 0, false}});
    ASSERT_TRUE(honest.ok());
    // Each case gives an archive and the limit on unpacked bytes it runs under. Only the last
    // archive is sound: its 5000 bytes fail merely because the limit is 1000.
    struct Case {
        const char* what;
        std::string zip;
        std::uint64_t cap;
    } cases[] = {
        // Ten bytes declared over a megabyte of zeros.
        {"lying size", test::LyingSizeZip("a.kvt", std::uint64_t{1} << 20, 10), kMaxUnzippedBytes},
        // 100 + (2^64 - 50) would wrap to 50, far below the cap.
        {"zip64 wrap", test::WrappingSizeZip(), kMaxUnzippedBytes},
        // The first entry is whole; the second fails its checksum at its end.
        {"late failure", test::LateFailingZip({{"a.kvt", "new a", 0, false}, {"b.kvt", "new b", 0, false}}),
         kMaxUnzippedBytes},
        {"over the cap", *honest, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        temp.write("in.zip", c.zip);
        // The old files carry the names the archives use, so a replacement made too early would
        // show. In the late failure "new a" unpacks without error, yet a.kvt must still read "old
        // a", which means no file may be replaced until the last entry has been checked.
        temp.write("out/a.kvt", "old a");
        temp.write("out/b.kvt", "old b");
        temp.write("out/small.kvt", "old small");
        UnzipOptions options;
        options.maxBytes = c.cap;
        const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
        EXPECT_FALSE(r.ok());
        // The exact listing also fails on a leftover, such as a partly written file under another
        // name.
        EXPECT_EQ(RawListing(temp.file("out")), (std::vector<std::string>{"a.kvt", "b.kvt", "small.kvt"}));
        EXPECT_EQ(temp.read("out/a.kvt"), "old a");
        EXPECT_EQ(temp.read("out/b.kvt"), "old b");
        EXPECT_EQ(temp.read("out/small.kvt"), "old small");
    }
}

TEST(ZipExtract, OnlyAcceptedEntriesLand) {
    TempFolder temp;
    auto zip = BuildZip({{"keep.kvt", "kept", 0, false}, {"other.kvt", "other", 0, false}});
    ASSERT_TRUE(zip.ok());
    temp.write("in.zip", *zip);
    UnzipOptions options;
    // An entry the filter turns down is reported among the refused, like an unsafe one, but the
    // extraction still succeeds.
    options.accept = [](const std::string& name) { return name == "keep.kvt"; };
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->extracted, 1);
    EXPECT_EQ(r->refused, std::vector<std::string>{"other.kvt"});
    EXPECT_EQ(RawListing(temp.file("out")), std::vector<std::string>{"keep.kvt"});
}

// The installer's way: stored folders kept, programs stay executable, progress per
// file, and one bad member refuses the whole archive before anything is written.
TEST(ZipExtract, TreeEntryNames) {
    // Unlike the flat names, these keep their folders. Backslashes become slashes, and empty and
    // "." parts in the middle drop out, so "x/./d//e" gives "x/d/e". An empty result again means
    // refused.
    struct Case {
        const char* entry;
        const char* path;
    } cases[] = {
        {"Kvt5", "Kvt5"},         {"sub/b.kvt", "sub/b.kvt"}, {"sub\\c.kvt", "sub/c.kvt"},
        {"x/./d//e", "x/d/e"},    {"../x", ""},               {"a/../x", ""},
        {"/abs", ""},             {"\\abs", ""},              {"C:evil", ""},
        {"", ""},                 {"a/.", ""},                {"bad\x01/f", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(TreeEntryName(c.entry), c.path);
    }
}

TEST(ZipExtract, KeepingFoldersLaysTheTreeDownWithModesAndReportsEachFile) {
    TempFolder temp;
    ZipInput program{"Kvt5", "#!", 0, false};
    program.executable = true;
    auto zip = BuildZip({program, {"pics/", "", 0, false}, {"pics/a/b.png", "png", 0, false}, {"x.ini", "i", 0, false}});
    ASSERT_TRUE(zip.ok()) << zip.error();
    temp.write("in.zip", *zip);
    UnzipOptions options;
    options.keepFolders = true;
    std::vector<std::string> reported;
    options.onEntry = [&](const std::string& name) { reported.push_back(name); };
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
    ASSERT_TRUE(r.ok()) << r.error();
    // Three files out of four entries: "pics/" is a folder, so it is neither counted nor reported.
    // No entry names "pics/a"; that folder has to be made on the way to b.png.
    EXPECT_EQ(r->extracted, 3);
    EXPECT_EQ(reported, (std::vector<std::string>{"Kvt5", "pics/a/b.png", "x.ini"}));
    EXPECT_EQ(temp.read("out/pics/a/b.png"), "png");
    struct stat st;
    ASSERT_EQ(::stat(temp.file("out/Kvt5").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions. The entry marked
    // executable gets 0755, and the unmarked x.ini below gets 0644.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat(temp.file("out/x.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The installer's package marks the files a user makes his own: an installation
// over a folder that holds one (in any letter case) leaves it, and lays down the
// others, in the folders the tree already has; the flat way of the server's archives replaces whatever it finds.
TEST(ZipExtract, AMarkedEntryLeavesAFileTheFolderHolds) {
    TempFolder temp;
    // Both Conf entries carry the mark, but only Short has a counterpart in the user's tree, as
    // "conf/short". So one is kept and the other laid down, which with the program makes two
    // extracted.
    ZipInput mine{"Conf/Short", "shipped", 0, false};
    mine.keepExisting = true;
    ZipInput fresh{"Conf/Long", "shipped", 0, false};
    fresh.keepExisting = true;
    auto zip = BuildZip({{"Kvt5", "new program", 0, false}, mine, fresh});
    ASSERT_TRUE(zip.ok()) << zip.error();
    temp.write("in.zip", *zip);
    temp.write("out/Kvt5", "old program");
    temp.write("out/conf/short", "the user's");
    UnzipOptions options;
    options.keepFolders = true;
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->extracted, 2);
    // The report uses the archive's spelling, not that of the file on disk.
    EXPECT_EQ(r->kept, std::vector<std::string>{"Conf/Short"});
    EXPECT_EQ(temp.read("out/Kvt5"), "new program");
    EXPECT_EQ(temp.read("out/conf/short"), "the user's");
    // The folder the user's tree spells in another case takes the new file.
    EXPECT_EQ(temp.read("out/conf/Long"), "shipped");

    // No options are passed here, so "Conf/Short" flattens to "Short" and its mark has no effect:
    // the user's file is replaced.
    temp.write("flat/Short", "the user's");
    const auto flat = ExtractZip(temp.file("in.zip"), temp.file("flat"));
    ASSERT_TRUE(flat.ok()) << flat.error();
    EXPECT_EQ(temp.read("flat/Short"), "shipped");
}

// Whatever the user's tree holds under a kept name, a folder or a link (to his file,
// to a folder, or to nothing), is his: it stays as it is, the report names it, and
// the rest lands. A folder under a name that is not kept fails the archive before
// anything is replaced.
TEST(ZipExtract, AKeptNameTheTreeHoldsAsAFolderOrALinkIsLeftAlone) {
    // For each case, make puts something of the user's under the kept name, and asItWas checks it
    // after the extraction.
    const struct {
        const char* what;
        std::function<void(TempFolder&)> make;
        std::function<bool(const TempFolder&)> asItWas;
    } cases[] = {
        {"a folder",
         [](TempFolder& t) { t.write("out/DefsGraph.bak/mine", "the user's"); },
         [](const TempFolder& t) { return t.read("out/DefsGraph.bak/mine") == "the user's"; }},
        {"a folder in another letter case",
         [](TempFolder& t) { t.write("out/defsgraph.BAK/mine", "the user's"); },
         [](const TempFolder& t) {
             // Reading the user's file is not enough: the shipped spelling must not have appeared
             // beside his folder, which a file system that tells letter cases apart would allow.
             const std::vector<std::string> names = RawListing(t.file("out"));
             return t.read("out/defsgraph.BAK/mine") == "the user's" &&
                    std::find(names.begin(), names.end(), "DefsGraph.bak") == names.end();
         }},
        {"a link to the user's file",
         [](TempFolder& t) {
             t.write("elsewhere/mine", "the user's");
             // A failed ASSERT inside the lambda leaves only the lambda; the loop that called it
             // goes on.
             ASSERT_EQ(::symlink(t.file("elsewhere/mine").c_str(), t.file("out/DefsGraph.bak").c_str()), 0);
         },
         [](const TempFolder& t) {
             return IsLinkTo(t.file("out/DefsGraph.bak"), t.file("elsewhere/mine")) &&
                    t.read("elsewhere/mine") == "the user's";
         }},
        {"a link to a folder",
         [](TempFolder& t) {
             t.write("elsewhere/mine", "the user's");
             ASSERT_EQ(::symlink(t.file("elsewhere").c_str(), t.file("out/DefsGraph.bak").c_str()), 0);
         },
         [](const TempFolder& t) {
             return IsLinkTo(t.file("out/DefsGraph.bak"), t.file("elsewhere")) &&
                    t.read("elsewhere/mine") == "the user's";
         }},
        {"a link to nothing",
         [](TempFolder& t) { ASSERT_EQ(::symlink("gone", t.file("out/DefsGraph.bak").c_str()), 0); },
         [](const TempFolder& t) { return IsLinkTo(t.file("out/DefsGraph.bak"), "gone"); }},
    };
    ZipInput kept{"DefsGraph.bak", "shipped", 0, false};
    kept.keepExisting = true;
    auto zip = BuildZip({{"Kvt5", "new program", 0, false}, kept, {"Conf/Short", "shipped", 0, false}});
    ASSERT_TRUE(zip.ok()) << zip.error();
    UnzipOptions options;
    options.keepFolders = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        temp.write("in.zip", *zip);
        // Written before make runs, because symlink does not create the "out" folder it needs.
        temp.write("out/Kvt5", "old program");
        c.make(temp);
        const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
        // A failure is recorded and the loop moves on, so the remaining cases still run; an ASSERT
        // would end the whole test. The report below can be read only when the result is ok.
        if (!r.ok()) {
            ADD_FAILURE() << r.error();
            continue;
        }
        EXPECT_EQ(r->kept, std::vector<std::string>{"DefsGraph.bak"});
        EXPECT_EQ(r->extracted, 2);
        EXPECT_TRUE(c.asItWas(temp));
        EXPECT_EQ(temp.read("out/Kvt5"), "new program");
        EXPECT_EQ(temp.read("out/Conf/Short"), "shipped");
    }

    // Now the user has a folder where the unmarked file "Conf/Short" should go. Kvt5 comes first
    // in the archive and could be replaced, yet it must stay old, so the clash has to be found
    // before any file is put in place. The error must name the entry.
    TempFolder temp;
    temp.write("in.zip", *zip);
    temp.write("out/Kvt5", "old program");
    temp.write("out/Conf/Short/mine", "the user's");
    const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("Conf/Short"), std::string::npos) << r.error();
    EXPECT_EQ(temp.read("out/Kvt5"), "old program");
    EXPECT_FALSE(PathExists(temp.file("out/DefsGraph.bak")));
    EXPECT_EQ(temp.read("out/Conf/Short/mine"), "the user's");
    EXPECT_EQ(RawListing(temp.file("out")), (std::vector<std::string>{"Conf", "Kvt5"}));
}

// In each archive a good a.txt comes before the bad member, so its absence afterwards shows that
// the names were checked ahead of any writing. The last case shows that a bare folder entry
// leading outside is enough to refuse the archive.
TEST(ZipExtract, KeepingFoldersOneBadMemberRefusesTheWholeArchive) {
    const std::vector<ZipInput> bad[] = {
        {{"a.txt", "a", 0, false}, {"../escape", "x", 0, false}},
        {{"a.txt", "a", 0, false}, {"/tmp/kvt-absolute-member", "x", 0, false}},
        {{"a.txt", "a", 0, false}, {"lnk", "/etc", 0, true}},
        {{"a.txt", "a", 0, false}, {"../up/", "", 0, false}},
    };
    for (const auto& entries : bad) {
        SCOPED_TRACE(entries[1].name);
        TempFolder temp;
        auto zip = BuildZip(entries);
        ASSERT_TRUE(zip.ok()) << zip.error();
        temp.write("in.zip", *zip);
        UnzipOptions options;
        options.keepFolders = true;
        const auto r = ExtractZip(temp.file("in.zip"), temp.file("out"), options);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(PathExists(temp.file("out/a.txt")));
        // "../escape", resolved from "out", would land here in the temporary folder.
        EXPECT_FALSE(PathExists(temp.file("escape")));
        EXPECT_FALSE(PathExists("/tmp/kvt-absolute-member"));
    }
}

}  // namespace
}  // namespace kvt
