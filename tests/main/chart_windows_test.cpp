// The chart windows inside the main window: activating a chart makes it the target
// of every relayed command, the open-charts box follows the charts, the MDI area
// scrolls, cascaded windows stay visible, and the windows of later parts stay hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "chart/chart_settings_file.h"
#include "chart/tech_tools_params.h"
#include "chart/local_configurations.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "workspace/annotation_state.h"
#include "workspace/main_window_state.h"
#include "main/startup.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/window_hint.h"
#include "tests/main/chart_hub_fixture.h"
#include "update/update_form.h"

namespace kvt {
namespace {

using namespace test;

class ChartWindowsTest : public ChartHubTest {
protected:
    void SetUp() override {
        ChartHubTest::SetUp();
        teva = FindSecurity("", 0, kTevaNumber, "", 0);
        apple = FindSecurity("", 0, kAppleNumber, "", 0);
        ASSERT_EQ(+teva.Number, kTevaNumber);
        ASSERT_EQ(+apple.Number, kAppleNumber);
        // Each chart reads its own settings: two RSI periods tell them apart.
        ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(teva, 0), {"RSI=1", "RSI DAYS=33"}));
        ASSERT_TRUE(WriteTextLines(ChartSettingsFileName(apple, 0), {"RSI=1", "RSI DAYS=44"}));
    }
    void TearDown() override {
        TechToolsParams = TechToolsBlock{};
        ChartHubTest::TearDown();
    }
    // Opens a chart and returns its MDI child.
    QMdiSubWindow* Open(std::int32_t number) {
        form->OpenChart(number, 0, 0);
        const auto children = form->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        return children.isEmpty() ? nullptr : children.back();
    }
    static TGraphForm* Chart(QMdiSubWindow* child) { return dynamic_cast<TGraphForm*>(child->widget()); }
    std::vector<std::string> BoxItems() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->OpenGraphsComboBox->count(); ++i)
            out.push_back(form->OpenGraphsComboBox->itemText(i).toStdString());
        return out;
    }

    SecurityRecord teva{};
    SecurityRecord apple{};
};

TEST_F(ChartWindowsTest, ActivatedChartTakesEveryRelayedCommand) {
    QMdiSubWindow* older = Open(kTevaNumber);
    QMdiSubWindow* newer = Open(kAppleNumber);
    ASSERT_TRUE(older && newer && older != newer);
    EXPECT_EQ(ActiveChartId, apple.Name.str());

    WatchListEntry = PortfolioRecord{};
    TechToolsParams = TechToolsBlock{};
    form->mdiArea()->setActiveSubWindow(older);
    EXPECT_EQ(ActiveChartId, teva.Name.str());
    EXPECT_EQ(+WatchListEntry.TheNrNum, kTevaNumber);
    EXPECT_EQ(TechToolsParams.RsiDays, 33);
    EXPECT_EQ(form->OpenGraphsComboBox->currentText().toStdString(), teva.Name.str());

    // Every command of the relay reaches the activated chart, and only it.
    const auto deliver = DeliverChartCommand;
    std::vector<std::pair<QWidget*, int>> reached;
    DeliverChartCommand = [&](QWidget* w) {
        reached.emplace_back(w, ChartCommandCode);
        return deliver(w);
    };
    for (int code = 1; code <= 17; ++code) {
        SCOPED_TRACE(code);
        reached.clear();
        form->mdiArea()->setActiveSubWindow(older);
        form->Run_Special_Function(static_cast<std::uint8_t>(code));
        ASSERT_EQ(reached.size(), 1u);
        EXPECT_EQ(reached[0].first, older->widget());
        EXPECT_EQ(reached[0].second, code);
        EXPECT_EQ(ChartCommandCode, 0);
    }
    // Activating the other chart moves the target with it.
    form->mdiArea()->setActiveSubWindow(newer);
    EXPECT_EQ(ActiveChartId, apple.Name.str());
    EXPECT_EQ(TechToolsParams.RsiDays, 44);
    reached.clear();
    form->Run_Special_Function(4);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].first, newer->widget());
}

TEST_F(ChartWindowsTest, LockSavesTheActivatedChartAsTheTemplate) {
    QMdiSubWindow* older = Open(kTevaNumber);
    Open(kAppleNumber);
    form->mdiArea()->setActiveSubWindow(older);
    form->GraphLockButClick();
    const auto lines = ReadTextLines(ChartTemplateFileName(kLockTemplateName));
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "RSI DAYS=33"), lines->end());
    EXPECT_EQ(std::find(lines->begin(), lines->end(), "RSI DAYS=44"), lines->end());
    form->GraphLockButClick();
}

TEST_F(ChartWindowsTest, OpenChartsBoxFollowsTheCharts) {
    QMdiSubWindow* tevaWindow = Open(kTevaNumber);
    QMdiSubWindow* appleWindow = Open(kAppleNumber);
    EXPECT_EQ(BoxItems(), (std::vector<std::string>{teva.Name.str(), apple.Name.str()}));
    // The new chart's name is shown.
    EXPECT_EQ(form->OpenGraphsComboBox->currentText().toStdString(), apple.Name.str());

    // Choosing a name brings that chart to the front as the active chart.
    form->OpenGraphsComboBox->setCurrentIndex(0);
    form->OpenGraphsComboBoxClick();
    EXPECT_EQ(form->mdiArea()->activeSubWindow(), tevaWindow);
    EXPECT_EQ(ActiveChartId, teva.Name.str());

    // A second chart of the same security adds its own entry; closing it takes its
    // own entry away (more in TwinWindowsKeepAnEntryEach).
    QMdiSubWindow* second = Open(kTevaNumber);
    EXPECT_EQ(BoxItems(), (std::vector<std::string>{teva.Name.str(), apple.Name.str(), teva.Name.str()}));
    second->close();
    Flush();
    EXPECT_EQ(BoxItems(), (std::vector<std::string>{teva.Name.str(), apple.Name.str()}));

    tevaWindow->close();
    Flush();
    EXPECT_EQ(BoxItems(), std::vector<std::string>{apple.Name.str()});
    appleWindow->close();
    Flush();
    EXPECT_TRUE(BoxItems().empty());
    EXPECT_EQ(form->OpenGraphsComboBox->lineEdit()->placeholderText().toStdString(), "גרפים פתוחים");

    // Closing all charts empties the box too.
    Open(kTevaNumber);
    Open(kAppleNumber);
    form->M_Windows_CloseClick();
    Flush();
    EXPECT_TRUE(BoxItems().empty());
}

// Two windows of one chart have an entry each in the open-charts box. Whichever of
// the two closes, tiled or maximised, the other keeps its entry, the box names the
// chart shown, and choosing the twin's entry brings that window; choosing either
// entry while both are open brings its own window.
TEST_F(ChartWindowsTest, TwinWindowsKeepAnEntryEach) {
    for (const bool maximised : {false, true}) {
        for (const bool closeFirst : {true, false}) {
            SCOPED_TRACE(std::string(maximised ? "maximised" : "tiled") + (closeFirst ? ", the first closes" : ", the second closes"));
            form->show();
            QMdiSubWindow* first = Open(kTevaNumber);
            QMdiSubWindow* other = Open(kAppleNumber);
            QMdiSubWindow* second = Open(kTevaNumber);
            ASSERT_TRUE(first && other && second);
            if (maximised)
                second->showMaximized();
            else
                form->M_Windows_VerticalClick();
            Flush();
            ASSERT_EQ(BoxItems(), (std::vector<std::string>{teva.Name.str(), apple.Name.str(), teva.Name.str()}));
            for (const auto& [entry, window] : {std::pair{0, first}, std::pair{2, second}, std::pair{0, first}}) {
                form->OpenGraphsComboBox->setCurrentIndex(entry);
                form->OpenGraphsComboBoxClick();
                Flush();
                EXPECT_EQ(form->mdiArea()->activeSubWindow(), window) << entry;
                EXPECT_EQ(form->OpenGraphsComboBox->currentIndex(), entry);
            }

            QMdiSubWindow* closing = closeFirst ? first : second;
            QMdiSubWindow* twin = closeFirst ? second : first;
            form->mdiArea()->setActiveSubWindow(closing);
            Flush();
            closing->close();
            Flush();
            const std::vector<std::string> left = closeFirst
                                                      ? std::vector<std::string>{apple.Name.str(), teva.Name.str()}
                                                      : std::vector<std::string>{teva.Name.str(), apple.Name.str()};
            EXPECT_EQ(BoxItems(), left);
            QMdiSubWindow* shown = form->mdiArea()->activeSubWindow();
            ASSERT_TRUE(shown);
            EXPECT_EQ(form->OpenGraphsComboBox->currentText().toStdString(), WindowHint(shown));
            EXPECT_EQ(form->OpenGraphsComboBox->currentIndex(), shown == twin ? (closeFirst ? 1 : 0) : (closeFirst ? 0 : 1));

            // The twin left can be chosen: it comes to the front as the active chart.
            form->mdiArea()->setActiveSubWindow(other);
            Flush();
            EXPECT_EQ(form->OpenGraphsComboBox->currentText().toStdString(), apple.Name.str());
            form->OpenGraphsComboBox->setCurrentIndex(closeFirst ? 1 : 0);
            form->OpenGraphsComboBoxClick();
            Flush();
            EXPECT_EQ(form->mdiArea()->activeSubWindow(), twin);
            EXPECT_EQ(ActiveChartId, teva.Name.str());
            EXPECT_EQ(form->OpenGraphsComboBox->currentText().toStdString(), teva.Name.str());

            form->M_Windows_CloseClick();
            Flush();
            ASSERT_TRUE(BoxItems().empty());
        }
    }
}

// While the main window is behind another, a chart opened over a maximised one puts
// that one back to normal, and the chart put back hands its own control the
// keyboard. When the main window comes back to the front, the keyboard goes to the
// chart in front, and that one stays there.
TEST_F(ChartWindowsTest, TheChartInFrontKeepsItWhenTheMainWindowComesBack) {
    form->show();
    form->activateWindow();
    Flush();
    ASSERT_TRUE(form->isActiveWindow());
    QMdiSubWindow* older = Open(kTevaNumber);
    older->showMaximized();
    QMdiSubWindow* newer = Open(kAppleNumber);
    Flush();
    ASSERT_EQ(form->mdiArea()->activeSubWindow(), newer);
    ASSERT_TRUE(newer->isMaximized());
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    Flush();
    ASSERT_FALSE(form->isActiveWindow());
    QWidget* olderControl = Chart(older)->UntilDateScrollBar;
    ASSERT_TRUE(olderControl->isVisible());
    olderControl->setFocus();
    ASSERT_EQ(form->focusWidget(), olderControl);

    form->activateWindow();
    Flush();
    ASSERT_TRUE(form->isActiveWindow());
    EXPECT_EQ(form->mdiArea()->activeSubWindow(), newer);
    EXPECT_TRUE(newer->isMaximized());
    EXPECT_TRUE(newer->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no keyboard");
    EXPECT_EQ(ActiveChartId, apple.Name.str());
}

TEST_F(ChartWindowsTest, AreaScrollsToAChartTallerThanIt) {
    QMdiArea* area = form->mdiArea();
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QMdiSubWindow* child = area->addSubWindow(new QWidget);
    child->show();
    child->setGeometry(0, 0, 200, area->viewport()->height() + 300);
    Flush();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

// A maximised chart's caption in the main window's title reads in order: the caption
// stands there as one run of the program's direction (right to left in Hebrew, left
// to right in English), the chart's own caption unchanged; switching charts brings
// the other's caption, and the title is the program's own again once no chart is
// maximised.
TEST_F(ChartWindowsTest, MaximisedChartsCaptionReadsInOrderInTheTitle) {
    for (const char language : {'H', 'E'}) {
        SCOPED_TRACE(language);
        Settings.Language = language;
        form->UpdateWindowCaption();
        const QString own = form->windowTitle();
        const QChar isolate(language == 'H' ? 0x2067 : 0x2066), pop(0x2069);
        QMdiSubWindow* older = Open(kTevaNumber);
        QMdiSubWindow* newer = Open(kAppleNumber);
        ASSERT_TRUE(older && newer);
        form->show();
        newer->showMaximized();
        Flush();
        for (QMdiSubWindow* child : {newer, older, newer}) {
            form->mdiArea()->setActiveSubWindow(child);
            Flush();
            ASSERT_TRUE(child->isMaximized());
            const QString caption = Chart(child)->windowTitle();
            ASSERT_TRUE(caption.contains(QStringLiteral("C:")));
            EXPECT_FALSE(caption.contains(isolate));
            EXPECT_EQ(form->windowTitle().toStdString(), (own + " - [" + isolate + caption + pop + "]").toStdString());
        }
        // A new caption of the maximised chart (a period change) is shown the same way.
        Chart(newer)->PU_WeeklyClick();
        Flush();
        EXPECT_EQ(form->windowTitle().toStdString(),
                  (own + " - [" + isolate + Chart(newer)->windowTitle() + pop + "]").toStdString());
        newer->showNormal();
        Flush();
        EXPECT_EQ(form->windowTitle().toStdString(), own.toStdString());
        form->mdiArea()->closeAllSubWindows();
        Flush();
    }
}

TEST_F(ChartWindowsTest, CascadedChartsStayInsideTheVisibleArea) {
    form->LayoutForScreenSize(1920, 1080);
    Flush();
    Settings.ChartWidth = 1904;
    Settings.ChartHeight = 1000;
    QMdiSubWindow* child = Open(kTevaNumber);
    ASSERT_TRUE(child);
    const QRect viewport = form->mdiArea()->viewport()->rect();
    EXPECT_LE(child->geometry().right(), viewport.right());
    EXPECT_LE(child->geometry().bottom(), viewport.bottom());
}

class StartupWindowsTest : public testing::Test {
protected:
    TempFolder folder;
    DataFolderScope scope{folder.path()};
};

TEST_F(StartupWindowsTest, TheUpdateWindowShowsWhenTheSettingsAskAndWindowsWithoutContentsStayHidden) {
    for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(mode));
        SettingsRecord r = DefaultSettings();
        r.UpdateServerMode = mode;  // non-zero: the update window is asked for at start
        ASSERT_TRUE(WriteSettingsFile(folder.file("Defs2010.Dat"), r));
        {
            StartupWindows windows = CreateStartupWindows();
            EXPECT_TRUE(windows.control->isVisible());
            EXPECT_EQ(windows.update->isVisible(), mode != 0);
            EXPECT_EQ(UpdateForm, windows.update.get());
            // The technical-tools palette shows from the start, log-on window or not,
            // docked in the main window right of the browse panel with its alerts and
            // of the chat panel, and right of the MDI area, which ends where it begins.
            EXPECT_EQ(TechPaletteShown, 1);
            QApplication::processEvents();
            EXPECT_TRUE(windows.technical->isVisible());
            const QDockWidget* dock = windows.control->TechnicalToolsDock;
            ASSERT_TRUE(dock);
            EXPECT_TRUE(dock->isAncestorOf(windows.technical.get()));
            EXPECT_FALSE(dock->isFloating());
            const QRect palette(windows.technical->mapToGlobal(QPoint(0, 0)), windows.technical->size());
            const QWidget* control = windows.control.get();
            EXPECT_TRUE(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(palette));
            const QWidget* panel = windows.control->PassingModePanel;
            EXPECT_GT(palette.left(), panel->mapToGlobal(QPoint(panel->width(), 0)).x());
            const QWidget* area = windows.control->mdiArea()->viewport();
            EXPECT_LT(area->mapToGlobal(QPoint(area->width(), 0)).x(), palette.left());
            EXPECT_EQ(TechnicalToolsForm, windows.technical.get());
            // The annotation palette is created hidden; the buy/sell button shows it with
            // its buy/sell tool chosen.
            EXPECT_FALSE(windows.tools->isVisible());
            windows.control->TB_BuySelArrowClick();
            EXPECT_TRUE(windows.tools->isVisible());
            EXPECT_EQ(AnnotationKind, kAnnotationBuySell);
            ForgetStartupWindows();
        }
        EXPECT_EQ(ControlForm, nullptr);
    }
}

}  // namespace
}  // namespace kvt
