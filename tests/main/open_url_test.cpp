// Opening addresses and documents in the browser.
#include "main/open_url.h"

#include <gtest/gtest.h>

#include "database/globals.h"
#include "database/platform_ini.h"
#include "main/control_form.h"
#include "platform/sys/launch.h"
#include "platform/sys/text_file.h"
#include "platform/ui/dialogs.h"
#include "tests/support/temp_folder.h"

namespace kvt {
namespace {

using Command = std::vector<std::string>;

TEST(OpenUrl, BrowserCommandByAddress) {
    test::TempFolder folder;
    // The file must exist on disk: the rows with its path and its file address expect a command,
    // while none.html, never written to the same folder, expects none.
    folder.write("Temp.html", "<html></html>");
    const std::string local = folder.file("Temp.html");
    // Stands in for the program search and finds only google-chrome, at a path unlike its name.
    // The remote-support row therefore proves that the found path is run, and the firefox row that
    // a configured browser is used by name even when this search does not find it.
    const auto onPath = [](const std::string& program) {
        return program == "google-chrome" ? std::string("/opt/google/chrome") : std::string();
    };
    const struct {
        const char* name;
        std::string url, browser;
        // An empty command means that nothing is to be started.
        Command expected;
    } cases[] = {
        {"a web page", "https://example.org/x?a=1", "", {"xdg-open", "https://example.org/x?a=1"}},
        {"scheme in capitals", "HTTP://example.org", "", {"xdg-open", "HTTP://example.org"}},
        {"browser.ini names the browser", "http://example.org", "firefox", {"firefox", "http://example.org"}},
        {"remote support goes to chrome", "https://remotesupport.example.org/s", "firefox",
         {"/opt/google/chrome", "https://remotesupport.example.org/s"}},
        {"a local document by its path", local, "", {"xdg-open", local}},
        {"a file address", "file://" + local, "", {"xdg-open", local}},
        {"a missing local file", folder.file("none.html"), "", {}},
        {"a relative name", "Temp.html", "", {}},
        {"another scheme", "javascript:alert(1)", "", {}},
        {"ftp", "ftp://example.org/", "", {}},
        {"a control character", "http://example.org/\nx", "", {}},
        {"empty", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BrowserCommand(c.url, c.browser, PlatformIni.RemoteSupportMarker, onPath), c.expected);
    }
    // Without Chrome the remote-support page goes to the default browser.
    EXPECT_EQ(BrowserCommand("https://remotesupport.example.org/", "", PlatformIni.RemoteSupportMarker,
                             [](const std::string&) { return std::string(); }),
              (Command{"xdg-open", "https://remotesupport.example.org/"}));
}

TEST(OpenUrl, OpenInBrowserStartsTheBrowserOfBrowserIni) {
    test::TempFolder folder;
    test::DataFolderScope scope(folder.path());
    DialogScript script;
    TControlForm form;
    std::vector<Command> started;
    // Records each command instead of starting a program. It holds a reference to the local list,
    // so it must be cleared before the test returns.
    StartDetachedOverride = [&](const Command& argv, const std::string&) {
        started.push_back(argv);
        return true;
    };
    form.OpenInBrowser("https://example.org/");
    // Written between two calls on the same form: the first address went to xdg-open, the second
    // must go to opera, so the file is read after the form exists and the spaces around the name
    // are dropped.
    ASSERT_TRUE(WriteTextLines(folder.file("browser.ini"), {"  opera  "}));
    form.OpenInBrowser("https://example.org/2");
    form.OpenInBrowser("mailto:someone@example.org");
    StartDetachedOverride = nullptr;
    // Three calls leave two commands, as the mailto address starts nothing.
    EXPECT_EQ(started, (std::vector<Command>{{"xdg-open", "https://example.org/"}, {"opera", "https://example.org/2"}}));
    // The refused address brings up no dialog either.
    EXPECT_TRUE(script.calls.empty());
}

}  // namespace
}  // namespace kvt
