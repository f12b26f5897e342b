// The chart window's fund-holdings command: the portfolio window opened (or found)
// on its other-lists page, the security's number in the fund box, and its holdings.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "main/control_form.h"
#include "portfolio/portfolio_form.h"

namespace kvt {

void TControlForm::ShowFundHoldings(std::int32_t number) {
    Open_Wlist_Form(3);
    for (QMdiSubWindow* child : MdiArea->subWindowList()) {
        auto* form = dynamic_cast<TPortfolioForm*>(child->widget());
        if (form == nullptr) continue;
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        form->FundComp_Edit->setText(QString::number(number));
        form->FundComp_ButClick();
        return;
    }
}

}  // namespace kvt
