// The fund-holdings command of the other-lists page: the holdings file downloaded
// for the typed number, matched and priced into the other-lists grid.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "database/globals.h"
#include "database/logs.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "portfolio/fund_holdings.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/portfolio_form_controls.h"
#include "portfolio/portfolio_tr.h"
#include "update/server_download.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {

void TPortfolioForm::BuildFundControls() {
    auto* page = qobject_cast<QVBoxLayout*>(TabSheet3->layout());
    // On more lines in a narrow window.
    auto* bar = new FlowLayout;
    bar->addWidget(Label(TabSheet3, "FundComp_Label", QString::fromUtf8("הצגת הרכב קרן נאמנות לפי קוד")));
    FundComp_Edit = new QLineEdit(TabSheet3);
    FundComp_Edit->setObjectName("FundComp_Edit");
    FundComp_Edit->setFixedWidth(90);
    bar->addWidget(FundComp_Edit);
    FundComp_But = TextButton(TabSheet3, "FundComp_But", "הצג", [this] { FundComp_ButClick(); }, 50);
    bar->addWidget(FundComp_But);
    FundComp_Name = Label(TabSheet3, "FundComp_Name");
    FundLastUpdate = Label(TabSheet3, "FundLastUpdate");
    FundLastUpdate->setToolTip(QString::fromUtf8("תאריך פרסום הדוח האחרון ובו פירוט נכסי הקרן"));
    FundTotalPerc = Label(TabSheet3, "FundTotalPerc");
    FundTotalPerc->setToolTip(
        QString::fromUtf8("כמה אחוז מסך אחזקות הקרן מוחזקים על ידי ניירות אשר קיימים בתוכנת Velcarta"));
    FundDailyChg = Label(TabSheet3, "FundDailyChg");
    FundDailyChg->setToolTip(QString::fromUtf8("השינוי היומי המשוערך בקרן בהתאם למצב כל נכס ולאחוז האחזקות של הקרן בו"));
    for (QLabel* l : {FundComp_Name, FundLastUpdate, FundTotalPerc, FundDailyChg}) bar->addWidget(l);
    if (page != nullptr) page->insertLayout(0, bar);
}

void TPortfolioForm::FundComp_ButClick() {
    OtherListsShown = true;
    const std::string fieldCode = FieldCode.get();
    if (fieldCode.empty()) return ShowMessage("יש לבצע כניסה מסודרת למערכת לפני ביצוע פעולה זו");
    OList->hide();
    OList->SetRowCount(2);
    OList->SetColCount(9);
    const char* titles[] = {"תמורה כספית", "פתיחה", "גבוה", "נמוך", "שער נוכחי", "אחוז שינוי", "שם נייר", "קוד נייר", "אחוז אחזקות"};
    for (int c = 0; c < 9; ++c) {
        OList->SetCells(c, 0, titles[c]);
        OList->SetCells(c, 1, "");
    }
    OtherListKind = 4;
    for (QLabel* l : {FundLastUpdate, FundTotalPerc, FundDailyChg, FundComp_Name}) l->clear();
    // (a text that names no whole number ends here with its message)
    const std::string typed = FundComp_Edit->text().toStdString();
    const std::int32_t number = TypedInteger(typed);
    const SecurityRecord security = FindSecurity("", 0, number, "", 0);
    // The file is named from the converted number. An old one stays until a new one
    // replaces it; the job reads only the file its own download brought, so that a
    // failed download never shows old holdings as current.
    MakeFolders(DataFolder + "Database/Funds");
    PortfolioJob job;
    job.Kind = PortfolioJobKind::FundHoldings;
    job.FundFile = FundHoldingsFile(number);
    job.FundUrl = FundHoldingsUrl(number, security.Group, fieldCode);
    job.FundTyped = typed;
    // The download runs on the window's worker; the grid fills when it ends.
    fundJob_ = PortfolioTr::Start(this, std::move(job));
}

void TPortfolioForm::FundHoldingsDone(const PortfolioJob& job) {
    const FundHoldings& h = *job.Fund;
    const std::string count = IntToStr(static_cast<std::int64_t>(h.Rows.size()));
    NumOfPapers_Label->setText(QString::fromStdString("[" + count + "]"));
    MsgLabel->setText(QString::fromStdString(count + " :מספר ניירות"));
    if (h.Refused) {
        WriteUpdateLog("Fund holdings: the file names more than " + std::to_string(kFundHoldingsLimit) +
                       " holdings; refused, nothing shown");
        return ShowMessage("קובץ הרכב הקרן חורג מהמגבלה של " + IntToStr(static_cast<std::int64_t>(kFundHoldingsLimit)) +
                           " אחזקות, ולא הוצג ממנו דבר");
    }
    // A download that failed is said as one, not as a fund without holdings.
    if (DownloadFailed(*job.FundDownload)) return ShowMessage(MsgDownloadFailed);
    if (h.Rows.empty()) return ShowMessage("לא קיימים נתוני הרכב קרנות לנייר זה");
    std::vector<std::vector<std::string>> rows;
    rows.reserve(h.Rows.size());
    for (const auto& r : h.Rows) rows.emplace_back(r.begin(), r.end());
    OList->SetRowCount(static_cast<int>(rows.size()) + 1);
    OList->SetBodyRows(std::move(rows));
    OList->show();
    FundLastUpdate->setText(QString::fromStdString(h.ReportDate));
    FundTotalPerc->setText(QString::fromStdString(FundTotalText(h.Total)));
    FundDailyChg->setText(QString::fromStdString(FundDailyChangeText(h.Weighted, h.Total)));
    FundComp_Name->setText(QString::fromStdString(h.FundName));
    OList->SortByColumn(8, SortDirection::Descending);
    OList->SetTopRow(1);
    OList->AutoSizeColumns(25);
}

void TPortfolioForm::popup_FundCompoClick() {
    PageControl1->setCurrentWidget(TabSheet3);
    FundComp_Edit->setText(QString::number(SelectedRow.Number));
    FundComp_ButClick();
}

}  // namespace kvt
