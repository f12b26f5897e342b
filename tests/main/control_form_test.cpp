// The main window: layout by screen size, colour themes, the lists it fills, the
// English mode, the panel state of "Status.ini" and the layout saved on close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <span>

#include "database/color_themes.h"
#include "database/open_charts.h"
#include "engine/canvas_primitives.h"
#include "engine/chart_flags.h"
#include "portfolio/down_thrd.h"
#include "update/server_download.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "platform/ui/click_label.h"
#include "main/control_form.h"
#include "main/screen_layouts.h"
#include "platform/sys/paths.h"
#include "platform/sys/record_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display_text.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_hint.h"
#include "tests/support/date_typing.h"
#include "tests/support/menu_texts.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/master_files.h"

namespace kvt {
namespace {

// Tests the main window against a temporary data folder. The usual path is to write the input
// files, construct a TControlForm, which reads them while it is created, and then compare its
// controls, the shared globals or the files it writes. The order matters: a file written after the
// construction would not affect what the creation fills in. Settings, colours, download flags and
// the log switch are globals that outlive a form, so tests set the ones they depend on.
class ControlFormTest : public testing::Test {
protected:
    // Several tests read Update.log to learn what the creation did, so logging is on for the whole
    // fixture.
    void SetUp() override { LoggingOn = 1; }
    void TearDown() override { LoggingOn = 0; }
    // Writes default settings with just the language changed, 'H' or 'E'. Call it before
    // constructing the form, because the language is taken up during creation.
    void UseSettings(char language) {
        SettingsRecord r = DefaultSettings();
        r.Language = language;
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
    }
    static std::vector<std::string> Items(const QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
        return out;
    }
    // The folder must stay declared before the scope: members are initialised in declaration order
    // and the scope's initialiser uses the folder's path. Destruction runs the other way, so the
    // scope ends while the folder still exists.
    test::TempFolder folder;
    test::DataFolderScope scope{folder.path()};
};

// One form is laid out four times, so the cases also prove that a layout undoes the one before.
// The arrow button, for example, appears at 1920 wide and must be hidden again at 1600, although
// both sizes share the tag 1200900.
TEST_F(ControlFormTest, LayoutFollowsTheScreenSize) {
    const struct {
        int w, h;
        const char* tag;
        // The base width equals the screen width except on the smallest screen, where 1024 gives
        // 934.
        int base;
        bool sixPanels, arrow, grid, sequences, compact;
        int messageFont;
    } cases[] = {
        {1024, 768, "1024768", 934, false, false, false, false, true, 12},
        {1280, 768, "1200768", 1280, true, false, false, false, false, 12},
        {1920, 1080, "1200900", 1920, true, true, true, true, false, 15},
        {1600, 900, "1200900", 1600, true, false, true, true, false, 12},
    };
    TControlForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        form.LayoutForScreenSize(c.w, c.h);
        EXPECT_EQ(ScreenSizeTag, c.tag);
        EXPECT_EQ(PanelBaseWidth, c.base);
        EXPECT_EQ(StartScreenWidth, c.w);
        // isHidden tells a control's own state. isVisible would also depend on the window and the
        // parents being shown, and so could not tell a hidden panel from an unshown window.
        EXPECT_EQ(form.IndexPanel[0]->isHidden(), !c.sixPanels);
        EXPECT_EQ(form.IndexPanel[1]->isHidden(), !c.sixPanels);
        EXPECT_FALSE(form.IndexPanel[5]->isHidden());
        EXPECT_EQ(form.TB_BuySelArrow->isHidden(), !c.arrow);
        EXPECT_EQ(form.TB_Grid->isHidden(), !c.grid);
        EXPECT_EQ(form.Tb_Darvas->isHidden(), !c.grid);
        EXPECT_EQ(form.TB_Rezef->isHidden(), !c.sequences);
        EXPECT_EQ(form.TB_Gan->isHidden(), !c.sequences);
        EXPECT_FALSE(form.TB_RegLine->isHidden());
        EXPECT_EQ(form.MessageLabel->font().pointSize(), c.messageFont);
        // The compact header of small screens.
        EXPECT_EQ(form.OpenGraphsComboBox->geometry(), c.compact ? QRect(51, 4, 155, 26) : QRect(51, 4, 200, 26));
        EXPECT_EQ(form.HeaderPanel1->width(), c.compact ? 460 : 520);
        EXPECT_EQ(form.HebNameCombo->x(), c.compact ? 135 : 160);
    }
}

// Where a control of the window stands, in the window's own coordinates.
QRect InWindow(const QWidget& window, const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

// Checks real geometry, not just flags: at each screen size the window, its menu titles and the
// shown toolbar controls must fit. Both languages are tried because text widths and layout
// direction differ, and each needs its own form since the language is fixed at creation.
TEST_F(ControlFormTest, WindowFitsEveryScreenFrom1024x768) {
    const struct { int w, h; } screens[] = {{1920, 1080}, {1366, 768}, {1280, 1024}, {1024, 768}};
    for (const char language : {'H', 'E'}) {
        UseSettings(language);
        TControlForm form;
        // Out of the maximised state of its start (the test screen is small).
        form.showNormal();
        // Lets the pending window state and layout events run, so that the geometry read later is
        // the settled one.
        QApplication::processEvents();
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(1, language) + " " + std::to_string(screen.w) + "x" + std::to_string(screen.h));
            form.LayoutForScreenSize(screen.w, screen.h);
            QApplication::processEvents();
            // The window leaves 30 pixels of width and 60 of height free: 1024x768 gives a window
            // of 994x708.
            EXPECT_EQ(form.geometry(), QRect(0, 0, screen.w - 30, screen.h - 60));
            // A minimum size above these limits would mean that the contents need more room than
            // the screen gives, even if the geometry asked for was accepted.
            EXPECT_LE(form.minimumSizeHint().width(), screen.w - 30);
            EXPECT_LE(form.minimumSizeHint().height(), screen.h - 60);
            const QRect window = form.rect();
            // The menus: every top menu has its place on the bar.
            QMenuBar* bar = form.menuBar();
            EXPECT_TRUE(window.contains(InWindow(form, bar)));
            for (QAction* menu : bar->actions()) {
                // A hidden menu has no place on the bar, so it is left out and not counted as one
                // that failed to fit.
                if (!menu->isVisible()) continue;
                SCOPED_TRACE(menu->text().toStdString());
                const QRect place = bar->actionGeometry(menu);
                EXPECT_FALSE(place.isEmpty());
                EXPECT_TRUE(bar->rect().contains(place));
            }
            // The toolbars and every control shown on them.
            std::vector<QWidget*> shown = {form.TopToolBar,   form.HeaderPanel,        form.HeaderPanel1,
                                           form.HeaderPanel2, form.LocalGraphConfEdit, form.ToolBar4,
                                           form.FooterPanel};
            // Adds the direct children of five bars to the list. Controls nested deeper are not
            // checked on their own.
            for (QWidget* bar :
                 {form.TopToolBar, form.HeaderPanel1, form.HeaderPanel2, form.ToolBar4, form.FooterPanel})
                for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (child->isVisibleTo(&form)) shown.push_back(child);
            for (const QWidget* w : shown) {
                SCOPED_TRACE(w->objectName().toStdString());
                EXPECT_TRUE(window.contains(InWindow(form, w)))
                    << InWindow(form, w).x() << "," << InWindow(form, w).y() << " " << w->width() << "x" << w->height();
            }
        }
    }
}

TEST_F(ControlFormTest, WideScreenMessagePanelLeavesRoomForTheToolbar) {
    TControlForm form;
    form.LayoutForScreenSize(1920, 1080);
    // The expected width is built from the button's real width, so the test does not depend on the
    // style's sizes. If the button were 30 wide, the first argument would be 1920 - 630 - 80 - 250
    // = 960.
    const int forex = form.ForexModeBut->width();
    const int expected = CorrectedMessagePanelWidth(1920 - 21 * forex - 80 - 250, 1920, form.width());
    EXPECT_EQ(form.MessagePanel->maximumWidth(), expected);
    EXPECT_EQ(form.SpacerBut->width(), 30);
}

TEST_F(ControlFormTest, ThemeSetsTheColoursAndFramesItsSwatch) {
    TControlForm form;
    auto framed = [&](const ClickLabel* s) { return s->frameStyle() != QFrame::NoFrame; };
    // The colours hold blue in the high byte and red in the low one: 0x6F522D is blue 6F, green
    // 52, red 2D, hence a dark blue.
    const struct {
        int theme;
        TColor background;
        const ClickLabel* swatch;
    } cases[] = {
        {3, 0x000000, form.BackGround_Black},
        {1, 0xE1E1E1, form.BackGround_Gray},
        {4, 0x6F522D, form.BackGround_Black},  // the dark blue theme has no swatch of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        // The theme must be in Settings before ApplyColorTheme is called, as the call takes no
        // argument and reads it there.
        Settings.ColorTheme = static_cast<std::uint8_t>(c.theme);
        form.ApplyColorTheme();
        EXPECT_EQ(ChartColors[1], c.background);
        // All four swatches are compared, so a frame left over from the previous theme fails as
        // surely as a missing one.
        for (const ClickLabel* s : {form.BackGround_White, form.BackGround_Gray, form.BackGround_Yellow,
                                    form.BackGround_Black})
            EXPECT_EQ(framed(s), s == c.swatch);
    }
    // A swatch chooses its theme.
    form.BackGround_YellowClick();
    // The unary plus turns the byte into an int, which gtest prints as a number and not as a
    // character.
    EXPECT_EQ(+Settings.ColorTheme, 2);
    EXPECT_EQ(ChartColors[1], 0xCEFDFA);
    EXPECT_TRUE(framed(form.BackGround_Yellow));
    EXPECT_FALSE(framed(form.BackGround_Black));
}

// A watch list counts as whole when its size is a multiple of 402 bytes. Alpha has one record, Two
// has 804 / 402 = 2 and Empty has none, which is accepted; Broken leaves a remainder of 1 and is
// dropped. The subfolder Sub must not appear as a list either.
TEST_F(ControlFormTest, GroupListOffersOnlyWholeWatchLists) {
    folder.write("Wlist/Portfolio2010/Alpha", std::string(402, '\0'));
    folder.write("Wlist/Portfolio2010/Broken", std::string(403, '\0'));
    folder.write("Wlist/Portfolio2010/Empty", "");
    folder.write("Wlist/Portfolio2010/Two", std::string(804, '\0'));
    MakeFolders(folder.file("Wlist/Portfolio2010/Sub"));
    folder.write("NLINES/Conf/Template A", "x");
    TControlForm form;
    const auto items = Items(form.PassingComboBox);
    // 37 built-in groups take indexes 0 to 36, a blank line and a heading take 37 and 38, and the
    // three accepted lists start at 39. The size is asserted first because the lines below index
    // into the vector.
    ASSERT_EQ(items.size(), 37u + 2u + 3u);
    EXPECT_EQ(items[0], "מדדים מרכזיים");
    EXPECT_EQ(items[36], "תעודות סל ת\"א");
    EXPECT_EQ(items[37], "");
    EXPECT_EQ(items[38], "*** רשימות מעקב ***");
    EXPECT_EQ(std::vector<std::string>(items.begin() + 39, items.end()),
              (std::vector<std::string>{"Alpha", "Empty", "Two"}));
    EXPECT_EQ(Items(form.GraphConfComboBox), (std::vector<std::string>{"פתיחה לפי ההגדרות הכלליות",
                                                                       "פתיחה לפי מצב אחרון", "", "Template A"}));
    EXPECT_EQ(form.GraphConfComboBox->currentIndex(), 1);  // OpenChartMode 1 by default
}

// The same rule for layout files: 58 bytes and an empty file are accepted, 30 bytes are not. The
// last state heads the list even though no saved state exists here.
TEST_F(ControlFormTest, LayoutsBoxListsWholeLayoutFilesAndTheLastState) {
    folder.write("NLINES/Screens/Morning", std::string(58, '\0'));
    folder.write("NLINES/Screens/Zero", "");
    folder.write("NLINES/Screens/Odd", std::string(30, '\0'));
    TControlForm form;
    EXPECT_EQ(Items(form.ScreensCombo), (std::vector<std::string>{kLastStateItem, "Morning", "Zero"}));
    // The box opens on a prompt that is not one of its items, so no layout looks chosen.
    EXPECT_EQ(form.ScreensCombo->currentText().toStdString(), "בחירת תצורת מסך");
}

TEST_F(ControlFormTest, SearchBoxesTakeTheirGroupsFromTheMasterTable) {
    using fixtures::IndexEntry;
    using fixtures::UsEntry;
    // The entries differ in group and subtype to show both filters. The symbol box takes Index,
    // Abroad and the US share; the name box takes Index and the entries of groups 2, 5 and 6. Rate
    // shares group 1 with Index but has subtype 5, and Option is in group 4, so neither box offers
    // them.
    const IndexEntry index[] = {
        {.Number = 11, .Name = "Index", .Group = 1, .Subtype = 4, .Symbol = "SPX"},
        {.Number = 12, .Name = "Rate", .Group = 1, .Subtype = 5, .Symbol = "RT"},
        {.Number = 13, .Name = "טבע", .Group = 2, .Subtype = 1, .Symbol = "TEVA"},
        {.Number = 14, .Name = "Abroad", .Group = 3, .Subtype = 1, .Symbol = "ABR"},
        {.Number = 15, .Name = "Bond", .Group = 5, .Subtype = 1, .Symbol = "BND"},
        {.Number = 16, .Name = "Fund", .Group = 6, .Subtype = 1, .Symbol = "FND"},
        {.Number = 17, .Name = "Option", .Group = 4, .Subtype = 1, .Symbol = "OPT"},
    };
    const UsEntry us[] = {{.Number = 90000001, .Symbol = "AAPL", .Name = "Apple"}};
    ASSERT_TRUE(fixtures::WriteIndexFile(folder.path(), index));
    ASSERT_TRUE(fixtures::WriteUsIndexFile(folder.path(), us));
    TControlForm form;
    EXPECT_EQ(Items(form.SymbolCombo), (std::vector<std::string>{"SPX", "ABR", "AAPL"}));
    EXPECT_EQ(Items(form.HebNameCombo), (std::vector<std::string>{"Index", "טבע", "Bond", "Fund"}));
    EXPECT_EQ(form.SymbolCombo->currentText().toStdString(), "SYMBOL");
    EXPECT_EQ(form.HebNameCombo->currentText().toStdString(), "חיפוש לפי שם או קוד");
}

TEST_F(ControlFormTest, EnglishModeReplacesTheListedTexts) {
    UseSettings('E');
    TControlForm form;
    // Looks an action up by its object name and uses the result unchecked, so the name must exist
    // in the form.
    auto caption = [&](const char* name) { return form.findChild<QAction*>(name)->text().toStdString(); };
    EXPECT_EQ(caption("M_Tools"), "Tools");
    // Qt reads a single ampersand in a menu text as a shortcut mark; the doubled one shows as a
    // plain ampersand.
    EXPECT_EQ(caption("M_Tools_MaStd"), "MA && St.Dev.");
    EXPECT_EQ(caption("M_Tools_Draw_HoriLine"), "Vertical Line");
    EXPECT_EQ(caption("Gan11"), "Fib Days - Cal.");
    EXPECT_EQ(caption("Ta25Day"), "Daily Chart");
    EXPECT_EQ(caption("M_More_SuperKvtInday"), "Intraday Scanner");
    EXPECT_EQ(caption("M_Windows_Prisa4"), "Four Charts Spreading");
    // No menu of the English program reads in Hebrew, the alert sound's item too.
    EXPECT_EQ(test::HebrewMenuTexts(form), std::vector<std::string>{});
    // The click rewrites the item's caption at run time, apart from the texts replaced at
    // creation, so the menus are searched again.
    form.AlertsWithSoundCBClick();
    EXPECT_EQ(test::HebrewMenuTexts(form), std::vector<std::string>{});
    EXPECT_EQ(form.TB_HorLine->toolTip().toStdString(), "Draw Vertical Line");
    EXPECT_EQ(form.AutoUpdateLabel->toolTip().toStdString(), "Auto Update is off");
    EXPECT_EQ(form.OpeningPanelCheckBox->text().toStdString(), "Show this screen at Velcarta start-up");
    EXPECT_EQ(form.layoutDirection(), Qt::LeftToRight);
    const auto groups = Items(form.PassingComboBox);
    // 19 groups, then the blank line and the heading. The folder holds no watch lists, so the
    // heading at index 20 is the last item.
    ASSERT_EQ(groups.size(), 19u + 2u);
    EXPECT_EQ(groups[0], "Isreali Indexes");
    EXPECT_EQ(groups[20], "*** Follow-up Lists ***");
    // The name box says the same in both languages.
    EXPECT_EQ(form.HebNameCombo->currentText().toStdString(), "חיפוש לפי שם או קוד");
}

// The layout direction belongs to the whole application, so the second case also proves that a new
// form replaces the direction set by the one before.
TEST_F(ControlFormTest, MenusDialogsAndCalendarsReadInTheProgramsLanguage) {
    const struct {
        char language;
        Qt::LayoutDirection direction;
        const char* december;  // as a date box's calendar names it
    } cases[] = {{'H', Qt::RightToLeft, "דצמבר"}, {'E', Qt::LeftToRight, "December"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        UseSettings(c.language);
        TControlForm form;
        // Dialogs and the chart windows' captions take the program's direction.
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction);
        {
            // The date box is created without the form as parent: it has to pick up the language
            // from what the form's creation set for the program.
            DateEdit box;
            box.show();
            QCalendarWidget* calendar = test::OpenCalendar(&box);
            ASSERT_NE(calendar, nullptr);
            EXPECT_TRUE(calendar->isVisible());
            EXPECT_EQ(calendar->locale().standaloneMonthName(12).toStdString(), c.december);
            calendar->window()->close();
        }
        const QList<QMenu*> menus = form.findChildren<QMenu*>();
        // Guards the loop below, which would pass without checking anything if no menus were
        // found.
        EXPECT_GT(menus.size(), 10);
        for (const QMenu* menu : menus) {
            SCOPED_TRACE(menu->objectName().toStdString());
            EXPECT_EQ(menu->layoutDirection(), c.direction);
        }
    }
}

TEST_F(ControlFormTest, StatusLineNamesTheSiteByItsHostName) {
    // The case without a file must come first, since Server.ini stays in the shared folder once
    // written. In the second case the scheme, the port 8443, the path and the line break are all
    // cut away, leaving the bare host name.
    const struct {
        const char* server;
        const char* host;
    } cases[] = {{"", "127.0.0.1"}, {"https://www.example.co.il:8443/kvt/\r\n", "www.example.co.il"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        if (*c.server) folder.write("Server.ini", c.server);
        TControlForm form;
        // An empty message brings up the standing line with the site's name.
        form.ShowStatusMessage("");
        EXPECT_EQ(form.MessageLabel->text().toStdString(),
                  std::string(" ") + c.host + " - בקרו באתר לאירועים, עדכונים וקורסים ");
    }
}

// A name in the English table that matches no component would leave its text untranslated without
// any error. Names may belong to actions or to widgets, so both kinds are searched.
TEST_F(ControlFormTest, EveryEnglishTextHasItsComponent) {
    TControlForm form;
    for (const std::string& name : EnglishModeComponentNames()) {
        SCOPED_TRACE(name);
        const QString n = QString::fromStdString(name);
        EXPECT_TRUE(form.findChild<QAction*>(n) || form.findChild<QWidget*>(n));
    }
}

// What a previous window left in the state the windows share is cleared by the creation.
TEST_F(ControlFormTest, CreationClearsTheSharedStateOfItsNeighbours) {
    SecurityRecord intraday{};
    intraday.Number = 99900001;
    intraday.Group = 7;
    RegisterOpenChart(intraday);
    // Confirms that the chart was registered, so that the empty list after the creation proves a
    // clearing.
    ASSERT_EQ(OpenChartsCopy().size(), 1u);
    // Each flag gets a non-zero value before the form exists; one left at 0 would pass below
    // whether or not the creation resets it.
    DownloadMode = 'R';
    ChartDownloadBusy = 1;
    MainDownloadBusy = 1;
    ComparisonBuilding = 'c';
    ComparisonPainting = 1;
    ScanResultsView = 1;
    SiteStamp = 1;
    ThickLineFlag = 1;
    {
        TControlForm form;
        EXPECT_TRUE(OpenChartsCopy().empty());
        EXPECT_EQ(DownloadMode.load(), 0);
        EXPECT_EQ(ChartDownloadBusy.load(), 0);
        EXPECT_EQ(MainDownloadBusy.load(), 0);
        for (const std::uint8_t flag : {ComparisonBuilding, ComparisonPainting, ScanResultsView, SiteStamp, ThickLineFlag})
            EXPECT_EQ(flag, 0);
    }
}

TEST_F(ControlFormTest, MissingPicturesLeaveEmptyOnesAndCreationGoesOn) {
    folder.write("Update.log", "");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Just this one picture is supplied, so a single creation shows both outcomes: a loaded icon,
    // and empty ones whose names go to the log.
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("icon_x.bmp")), "BMP"));
    TControlForm form;
    EXPECT_FALSE(form.IconX.isNull());
    EXPECT_TRUE(form.IconTrendUp.isNull());
    EXPECT_TRUE(form.IconTrendDown.isNull());
    const std::string log = folder.read("Update.log");
    EXPECT_NE(log.find("Picture missing: icon_trendup.bmp"), std::string::npos);
    EXPECT_EQ(log.find("Picture missing: icon_x.bmp"), std::string::npos);
    // This step is logged after the pictures, so finding it shows that the missing ones did not
    // end the creation.
    EXPECT_NE(log.find("Create 15"), std::string::npos);
    // The last step ran: the alert boxes show the settings.
    EXPECT_TRUE(form.Defs_AlertsOnOff_Cb->isChecked());
    EXPECT_TRUE(form.AlertsWithSoundCB->isChecked());
    EXPECT_EQ(form.AlertsWithSoundCB->text().toStdString(), "השתק התראות קוליות");
}

TEST_F(ControlFormTest, StatusFileRestoresThePanels) {
    // The values for the main toolbar, the left grid and PassingHLOBut are the opposite of what an
    // untouched form saves (1, 1 and 0 in the closing test below), so the checks cannot pass on
    // defaults. PassingModePanelWidth is left out, which shows that lines are matched by name and
    // not by position.
    folder.write("Status.ini",
                 "M_View_MainToolBar=0\r\nM_View_SubToolBar=1\r\nM_View_DrawToolBar=0\r\nM_View_TechToolBar=0\r\n"
                 "M_View_PasMadadim=1\r\nM_View_LeftGrid=0\r\nPassingHLOBut=1\r\nPassingAlertsBut=0\r\n"
                 "ColorDialog1=255\r\n");
    TControlForm form;
    EXPECT_FALSE(form.M_View_MainToolBar->isChecked());
    EXPECT_TRUE(form.TopToolBar->isHidden());
    EXPECT_EQ(form.TopPanel->height(), 40);
    EXPECT_TRUE(form.ToolBar4->isHidden());
    EXPECT_FALSE(form.FooterPanel->isHidden());
    EXPECT_TRUE(form.PassingModePanel->isHidden());
    EXPECT_FALSE(form.PassingModeBut->Down());
    EXPECT_TRUE(form.PassingHLOBut->Down());
    EXPECT_EQ(DrawingColor, 255);
    // The palette's item is written but not restored.
    EXPECT_TRUE(form.M_View_TechToolBar->isChecked());
}

TEST_F(ControlFormTest, DamagedStatusFileStopsTheRestoreOnly) {
    folder.write("Update.log", "");
    // The bad number has to stand before the valid line: had reading gone on, the 0 would have
    // cleared the check mark tested below.
    folder.write("Status.ini", "PassingModePanelWidth=wide\r\nM_View_PasMadadim=0\r\n");
    TControlForm form;
    EXPECT_TRUE(form.M_View_PasMadadim->isChecked());  // the lines after the damage are not read
    EXPECT_TRUE(form.Defs_AlertsSound_Cb->isChecked());  // the creation went on to its end
    // The conversion error ends in the log and does not escape from the constructor.
    EXPECT_NE(folder.read("Update.log").find("'wide' is not a valid integer value"), std::string::npos);
}

// Adds a plain widget posing as a chart window. The hint is its identifier, and the caption
// carries the security number in square brackets. The MDI area takes ownership of the widget, so
// callers must not delete it.
QMdiSubWindow* AddChart(TControlForm& form, const std::string& hint, const std::string& caption, QRect geometry) {
    auto* widget = new QWidget;
    SetWindowHint(widget, hint);
    widget->setWindowTitle(QString::fromStdString(caption));
    QMdiSubWindow* sub = form.mdiArea()->addSubWindow(widget);
    sub->setGeometry(geometry);
    sub->show();
    return sub;
}

// Three windows are open but two records are expected, because the one without a hint is passed
// over. The numbers come from the brackets, 142 and 629014. The 15m in the intraday window's texts
// gives 15 minutes, while the daily chart gets 0.
TEST_F(ControlFormTest, ClosingSavesTheLayoutOfTheChartWindows) {
    TControlForm form;
    form.show();
    AddChart(form, "Teva", "טבע  TEVA [629014] יומי", QRect(0, 0, 400, 300));
    AddChart(form, "", "Portfolio", QRect(10, 10, 200, 200));  // no identifier: not a chart
    QMdiSubWindow* intraday = AddChart(form, "Inday 15m | TA35", "Inday 15m | TA35 [142]", QRect(20, 40, 500, 350));
    form.mdiArea()->setActiveSubWindow(intraday);

    DialogScript script;
    // The answer must be queued before close is called, as the question is asked inside that call.
    script.answerButton(MsgButton::Yes);
    ASSERT_TRUE(form.close());
    const auto records = ReadRecords<ScreenConfigRecord>(folder.file("LastScr.kvt"));
    // Asserted, not merely expected, because both records are indexed below.
    ASSERT_EQ(records.size(), 2u);
    // Child order is the windows' order from the active one down.
    EXPECT_EQ(records[0].NumberText.str(), "142");
    EXPECT_EQ(+records[0].Minutes, 15);
    EXPECT_EQ(+records[0].Left, 20);
    EXPECT_EQ(+records[0].Top, 40);
    EXPECT_EQ(+records[0].Width, 500);
    EXPECT_EQ(+records[0].Height, 350);
    EXPECT_EQ(records[1].NumberText.str(), "629014");
    EXPECT_EQ(+records[1].Minutes, 0);
    // Closing also empties the count of open charts, which is shared state that a later form would
    // otherwise meet.
    EXPECT_EQ(OpenChartCount, 0);

    const auto status = ReadTextLines(folder.file("Status.ini"));
    ASSERT_TRUE(status);
    // The saved file has a fixed order: six view items at 0 to 5, then the panel width, two
    // buttons and the drawing colour.
    EXPECT_EQ((*status)[0], "M_View_MainToolBar=1");
    EXPECT_EQ((*status)[5], "M_View_LeftGrid=1");
    // The width depends on the layout, so just the key is compared.
    EXPECT_EQ((*status)[6].rfind("PassingModePanelWidth=", 0), 0u);
    EXPECT_EQ((*status)[7], "PassingHLOBut=0");
    EXPECT_EQ((*status)[8], "PassingAlertsBut=0");
    EXPECT_EQ((*status)[9], "ColorDialog1=" + std::to_string(DrawingColor));
}

// The status file is written whatever the answer. No leaves out the layout file and also refuses
// the close: close returns false and the chart window is still there.
TEST_F(ControlFormTest, AnsweringNoSavesOnlyTheStatusFile) {
    TControlForm form;
    form.show();
    AddChart(form, "Teva", "Teva [629014]", QRect(0, 0, 300, 200));
    DialogScript script;
    script.answerButton(MsgButton::No);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(FileExists(folder.file("Status.ini")));
    EXPECT_FALSE(FileExists(folder.file("LastScr.kvt")));
    EXPECT_EQ(form.mdiArea()->subWindowList().size(), 1);
}

}  // namespace
}  // namespace kvt
