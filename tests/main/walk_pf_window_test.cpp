// The walk through every command of the Point & Figure window, opened from the main
// window's toolbar on the TA-35 of the demo folder.
#include "tests/main/walk_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "chart/pf_form.h"
#include "chart/pf_grid.h"
#include "database/master_table.h"
#include "platform/sys/launch.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/window_hint.h"

namespace kvt::test {
namespace {

// Launches of other programs are diverted here: the override stores the last argument of each in
// opened and answers true, so the print row can check the page without a program being started.
class WalkPFWindow : public WalkStartupFixture {
protected:
    void SetUp() override {
        WalkStartupFixture::SetUp();
        StartDetachedOverride = [this](const std::vector<std::string>& argv, const std::string&) {
            opened.push_back(argv.back());
            return true;
        };
    }
    void TearDown() override {
        // The override captures this fixture, so it has to be gone before the object is destroyed.
        StartDetachedOverride = nullptr;
        WalkStartupFixture::TearDown();
    }
    // Calls the toolbar's click handler directly, lets the pending events run, and then looks for
    // the new window among the MDI children; null means that it did not open.
    TPFForm* OpenPFWindow() {
        form->PF_GraphClick();
        QApplication::processEvents();
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* pf = dynamic_cast<TPFForm*>(child->widget())) return pf;
        return nullptr;
    }
    std::vector<std::string> opened;
};

TEST_P(WalkPFWindow, EveryCommandDoesItsWork) {
    TPFForm* pf = OpenPFWindow();
    ASSERT_TRUE(pf);
    // Only the number is given; the other search keys stay empty or zero. The assertion below
    // stops the test if the demo data lacks the security, before an empty record is loaded.
    const SecurityRecord index = FindSecurity("", 0, 1334, "", 0);
    ASSERT_EQ(+index.Number, 1334);
    pf->LoadSecurity(index);
    QApplication::processEvents();
    ASSERT_EQ(+pf->Security().Number, 1334);
    const int columns = pf->AdvStringGrid1->ColCount();
    EXPECT_GT(columns, 1) << "the chart is drawn";

    // More than one column is the sign of a drawn chart; the count is read when a row calls this,
    // after its command.
    auto drawn = [pf] { EXPECT_GT(pf->AdvStringGrid1->ColCount(), 1); };
    // The rows build on each other. Zooming in takes the cells from 15 to 16 and the font from 8
    // to 9, and zooming out brings both back; MulBut makes the factor 10 and DivBut returns it to
    // 1.
    const std::vector<WalkCommand> table = {
        {"ZoomPlusBut", nullptr, [pf] {
             EXPECT_EQ(pf->ColW, 16);
             EXPECT_EQ(pf->RowH, 16);
             EXPECT_EQ(pf->GridFontSize, 9);
         }},
        {"ZoomMinusBut", nullptr, [pf] {
             EXPECT_EQ(pf->ColW, 15);
             EXPECT_EQ(pf->GridFontSize, 8);
         }},
        {"MulBut", nullptr, [pf] { EXPECT_EQ(pf->MulDataEdit->text(), "10"); }},
        {"DivBut", nullptr, [pf] { EXPECT_EQ(pf->MulDataEdit->text(), "1"); }},
        {"Scale_Percents_CB", nullptr, [pf, drawn] {
             EXPECT_EQ(pf->BoxType, kPFBoxPercent);
             EXPECT_TRUE(pf->PercentsScaleEdit->isEnabled());
             EXPECT_FALSE(pf->FixedScaleEdit->isEnabled());
             drawn();
         }},
        {"Scale_Fixed_CB", nullptr, [pf, drawn] {
             EXPECT_EQ(pf->BoxType, kPFBoxFixed);
             EXPECT_TRUE(pf->FixedScaleEdit->isEnabled());
             // The percent scale was chosen by the row before, so these two checks show that
             // choosing one scale releases the other.
             EXPECT_TRUE(pf->Scale_Fixed_CB->isChecked());
             EXPECT_FALSE(pf->Scale_Percents_CB->isChecked());
             drawn();
         }},
        {"Scale_Standard_CB", nullptr, [pf, drawn] {
             EXPECT_EQ(pf->BoxType, kPFBoxByPrice);
             EXPECT_FALSE(pf->FixedScaleEdit->isEnabled());
             drawn();
         }},
        {"ChangeParamsBut", [pf] { pf->ReversalUnitsEdit->setText("2"); }, drawn},
        {"AutoDrawLinesBut", nullptr, [pf] { EXPECT_EQ(pf->AutoLinesOn, 1); }},
        {"AutoDrawLinesBut", nullptr, [pf] { EXPECT_EQ(pf->AutoLinesOn, 0); }},
        {"DrawGraphBut", nullptr, [pf, drawn] {
             // Redrawing must keep the security that was loaded at the start.
             EXPECT_EQ(+pf->Security().Number, 1334);
             drawn();
         }},
        {"PrintBut", [this] { opened.clear(); }, [this] {
             EXPECT_EQ(script.messages(), std::vector<std::string>{"Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל"});
             ASSERT_EQ(opened.size(), 1u);
             EXPECT_TRUE(opened.back().ends_with("Temp.html")) << opened.back();
         }},
        {"ZoomPlusBut", nullptr, nullptr},
        {"ClearBut", nullptr, [pf] {
             // The zoom row just above has no check of its own: it leaves the cells at 16 and the
             // font at 9, so that coming back to 15 and 8 proves the reset.
             EXPECT_EQ(pf->ColW, 15);
             EXPECT_EQ(pf->GridFontSize, 8);
             EXPECT_EQ(pf->DatesComboBox->currentIndex(), 3);
         }},
    };
    ExpectTableCoversWindow(*pf, table);
    Walk(*pf, table);
    // The picture is taken after the walk, so it shows the chart as ClearBut left it.
    pf->parentWidget()->resize(1200, 800);
    SaveWindowShot(*pf, English() ? "pf-window-english.png" : "pf-window-hebrew.png");
}

// Shown with a security, the window carries its identifier, the name and the
// subtype: the main window's arrangements place it and "סגירת גרפים" closes it.
TEST_P(WalkPFWindow, TheMainWindowsWindowCommandsReachIt) {
    TPFForm* pf = OpenPFWindow();
    ASSERT_TRUE(pf);
    const SecurityRecord index = FindSecurity("", 0, 1334, "", 0);
    pf->LoadSecurity(index);
    QApplication::processEvents();
    // The hint joins name and subtype with a hyphen: a security X of subtype 2 would give "X-2".
    EXPECT_EQ(WindowHint(pf), index.Name.str() + "-" + std::to_string(index.Subtype));
    QMdiSubWindow* child = qobject_cast<QMdiSubWindow*>(pf->parentWidget());
    ASSERT_TRUE(child);
    // The window is first put away from the corner, so finding it at (0, 0) afterwards can only
    // come from the arrangement.
    child->setGeometry(300, 200, 400, 300);
    ASSERT_TRUE(FireCommand(*form, "M_Windows_Prisa"));
    EXPECT_EQ(child->pos(), QPoint(0, 0)) << "the six-window arrangement passed the window over";
    ASSERT_TRUE(FireCommand(*form, "M_Windows_Close"));
    QApplication::processEvents();
    // processEvents alone does not carry out deleteLater, so the deferred deletions are sent
    // explicitly. From here on pf and child may point to deleted objects, which is why the loop
    // asks the MDI area for a fresh list.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QMdiSubWindow* w : form->mdiArea()->subWindowList())
        EXPECT_FALSE(dynamic_cast<TPFForm*>(w->widget())) << "the window stayed open";
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkPFWindow, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
