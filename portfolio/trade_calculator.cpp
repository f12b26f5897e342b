// The real-time window's profit-and-loss calculator: stop and take levels in
// percent, price or money, the reward/risk ratio, the position's value and profit,
// and its share of a portfolio. Prices of groups 2, 5 and 6 are in agorot while
// money is in shekels, so money divides by 100 there. Everything is read from and
// written to the page's fields; a failure (a quantity that is not an integer, a
// division by zero) shows its message and writes no "inf" or "nan".
#include <QCheckBox>
#include <QLineEdit>
#include <cmath>
#include <stdexcept>

#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "portfolio/real_time_form.h"
#include "portfolio/quote_reply.h"

namespace kvt {
namespace {

// Divides, or throws where the quotient would be infinite or not a number. The zero test also
// catches 0/0, and isfinite catches a quotient that overflows. Callers write a field only after
// this returns, so the throw leaves that field as it was.
double Div(double a, double b) {
    if (b == 0 || !std::isfinite(a / b)) throw std::runtime_error("Floating point division by zero");
    return a / b;
}

// A box of the calculator: empty counts 0; any other text is read as every typed
// figure is, and one that names no number stops the calculation with its message.
double Num(const QLineEdit* e) { return e->text().isEmpty() ? 0 : TypedNumber(e->text().toStdString()); }

bool Empty(const QLineEdit* e) { return e->text().isEmpty(); }

void Put(QLineEdit* e, const std::string& text) { e->setText(QString::fromStdString(text)); }

std::string Fixed2(double v) { return FormatNumber("%.2f", v); }

// A level price: four decimals below 10, none above 10000, else two.
std::string RateText(double base, double value) {
    // The decimals follow base, not the printed value: base 9.8 with value 10.2 prints 10.2000. A
    // base of exactly 10 or exactly 10000 takes the last format.
    if (base < 10) return FormatNumber("%.4f", value);
    if (base > 10000) return FormatNumber("%.0f", value);
    return FormatNumber("%f", value);
}

}  // namespace

// Gathers what the six stop and take handlers need. StopTakeOpenCB chooses whether levels are
// measured from the entry price or the current one. The result is true on each return, since bad
// input leaves as an exception; callers need not test it.
bool TRealTimeForm::CalcInputs(double& base, double& quantity, int& divisor) {
    quantity = TypedInteger(Amount_Edit->text().toStdString());
    base = StopTakeOpenCB->isChecked() ? Num(EnterPrice_Edit) : Num(CurrentPrice_Edit);
    divisor = OrderValueDivisor(CalcSecurityGroup);
    return true;
}

// Runs last in each stop and take handler, because it reads the percent fields they have just
// written. The ratio is take over stop: 6 and 2 give 3.00, and a stop of 0 throws. computedMoney
// is null when the money was the user's own input, which stays as typed.
void TRealTimeForm::AfterStopOrTake(QLineEdit* computedMoney) {
    if (!Empty(TakeEdit_Perc) && !Empty(StopEdit_Perc))
        Put(RatioEdit, Fixed2(Div(Num(TakeEdit_Perc), Num(StopEdit_Perc))));
    else
        RatioEdit->clear();
    // Only the amount just computed is divided: a second press gives the same money.
    if (HamaraCB->isChecked() && computedMoney && !Empty(computedMoney))
        Put(computedMoney, Fixed2(Div(Num(computedMoney), Num(HamaraEdit))));
}

// With base 2500, 4 percent, quantity 10 and divisor 100, the level is 2500 * 0.96 = 2400 and the
// money 2500 * 0.04 * 10 / 100 = 10.00.
void TRealTimeForm::StopBut_PercClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        const double s = Num(StopEdit_Perc);
        Put(StopEdit_Rate, RateText(b, b * (1 - s / 100)));
        Put(StopEdit_Money, Fixed2(b * s / 100 * q / k));
        AfterStopOrTake(StopEdit_Money);
    });
}

void TRealTimeForm::StopBut_RateClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        // A stop level lies below the base, so the factor -100 makes its percent positive: (290 -
        // 300) / 300 gives 3.33. A base of 0 throws here, before any field is written.
        Put(StopEdit_Perc, Fixed2(Div(Num(StopEdit_Rate) - b, b) * -100));
        // Reads back the percent just written, rounded to two decimals, so the money agrees with
        // the percent on show: base 300, 3.33 percent, quantity 100 and divisor 1 give 999.00.
        Put(StopEdit_Money, Fixed2(b * Num(StopEdit_Perc) / 100 * q / k));
        AfterStopOrTake(StopEdit_Money);
    });
}

void TRealTimeForm::StopBut_MoneyClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        const double m = Div(Num(StopEdit_Money), q);
        // With divisor 100 the base is turned into shekels, reduced by the loss per unit and
        // turned back: base 2500, money 10 and quantity 10 give (25 - 1) * 100 = 2400. The percent
        // is derived from this field, so the level must be written first.
        Put(StopEdit_Rate, Fixed2(k == 100 ? (b / 100 - m) * 100 : b - m));
        Put(StopEdit_Perc, Fixed2(Div(Num(StopEdit_Rate) - b, b) * -100));
        AfterStopOrTake(nullptr);
    });
}

// The stop calculation with the level above the base: base 50, 10 percent, quantity 20 and divisor
// 1 give a level of 55 and 100.00 in money.
void TRealTimeForm::TakeBut_PercClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        const double t = Num(TakeEdit_Perc);
        Put(TakeEdit_Rate, RateText(b, b * (1 + t / 100)));
        Put(TakeEdit_Money, Fixed2(b * t / 100 * q / k));
        AfterStopOrTake(TakeEdit_Money);
    });
}

void TRealTimeForm::TakeBut_RateClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        Put(TakeEdit_Perc, Fixed2(Div(Num(TakeEdit_Rate) - b, b) * 100));
        Put(TakeEdit_Money, Fixed2(b * Num(TakeEdit_Perc) / 100 * q / k));
        AfterStopOrTake(TakeEdit_Money);
    });
}

void TRealTimeForm::TakeBut_MoneyClick() {
    RunHandler([this] {
        double b, q;
        int k;
        CalcInputs(b, q, k);
        const double m = Div(Num(TakeEdit_Money), q);
        // The way back from money to level: base 50, money 100, quantity 20 and divisor 1 give 5
        // per unit, hence 55.00 and then 10.00 percent.
        Put(TakeEdit_Rate, Fixed2(k == 100 ? (m + b / 100) * 100 : b + m));
        Put(TakeEdit_Perc, Fixed2(Div(Num(TakeEdit_Rate) - b, b) * 100));
        AfterStopOrTake(nullptr);
    });
}

void TRealTimeForm::Current_ButClick() {
    RunHandler([this] {
        const double p = Num(CurrentPrice_Edit);
        const double q = TypedInteger(Amount_Edit->text().toStdString());
        const int k = OrderValueDivisor(CalcSecurityGroup);
        Put(TotalValue_Edit, FloatToStr(p * q / k));
        const double e = Num(EnterPrice_Edit);
        Put(PL_Edit, FloatToStr(RoundHalfEven(p * q / k - q * e / k)));
        // Back to the default colours first, or a price equal to the entry price, or an entry
        // price of 0, would keep the colour of the previous run.
        PLP_Edit->setPalette(QPalette());
        if (e != 0) {
            Put(PLP_Edit, Fixed2((p - e) / e * 100));
            if (p != e) {
                QPalette pal = PLP_Edit->palette();
                pal.setColor(QPalette::Base, ToQColor(p > e ? clGreen : clRed));
                pal.setColor(QPalette::Text, ToQColor(clWhite));
                PLP_Edit->setPalette(pal);
            }
        } else {
            Put(PLP_Edit, "0");
        }
        // Both money fields were recomputed above, so a repeated press does not divide them twice.
        // The percent is a ratio of two prices and needs no division.
        if (HamaraCB->isChecked()) {
            const double rate = Num(HamaraEdit);
            for (QLineEdit* f : {TotalValue_Edit, PL_Edit})
                if (!Empty(f)) Put(f, Fixed2(Div(Num(f), rate)));
        }
    });
}

void TRealTimeForm::TotalValue_ButClick() {
    RunHandler([this] {
        const double v = Num(TotalValue_Edit);
        const double p = Num(CurrentPrice_Edit);
        const int k = OrderValueDivisor(CalcSecurityGroup);
        const double q = k == 100 ? Div(v * 100, p) : Div(v, p);
        Put(Amount_Edit, IntToStr(SafeRound(q)));
        // Rebuilds the value from the rounded quantity: 1000 at price 300 with divisor 1 gives 3
        // units, and the total becomes 900.
        Current_ButClick();
    });
}

// PortfolioPerc_Edit holds the portfolio's total value, PercPortfolio_Edit the position's percent
// of it: 5000 of 40000 gives 12.5%. If either value is 0, the percent field keeps its text.
void TRealTimeForm::PortfolioPerc_ButClick() {
    RunHandler([this] {
        if (Empty(PortfolioPerc_Edit)) {
            ShowMessage("יש להזין נתון בשדה סה\"כ שווי התיק");
            return;
        }
        if (Empty(TotalValue_Edit)) Current_ButClick();
        const double s = Num(PortfolioPerc_Edit), v = Num(TotalValue_Edit);
        if (s != 0 && v != 0) Put(PercPortfolio_Edit, FormatNumber("%.1f", v / s * 100) + "%");
    });
}

void TRealTimeForm::PercPortfolio_ButClick() {
    RunHandler([this] {
        if (Empty(PercPortfolio_Edit)) {
            ShowMessage("יש להזין אחוז הפוזיציה מהתיק");
            return;
        }
        if (Empty(PortfolioPerc_Edit)) {
            ShowMessage("יש להזין נתון בשדה סה\"כ שווי התיק");
            return;
        }
        const double p = Num(PercPortfolio_Edit), s = Num(PortfolioPerc_Edit);
        if (p == 0 || s == 0) return;
        double b, q;
        int k;
        // CalcInputs is not used, since it would demand a valid quantity, which is the result
        // here. A target of 40000 * 12.5 / 100 = 5000 at base 2500 with divisor 100 gives 5000 /
        // 25 = 200 units.
        b = StopTakeOpenCB->isChecked() ? Num(EnterPrice_Edit) : Num(CurrentPrice_Edit);
        k = OrderValueDivisor(CalcSecurityGroup);
        const double target = s * p / 100;
        q = k == 100 ? Div(target, b / 100) : Div(target, b);
        Put(Amount_Edit, IntToStr(SafeRound(q)));
        Current_ButClick();
        ShowMessage("השדה כמות עודכן בהתאם לגודל הפוזיציה המבוקש");
    });
}

void TRealTimeForm::PriceForCalculator() {
    if (NrNumEdit->text().isEmpty()) return;
    const SecurityRecord s = FindTypedSecurity(true);
    if (s.Number == 0) return;
    // Sets the group the other handlers take their divisor from, so it must belong to the same
    // security as the price filled in below.
    CalcSecurityGroup = s.Group;
    const TDateTime now = CurrentDateTime.load();
    // Tries the current day, then up to three days back, and takes the first bar whose Date is not
    // 0. If none of the four has one, the price field keeps its text.
    for (int back = 0; back < 4; ++back) {
        const DayQuoteBar bar = GetDayQuote(s.Number, s.Group, s.Subtype, s.Class, now - back, true);
        if (bar.Date != 0) {
            Put(CurrentPrice_Edit, FloatToStr(bar.Close));
            return;
        }
    }
}

}  // namespace kvt
