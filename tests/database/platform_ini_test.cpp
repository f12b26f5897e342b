// "Platform.ini": the deployment's hosts, keys and texts over built-in defaults.
#include "database/platform_ini.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/initialize.h"
#include "database/logs.h"
#include "platform/sys/text_file.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

// Checks the built-in values first, then parses one line for each key and compares the resulting
// field. The expected values also show what parsing changes: numbers lose their text form and host
// addresses gain a closing "/", while tokens, markers and page addresses come through untouched.
TEST(PlatformIni, EveryKeyHasADefaultAndMovesWithTheFile) {
    const PlatformSettings d = DefaultPlatformSettings();
    EXPECT_EQ(d.SiteStampText, "www.velcarta.co.il");
    EXPECT_EQ(d.RemoteSupportMarker, "remotesupport");
    // The default marker has to occur within the default support address, so these two defaults
    // must be changed together.
    EXPECT_NE(d.RemoteSupportUrl.find(d.RemoteSupportMarker), std::string::npos);
    EXPECT_EQ(d.SecureSiteUrl, kDefaultServerBaseUrl);
    // With no page configured, UpdatePageAddress builds one from the data server, as
    // LoadedAtStartUpFromTheDataFolder checks below. A built-in page here would switch that
    // fallback off.
    EXPECT_TRUE(d.UpdatePageUrl.empty());

    // One line per key, each moving its value.
    const std::vector<std::string> lines = {
        "SiteToken=ab123456",
        "QuoteIdMultiplier=11",
        "QuoteIdAddend=-4",
        "SecureSiteUrl=https://secure.example.org",
        "NewsUrl=https://news.example.org/",
        "NewsArticleUrl=https://portal.example.org/article/",
        "ScannerSiteUrl=http://scanner.example.org",
        "StudySiteUrl=https://study.example.org",
        "FinanceNewsSiteUrl=https://finance.example.org",
        "FinanceDataUrl=https://finance.example.org",
        "SocialUrl=https://social.example.org/velcarta",
        "UpdatePageUrl=https://get.example.org/new",
        "RemoteSupportUrl=https://help.example.org/",
        "RemoteSupportMarker=help.example",
        "SiteStampText=www.example.test",
    };
    // Stops the test when PlatformIniKeys gains or loses a key and the list above does not follow.
    // The numbers are compared, not the names, so a renamed key shows up through the notes and
    // values below instead.
    ASSERT_EQ(lines.size(), PlatformIniKeys().size());
    std::vector<std::string> notes;
    const PlatformSettings s = ParsePlatformIni(lines, &notes);
    // A refused line leaves a note and keeps its default, so an empty list means that all 15 lines
    // were taken.
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(s.SiteToken, "ab123456");
    EXPECT_EQ(s.QuoteIdMultiplier, 11);
    // The sign belongs to the number: a negative addend is a valid value.
    EXPECT_EQ(s.QuoteIdAddend, -4);
    // Hosts end with "/" so that paths can follow; whole pages stay as written.
    EXPECT_EQ(s.SecureSiteUrl, "https://secure.example.org/");
    // The line already ends in "/" and gets no second one, unlike the secure site above, which was
    // written without it.
    EXPECT_EQ(s.NewsUrl, "https://news.example.org/");
    EXPECT_EQ(s.NewsArticleUrl, "https://portal.example.org/article/");
    EXPECT_EQ(s.ScannerSiteUrl, "http://scanner.example.org/");
    EXPECT_EQ(s.StudySiteUrl, "https://study.example.org/");
    EXPECT_EQ(s.FinanceNewsSiteUrl, "https://finance.example.org/");
    EXPECT_EQ(s.FinanceDataUrl, "https://finance.example.org/");
    // A page address: a "/" added here would change which page is asked for.
    EXPECT_EQ(s.SocialUrl, "https://social.example.org/velcarta");
    EXPECT_EQ(s.UpdatePageUrl, "https://get.example.org/new");
    EXPECT_EQ(s.RemoteSupportUrl, "https://help.example.org/");
    EXPECT_EQ(s.RemoteSupportMarker, "help.example");
    EXPECT_EQ(s.SiteStampText, "www.example.test");
}

// Parses each line as a file of its own, so the notes and values belong to that line alone. A
// refused line must neither change its own key nor spill over into another one.
TEST(PlatformIni, LinesThatSayNothingUsableKeepTheDefaults) {
    const PlatformSettings d = DefaultPlatformSettings();
    // Blank lines and comments are silent; a line that looks like a setting but cannot be used has
    // to leave a note.
    const struct {
        const char* line;
        bool noted;
    } cases[] = {
        {"", false},
        {"; a comment", false},
        {"# another", false},
        {"SiteStampText", true},                 // no "="
        {"ColourOfTheDay=blue", true},           // unknown key
        {"QuoteIdMultiplier=seven", true},       // not a number
        {"SecureSiteUrl=ftp://example.org/", true},
        {"SocialUrl=javascript:alert(1)", true},
        {"SiteToken=AB123456", true},            // letters must be lower case
        {"SiteToken=ab12345", true},
        {"SiteStampText=", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> notes;
        const PlatformSettings s = ParsePlatformIni({c.line}, &notes);
        // Exactly one note for a refused line: a line that failed two checks and was reported
        // twice would fail here.
        EXPECT_EQ(notes.size(), c.noted ? 1u : 0u);
        // All five fields are compared for each line, whichever key it names, which catches a
        // value stored under the wrong key.
        EXPECT_EQ(s.SiteToken, d.SiteToken);
        EXPECT_EQ(s.QuoteIdMultiplier, d.QuoteIdMultiplier);
        EXPECT_EQ(s.SecureSiteUrl, d.SecureSiteUrl);
        EXPECT_EQ(s.SocialUrl, d.SocialUrl);
        EXPECT_EQ(s.SiteStampText, d.SiteStampText);
    }
    // Keys in any letter case, blanks around key and value, the value to the line's end.
    const PlatformSettings s = ParsePlatformIni({"  sitestamptext =  www.a=b.test  "});
    // The split is at the first "=", so the second one stays in the value, and the blanks at both
    // ends are dropped. The notes argument may be left out.
    EXPECT_EQ(s.SiteStampText, "www.a=b.test");
}

// Every file that names a server takes one check, with one log line: a host of
// "Platform.ini" and the first line of "Server.ini", "Server2020.ini" and
// "Server104.ini" alike refuse another scheme and control characters.
TEST(ServerAddress, EveryFileThatNamesAServerTakesTheSameCheck) {
    test::TempFolder folder;
    // ReadServerAddressFile is given a bare file name below, so the data folder has to point at
    // the temporary folder for as long as this test runs.
    test::DataFolderScope scope(folder.path());
    // LoggingOn is shared by the whole program. Its value is kept here and put back at the end,
    // since the refusals below are looked for in the log.
    const std::uint8_t logging = LoggingOn;
    LoggingOn = 1;
    const struct {
        std::string address;
        bool taken;
    } cases[] = {
        {"http://data.example/", true},
        {"HTTPS://data.example/", true},
        {"ftp://data.example/", false},
        {"data.example/", false},
        {std::string("http://data.example/\x01x"), false},
        {"http://data\texample/", false},
        {"http://data.example/\x7f", false},
        {"http://data.example/\x1b[0m", false},
        // Only an http or https address with a host, a port of 1-65535 at most, no
        // blank, backslash, query or fragment, "%" only as an escape of a printable
        // byte, and of a sane length.
        {"http://127.0.0.1:8743/", true},
        {"https://data.example:443/kvt/", true},
        {"http://data.example", true},
        {"http://[::1]:8631/", true},
        {"http://[::ffff:127.0.0.1]:8631/", true},
        {"https://[2001:db8::8a2e:370:7334]/kvt/", true},
        {"http://data.example/%D7%90%D7%91/", true},
        {"http://data-1.example_x/a/b.c/", true},
        {"http://data.example/" + std::string(kMaxServerAddressLength - 20, 'a'), true},
        {"http://data.example/" + std::string(kMaxServerAddressLength - 19, 'a'), false},
        {"http://data.example/" + std::string(100 * 1024, 'a'), false},
        {"http://127.0.0.1:8743/a b", false},
        {"http://127.0.0.1:8743/%0d%0aInjected: 1", false},
        {"http://127.0.0.1:8743/%0d%0a", false},
        {"http://127.0.0.1:8743/%7f", false},
        {"http://127.0.0.1:8743/%zz", false},
        {"http://127.0.0.1:8743/%4", false},
        {"http://data.example\\x/", false},
        {"http://data.example/a\\b", false},
        {"http:\\\\data.example\\", false},
        {"http://", false},
        {"http:///", false},
        {"http:///path", false},
        {"https://", false},
        {"https:///", false},
        {"http://:8080/", false},
        {"http://data.example/#top", false},
        {"http://data.example/?a=1", false},
        {"http://data.example?a=1", false},
        {"http://user:pw@data.example/", false},
        {"http://data.example:/", false},
        {"http://data.example:0/", false},
        {"http://data.example:65536/", false},
        {"http://data.example:80a/", false},
        {"http://[]/", false},
        {"http://[::1/", false},
        // Brackets hold an IPv6 address, not just its characters.
        {"http://[12]:8743/", false},
        {"http://[12]/", false},
        {"http://[1:2:3]/", false},
        {"http://[::1::2]/", false},
        {"http://[127.0.0.1]/", false},
        {"http://[::g]/", false},
        {"http://[::1]x/", false},
        {"http://.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::vector<std::string> notes;
        // A host key stands for "Platform.ini" here; the address follows the "=" unchanged, so
        // control characters reach the parser too.
        const PlatformSettings s = ParsePlatformIni({"NewsUrl=" + c.address}, &notes);
        // The default stays exactly when the address is refused. This works as long as no accepted
        // address in the table equals the default NewsUrl; such a case would fail although it was
        // taken.
        EXPECT_EQ(s.NewsUrl == DefaultPlatformSettings().NewsUrl, !c.taken);
        // The whole list is compared, so a refusal gives one note and no more. RefusedAddressNote
        // is given the place alone, so the expected text names file, line and key but does not
        // repeat the refused address.
        EXPECT_EQ(notes, c.taken ? std::vector<std::string>{}
                                 : std::vector<std::string>{RefusedAddressNote("Platform.ini line 1: NewsUrl")});
        for (const std::string file : {"Server.ini", "Server2020.ini", "Server104.ini"}) {
            SCOPED_TRACE(file);
            // The log is emptied for each file and address, otherwise a line from an earlier
            // refusal would satisfy the search below.
            folder.write("Update.log", "");
            // The line end must be taken off before the address is checked: a carriage return left
            // on it would count as a control character and refuse even a good address.
            folder.write(file, c.address + "\r\n");
            const std::optional<std::string> address = ReadServerAddressFile(file);
            // No value means refused, and the caller then stays with its default.
            EXPECT_EQ(address.has_value(), c.taken);
            const std::string line = file + " line 1: the server address is not an http(s) address, the default stays";
            // The log line has to appear for a refused address and be absent for a taken one; both
            // directions are checked by comparing the two conditions.
            EXPECT_EQ(folder.read("Update.log").find(line) != std::string::npos, !c.taken);
        }
    }
    // The checks above are EXPECTs, which go on after a failure, so this line is reached. An
    // ASSERT in the loop would return from the test and leave logging switched on.
    LoggingOn = logging;
}

// Loads three times in a row: without a file, with a partly usable one, and with one that sets the
// update page. Each load has to start from the defaults again, not from what the load before it
// left in PlatformIni.
TEST(PlatformIni, LoadedAtStartUpFromTheDataFolder) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    LoggingOn = 1;
    folder.write("Update.log", "");
    // The fallback for the update page is derived from this address, so it is set before the first
    // load.
    DataServerBaseUrl.set("http://data.example.org/");

    // No file: the defaults, and the update page follows the data server.
    PlatformIni.SiteStampText = "changed";
    LoadPlatformIni();
    // The value changed by hand is gone, which shows that loading resets the settings even when
    // there is no file to read.
    EXPECT_EQ(PlatformIni.SiteStampText, "www.velcarta.co.il");
    // "update/" is put straight after the data server's address, which therefore has to end with
    // "/".
    EXPECT_EQ(UpdatePageAddress(), "http://data.example.org/update/");

    // A missing key keeps its default; an unknown key and a line without "=" are logged.
    ASSERT_TRUE(WriteTextLines(folder.file("Platform.ini"),
                               {"StudySiteUrl=https://study.example.org", "Unknown=1", "no equals sign"}));
    LoadPlatformIni();
    EXPECT_EQ(PlatformIni.StudySiteUrl, "https://study.example.org/");
    EXPECT_EQ(PlatformIni.SocialUrl, DefaultPlatformSettings().SocialUrl);
    const std::string log = folder.read("Update.log");
    EXPECT_NE(log.find("Platform.ini line 2: unknown key \"Unknown\""), std::string::npos);
    EXPECT_NE(log.find("Platform.ini line 3: no \"=\""), std::string::npos);

    ASSERT_TRUE(WriteTextLines(folder.file("Platform.ini"), {"UpdatePageUrl=https://get.example.org/"}));
    LoadPlatformIni();
    // A configured page wins over the one derived from the data server, which is still set at this
    // point.
    EXPECT_EQ(UpdatePageAddress(), "https://get.example.org/");

    // These settings are global and outlive the test, so they are put back for the tests that run
    // after it in the same process.
    PlatformIni = DefaultPlatformSettings();
    DataServerBaseUrl.set("");
    LoggingOn = 0;
}

}  // namespace
}  // namespace kvt
