// How stored texts are shown: the punctuation of Hebrew texts written for a
// left-to-right display moves to where a Hebrew reader expects it, paths inside
// Hebrew lines stay whole, other texts stay as they are, and every widget kind
// paints its text that way, right to left in either direction of the program.
#include "platform/ui/display_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/click_label.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/recording_style.h"

namespace kvt {
namespace {

const std::string kLri = "\u2066";
const std::string kPdi = "\u2069";

TEST(DisplayText, MovesTheMarksOfLeftToRightHebrewTextsAndLeavesTheRest) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        // Written with their punctuation first for a left-to-right display.
        {":בחר תיק לצפייה   ", "בחר תיק לצפייה:   "},
        {" ? במידה וקיים תיק בשם זה - התיק יימחק, האם להמשיך תיק חדש",
         "במידה וקיים תיק בשם זה - התיק יימחק, האם להמשיך תיק חדש ? "},
        {"? לאן ברצונך להעתיק", "לאן ברצונך להעתיק ?"},
        {"!בוצע בהצלחה", "בוצע בהצלחה!"},
        {":עדכון אחרון", "עדכון אחרון:"},
        {" !!לאחר ביצוע שינוי תצורה יש לצאת מהתוכנה ולהיכנס מחדש",
         "לאחר ביצוע שינוי תצורה יש לצאת מהתוכנה ולהיכנס מחדש!! "},
        {"?האם למחוק את הכלים הטכניים", "האם למחוק את הכלים הטכניים?"},
        {"? האם הנך בטוח שברצונך לסגור את Velcarta", "האם הנך בטוח שברצונך לסגור את Velcarta ?"},
        {" :קנייה", "קנייה: "},
        {"% :שינוי", "שינוי: %"},
        {"%מדד", "מדד%"},
        {".המחיר באגורות. מחזור המסחר באלפי ש\"ח", "המחיר באגורות. מחזור המסחר באלפי ש\"ח."},
        // A value before the marks ends the sentence with them.
        {"10 :מספר ניירות", "מספר ניירות: 10"},
        {"9.00 - 9.50 :קנייה", "קנייה: " + kLri + "9.00 - 9.50" + kPdi},
        {"-5.30% :תשואה", "תשואה: " + kLri + "-5.30%" + kPdi},
        {"C: הזן קוד במספרים, קודי המדדים מופיעים בחלק העליון של הגרף ליד הכיתוב",
         "הזן קוד במספרים, קודי המדדים מופיעים בחלק העליון של הגרף ליד הכיתוב :C"},
        // An opening bracket without its pair closes the sentence.
        {"(עדכון רשימת מניות ואופציות חדשות (ללא עדכון הנתונים שלהן",
         "עדכון רשימת מניות ואופציות חדשות (ללא עדכון הנתונים שלהן)"},
        // A path or a Latin phrase inside a Hebrew line: one left-to-right run.
        {"נתיב ההתקנה: /home/user/My Apps/Velcarta", "נתיב ההתקנה: " + kLri + "/home/user/My Apps/Velcarta" + kPdi},
        {"Wlist/Backup התיק נמחק, עותק שלו נשמר במחיצה",
         kLri + "Wlist/Backup" + kPdi + " התיק נמחק, עותק שלו נשמר במחיצה"},
        {"Black & Scholes שווי תיאורטי על פי מודל", kLri + "Black & Scholes" + kPdi + " שווי תיאורטי על פי מודל"},
        // Brackets that pair inside the run belong to it.
        {"[US Indices] 08/12/2026 -  מבצע הורדת נתונים לתאריך",
         kLri + "[US Indices] 08/12/2026" + kPdi + " -  מבצע הורדת נתונים לתאריך"},
        // A backslash between the words of two languages separates them.
        {"שפת ממשק \\ Language", "שפת ממשק \\ Language"},
        {"Macd Histog.", "Macd Histog."},
        // Texts that stay as they are: numbers, dates, Latin names, texts already
        // written for a right-to-left display, and texts that carry their own marks.
        {"-1.55", "-1.55"},
        {"12.5%", "12.5%"},
        {"14/12/2026", "14/12/2026"},
        {"14/12/2026 18:25:33", "14/12/2026 18:25:33"},
        {"Velcarta", "Velcarta"},
        {"Brenvik", "Brenvik"},
        {"/home/user/Velcarta", "/home/user/Velcarta"},
        {"? Are you sure", "? Are you sure"},
        {"Black & Scholes", "Black & Scholes"},
        {"האם לשלוח את התיק/ים לאתר Velcarta ?", "האם לשלוח את התיק/ים לאתר Velcarta ?"},
        {"ההתראות נשלחו! האם להיכנס לאתר לצפייה בהתראות והגדרת טלפון וכתובת מייל לשליחה ?",
         "ההתראות נשלחו! האם להיכנס לאתר לצפייה בהתראות והגדרת טלפון וכתובת מייל לשליחה ?"},
        {"רק ניירות שמחירם קטן מ-", "רק ניירות שמחירם קטן מ-"},
        {"עדכון אחרון:", "עדכון אחרון:"},
        {"טור לכמות ביחידות (כמות 0 = נייר במעקב בלבד)", "טור לכמות ביחידות (כמות 0 = נייר במעקב בלבד)"},
        {"(כמות 0)", "(כמות 0)"},
        {" - גרף יומי", " - גרף יומי"},
        {"--- הכל ---", "--- הכל ---"},
        {"*** רשימות מעקב ***", "*** רשימות מעקב ***"},
        {"מניות ת״א 35", "מניות ת״א 35"},
        {"5 שנים", "5 שנים"},
        {"1 - עד 10%", "1 - עד 10%"},
        {"14/10/2007 קיימים נתונים אך ורק מתאריך", "14/10/2007 קיימים נתונים אך ורק מתאריך"},
        {"Comma פסיק", "Comma פסיק"},
        {"מתנד RSI  פריצת רמת 80 מעלה", "מתנד RSI  פריצת רמת 80 מעלה"},
        {"נתיב: " + kLri + "/opt/V" + kPdi, "נתיב: " + kLri + "/opt/V" + kPdi},
        {"?", "?"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DisplayText(c.stored), c.shown);
        // Shown twice, a text is shown as once.
        EXPECT_EQ(DisplayText(DisplayText(c.stored)), c.shown);
    }
}

// Where each part of a painted text stands in a line of either direction: every
// pair names two parts of the text, the first standing left of the second on the
// screen. A part is measured at its middle character, inside its run: a bracket or
// a slash is measured with the letter beside it, the two found side by side.
TEST(DisplayText, MixedTextsStandInTheirOrderInLinesOfEitherDirection) {
    const struct {
        const char* stored;
        std::vector<std::pair<const char*, const char*>> leftOf;
    } cases[] = {
        // The backslash between the Hebrew words and the English one.
        {"שפת ממשק \\ Language", {{"ngu", "\\"}, {"\\", "משק"}}},
        // The period after the abbreviation, in a right-to-left box too.
        {"Macd Histog.", {{"Mac", "ist"}, {"ist", "."}}},
        // The group's brackets around its name, the date after it, the Hebrew
        // sentence on their left.
        {"[US Indices] 08/12/2026 -  מבצע הורדת נתונים לתאריך",
         {{"[US", "ndi"}, {"ndi", "s] "}, {"s] ", "2/2"}, {"תונ", "ndi"}}},
        // A path keeps its leading "/" in front.
        {"קובץ ההתקנה \u2066/tmp/setup/update.zip\u2069 לא נמצא", {{"/tm", "etu"}, {"etu", "zip"}, {"zip", "קוב"}}},
    };
    for (const auto& c : cases) {
        const QString painted = PaintedText(QString::fromUtf8(c.stored));
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            SCOPED_TRACE(std::string(c.stored) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right"));
            QTextLayout layout(painted, QFont("Liberation Sans", 12));
            QTextOption option;
            option.setTextDirection(direction);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(800);
            layout.endLayout();
            // The x of a part: of its middle character, whose run is the part's own.
            const auto x = [&](const char* part) {
                const QString text = QString::fromUtf8(part);
                const qsizetype at = painted.indexOf(text);
                EXPECT_GE(at, 0) << part;
                return line.cursorToX(static_cast<int>(at + text.size() / 2));
            };
            for (const auto& [left, right] : c.leftOf) EXPECT_LT(x(left), x(right)) << left << " | " << right;
        }
    }
}

// A text of its own set inside a line: isolated in its own direction, a Hebrew one
// right to left with its paths isolated inside.
TEST(DisplayText, ARunOfItsOwnIsIsolatedInItsDirection) {
    const std::string rli = "\u2067";
    const struct {
        std::string text, isolated;
    } cases[] = {
        {"/tmp/a/install.zip: Not a zip archive", kLri + "/tmp/a/install.zip: Not a zip archive" + kPdi},
        {"cannot write /home/u/.config/KVTSetup.ini", kLri + "cannot write /home/u/.config/KVTSetup.ini" + kPdi},
        {"תיקיית ההגדרות אינה ידועה", rli + "תיקיית ההגדרות אינה ידועה" + kPdi},
        {"לא ניתן לכתוב /home/u/x.ini", rli + "לא ניתן לכתוב " + kLri + "/home/u/x.ini" + kPdi + kPdi},
        {"", kLri + kPdi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsolateRun(c.text), c.isolated);
    }
}

TEST(DisplayText, HebrewIsPaintedRightToLeftInALeftToRightLine) {
    // "קטן מ-" before an edit: the hyphen ends the words, at their left.
    const QString shown = PaintedText(QString::fromUtf8("קטן מ-"));
    QTextLayout layout(shown, QFont("Liberation Sans", 12));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(400);
    layout.endLayout();
    const qsizetype hyphen = shown.indexOf(u'-');
    const qsizetype letter = shown.indexOf(QString::fromUtf8("ט"));
    EXPECT_LT(line.cursorToX(hyphen), line.cursorToX(letter));
    // Texts without Hebrew are painted as they are.
    EXPECT_EQ(PaintedText("-1.55"), "-1.55");
    EXPECT_EQ(PaintedText("Velcarta"), "Velcarta");
}

TEST(DisplayText, EveryKindOfWidgetPaintsItsTextThroughIt) {
    std::vector<QString> painted;
    QApplication::setStyle(MakeDisplayStyle(new test::RecordingStyle(&painted)));
    const QString stored = QString::fromUtf8(":בחר תיק לצפייה");
    const QString shown = IsolateRightToLeft(QString::fromUtf8("בחר תיק לצפייה:"));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QGuiApplication::setLayoutDirection(direction);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLabel(stored));
        // A label the keyboard reaches, whose text comes after.
        auto* link = new ClickLabel;
        link->SetTabStop(true);
        link->setText(stored);
        column->addWidget(link);
        column->addWidget(new QCheckBox(stored));
        column->addWidget(new QPushButton(stored));
        column->addWidget(new QGroupBox(stored));
        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, stored);
        column->addWidget(tabs);
        auto* grid = new StringGrid;
        grid->SetColCount(1);
        grid->SetRowCount(2);
        grid->SetFixedRows(1);
        grid->SetCells(0, 0, stored.toStdString());
        grid->SetCells(0, 1, stored.toStdString());
        grid->SetColWidths(0, 200);
        column->addWidget(grid);
        window.resize(400, 500);
        window.show();
        painted.clear();
        (void)window.grab();
        std::vector<std::string> all;
        for (const QString& t : painted) all.push_back(t.toStdString());
        // Label, link, check box, button, group title, tab title, grid title and grid cell.
        EXPECT_EQ(std::count(painted.begin(), painted.end(), shown), 8) << testing::PrintToString(all);
        EXPECT_EQ(std::count(painted.begin(), painted.end(), stored), 0);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::setStyle(MakeDisplayStyle(QStyleFactory::create("Fusion")));
}

// A widget's picture.
QImage Picture(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(DisplayText, AHebrewCaptionLooksTheSameInBothDirectionsOfTheProgram) {
    // The program's own flat button and a label: written with its colon first or
    // last, in a left-to-right or a right-to-left program, the caption looks the
    // same, its colon at the left and its hyphen at the left.
    for (const char* text : {":עדכון אחרון", "רק ניירות שמחירם קטן מ-"}) {
        SCOPED_TRACE(text);
        std::vector<QImage> labels, buttons;
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            QGuiApplication::setLayoutDirection(direction);
            QLabel label(QString::fromUtf8(text));
            label.resize(220, 24);
            labels.push_back(Picture(label));
            TTransparentButton button;
            button.SetCaption(QString::fromUtf8(text));
            button.resize(220, 24);
            buttons.push_back(Picture(button));
        }
        EXPECT_EQ(labels[0], labels[1]);
        EXPECT_EQ(buttons[0], buttons[1]);
    }
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QLabel written(QString::fromUtf8("עדכון אחרון:"));
    written.resize(220, 24);
    QLabel stored(QString::fromUtf8(":עדכון אחרון"));
    stored.resize(220, 24);
    EXPECT_EQ(Picture(written), Picture(stored));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace kvt
