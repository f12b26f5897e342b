#include "platform/ui/date_edit.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <cmath>

namespace kvt {

namespace {

void ApplyDayMonthYear(QDateTimeEdit* edit) {
    edit->setDisplayFormat(edit->isRightToLeft() ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("dd/MM/yyyy"));
    // The widest date of the pattern, whole: no layout squeezes the year.
    edit->setMinimumWidth(edit->sizeHint().width());
}

// Sets the pattern again when the edit's direction changes (it follows its window).
class DirectionFollower : public QObject {
public:
    explicit DirectionFollower(QDateTimeEdit* edit) : QObject(edit) { setObjectName(kName); }
    static constexpr const char* kName = "DayMonthYearFollower";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            if (auto* edit = qobject_cast<QDateTimeEdit*>(watched)) ApplyDayMonthYear(edit);
        return false;
    }
};

const QDate kDayZero(1899, 12, 30);

}  // namespace

void ShowDayMonthYear(QDateTimeEdit* edit) {
    ApplyDayMonthYear(edit);
    if (!edit->findChild<QObject*>(DirectionFollower::kName, Qt::FindDirectChildrenOnly))
        edit->installEventFilter(new DirectionFollower(edit));
}

QDate ToQDate(TDateTime date) { return kDayZero.addDays(static_cast<qint64>(std::floor(date))); }

TDateTime FromQDate(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

}  // namespace kvt
