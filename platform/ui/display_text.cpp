#include "platform/ui/display_text.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <algorithm>

#include "platform/ui/keyboard_click.h"

namespace kvt {
namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kRightToLeftIsolate = 0x2067;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool IsHebrewLetter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Hebrew; }

bool IsBlank(QChar c) { return c == u' ' || c == QChar(0xA0); }

// The marks a sentence ends with that a left-to-right text put first.
bool IsSentenceMark(QChar c) { return QStringView(u":?!.,;%()").contains(c); }

QChar Mirrored(QChar c) {
    if (c == u'(') return u')';
    if (c == u')') return u'(';
    return c;
}

// The direction of the first letter of a strong direction; Auto when none has one.
Qt::LayoutDirection FirstStrongDirection(QStringView text) {
    for (const QChar c : text) {
        switch (c.direction()) {
            case QChar::DirL: return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL: return Qt::RightToLeft;
            default: break;
        }
    }
    return Qt::LayoutDirectionAuto;
}

// A text's own direction marks: such a text is shown as it is written.
bool HasDirectionControls(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) return true;
    }
    return false;
}

bool IsMovableMark(QChar c, bool bracketsOpen) {
    return IsSentenceMark(c) && (bracketsOpen || (c != u'(' && c != u')'));
}

// A value that reads left to right by itself ("-5.30", "9.00 - 9.50") keeps its
// order inside a right-to-left line.
QString LeftToRightValue(const QString& value) {
    for (const QChar c : value)
        if (!c.isLetterOrNumber()) return IsolateLeftToRight(value);
    return value;
}

// text[0, end) moves behind the Hebrew words that follow it: the words (without
// their trailing blanks), the marks of text[markStart, end) in reverse order (an
// opening bracket turned closing), the value text[0, markStart), the blanks.
QString MoveBehindTheWords(const QString& text, qsizetype markStart, qsizetype end) {
    qsizetype wordsEnd = text.size();
    while (wordsEnd > end && IsBlank(text[wordsEnd - 1])) --wordsEnd;
    QString shown = text.mid(end, wordsEnd - end);
    for (qsizetype i = end; i-- > markStart;) shown += Mirrored(text[i]);
    if (markStart > 0) shown += LeftToRightValue(text.left(markStart));
    shown += text.mid(wordsEnd);
    return shown;
}

// A text written to be read left to right puts the marks that end its sentence
// first, alone ("? question", ":caption   ", "% :label") or after a value that
// stands at the sentence's end ("10 :מספר ניירות", "9.00 - 9.50 :קנייה"). Shown
// right to left, the marks (and the value) move behind the words, in the order a
// right-to-left reader meets them where a left-to-right display showed them. An
// opening bracket moves (as the closing one) only when the text's brackets do not
// pair up otherwise.
QString MoveLeadingMarks(const QString& text) {
    const bool bracketsOpen = text.count(u'(') != text.count(u')');
    // The marks first.
    qsizetype n = 0;
    bool mark = false;
    for (; n < text.size() && (IsBlank(text[n]) || IsMovableMark(text[n], bracketsOpen)); ++n)
        mark = mark || !IsBlank(text[n]);
    if (mark && n < text.size())
        return FirstStrongDirection(QStringView(text).mid(n)) == Qt::RightToLeft ? MoveBehindTheWords(text, 0, n)
                                                                                 : text;
    // A value and its marks before the first Hebrew word.
    qsizetype words = 0;
    while (words < text.size() && !IsHebrewLetter(text[words])) ++words;
    if (words == text.size() || FirstStrongDirection(QStringView(text).left(words)) == Qt::RightToLeft) return text;
    qsizetype marks = words;
    mark = false;
    for (; marks > 0 && (IsBlank(text[marks - 1]) || IsMovableMark(text[marks - 1], bracketsOpen)); --marks) {
        // A percent sign after a figure is the value's.
        if (text[marks - 1] == u'%' && marks > 1 && text[marks - 2].isDigit()) break;
        mark = mark || !IsBlank(text[marks - 1]);
    }
    if (!mark || marks == 0) return text;
    return MoveBehindTheWords(text, marks, words);
}

// A path starts with "/" or "~"; a backslash at a run's start separates it from the
// words before ("שפת ממשק \ Language") and stays between them.
bool StartsLeftToRightRun(QChar c) { return c.isLetterOrNumber() || c == u'/' || c == u'~'; }
bool EndsLeftToRightRun(QChar c) { return c.isLetterOrNumber() || c == u'/' || c == u'\\'; }

QChar ClosingBracketOf(QChar c) {
    if (c == u'(') return u')';
    if (c == u'[') return u']';
    return {};
}

QChar OpeningBracketOf(QChar c) {
    if (c == u')') return u'(';
    if (c == u']') return u'[';
    return {};
}

// Each stretch between Hebrew letters that holds a Latin letter and a character of
// no direction of its own ("/home/user/Velcarta", "Black & Scholes", "MACD 8/17/9")
// is isolated left to right; the blanks and sentence marks around it stay outside.
QString IsolateLeftToRightRuns(const QString& text) {
    if (HasDirectionControls(text)) return text;
    QString shown;
    shown.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (IsHebrewLetter(text[i])) {
            shown += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsHebrewLetter(text[end])) ++end;
        qsizetype first = i;
        while (first < end && !StartsLeftToRightRun(text[first])) ++first;
        qsizetype last = end;
        while (last > first && !EndsLeftToRightRun(text[last - 1])) --last;
        // A bracket whose pair is inside the run ("[US Indices] 08/12/2026") is
        // the run's own: left out, it would be mirrored apart from its pair.
        const QStringView run = QStringView(text).mid(first, last - first);
        if (first > i && !ClosingBracketOf(text[first - 1]).isNull() && run.contains(ClosingBracketOf(text[first - 1])))
            --first;
        if (last < end && !OpeningBracketOf(text[last]).isNull() && run.contains(OpeningBracketOf(text[last]))) ++last;
        bool latin = false, neutral = false;
        for (qsizetype k = first; k < last; ++k) {
            const QChar c = text[k];
            latin = latin || (c.isLetter() && c.direction() == QChar::DirL);
            neutral = neutral || !c.isLetterOrNumber();
        }
        if (latin && neutral) {
            shown += QStringView(text).mid(i, first - i);
            shown += IsolateLeftToRight(text.mid(first, last - first));
            shown += QStringView(text).mid(last, end - last);
        } else {
            shown += QStringView(text).mid(i, end - i);
        }
        i = end;
    }
    return shown;
}

// The platform's style with every item text (labels, captions, buttons, boxes,
// titles) and every cell of a list, tree or grid painted as PaintedText gives it.
class DisplayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, PaintedText(text), textRole);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (element == CE_PushButtonLabel && option->direction == Qt::RightToLeft) {
            // The platform's style sets a caption beside its icon by an alignment it
            // means as it stands, which a right-to-left painter would turn around: the
            // caption would leave the icon for the button's far edge. The label is laid
            // out for the button's direction already; its captions read in their own.
            painter->save();
            painter->setLayoutDirection(Qt::LeftToRight);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
        if (element != CE_ItemViewItem || !item || !HasHebrew(item->text)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            // A push button the keyboard reached shows it with the dotted frame of the
            // program's flat buttons: the platform's style draws a focused button as
            // the default one, which a dialog's default button always is.
            if (element == CE_PushButton && (option->state & State_HasFocus) &&
                (option->state & State_KeyboardFocusChange))
                PaintFocusFrame(*painter, option->rect, ButtonLabelRect(option, widget), option->palette);
            return;
        }
        QStyleOptionViewItem shown = *item;
        shown.text = ItemTextShown(this, item->text);
        QProxyStyle::drawControl(element, &shown, painter, widget);
    }
    // Where a push button shows its caption and icon: the two side by side (four
    // pixels apart, as the platform's style sets them), in the middle of the button's
    // contents.
    QRect ButtonLabelRect(const QStyleOption* option, const QWidget* widget) const {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button) return {};
        QSize size = button->text.isEmpty() ? QSize() : button->fontMetrics.size(Qt::TextShowMnemonic, button->text);
        if (!button->icon.isNull())
            size = QSize(size.width() + button->iconSize.width() + (button->text.isEmpty() ? 0 : 4),
                         std::max(size.height(), button->iconSize.height()));
        if (size.isEmpty()) return {};
        return alignedRect(option->direction, Qt::AlignCenter, size, subElementRect(SE_PushButtonContents, option, widget));
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // A scroll bar that takes the keyboard (a chart's date bars step on "+" and
        // "-") shows that it holds it with a frame in the highlight colour, two
        // pixels wide, as an edit shows its focus; the platform's styles draw no
        // focus on a scroll bar. It is framed however it got the focus, since a click
        // gives it the keys as Tab does.
        if (control != CC_ScrollBar || !(option->state & State_HasFocus)) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(option->palette.color(QPalette::Active, QPalette::Highlight));
        const QRect r = option->rect;
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        painter->restore();
    }
};

}  // namespace

bool HasHebrew(const QString& text) {
    for (const QChar c : text)
        if (IsHebrewLetter(c)) return true;
    return false;
}

QString DisplayText(const QString& text) {
    if (!HasHebrew(text)) return text;
    return IsolateLeftToRightRuns(MoveLeadingMarks(text));
}

std::string DisplayText(const std::string& text) {
    return DisplayText(QString::fromStdString(text)).toStdString();
}

QString IsolateLeftToRight(const QString& text) {
    return QChar(kLeftToRightIsolate) + text + QChar(kPopDirectionalIsolate);
}

std::string IsolateLeftToRight(const std::string& text) {
    return IsolateLeftToRight(QString::fromStdString(text)).toStdString();
}

QString IsolateRightToLeft(const QString& text) {
    return QChar(kRightToLeftIsolate) + text + QChar(kPopDirectionalIsolate);
}

std::string IsolateRun(const std::string& text) {
    const QString run = QString::fromStdString(text);
    return (HasHebrew(run) ? IsolateRightToLeft(DisplayText(run)) : IsolateLeftToRight(run)).toStdString();
}

QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(DisplayText(text), Qt::WhiteSpaceNormal) : text;
}

QString PaintedText(const QString& text) {
    if (HasHebrew(text)) return IsolateRightToLeft(DisplayText(text));
    // A left-to-right text that begins or ends with a mark of no direction
    // ("Macd Histog.") would have that mark moved to its other end in a
    // right-to-left box; isolated, it reads as written in a box of either direction.
    if (!text.isEmpty() && !HasDirectionControls(text) && FirstStrongDirection(text) == Qt::LeftToRight &&
        (text.front().direction() != QChar::DirL || text.back().direction() != QChar::DirL))
        return IsolateLeftToRight(text);
    return text;
}

QString ItemTextShown(const QStyle* style, const QString& text) {
    return dynamic_cast<const DisplayStyle*>(style) && HasHebrew(text) ? PaintedText(text) : text;
}

QStyle* MakeDisplayStyle(QStyle* base) { return new DisplayStyle(base); }

void InstallDisplayStyle() {
    if (dynamic_cast<DisplayStyle*>(QApplication::style())) return;
    QApplication::setStyle(MakeDisplayStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace kvt
