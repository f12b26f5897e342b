// One Return action for an editable box, with the keys where the window system sends
// them (to the box, or to a list while one is up): each Return acts once, on the text
// typed or the entry moved to, after whatever keys came before; the typing stays in
// the box while its own list is dropped down; no text becomes an entry; the box
// raises no `activated` of its own for the key.
#include "platform/ui/combo_return.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/support/keyboard.h"

namespace kvt {
namespace {

using test::PressKeyAsSent;
using test::TypeTextAsSent;

struct ComboKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST(ComboReturn, EachReturnActsOnceOnWhatTheUserLeftInTheBox) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* box = new QComboBox(&window);
    auto* other = new QComboBox(&window);
    column->addWidget(box);
    column->addWidget(other);
    box->setEditable(true);
    box->addItems({"AAPL", "MSFT", "TEVA", "TEVB"});
    std::vector<std::string> acted;
    MakeSearchBox(box, [&] { acted.push_back(box->currentText().toStdString()); });
    int activated = 0;
    QObject::connect(box, &QComboBox::activated, [&] { ++activated; });
    ASSERT_TRUE(test::ActivateWindow(&window));

    const ComboKey down{Qt::Key_Down}, altDown{Qt::Key_Down, Qt::AltModifier}, escape{Qt::Key_Escape},
        f4{Qt::Key_F4}, enter{Qt::Key_Enter, Qt::KeypadModifier};
    const struct Case {
        const char* what;
        const char* typed;
        std::vector<ComboKey> midway;  // when half the text is typed
        std::vector<ComboKey> before;  // between the typing and Return
        const char* actsOn;
        ComboKey returnKey = {Qt::Key_Return};
    } cases[] = {
        {"an entry's text", "TEVA", {}, {}, "TEVA"},
        {"the same again", "TEVA", {}, {}, "TEVA"},
        {"a text of no entry", "POLI", {}, {}, "POLI"},
        {"an entry's text in another case", "aapl", {}, {}, "AAPL"},
        {"a start, then Down into the list of matches", "TE", {}, {down}, "TEVA"},
        {"Escape closes the list of matches", "TEVA", {}, {escape}, "TEVA"},
        {"the box's own list dropped midway", "TEVA", {altDown}, {}, "TEVA"},
        {"the box's own list dropped with F4 midway", "MSFT", {f4}, {}, "MSFT"},
        {"the box's own list dropped, nothing moved to", "POLI", {}, {altDown}, "POLI"},
        {"the box's own list dropped, Down to the next entry", "MSFT", {}, {altDown, down}, "TEVA"},
        {"the keypad's Enter", "MSFT", {}, {}, "MSFT", enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        acted.clear();
        ASSERT_TRUE(test::ReactivateWindow(&window));
        other->setFocus();
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        PressKeyAsSent(Qt::Key_A, Qt::ControlModifier);
        const QString typed = QString::fromUtf8(c.typed);
        TypeTextAsSent(typed.left(typed.size() / 2));
        for (const ComboKey& p : c.midway) PressKeyAsSent(p.key, p.modifiers);
        TypeTextAsSent(typed.mid(typed.size() / 2));
        EXPECT_EQ(box->currentText(), typed) << "the typing did not stay in the box";
        for (const ComboKey& p : c.before) PressKeyAsSent(p.key, p.modifiers);
        PressKeyAsSent(c.returnKey.key, c.returnKey.modifiers);
        EXPECT_EQ(acted, std::vector<std::string>{c.actsOn});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list stayed up";
        // Leaving the box acts no more.
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(acted, std::vector<std::string>{c.actsOn});
    }
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(box->count(), 4) << "a typed text became an entry";
}

// A box whose completer completes in the text itself (the box's default), with the
// insert policy Qt gives an editable box: Return still acts once and adds nothing.
TEST(ComboReturn, ABoxThatCompletesInItsTextAddsNoEntry) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* box = new QComboBox(&window);
    column->addWidget(box);
    box->setEditable(true);
    box->addItems({"first", "second"});
    int acted = 0;
    OnComboReturn(box, [&] { ++acted; });
    ASSERT_TRUE(test::ActivateWindow(&window));
    box->setFocus(Qt::TabFocusReason);
    for (int i = 1; i <= 2; ++i) {
        PressKeyAsSent(Qt::Key_A, Qt::ControlModifier);
        TypeTextAsSent("third");
        PressKeyAsSent(Qt::Key_Return);
        EXPECT_EQ(acted, i);
    }
    EXPECT_EQ(box->count(), 2);
}

}  // namespace
}  // namespace kvt
