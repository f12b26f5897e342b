/*
 * Turns the name of a menu item or link into the address it opens. A fixed table gives the name's
 * host and path; the host's address is fetched from the settings at each call, so a changed
 * setting takes effect at the next click, and the two are joined as they stand. A separate test
 * tells by its opening characters whether an address is a web address.
 */
#include "main/web_links.h"

#include <algorithm>
#include <cctype>

#include "database/globals.h"
#include "database/platform_ini.h"

namespace kvt {

const std::vector<WebLink>& WebLinks() {
    using H = WebHost;
    // Built at the first call and then shared by reference. An empty path opens the host's own
    // address.
    static const std::vector<WebLink> links = {
        {"Help_WhatsNew5", H::DataServer, "docs/Velcarta5.pdf"},
        {"Help_guide", H::DataServer, "docs/Velcarta_Guide.pdf"},
        {"Help_HowToMake", H::DataServer, "docs/Velcarta_How.pdf"},
        {"Help_Pdf_Item", H::DataServer, "docs/Velcarta_Guide.pdf"},
        {"Help_forum", H::SocialPage, ""},
        {"Help_Forum_Item", H::SocialPage, ""},
        {"YouTube1", H::Site, "software.shtml"},
        {"Help_Faq", H::Site, "software.shtml"},
        {"Help_Movies_Item", H::Site, "software.shtml"},
        {"Help_Course_Item", H::Site, "Courses.shtml?brenvikW="},
        {"Help_Ta1_Item", H::Site, "articles.shtml"},
        // "זירת-המומחים", its UTF-8 bytes percent-encoded.
        {"Help_Ta2_Item", H::StudySite, "%D7%96%D7%99%D7%A8%D7%AA-%D7%94%D7%9E%D7%95%D7%9E%D7%97%D7%99%D7%9D/"},
        {"Help_Ta3_Item", H::Site, "Velcarta_life.shtml"},
        {"Help_Rezef_Item", H::Site, "download/technical_analysis_l13.shtml"},
        {"N4", H::Site, "Velcarta_Contact.shtml"},
        {"Help_Change_pass", H::Site, "Velcarta_User.shtml"},
        {"TB_MachineOnline", H::Site, "chart.shtml"},
        {"Label21", H::Site, "Velcarta_Expert.shtml"},
        {"Image1", H::Site, ""},
        {"Help_RemoteControl", H::RemoteSupport, ""},
        {"Help_Update_Item", H::UpdatePage, ""},
    };
    return links;
}

std::string WebHostAddress(WebHost host) {
    switch (host) {
        case WebHost::Site: return SiteBaseUrl.get();
        case WebHost::DataServer: return DataServerBaseUrl.get();
        case WebHost::StudySite: return PlatformIni.StudySiteUrl;
        case WebHost::SocialPage: return PlatformIni.SocialUrl;
        case WebHost::RemoteSupport: return PlatformIni.RemoteSupportUrl;
        case WebHost::UpdatePage: return UpdatePageAddress();
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Names are compared exactly, letter case included. No slash is put between host and path, so the
// host's address has to end with one where a path follows.
std::string WebLinkUrl(std::string_view handler) {
    for (const WebLink& link : WebLinks())
        if (handler == link.handler) return WebHostAddress(link.host) + link.path;
    return {};
}

bool IsWebAddress(std::string_view url) {
    const auto startsWith = [url](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only the address is lowered, so a prefix must be written in lower case. The cast keeps
        // tolower defined for bytes above 127.
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace kvt
