#include "platform/ui/date_edit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <atomic>
#include <cmath>
#include <utility>

namespace kvt {

namespace {

const QDate kDayZero(1899, 12, 30);
const QString kPattern = QStringLiteral("dd/MM/yyyy");

// The program's language, as the calendars speak it.
std::atomic<bool> calendarHebrew{false};

// The parts of the text, in the order typed: 0 the day, 1 the month, 2 the year.
int PartAt(const QString& text, int position) {
    return std::min(2, static_cast<int>(text.left(position).count(u'/')));
}

// Start and length of a part in the text.
std::pair<int, int> PartSpan(const QString& text, int part) {
    int start = 0;
    for (int p = 0; p < part; ++p) {
        const int slash = text.indexOf(u'/', start);
        if (slash < 0) return {static_cast<int>(text.size()), 0};
        start = slash + 1;
    }
    const int end = text.indexOf(u'/', start);
    return {start, (end < 0 ? static_cast<int>(text.size()) : end) - start};
}

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(kPattern);
    setCalendarPopup(true);
    // The date is taken when the typing ends, never on the way: the "3" typed on the
    // way to "31/02/2026" is no date the user chose.
    setKeyboardTracking(false);
    QLineEdit* edit = lineEdit();
    // The digits read left to right in either language, the day at the left; the
    // box's arrow and calendar keep the window's side and direction.
    edit->setLayoutDirection(Qt::LeftToRight);
    // Qt's date box moves the cursor to its sections whenever the cursor moves and
    // takes the text section by section, undoing what is typed; the text here is
    // plain text until it is taken. Input methods still follow the cursor.
    disconnect(edit, &QLineEdit::cursorPositionChanged, this, nullptr);
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this] { updateMicroFocus(); });
    edit->installEventFilter(this);
    KeepWholeDateInView();
}

QDate DateEdit::DateOfText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QValidator::State DateEdit::validate(QString& input, int& pos) const {
    (void)pos;
    // Any beginning of a day/month/year date may stand while the user types.
    static const QRegularExpression typing(QStringLiteral(R"(^\d{0,2}(/\d{0,2}(/\d{0,4})?)?$)"));
    if (!typing.match(input).hasMatch()) return QValidator::Invalid;
    const QDate date = DateOfText(input);
    const bool whole = date.isValid() && date >= minimumDate() && date <= maximumDate();
    return whole ? QValidator::Acceptable : QValidator::Intermediate;
}

void DateEdit::fixup(QString& input) const {
    // Nothing to mend: a text that names no date gives way to the date held.
    (void)input;
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const {
    QDateTime held = dateTime();
    const QDate typed = DateOfText(text);
    if (typed.isValid()) held.setDate(typed);
    return held;
}

QString DateEdit::textFromDateTime(const QDateTime& dateTime) const { return dateTime.date().toString(kPattern); }

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))) {
        // The calendar's keys.
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The spin box takes the text and tells editingFinished, then hands the key on
        // to the window, whose default button would act on it: the key ends here.
        QAbstractSpinBox::keyPressEvent(event);
        event->accept();
        return;
    }
    if (event->text() == QStringLiteral(".") || event->text() == QStringLiteral("-")) {
        // Dates are also written with dots or dashes, and a Hebrew keyboard gives a
        // dot where an English one has the slash: either separates the parts.
        QKeyEvent slash(event->type(), Qt::Key_Slash, event->modifiers(), QStringLiteral("/"), event->isAutoRepeat(),
                        event->count());
        QAbstractSpinBox::keyPressEvent(&slash);
        event->setAccepted(slash.isAccepted());
        return;
    }
    // The text is edited as text; the arrows step (stepBy) and Return takes the text
    // (validate, dateTimeFromText): the spin box's plain handling, without sections.
    QAbstractSpinBox::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    // A press on the arrow opens the calendar, which speaks the program's language.
    if (event->button() == Qt::LeftButton) ReadyCalendar();
    QDateEdit::mousePressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    // Tab selects the whole date, a click only places the cursor (then its part is
    // selected as the click ends), as in any text box; no section is chosen.
    QAbstractSpinBox::focusInEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Tab leaves the box: the date is one text, not three stops.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void DateEdit::changeEvent(QEvent* event) {
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) KeepWholeDateInView();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* edit = lineEdit();
    if (watched == edit && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        edit->event(event);
        // A click (not a drag) selects the part it fell on, so that the digits
        // typed next replace the day, the month or the year.
        if (!edit->hasSelectedText()) {
            const QString text = edit->text();
            const auto [start, length] = PartSpan(text, PartAt(text, edit->cursorPosition()));
            edit->setSelection(start, length);
        }
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::stepBy(int steps) {
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    // A selection over several parts (the whole date) steps the day.
    const bool acrossParts =
        edit->hasSelectedText() && PartAt(text, edit->selectionStart()) != PartAt(text, edit->selectionEnd());
    const int part = acrossParts ? 0 : PartAt(text, edit->cursorPosition());
    // What was typed counts before the step.
    interpretText();
    const QDate held = date();
    setDate(part == 0 ? held.addDays(steps) : part == 1 ? held.addMonths(steps) : held.addYears(steps));
    const auto [start, length] = PartSpan(edit->text(), part);
    edit->setSelection(start, length);
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    if (date() < maximumDate()) enabled |= StepUpEnabled;
    if (date() > minimumDate()) enabled |= StepDownEnabled;
    return enabled;
}

void DateEdit::ReadyCalendar() {
    QCalendarWidget* calendar = calendarWidget();
    if (!calendar) return;
    // The calendar is a window of its own and would take the locale the program
    // started with, the system's, whatever the program's language.
    if (calendarHebrew.load()) {
        calendar->setLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
        calendar->setFirstDayOfWeek(Qt::Sunday);
        return;
    }
    const QLocale program;
    const bool englishNames = program.language() == QLocale::English || program.language() == QLocale::C;
    calendar->setLocale(englishNames ? program : QLocale(QLocale::English, program.territory()));
    // Set after the locale, which brings a first day of its own.
    calendar->setFirstDayOfWeek(program.firstDayOfWeek());
}

void DateEdit::KeepWholeDateInView() {
    // The widest date of the pattern, whole: no layout squeezes the year.
    setMinimumWidth(sizeHint().width());
}

void SetCalendarLanguage(bool hebrew) { calendarHebrew.store(hebrew); }

QDate ToQDate(TDateTime date) { return kDayZero.addDays(static_cast<qint64>(std::floor(date))); }

TDateTime FromQDate(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

}  // namespace kvt
