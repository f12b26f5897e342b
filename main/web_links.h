#pragma once
// The fixed pages of the Help menu and of the main window's web links: each
// handler opens one path on one of the deployment's hosts (the site, the data
// server, the study site, the social-network page, the remote-support service, the
// version-update page).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvt {

enum class WebHost {
    Site,           // SiteBaseUrl
    DataServer,     // DataServerBaseUrl
    StudySite,      // PlatformIni.StudySiteUrl
    SocialPage,     // PlatformIni.SocialUrl (a whole page)
    RemoteSupport,  // PlatformIni.RemoteSupportUrl (a whole page)
    UpdatePage,     // UpdatePageAddress() (a whole page)
};

struct WebLink {
    const char* handler;  // the handler's name without "Click"
    WebHost host;
    const char* path;     // appended to the host
};

// Every handler of the table, in the Help menu's order.
const std::vector<WebLink>& WebLinks();

// The address of a host as the settings give it now.
std::string WebHostAddress(WebHost host);
// The address a handler opens ("Help_guide", "N4", "Image1" ...); "" for a name
// the table lacks.
std::string WebLinkUrl(std::string_view handler);

// True for an http or https address (any letter case): the only addresses that
// come from data files and are opened.
bool IsWebAddress(std::string_view url);

// Questions and message of the two commands that ask first.
inline constexpr const char* kRemoteSupportQuestion = "? פעולה זו יש לעשות בתיאום עם מחלקת התמיכה הטכנית, האם להמשיך";
inline constexpr const char* kVersionUpdateQuestion = "? עדכון גירסה דורש לסגור את Velcarta, האם לבצע זאת";
inline constexpr const char* kVersionUpdateMessage = "תהליך העדכן יחל מייד, לאחר סיום ההורדה הפעל את הקובץ";

// While set, the version update calls this in place of ending the program (tests).
inline std::function<void()> TerminateApplicationOverride;

}  // namespace kvt
