// The dotted frame that shows the keyboard's place on the program's own controls and
// its push buttons: it never crosses what the control shows. Each control is painted without the
// focus, with it, and without its text (and picture): no pixel that the text sets
// may change when the focus comes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "platform/ui/click_label.h"
#include "platform/ui/transparent_button.h"
#include "tests/support/keyboard.h"

namespace kvt {
namespace {

QImage PaintedImage(QWidget* control) { return control->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The program's links: blue and underlined.
ClickLabel* FrameTestLink(QWidget* parent, const char* text) {
    auto* l = new ClickLabel(QString::fromUtf8(text), parent);
    l->setStyleSheet("color: #1a3c8c; text-decoration: underline;");
    l->OnClick = [] {};
    return l;
}

// A ticker value: white on the ticker's dark blue, answering a double click.
ClickLabel* TickerLabel(QWidget* parent, const char* text, bool bold) {
    QPalette dark = parent->palette();
    dark.setColor(QPalette::Window, QColor(0x2D, 0x52, 0x6F));
    parent->setPalette(dark);
    parent->setAutoFillBackground(true);
    auto* l = new ClickLabel(QString::fromUtf8(text), parent);
    l->setStyleSheet("color: white;");
    QFont font = l->font();
    font.setBold(bold);
    l->setFont(font);
    l->OnDblClick = [] {};
    return l;
}

// A picture whose marks reach every edge of its cell, on the white that keys out.
QImage EdgeSign(bool marked) {
    QImage sign(16, 16, QImage::Format_RGB32);
    sign.fill(Qt::white);
    if (marked) {
        QPainter p(&sign);
        p.setPen(QColor(20, 60, 20));
        p.drawRect(0, 0, 15, 15);
    }
    return sign;
}

// A flat button of a dialog's bar: the caption on the left, the sign on the right,
// as narrow as they let it be.
TTransparentButton* BarButton(QWidget* parent, const char* caption, int height) {
    auto* b = new TTransparentButton(parent);
    b->SetCaption(QString::fromUtf8(caption));
    b->SetGlyph(EdgeSign(true));
    b->SetTextAlign(TTextAlign::ttaLeft);
    b->SetFrameStyle(TFrameStyle::fsRegular);
    b->SetTransparent(false);
    b->SetSpacing(4);
    const int captionWidth = QFontMetrics(b->font()).horizontalAdvance(b->Caption());
    b->setFixedSize(captionWidth + 16 + 3 * b->Spacing(), height);
    b->OnClick = [] {};
    return b;
}

TEST(FocusFrame, NeverCrossesWhatTheControlShows) {
    struct Case {
        const char* what;
        // Builds the control in the window, as its window does.
        std::function<QWidget*(QWidget*)> make;
        // Takes its text and picture away, its size kept.
        std::function<void(QWidget*)> empty;
    };
    const auto emptyLabel = [](QWidget* w) { static_cast<ClickLabel*>(w)->setText(QString()); };
    const auto emptyButton = [](QWidget* w) {
        auto* b = static_cast<TTransparentButton*>(w);
        b->SetCaption(QString());
        b->SetGlyph(EdgeSign(false));
    };
    // A link sized to its text when it is built, as the header's is.
    const auto fixedLink = [](const char* text) {
        return [text](QWidget* window) {
            ClickLabel* l = FrameTestLink(window, text);
            l->setFixedSize(l->sizeHint());
            return static_cast<QWidget*>(l);
        };
    };
    const Case cases[] = {
        {"the header's link", fixedLink("מסך פתיחה"), emptyLabel},
        {"the header's link in English", fixedLink("QuickView!"), emptyLabel},
        {"an address of the about box", fixedLink("מכירות: sales@velcarta.example"), emptyLabel},
        // Slanted, its last letter leans out past its advance, and its line runs the
        // text's whole width: its ink reaches the edges of the room the label gives its
        // text, where only the frame's room keeps the frame off it.
        {"an italic link", [](QWidget* window) -> QWidget* {
             ClickLabel* l = FrameTestLink(window, "Velcarta staff");
             QFont font = l->font();
             font.setItalic(true);
             l->setFont(font);
             l->setFixedSize(l->sizeHint());
             return l;
         }, emptyLabel},
        {"the scanner's last update", [](QWidget* window) -> QWidget* {
             auto* l = new ClickLabel(QString::fromUtf8(":עדכון בוצע"), window);
             l->OnDblClick = [] {};
             return l;
         }, emptyLabel},
        {"a ticker name", [](QWidget* window) -> QWidget* { return TickerLabel(window, "מדד ת\"א 35", true); },
         emptyLabel},
        {"a ticker value", [](QWidget* window) -> QWidget* { return TickerLabel(window, "3864.87", false); },
         emptyLabel},
        {"a flat button of a dialog's bar", [](QWidget* window) -> QWidget* { return BarButton(window, "צור מחיצה", 21); },
         emptyButton},
        {"the installer's folder button", [](QWidget* window) -> QWidget* {
             return BarButton(window, "בחר נתיב שונה להתקנה", 26);
         }, emptyButton},
        {"a push button as wide as its caption asks", [](QWidget* window) -> QWidget* {
             auto* b = new QPushButton(QString::fromUtf8("עדכון מאגר אירועים"), window);
             b->setFixedSize(b->sizeHint());
             return b;
         }, [](QWidget* w) { static_cast<QPushButton*>(w)->setText(QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(&window);
        QWidget* control = c.make(&window);
        row->addWidget(control);
        row->addWidget(edit);
        row->addStretch(1);
        // The window readies it for Tab once shown, as every window does.
        ASSERT_TRUE(test::ActivateWindow(&window));
        control->setFocusPolicy(Qt::TabFocus);
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_FALSE(control->hasFocus());
        const QImage without = PaintedImage(control);
        // Tab from the edit reaches it.
        test::PressKey(Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        const QImage focused = PaintedImage(control);
        control->setFixedSize(control->size());
        c.empty(control);
        edit->setFocus(Qt::TabFocusReason);
        const QImage bare = PaintedImage(control);
        ASSERT_EQ(without.size(), focused.size());
        ASSERT_EQ(without.size(), bare.size());

        int shown = 0, frame = 0, crossed = 0;
        for (int y = 0; y < without.height(); ++y)
            for (int x = 0; x < without.width(); ++x) {
                const bool text = without.pixel(x, y) != bare.pixel(x, y);
                const bool framed = focused.pixel(x, y) != without.pixel(x, y);
                shown += text;
                frame += framed;
                crossed += text && framed;
            }
        EXPECT_GT(shown, 0) << "the control shows nothing";
        EXPECT_GT(frame, 0) << "no frame shows the focus";
        EXPECT_EQ(crossed, 0) << "pixels of the text the frame changes";
    }
}

}  // namespace
}  // namespace kvt
