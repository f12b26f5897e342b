// The walk through every command of the settings window, opened from the main
// window's Options menu: each switch ticks (the two that the window keeps disabled
// stay), the server and database switches exclude one another, the charts reset
// asks first, the swatch takes the colour chosen, and the save writes what was
// ticked and closes the window; the cancel closes it without saving.
#include "tests/main/walk_fixture.h"

#include <QCheckBox>
#include <QTabWidget>

#include "main/defs_form.h"

namespace kvt::test {
namespace {

class WalkSettings : public WalkStartupFixture {};

TEST_P(WalkSettings, EveryCommandDoesItsWork) {
    form->M_Defs_GraphClick();
    ASSERT_TRUE(DefsForm);
    TDefsForm& defs = *DefsForm;
    QApplication::processEvents();
    SaveWindowShot(defs, English() ? "settings-english.png" : "settings-hebrew.png");

    std::vector<WalkCommand> table;
    // Every switch first: it ticks, or stays when the window keeps it disabled.
    const std::set<std::string> exclusive = {"Server1CB", "Server2CB", "ProxyCheckBox", "CheckBoxDB0", "CheckBoxDB1",
                                             "CheckBoxDB2020"};
    for (QCheckBox* box : defs.findChildren<QCheckBox*>()) {
        const std::string name = box->objectName().toStdString();
        if (name.empty() || exclusive.count(name)) continue;
        auto before = std::make_shared<bool>(false);
        table.push_back({name, [box, before] { *before = box->isChecked(); }, [box, before] {
                             EXPECT_EQ(box->isChecked(), box->isEnabled() ? !*before : *before);
                         }});
    }
    // The two servers: one of them, always.
    table.push_back({"Server1CB", nullptr, [&defs] {
                         EXPECT_NE(defs.Server1CB->isChecked(), defs.Server2CB->isChecked());
                     }});
    table.push_back({"Server2CB", nullptr, [&defs] {
                         EXPECT_NE(defs.Server1CB->isChecked(), defs.Server2CB->isChecked());
                     }});
    table.push_back({"ProxyCheckBox", nullptr, [&defs] {
                         EXPECT_NE(defs.Server1CB->isChecked(), defs.Server2CB->isChecked());
                     }});
    // The database choice: ticking one clears the two others.
    const std::vector<std::string> databases = {"CheckBoxDB0", "CheckBoxDB1", "CheckBoxDB2020"};
    for (const std::string& name : databases)
        table.push_back({name,
                         [&defs, name] {
                             // The click must tick it.
                             auto* box = defs.findChild<QCheckBox*>(QString::fromStdString(name));
                             const QSignalBlocker quiet(box);
                             box->setChecked(false);
                         },
                         [&defs, name, databases] {
                             for (const std::string& other : databases)
                                 EXPECT_EQ(defs.findChild<QCheckBox*>(QString::fromStdString(other))->isChecked(),
                                           other == name)
                                     << other;
                         }});
    // Resetting every chart's settings asks first: No keeps them, Yes says so.
    table.push_back({"InitChartsDefsBut", nullptr, [this] {
                         EXPECT_EQ(script.calls.size(), 1u);
                         EXPECT_TRUE(script.messages().size() <= 1u);
                     }});
    table.push_back({"InitChartsDefsBut", [this] { script.answerButton(MsgButton::Yes); }, [this] {
                         const auto shown = script.messages();
                         ASSERT_FALSE(shown.empty());
                         EXPECT_EQ(shown.back(), "הגדרות כל הגרפים כוונו להגדרות המופיעות במסך זה");
                     }});
    // The swatch chooses the grids' text colour at once.
    table.push_back({"Defs_TableTextColor", [this] { script.colors.push_back(TColor{0x0000FF}); },
                     [&defs] {
                         EXPECT_EQ(defs.SwatchColor(), TColor{0x0000FF});
                         EXPECT_EQ(TableTextColor, TColor{0x0000FF});
                     }});
    auto openingWindow = std::make_shared<bool>(false);
    table.push_back({"SaveBut", [&defs, openingWindow] { *openingWindow = defs.Defs_OpeningWindow_Cb->isChecked(); },
                     [this, openingWindow] {
                         EXPECT_FALSE(DefsForm) << "the save closes the window";
                         SettingsRecord saved;
                         ASSERT_TRUE(ReadSettingsFile(DataFile("Defs2010.Dat"), saved));
                         EXPECT_EQ(saved.OpeningMessage != 0, *openingWindow);
                         EXPECT_EQ(Settings.OpeningMessage != 0, *openingWindow);
                     }});
    // The cancel closes the window too: it is walked on a second window below.
    std::set<std::string> elsewhere = kTabScrollArrows;
    elsewhere.insert("CancelBut");
    ExpectTableCoversWindow(defs, table, elsewhere);
    // The save closes the window: the walk stops there.
    QPointer<TDefsForm> alive(&defs);
    Walk(defs, table);
    QApplication::processEvents();

    // Cancel closes a new window without saving.
    form->M_Defs_ToolsClick();
    ASSERT_TRUE(DefsForm);
    const std::uint8_t opening = Settings.OpeningMessage;
    DefsForm->Defs_OpeningWindow_Cb->setChecked(opening == 0);
    Walk(*DefsForm, {{"CancelBut", nullptr, [opening] {
                          QApplication::processEvents();
                          EXPECT_FALSE(DefsForm);
                          EXPECT_EQ(+Settings.OpeningMessage, opening);
                      }}});
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkSettings, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
