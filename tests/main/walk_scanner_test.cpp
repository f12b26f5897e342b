// The walk through every command of the scanner window, opened from the main window
// over the demo folder: the sector buttons, every scan button, the result grid's
// pop-up items (chart, lists, alerts, export, print), the font buttons, the events
// download, every criterion's tick box, the saved scan's save, reset and load, and
// the intraday page's scan and "all" buttons. The quick filters' lists and the
// intraday number edits, which are no buttons, are walked after the table.
#include "tests/main/walk_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include "database/event_lookups.h"
#include "database/watch_list.h"
#include "main/waiting_form.h"
#include "platform/sys/cp1255.h"
#include "database/dates.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/text_file.h"
#include "platform/ui/date_edit.h"
#include "scanner/intraday_scan.h"
#include "scanner/scanner_controls.h"
#include "scanner/scanner_hooks.h"
#include "scanner/saved_scan_file.h"
#include "scanner/super_kvt_form.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/wait_until.h"
#include "tests/update/test_http_server.h"
#include "workspace/main_window_state.h"

namespace kvt::test {
namespace {

int Number(const QLabel* label) { return label->text().toInt(); }

class WalkScanner : public WalkFixture {
protected:
    void SetUp() override {
        WalkFixture::SetUp();
        if (HasFatalFailure()) return;
        formerHooks_ = ScannerHooks;
        form->M_More_SuperKvtClick();
        ASSERT_FALSE(ScannerWindows().empty());
        scanner = ScannerWindows().back();
        // Opening a chart and the browser are recorded, then done as the main window does.
        const auto openChart = formerHooks_.OpenChart;
        ScannerHooks.OpenChart = [this, openChart](std::int32_t number, std::int32_t minutes, std::uint8_t pf) {
            charts.push_back(number);
            if (openChart) openChart(number, minutes, pf);
        };
        ScannerHooks.OpenInBrowser = [this](const std::string& page) { pages.push_back(page); };
    }
    void TearDown() override {
        ScannerHooks = formerHooks_;
        IntradayScannerMode = 0;
        WalkFixture::TearDown();
    }

    std::string LastMessage() const {
        const auto all = script.messages();
        return all.empty() ? std::string() : all.back();
    }
    // A scan ended with its rows counted, or with a message that says why none.
    void ExpectScanShown() const {
        if (scanner->CounterLabel->text().isEmpty()) {
            EXPECT_FALSE(script.messages().empty()) << "neither rows nor a message";
        } else {
            EXPECT_GE(Number(scanner->CounterLabel), 0);
        }
    }
    void Tick(const char* list, const QString& text) {
        QListWidget* l = scanner->CheckList(list);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == text) TSuperKvtForm::SetItemTicked(l, i, true);
    }
    void TickAll(const char* list) {
        QListWidget* l = scanner->CheckList(list);
        for (int i = 0; i < l->count(); ++i) TSuperKvtForm::SetItemTicked(l, i, true);
    }
    bool AllTicked(const char* list) const {
        QListWidget* l = scanner->CheckList(list);
        for (int i = 0; i < l->count(); ++i)
            if (!TSuperKvtForm::ItemTicked(l, i)) return false;
        return l->count() > 0;
    }
    // The first result row selected, as a click on it does.
    void SelectFirstRow() {
        scanner->ResultsListClickCell(8, 1);
        ASSERT_NE(SelectedScanSecurity, 0);
    }
    std::string ListFile(const std::string& name) const {
        const auto path = ListFilePath(name);
        return path.ok() ? path.value() : std::string();
    }

    TSuperKvtForm* scanner = nullptr;
    std::vector<std::int32_t> charts;
    std::vector<std::string> pages;

private:
    ScannerWindowHooks formerHooks_;
};

TEST_P(WalkScanner, EveryCommandDoesItsWork) {
    TSuperKvtForm& s = *scanner;
    s.DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
    s.DatePickerCloseUp();
    // The day's events are fresh: no offer to download them before each scan.
    EventsFileTime = CurrentDateTime.load();
    const QString allTelAviv = QString::fromStdString("כל מניות ת\"א");
    std::vector<WalkCommand> table;
    auto add = [&](WalkCommand row) { table.push_back(std::move(row)); };

    // ---- Sectors: each button fills the sector list of its market ----
    struct Sector {
        const char* name;
        std::uint8_t mode;
    };
    for (const Sector& sector : {Sector{"SectorsBonds", 5}, Sector{"SectorsIsr", 2}, Sector{"SectorsUs", 9},
                                 Sector{"SectorsFunds", 6}}) {
        add({sector.name, nullptr, [&s, sector] {
                 for (const char* b : {"SectorsIsr", "SectorsBonds", "SectorsUs", "SectorsFunds"})
                     EXPECT_EQ(s.SectorButton(b)->Down(), std::string(b) == sector.name) << b;
                 EXPECT_EQ(ScanSectorMode, sector.mode);
                 if (sector.mode == 5) {
                     EXPECT_TRUE(s.CheckBox("BondsCB")->isChecked());
                 }
                 EXPECT_GT(s.CheckList("SectorsListBox")->count(), 0);
             }});
    }
    // The sector scan over every fund sector, for buy and sell signals, finds rows.
    add({"SrikaBut8",
         [&s, this] {
             TickAll("SectorsListBox");
             s.CheckBox("BuySignal_CB")->setChecked(true);
             s.CheckBox("SellSignal_CB")->setChecked(true);
         },
         [&s, this] {
             EXPECT_GT(Number(s.CounterLabel), 0) << testing::PrintToString(script.messages());
             EXPECT_EQ(ScanSectorMode, 6);
         }});

    // ---- The scans over the Tel Aviv shares ----
    add({"SrikaBut2",
         [&s, this, allTelAviv] {
             // A click into the watch lists leaves the sectors, as the user does.
             s.PortfolioListBoxClick();
             Tick("GroupsListBox", allTelAviv);
         },
         [&s] {
             EXPECT_GT(Number(s.CounterLabel), 0);
             EXPECT_GT(s.Results().resultCount(), 0);
             EXPECT_EQ(s.SrikaBut2->text(), QString::fromStdString("סריקה"));
             EXPECT_FALSE(s.ResultsList->isHidden());
         }});
    // Every page's button scans the whole panel, so each finds the same rows; the
    // button's caption comes back after the wait.
    auto found = std::make_shared<int>(0);
    table.back().check = [&s, check = table.back().check, found] {
        check();
        *found = Number(s.CounterLabel);
    };
    for (const char* b : {"SrikaBut1", "SrikaBut3", "SrikaBut4", "SrikaBut6", "SrikaBut7", "BondsBut", "FundsBut"})
        add({b, [&s] { s.CounterLabel->clear(); },
             [&s, b, found] {
                 EXPECT_EQ(Number(s.CounterLabel), *found);
                 EXPECT_EQ(s.findChild<QPushButton*>(b)->text(), QString::fromStdString("סריקה"));
             }});
    // Candle criteria without a chart length are refused with their message.
    add({"JcsBut", [&s] { s.CheckBox("JcsBol_GreenCandle_CB")->setChecked(true); },
         [&s, this] {
             EXPECT_EQ(LastMessage(), "בנרות+בולינגר חובה לסמן גרף יומי, שבועי או חודשי");
             s.CheckBox("JcsBol_GreenCandle_CB")->setChecked(false);
         }});
    // The scan whose rows the grid's commands work on.
    add({"SrikaBut2", nullptr, [&s] { EXPECT_GT(Number(s.CounterLabel), 0); }});

    // ---- The result grid's pop-up ----
    add({"PopUpDrawChart", [this] { SelectFirstRow(); charts.clear(); },
         [this] { EXPECT_EQ(charts, std::vector<std::int32_t>{SelectedScanSecurity}); }});
    add({"PopUpSaveToList",
         [this] {
             SelectFirstRow();
             script.answerText(WatchListFolder() + "WalkOne");
         },
         [this] {
             const auto size = FileSize(ListFile("WalkOne"));
             EXPECT_GT(size, 0) << "the list was not written";
         }});
    add({"PopUpSaveToAlerts", [this] { SelectFirstRow(); },
         [this] { EXPECT_GT(FileSize(ListFile(kAlertsListName)), 0); }});
    const std::string exported = DataFile("WalkExport");
    add({"ExportPu", [this, exported] { script.answerText(exported); },
         [&s, exported] {
             const auto lines = ReadTextLines(exported + ".csv");
             ASSERT_TRUE(lines);
             EXPECT_EQ(static_cast<int>(lines->size()), s.ResultsList->RowCount());
         }});
    add({"ExportPu1", [this, exported] { script.answerText(exported + "1.csv"); },
         [&s, exported] {
             const auto lines = ReadTextLines(exported + "1.csv");
             ASSERT_TRUE(lines);
             EXPECT_EQ(static_cast<int>(lines->size()), s.ResultsList->RowCount());
         }});
    add({"PrintPU", [this] { pages.clear(); },
         [this] {
             EXPECT_EQ(LastMessage(), "Internet Expoloerer - ההדפסה תעשה באמצעות העברה ל");
             ASSERT_EQ(pages.size(), 1u);
             const auto page = ReadWholeFile(pages[0]);
             ASSERT_TRUE(page);
             EXPECT_NE(page->find("<table"), std::string::npos);
         }});
    add({"PopUpSaveTotalToList", [this] { script.answerText(WatchListFolder() + "WalkAll"); },
         [&s, this] {
             if (s.ResultsList->RowCount() > 150) {
                 EXPECT_EQ(LastMessage(), "לא ניתן להוסיף יותר מ-150 ניירות לתיק, יש לבצע סינון");
             } else {
                 EXPECT_EQ(LastMessage(), "הניירות נוספו לרשימת המעקב");
                 EXPECT_GT(FileSize(ListFile("WalkAll")), 0);
             }
         }});
    add({"PopUpSaveSelectedToList",
         [&s, this] {
             s.ResultsList->SetCellCheck(9, 1, true);
             script.answerButton(MsgButton::Yes);
             script.answerText(WatchListFolder() + "WalkTicked");
         },
         [&s, this] {
             EXPECT_EQ(LastMessage(), "הניירות נוספו לרשימת המעקב");
             EXPECT_GT(FileSize(ListFile("WalkTicked")), 0);
             EXPECT_GT(s.CheckList("PortfolioListBox")->count(), 0);
         }});
    auto fontSize = std::make_shared<int>(0);
    add({"SizePlusBut", [&s, fontSize] { *fontSize = s.ResultsList->font().pointSize(); },
         [&s, fontSize] { EXPECT_EQ(s.ResultsList->font().pointSize(), *fontSize + 1); }});
    add({"SizeMinusBut", nullptr, [&s, fontSize] { EXPECT_EQ(s.ResultsList->font().pointSize(), *fontSize); }});
    add({"AreasBut", nullptr, [&s] {
             EXPECT_EQ(ScanGridMode, 3);
             EXPECT_GT(Number(s.CounterLabel), 0);
             EXPECT_EQ(Number(s.CounterLabel), s.AreasCount());
             EXPECT_EQ(s.ResultsList->RowCount(), s.AreasCount() + 1);
         }});

    // ---- The events download and the date's status ----
    // The main window's own routine against the demo server, on the window's worker:
    // the walk sees no transfer on the GUI thread, and the labels follow the worker.
    add({"DownloadBut", nullptr, [&s, this] {
             s.EventsDownloadTask.Finish();
             EXPECT_EQ(s.Label2->text(), QString::fromStdString(":עדכון בוצע"));
             EXPECT_EQ(s.DownloadBut->text(), QString::fromStdString("עדכון מאגר אירועים"));
             EXPECT_TRUE(script.messages().empty()) << testing::PrintToString(script.messages());
         }});
    add({"Label2", nullptr,
         [&s, this] { EXPECT_EQ(LastMessage(), DateToYmd(FromQDate(s.DatePicker->date()))); }});

    // ---- Every criterion's tick box turns over ----
    std::vector<std::string> boxes;
    for (const ScannerControl& c : ScannerControls())
        if (c.Kind == ControlKind::Check && s.CheckBox(c.Name)) boxes.push_back(c.Name);
    for (const std::string& name : boxes) {
        auto was = std::make_shared<bool>(false);
        add({name, [&s, name, was] { *was = s.CheckBox(name)->isChecked(); },
             [&s, name, was] { EXPECT_NE(s.CheckBox(name)->isChecked(), *was); }});
    }

    // ---- The saved scan: save, reset, load ----
    const std::string saved = WlistFolder + "Super/WalkScan";
    auto tickedBefore = std::make_shared<std::vector<std::string>>();
    add({"TzuraSaveBut",
         [&s, this, saved, tickedBefore, boxes] {
             script.answerText(saved);
             tickedBefore->clear();
             // The boxes a saved scan carries.
             for (const std::string& b : boxes)
                 if (s.CheckBox(b)->isChecked() && FindScannerControl(b)->Run > 0) tickedBefore->push_back(b);
         },
         [&s, saved] {
             const auto lines = ReadTextLines(saved);
             ASSERT_TRUE(lines);
             EXPECT_FALSE(lines->empty());
             EXPECT_EQ(s.TzuraLabel->text(), QString::fromStdString(saved));
         }});
    add({"ClearAllBut", nullptr, [&s] {
             EXPECT_FALSE(s.CheckBox("BuySignal_CB")->isChecked());
             EXPECT_FALSE(s.CheckBox("SellSignal_CB")->isChecked());
         }});
    // The load dialog lists the saved scans, whose names have no dot: the walk's own
    // and the installation's six ready scans, two of them saved again.
    auto listed = std::make_shared<std::vector<std::string>>();
    add({"TzuraLoadBut",
         [&s, this, saved, listed] {
             for (const char* other : {"המדשדשות", "מניות מתרסקות"}) {
                 script.answerText(WlistFolder + "Super/" + other);
                 s.TzuraSaveButClick();
             }
             script.answerText(saved);
             listed->clear();
             script.fileDialogs = [this, listed](QFileDialog& dialog) {
                 dialog.resize(640, 420);
                 *listed = ListedFileNames(dialog);
                 SaveWindowShot(dialog, English() ? "saved-scan-load-dialog-english.png"
                                                  : "saved-scan-load-dialog-hebrew.png");
             };
         },
         [&s, this, tickedBefore, listed] {
             script.fileDialogs = nullptr;
             std::sort(listed->begin(), listed->end());
             std::vector<std::string> names = {"WalkScan"};
             names.insert(names.end(), std::begin(kSavedScanPresets), std::end(kSavedScanPresets));
             std::sort(names.begin(), names.end());
             EXPECT_EQ(*listed, names);
             EXPECT_FALSE(tickedBefore->empty()) << testing::PrintToString(script.messages());
             EXPECT_TRUE(script.messages().empty()) << testing::PrintToString(script.messages());
             for (const std::string& b : *tickedBefore) EXPECT_TRUE(s.CheckBox(b)->isChecked()) << b;
             EXPECT_EQ(s.TzuraLabel->text(), QString::fromStdString("WalkScan"));
         }});
    add({"ClearAllBut", nullptr, nullptr});

    // ---- The intraday page ----
    add({"Scn_Group1All", [&s] { s.PageControl->setCurrentWidget(s.TabSheetIndayScanner); },
         [this] {
             EXPECT_EQ(IntradayScannerMode, 1);
             EXPECT_TRUE(AllTicked("Scn_Group1"));
         }});
    add({"Scn_Group2All", nullptr, [this] { EXPECT_TRUE(AllTicked("Scn_Group2")); }});
    add({"Scn_But",
         [this] {
             TickAll("BuyEventsList");
             TickAll("SellEventsList");
         },
         [&s] {
             EXPECT_GT(IntradayResultCount, 0);
             EXPECT_EQ(Number(s.ScnIndayTotalLabel), IntradayResultCount);
             EXPECT_GT(s.Scn_Results->RowCount(), 1);
         }});

    // The criteria pages' tab bar scrolls with Qt's own arrows.
    ExpectTableCoversWindow(s, table, {"ScrollLeftButton", "ScrollRightButton"});
    Walk(s, table);
    SaveWindowShot(*s.parentWidget(), English() ? "scanner-intraday-english.png" : "scanner-intraday-hebrew.png");

    // ---- The quick filters: a user's choice scans again ----
    s.PageControl->setCurrentWidget(s.TabSheetRegularScanner);
    Tick("GroupsListBox", allTelAviv);
    s.CheckBox("BuySignal_CB")->setChecked(true);
    s.CheckBox("SellSignal_CB")->setChecked(true);
    for (const ScannerControl& c : ScannerControls()) {
        if (c.Page != ScannerPage::QuickFilters || c.Kind != ControlKind::Combo) continue;
        SCOPED_TRACE(c.Name);
        QComboBox* combo = s.Combo(c.Name);
        ASSERT_TRUE(combo);
        s.CounterLabel->clear();
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        ExpectScanShown();
        EXPECT_GT(Number(s.CounterLabel), 0);
        script.calls.clear();
    }
    SaveWindowShot(*s.parentWidget(), English() ? "scanner-english.png" : "scanner-hebrew.png");

    // ---- The intraday number edits: a click empties each ----
    s.PageControl->setCurrentWidget(s.TabSheetIndayScanner);
    for (const char* name : {"PriceUp_Edit", "PriceDown_Edit", "PercUp_Edit", "PercDown_Edit"}) {
        SCOPED_TRACE(name);
        QLineEdit* edit = s.Edit(name);
        ASSERT_TRUE(edit);
        edit->setText("5");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), edit->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        EXPECT_TRUE(edit->text().isEmpty());
    }
}

// The candlestick-pattern criterion on the demo data: "103,Bear Harami" lists rows,
// and every one of them is of that pattern.
TEST_P(WalkScanner, APatternScanListsOnlyThatPattern) {
    TSuperKvtForm& s = *scanner;
    s.DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
    s.DatePickerCloseUp();
    EventsFileTime = CurrentDateTime.load();
    TickAll("GroupsListBox");
    QComboBox* combo = s.Combo("Jcs_PatternCombo");
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findText("103,Bear Harami"));
    ASSERT_EQ(combo->currentText().toStdString(), "103,Bear Harami");
    s.CheckBox("Jcs_PatternCb")->setChecked(true);
    // The days of the demo's event sets, newest first, until one holds the pattern.
    for (std::int32_t day = fixtures::DemoLastDay(); Number(s.CounterLabel) == 0 && day > fixtures::DemoLastDay() - 8;
         --day) {
        s.DatePicker->setDate(ToQDate(day));
        script.calls.clear();
        s.SrikaBut1Click();
    }
    const StringGrid& g = *s.ResultsList;
    ASSERT_GT(Number(s.CounterLabel), 0);
    ASSERT_GT(g.RowCount(), 1);
    for (int row = 1; row < g.RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(g.Cells(0, row), "103");
        EXPECT_EQ(g.Cells(1, row), GetEventName(103));
    }
    // The signals page, scrolled to the chosen pattern, over the rows.
    s.CriteriaPages->setCurrentIndex(1);
    s.parentWidget()->resize(s.parentWidget()->width(), 760);
    for (QWidget* w = combo; w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(combo);
            break;
        }
    SaveWindowShot(*s.parentWidget(), English() ? "scanner-bear-harami-english.png" : "scanner-bear-harami-hebrew.png");
}

// The events download from a server that stalls: the window answers while the
// worker waits, the waiting box's cancel ends the transfer and the ones after it,
// and the labels follow when the worker is done.
TEST_P(WalkScanner, EventsDownloadAnswersAndTheWaitingBoxCancelsIt) {
    TSuperKvtForm& s = *scanner;
    TestHttpServer server;  // the returns table trickles for a minute
    const std::string formerSite = SiteBaseUrl.get(), formerData = DataServerBaseUrl.get();
    SiteBaseUrl.set(server.base());
    DataServerBaseUrl.set(server.base());
    TWaitingForm box(form.get());
    WaitingForm = &box;
    s.DatePicker->setDate(ToQDate(fixtures::DemoLastDay()));
    s.CheckBox("TsoaCB")->setChecked(true);
    const QString statusBefore = s.Label2->text();

    ASSERT_TRUE(FireCommand(s, "DownloadBut"));
    EXPECT_TRUE(s.EventsDownloadTask.Busy());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(s.Label2->text(), QString::fromStdString("מבצע עדכון אירועים"));
    // The archive and the events texts are answered; the returns table is on its way.
    WaitUntil([&] { return server.requests() >= 3; }, kBusyMachineMs, [] { QApplication::processEvents(); });
    ASSERT_EQ(server.requests(), 3);
    // The window answers meanwhile.
    const int fontSize = s.ResultsList->font().pointSize();
    ASSERT_TRUE(FireCommand(s, "SizePlusBut"));
    EXPECT_EQ(s.ResultsList->font().pointSize(), fontSize + 1);
    EXPECT_TRUE(s.EventsDownloadTask.Busy());

    ASSERT_TRUE(FireCommand(box, "CancelBut"));
    s.EventsDownloadTask.Finish();
    // No transfer went out after the cancel, and nothing arrived; a Cancel is no
    // failure: the status line says what it said before.
    EXPECT_EQ(server.requests(), 3);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(s.Label2->text(), statusBefore);
    EXPECT_EQ(s.DownloadBut->text(), QString::fromStdString("עדכון מאגר אירועים"));
    WaitingForm = nullptr;
    SiteBaseUrl.set(formerSite);
    DataServerBaseUrl.set(formerData);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkScanner, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
