#include "tools/demo_server/demo_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/sys/http_client.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using test::TempFolder;

// The entries of a served archive, unpacked into a folder of their own.
std::vector<std::string> Unpacked(const TempFolder& temp, const std::string& zip) {
    static int n = 0;
    const std::string name = "unpacked" + std::to_string(++n);
    temp.write(name + ".zip", zip);
    auto r = ExtractZip(temp.file(name + ".zip"), temp.file(name));
    if (!r) return {"<" + r.error() + ">"};
    return ListFolder(temp.file(name));
}

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.write("server.txt", "http://127.0.0.1:8631/");
        data_.write("Database/Days/Pas.qop", "pas");
        data_.write("TheIndex08n.Kvt", "master");
        data_.write("UU.kvt", "log-on");
        data_.write("Defs2010.Dat", "settings");
        data_.write("Database/Group2/00001234.kvt", "history");
        data_.write("Database/Group9/90000001.kvt", "us history");
        data_.write("Database/IndayV/20240305.60000010", "ticks");
        data_.write("Database/RtV/20240305.Tas_Kvi", "snapshot");
        for (const char* f : {"20240305.t1", "20240305.s1", "20240305.ar2", "20240305.ec", "20240305.int",
                              "20240305.bd", "20240305.sc0", "20240305.sc4", "20240304.t1"})
            data_.write(std::string("Database/Blist/") + f, f);
        data_.write("databasez/group5/00000777.kvt.zip", "prepared archive");
        outside_.write("secret.kvt", "secret");
        ::symlink(outside_.file("secret.kvt").c_str(), data_.file("Database/Group2/00009999.kvt").c_str());
        // Links inside the folder: to the private log-on and settings, to a folder,
        // and to a history file of another group, which may be served.
        ::symlink(data_.file("UU.kvt").c_str(), data_.file("Database/Days/Logon.qop").c_str());
        ::symlink("../../Defs2010.Dat", data_.file("Database/Group2/00007777.kvt").c_str());
        ::symlink(data_.file("Database/Days").c_str(), data_.file("Database/Group2/00006666.kvt").c_str());
        data_.write("Database/Group3/00008888.kvt", "group 3 history");
        ::symlink("../Group3/00008888.kvt", data_.file("Database/Group2/00008888.kvt").c_str());
    }

    TempFolder data_;
    TempFolder outside_;
    TempFolder temp_;
};

TEST_F(DemoServerTest, AnswersInTheServerLayout) {
    struct Case {
        const char* path;
        int status;
        std::vector<std::string> entries;  // for archives
        const char* body;                  // for plain files
    } cases[] = {
        {"user/ver4kvt/server.txt", 200, {}, "http://127.0.0.1:8631/"},
        {"user/ver4kvt/pas.qop", 200, {}, "pas"},
        {"user/ver4kvt/TheIndex08n.Kvt", 200, {}, "master"},
        {"user/ver43zip/TheIndex08n.Kvt.zip", 200, {"TheIndex08n.Kvt"}, nullptr},
        // The user's own files at the top of the folder stay private.
        {"user/ver4kvt/UU.kvt", 404, {}, nullptr},
        {"user/ver43zip/Defs2010.Dat.zip", 404, {}, nullptr},
        {"UU.kvt", 404, {}, nullptr},
        {"user/ver43zip/20240305.Tas_kvi.zip", 200, {"20240305.Tas_Kvi"}, nullptr},
        {"databasez/group2/00001234.kvt.zip", 200, {"00001234.kvt"}, nullptr},
        {"databasez/group9/90000001.kvt.zip", 200, {"90000001.kvt"}, nullptr},
        {"databasez/indayv/20240305.60000010.zip", 200, {"20240305.60000010"}, nullptr},
        {"databasez/blist/20240305_blist48.zip", 200,
         {"20240305.ar2", "20240305.bd", "20240305.ec", "20240305.int", "20240305.s1", "20240305.t1"}, nullptr},
        {"databasez/blist/20240305_inday.zip", 200, {"20240305.sc0", "20240305.sc4"}, nullptr},
        {"databasez/group5/00000777.kvt.zip", 200, {}, "prepared archive"},
        {"databasez/group2/00005555.kvt.zip", 404, {}, nullptr},
        {"databasez/group7/00001234.kvt.zip", 404, {}, nullptr},
        // A day past the newest set gets that set under its own names; a day before it, nothing.
        {"databasez/blist/20240306_blist48.zip", 200,
         {"20240306.ar2", "20240306.bd", "20240306.ec", "20240306.int", "20240306.s1", "20240306.t1"}, nullptr},
        {"databasez/blist/20240303_blist48.zip", 404, {}, nullptr},
        {"user/ver4kvt/nothing.txt", 404, {}, nullptr},
        {"other/place/server.txt", 404, {}, nullptr},
        // Never outside the folder: no "..", and no link leading out.
        {"user/ver4kvt/../server.txt", 404, {}, nullptr},
        {"databasez/group2/../../server.txt.zip", 404, {}, nullptr},
        {"databasez/group2/00009999.kvt.zip", 404, {}, nullptr},
        {"user/ver4kvt/%2e%2e", 404, {}, nullptr},
        // A link is judged by the file it leads to; only regular files are served.
        {"user/ver4kvt/Logon.qop", 404, {}, nullptr},
        {"user/ver43zip/Logon.qop.zip", 404, {}, nullptr},
        {"databasez/group2/00007777.kvt.zip", 404, {}, nullptr},
        {"databasez/group2/00006666.kvt.zip", 404, {}, nullptr},
        {"databasez/group2/00008888.kvt.zip", 200, {"00008888.kvt"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DemoReply r = AnswerDemoRequest(data_.path(), c.path);
        EXPECT_EQ(r.status, c.status);
        if (c.status != 200) continue;
        if (c.body) {
            EXPECT_EQ(r.content(), c.body);
        } else {
            EXPECT_EQ(Unpacked(temp_, r.content()), c.entries);
        }
    }
}

TEST_F(DemoServerTest, ServesOverHttpOnLoopback) {
    DemoServer server(data_.path());
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(port) + "/");
    HttpClient client;
    const HttpResult ok = client.Download({server.BaseUrl() + "databasez/group2/00001234.kvt.zip"}, temp_.path());
    ASSERT_TRUE(ok.ok()) << DescribeHttpResult(ok);
    auto unzipped = ExtractZip(ok.file, temp_.file("out"));
    ASSERT_TRUE(unzipped.ok());
    EXPECT_EQ(temp_.read("out/00001234.kvt"), "history");
    RemoveFile(ok.file);
    // The path as sent on the wire, dot segments and all.
    const HttpResult escape = client.Download({server.BaseUrl() + "user/ver4kvt/%2E%2E/%2E%2E/etc/passwd"}, temp_.path());
    EXPECT_EQ(escape.status, 404);
    EXPECT_EQ(client.Download({server.BaseUrl() + "nothing"}, temp_.path()).status, 404);
    EXPECT_EQ(server.requests(), 3);
    EXPECT_EQ(DefaultDemoServerPort(), 8631);
}

// A day's event set is out from 08:00 of that day by the server's clock, the hour the
// scanner turns to the day, never before. A trading day after the newest set gets the
// events of that last close under its own names; a day's own set is given as it is.
// The clock's own day's files carry the time they are served, as a data server that
// remakes its sets through the day dates them, so that the scanner's three-hour offer
// of a refresh comes only for a set fetched hours before; an earlier day's carry 23:00
// of the close they come from. Never the time the folder's file was written, and never
// after the clock. An earlier day without a set has none.
TEST_F(DemoServerTest, ADaysEventSetIsOutFromEightWithTheLastClose) {
    DemoServer server(data_.path());
    ASSERT_GT(server.Start(0), 0);
    const TDateTime monday = EncodeDate(2024, 3, 4), tuesday = EncodeDate(2024, 3, 5),
                    wednesday = EncodeDate(2024, 3, 6), thursday = EncodeDate(2024, 3, 7);
    const TDateTime evening = EncodeTime(23, 0, 0);
    constexpr TDateTime kServed = -1;
    const struct Case {
        TDateTime clock;
        const char* set;
        int status;
        const char* entriesOf;  // the date the entries are named by
        const char* from;       // the date of the folder's files they hold
        TDateTime made;         // the time the entries carry; kServed: the clock's
    } cases[] = {
        // A trading day: none of it at 07:30, the last close's set from 08:00.
        {wednesday + EncodeTime(7, 30, 0), "20240306_blist48", 404, nullptr, nullptr, 0},
        {wednesday + EncodeTime(7, 30, 0), "20240306_inday", 404, nullptr, nullptr, 0},
        {wednesday + EncodeTime(8, 30, 0), "20240306_blist48", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(8, 30, 0), "20240306_inday", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(9, 30, 0), "20240306_blist48", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(10, 30, 0), "20240306_blist48", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(10, 30, 0), "20240306_inday", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(15, 10, 0), "20240306_blist48", 200, "20240306", "20240305", kServed},
        {wednesday + EncodeTime(15, 10, 0), "20240306_inday", 200, "20240306", "20240305", kServed},
        // A clock a fraction short of an even second is not passed by the zip's time.
        {wednesday + (15 * 3600 + 10 * 60 + 1.9996) / 86400.0, "20240306_blist48", 200, "20240306", "20240305",
         kServed},
        {wednesday + EncodeTime(7, 30, 0), "20240305_blist48", 200, "20240305", "20240305", tuesday + evening},
        {wednesday + EncodeTime(15, 10, 0), "20240305_blist48", 200, "20240305", "20240305", tuesday + evening},
        // An earlier day past the newest set keeps that close's evening.
        {thursday + EncodeTime(10, 30, 0), "20240306_blist48", 200, "20240306", "20240305", tuesday + evening},
        // The next day's set waits for its 08:00.
        {wednesday + EncodeTime(23, 30, 0), "20240307_blist48", 404, nullptr, nullptr, 0},
        // The folder's own set of a day waits for its 08:00 as well.
        {tuesday + EncodeTime(7, 30, 0), "20240305_blist48", 404, nullptr, nullptr, 0},
        {tuesday + EncodeTime(8, 30, 0), "20240305_blist48", 200, "20240305", "20240305", kServed},
        {wednesday + EncodeTime(8, 30, 0), "20240304_blist48", 200, "20240304", "20240304", monday + evening},
        {wednesday + EncodeTime(8, 30, 0), "20240303_blist48", 404, nullptr, nullptr, 0},
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDateTime("dd/mm/yyyy hh:nn:ss", c.clock) + " " + c.set);
        server.setClock([clock = c.clock] { return clock; });
        const HttpResult r = client.Download({server.BaseUrl() + "databasez/blist/" + c.set + ".zip"}, temp_.path());
        EXPECT_EQ(r.status, c.status);
        if (r.status == 200 && c.entriesOf) {
            const TempFolder into;
            ASSERT_TRUE(ExtractZip(r.file, into.path()));
            const std::vector<std::string> entries = ListFolder(into.path());
            EXPECT_FALSE(entries.empty());
            for (const std::string& name : entries) {
                SCOPED_TRACE(name);
                EXPECT_EQ(name.substr(0, 9), std::string(c.entriesOf) + ".");
                EXPECT_EQ(into.read(name), c.from + name.substr(8));
                struct stat st;
                ASSERT_EQ(::stat(into.file(name).c_str(), &st), 0);
                const TDateTime made = LocalTimeToDateTime(st.st_mtime);
                if (c.made == kServed) {
                    // The zip keeps times to two seconds.
                    EXPECT_LE(made, c.clock) << FormatDateTime("dd/mm/yyyy hh:nn:ss", made);
                    EXPECT_LT(c.clock - made, 2.0 / 86400) << FormatDateTime("dd/mm/yyyy hh:nn:ss", made);
                } else {
                    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", made),
                              FormatDateTime("dd/mm/yyyy hh:nn:ss", c.made));
                }
            }
        }
        if (!r.file.empty()) RemoveFile(r.file);
    }
}

// While the process can open no file, a file the server has is answered "503 Service
// Unavailable", never as a file it lacks: the file as it lies, one found under another
// letter case, one zipped and an event set alike. Once descriptors are free again
// each comes as before.
TEST_F(DemoServerTest, AFileItCannotOpenForWantOfDescriptorsIsUnavailable) {
    const char* paths[] = {"user/ver4kvt/TheIndex08n.Kvt", "user/ver4kvt/pas.qop", "databasez/group2/00001234.kvt.zip",
                           "user/ver43zip/20240305.Tas_kvi.zip", "databasez/blist/20240305_blist48.zip"};
    std::vector<int> statuses;
    {
        const test::DescriptorsUsedUp scarce;
        ASSERT_TRUE(scarce.usedUp());
        for (const char* path : paths) statuses.push_back(AnswerDemoRequest(data_.path(), path).status);
    }
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(statuses[i], 503);
        EXPECT_EQ(AnswerDemoRequest(data_.path(), paths[i]).status, 200);
    }
}

}  // namespace
}  // namespace kvt
