#pragma once
// The date box of every window. Dates show and are typed as "dd/MM/yyyy" in both
// languages, the day at the left even in a right-to-left window.
//
// Qt's own date box edits a date section by section: a date typed over a selection
// lost its day, typing over one clicked section was refused, and in a right-to-left
// window (where Qt lays the sections out in reverse) nothing typed was taken. This box
// edits its text as plain text instead: while the user types, any beginning of a
// day/month/year date stands in the box; Return, leaving the box or the window asking
// for the text (interpretText) takes it when it is a real date, and otherwise shows
// the date the box held before; a dot or a dash typed separates the parts as the
// slash does. A click in the text selects the part it falls on, so that the digits
// typed next replace that part. The arrow keys step the part the cursor stands in;
// the calendar and every QDateEdit call work as for any date box.
//
// Return takes the typed date and goes no further: a window's default button (the
// log-on of the update window, a dialog's OK) is not pressed by it, since the user
// pressed Return to enter a date, not to act on the window. A window that acts on
// its date at Return takes the key before the box sees it, and reads the typed
// date with interpretText() first; editingFinished tells the others.
#include <QDate>
#include <QDateEdit>

#include "platform/sys/date_time.h"

namespace kvt {

class DateEdit : public QDateEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date a whole "d/m/yyyy" text names (one or two digits for the day and the
    // month, four for the year); an invalid date for anything else.
    static QDate DateOfText(const QString& text);

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    QString textFromDateTime(const QDateTime& dateTime) const override;
    StepEnabled stepEnabled() const override;

private:
    void KeepWholeDateInView();
    // Gives the calendar the program's language (SetCalendarLanguage) as it opens.
    void ReadyCalendar();
};

// The calendar of every date box in the program's language: in Hebrew, Hebrew month
// and day names and the week from Sunday, as the Israeli week and the market's
// begin; in English, English names and the week from the day the program's locale
// (the system's) begins it. Set as the program takes its language; each box reads
// it whenever its calendar opens. English until set.
void SetCalendarLanguage(bool hebrew);

// The whole day of a TDateTime as a date box holds it, and back (day number).
QDate ToQDate(TDateTime date);
TDateTime FromQDate(const QDate& date);

}  // namespace kvt
