// The Help menu and the main window's web links: each opens a fixed page in the
// browser; remote support and the version update ask first.
#include <QCoreApplication>

#include "database/settings_record.h"
#include "main/control_form.h"
#include "main/web_links.h"
#include "platform/ui/dialogs.h"

namespace kvt {

namespace {

// A help page that no browser opened: the user gets its address to open by hand.
void OpenHelpPage(TControlForm& form, const std::string& url) {
    if (form.OpenInBrowser(url)) return;
    ShowMessage(Settings.Language == 'H' ? "לא ניתן היה לפתוח דפדפן. כתובת העמוד:\n" + url
                                         : "No browser could be started. The page's address:\n" + url);
}

}  // namespace

void TControlForm::Help_WhatsNew5Click() { OpenHelpPage(*this, WebLinkUrl("Help_WhatsNew5")); }
void TControlForm::Help_guideClick() { OpenHelpPage(*this, WebLinkUrl("Help_guide")); }
void TControlForm::Help_HowToMakeClick() { OpenHelpPage(*this, WebLinkUrl("Help_HowToMake")); }
void TControlForm::Help_Pdf_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Pdf_Item")); }
void TControlForm::Help_forumClick() { OpenHelpPage(*this, WebLinkUrl("Help_forum")); }
void TControlForm::Help_Forum_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Forum_Item")); }
void TControlForm::YouTube1Click() { OpenHelpPage(*this, WebLinkUrl("YouTube1")); }
void TControlForm::Help_FaqClick() { OpenHelpPage(*this, WebLinkUrl("Help_Faq")); }
void TControlForm::Help_Movies_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Movies_Item")); }
void TControlForm::Help_Course_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Course_Item")); }
void TControlForm::Help_Ta1_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Ta1_Item")); }
void TControlForm::Help_Ta2_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Ta2_Item")); }
void TControlForm::Help_Ta3_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Ta3_Item")); }
void TControlForm::Help_Rezef_ItemClick() { OpenHelpPage(*this, WebLinkUrl("Help_Rezef_Item")); }
void TControlForm::N4Click() { OpenHelpPage(*this, WebLinkUrl("N4")); }
void TControlForm::Help_Change_passClick() { OpenHelpPage(*this, WebLinkUrl("Help_Change_pass")); }
void TControlForm::TB_MachineOnlineClick() { OpenHelpPage(*this, WebLinkUrl("TB_MachineOnline")); }
void TControlForm::Label21Click() { OpenHelpPage(*this, WebLinkUrl("Label21")); }
void TControlForm::Image1Click() { OpenHelpPage(*this, WebLinkUrl("Image1")); }

void TControlForm::Help_RemoteControlClick() {
    if (!AskYesNo(kRemoteSupportQuestion)) return;
    OpenHelpPage(*this, WebLinkUrl("Help_RemoteControl"));
}

void TControlForm::Help_Update_ItemClick() {
    if (!AskYesNo(kVersionUpdateQuestion)) return;
    ShowMessage(kVersionUpdateMessage);
    // The page offers the new version; the program ends as the message says.
    OpenHelpPage(*this, WebLinkUrl("Help_Update_Item"));
    if (TerminateApplicationOverride)
        TerminateApplicationOverride();
    else
        QCoreApplication::quit();
}

}  // namespace kvt
