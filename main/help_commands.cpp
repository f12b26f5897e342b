// The Help menu and the main window's web links: each opens a fixed page in the
// browser; remote support and the version update ask first.
#include <QCoreApplication>

#include "main/control_form.h"
#include "main/web_links.h"
#include "platform/ui/dialogs.h"

namespace kvt {

void TControlForm::Help_WhatsNew5Click() { OpenInBrowser(WebLinkUrl("Help_WhatsNew5")); }
void TControlForm::Help_guideClick() { OpenInBrowser(WebLinkUrl("Help_guide")); }
void TControlForm::Help_HowToMakeClick() { OpenInBrowser(WebLinkUrl("Help_HowToMake")); }
void TControlForm::Help_Pdf_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Pdf_Item")); }
void TControlForm::Help_forumClick() { OpenInBrowser(WebLinkUrl("Help_forum")); }
void TControlForm::Help_Forum_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Forum_Item")); }
void TControlForm::YouTube1Click() { OpenInBrowser(WebLinkUrl("YouTube1")); }
void TControlForm::Help_FaqClick() { OpenInBrowser(WebLinkUrl("Help_Faq")); }
void TControlForm::Help_Movies_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Movies_Item")); }
void TControlForm::Help_Course_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Course_Item")); }
void TControlForm::Help_Ta1_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Ta1_Item")); }
void TControlForm::Help_Ta2_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Ta2_Item")); }
void TControlForm::Help_Ta3_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Ta3_Item")); }
void TControlForm::Help_Rezef_ItemClick() { OpenInBrowser(WebLinkUrl("Help_Rezef_Item")); }
void TControlForm::N4Click() { OpenInBrowser(WebLinkUrl("N4")); }
void TControlForm::Help_Change_passClick() { OpenInBrowser(WebLinkUrl("Help_Change_pass")); }
void TControlForm::TB_MachineOnlineClick() { OpenInBrowser(WebLinkUrl("TB_MachineOnline")); }
void TControlForm::Label21Click() { OpenInBrowser(WebLinkUrl("Label21")); }
void TControlForm::Image1Click() { OpenInBrowser(WebLinkUrl("Image1")); }

void TControlForm::Help_RemoteControlClick() {
    if (!AskYesNo(kRemoteSupportQuestion)) return;
    OpenInBrowser(WebLinkUrl("Help_RemoteControl"));
}

void TControlForm::Help_Update_ItemClick() {
    if (!AskYesNo(kVersionUpdateQuestion)) return;
    ShowMessage(kVersionUpdateMessage);
    // The page offers the new version; the program ends as the message says.
    OpenInBrowser(WebLinkUrl("Help_Update_Item"));
    if (TerminateApplicationOverride)
        TerminateApplicationOverride();
    else
        QCoreApplication::quit();
}

}  // namespace kvt
