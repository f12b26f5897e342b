// The browse groups that the windows name: every name a window hands to
// IsSecurityInGroupList is one it has a list for, and on the demo folder the Point
// & Figure window lists each group's securities.
#include "tests/main/walk_fixture.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/pf_form.h"
#include "chart/pf_form_logic.h"
#include "comparison/security_picker.h"
#include "database/master_table.h"
#include "main/browse_rows.h"
#include "portfolio/other_lists.h"
#include "scanner/scan_criteria.h"

namespace kvt::test {
namespace {

using GroupLists = WalkFixture;

std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

// A name as the group tables spell it: the Hebrew gershayim written as '"'.
std::string TableSpelling(std::string name) {
    const std::string gershayim = "\u05F4";
    for (std::size_t at; (at = name.find(gershayim)) != std::string::npos;) name.replace(at, gershayim.size(), "\"");
    return name;
}

TEST_P(GroupLists, EveryNameAWindowHandsOnIsKnown) {
    const auto tables = MasterTablesSnapshot();
    // The main window's browse list at start-up: its groups come before the blank
    // line that leads to the watch lists.
    std::vector<std::string> startUp;
    for (const std::string& item : Items(*form->PassingComboBox)) {
        if (item.empty()) break;
        startUp.push_back(item);
    }
    auto names = [](const auto& list) { return std::vector<std::string>(std::begin(list), std::end(list)); };
    const struct {
        const char* window;
        std::vector<std::string> groups;
    } windows[] = {
        {"Point & Figure window", names(kPFBrowseGroups)},
        {"browse panel at start-up", startUp},
        {"browse panel, general groups", BrowseGroupItems(*tables, "GENERAL")},
        {"browse panel, currencies", BrowseGroupItems(*tables, "FOREX")},
        {"comparison picker", names(GeneralListNames())},
        {"scanner", names(ScanGroupNames())},
        {"portfolio's market lists", OtherListsComboItems('G')},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        EXPECT_FALSE(w.groups.empty());
        for (const std::string& group : w.groups) EXPECT_TRUE(IsGroupListName(group)) << group;
    }
}

TEST_P(GroupLists, PointAndFigureGroupsListTheirSecurities) {
    form->PF_GraphClick();
    TPFForm* pf = nullptr;
    for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
        if (auto* w = dynamic_cast<TPFForm*>(child->widget())) pf = w;
    ASSERT_TRUE(pf);
    const auto tables = MasterTablesSnapshot();
    int listedGroups = 0;
    for (int i = 0; i < pf->GroupSelectCombo->count(); ++i) {
        const std::string group = pf->GroupSelectCombo->itemText(i).toStdString();
        SCOPED_TRACE(group);
        int members = 0;
        for (std::int32_t k = 1; k <= tables->SecurityCount; ++k)
            if (IsSecurityInGroupList(TableSpelling(group), tables->security(k))) ++members;
        pf->GroupSelectCombo->setCurrentIndex(i);
        pf->GroupSelectComboChange();
        pf->GraphSelectCombo->hidePopup();
        EXPECT_EQ(pf->GraphSelectCombo->count(), members);
        if (members > 0) ++listedGroups;
    }
    // The demo folder fills most groups, the 35 shares among them.
    EXPECT_GE(listedGroups, 15);
    const int ta35 = pf->GroupSelectCombo->findText(QString::fromStdString("מניות ת\"א 35"));
    ASSERT_GE(ta35, 0);
    pf->GroupSelectCombo->setCurrentIndex(ta35);
    pf->GroupSelectComboChange();
    pf->GraphSelectCombo->hidePopup();
    ASSERT_GT(pf->GraphSelectCombo->count(), 0);
    pf->GraphSelectCombo->setCurrentIndex(0);
    pf->GraphSelectComboChange();
    QApplication::processEvents();
    EXPECT_TRUE(DownThrd::WaitIdle(30000));
    QApplication::processEvents();
    EXPECT_GT(std::int32_t{pf->Security().Number}, 0);
    pf->parentWidget()->resize(1200, 800);
    SaveWindowShot(*pf->parentWidget(), English() ? "pf-ta35-group-english.png" : "pf-ta35-group-hebrew.png");
}

INSTANTIATE_TEST_SUITE_P(Languages, GroupLists, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
