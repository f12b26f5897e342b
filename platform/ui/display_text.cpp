#include "platform/ui/display_text.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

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

// "? question" -> "question ?", ":caption   " -> "caption:   ", "% :label" ->
// "label: %": the leading marks (with the blanks among them) move behind the last
// word, in reverse order, so that a right-to-left reader meets them as a
// left-to-right display showed them. An opening bracket moves (as the closing
// one) only when the text's brackets do not pair up otherwise.
QString MoveLeadingMarks(const QString& text) {
    const bool bracketsOpen = text.count(u'(') != text.count(u')');
    qsizetype n = 0;
    bool mark = false;
    for (; n < text.size(); ++n) {
        const QChar c = text[n];
        if (IsBlank(c)) continue;
        if (!IsSentenceMark(c) || ((c == u'(' || c == u')') && !bracketsOpen)) break;
        mark = true;
    }
    if (!mark || n == text.size()) return text;
    // Only a sentence read right to left ends at its left.
    if (FirstStrongDirection(QStringView(text).mid(n)) != Qt::RightToLeft) return text;
    qsizetype end = text.size();
    while (end > n && IsBlank(text[end - 1])) --end;
    QString shown = text.mid(n, end - n);
    for (qsizetype i = n; i-- > 0;) shown += Mirrored(text[i]);
    shown += text.mid(end);
    return shown;
}

bool StartsLeftToRightRun(QChar c) { return c.isLetterOrNumber() || c == u'/' || c == u'\\' || c == u'~'; }
bool EndsLeftToRightRun(QChar c) { return c.isLetterOrNumber() || c == u'/' || c == u'\\'; }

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

// The platform's style with every item text painted as PaintedText gives it.
class DisplayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, PaintedText(text), textRole);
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

QString PaintedText(const QString& text) {
    return HasHebrew(text) ? IsolateRightToLeft(DisplayText(text)) : text;
}

QStyle* MakeDisplayStyle(QStyle* base) { return new DisplayStyle(base); }

void InstallDisplayStyle() {
    if (dynamic_cast<DisplayStyle*>(QApplication::style())) return;
    QApplication::setStyle(MakeDisplayStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace kvt
