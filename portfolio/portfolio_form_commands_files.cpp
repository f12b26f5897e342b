// List file maintenance from the portfolio window: repeated entries removed, a list
// split in three, a list built from typed lines, and the one-time conversion of the
// old lists (a click on the message line). None of them changes the shown grid.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "portfolio/list_files.h"
#include "portfolio/portfolio_form.h"

namespace kvt {

void TPortfolioForm::TransparentButton1Click() {
    const std::string list = ListComboBox->currentText().toStdString();
    if (list.empty()) return;
    const Result<DuplicatesResult> done = RemoveDuplicateEntries(list);
    if (!done) {
        ShowMessage(done.error());
        return;
    }
    ShowMessage(IntToStr(done->Read));
    ShowMessage(IntToStr(done->Kept));
}

void TPortfolioForm::TransparentButton2Click() {
    const std::string list = ListComboBox->currentText().toStdString();
    if (list.empty()) return;
    if (Status s = SplitList(list); !s) ShowMessage(s.error());
}

void TPortfolioForm::CreatePortfolioButClick() {
    std::vector<std::string> lines;
    for (const QString& line : CreatePortfolioRichEdit->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.trimmed().toStdString());
    AddTypedSecurities(CreatePortfolioNameEdit->text().toStdString(), lines);
    ShowMessage("התיק החדש נוצר, יש לצאת ממסך התיק האישי ולהפעילו מחדש");
}

void TPortfolioForm::MsgLabelClick() {
    if (!AskYesNo("? מומלץ לבצע פעולה זו פעם אחת בלבד, האם להמשיך")) return;
    ConvertLegacyLists();
    ShowMessage("בוצע! יש לסגור מסך התיק האישי ולהפעילו מחדש");
    close();
}

}  // namespace kvt
