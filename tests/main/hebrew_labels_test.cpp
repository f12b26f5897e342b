// Every window's Hebrew labels, check boxes, buttons and group titles read right to
// left, in Hebrew and in English mode: each is painted as a right-to-left run, its
// punctuation where a Hebrew reader expects it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <set>
#include <string>
#include <vector>

#include "chart/graph_form.h"
#include "chart/technical_tools_form.h"
#include "chart/tools_form.h"
#include "comparison/comperator_form.h"
#include "main/about_box.h"
#include "main/defs_form.h"
#include "main/exp_form.h"
#include "main/startup.h"
#include "main/waiting_form.h"
#include "options/maof_sys.h"
#include "platform/sys/paths.h"
#include "platform/sys/text_file.h"
#include "platform/ui/display_text.h"
#include "portfolio/news.h"
#include "portfolio/portfolio_form.h"
#include "portfolio/real_time_form.h"
#include "scanner/super_kvt_form.h"
#include "tests/main/walk_fixture.h"
#include "tests/support/recording_style.h"
#include "tests/support/window_shot.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/demo_news_files.h"
#include "update/update_form.h"

namespace kvt::test {
namespace {

// The text a widget shows through the style, or "" when it shows none.
QString ShownText(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* tool = qobject_cast<const QToolButton*>(&w))
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : tool->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&w)) return group->title();
    return {};
}

class HebrewLabels : public WalkStartupFixture {
protected:
    void SetUp() override {
        // The program's font, so that the pictures show what the user sees.
        formerFont_ = QApplication::font();
        QApplication::setFont(QFont("Liberation Sans", 9));
        WalkStartupFixture::SetUp();
        QApplication::setStyle(MakeDisplayStyle(new RecordingStyle(&painted_)));
    }
    void TearDown() override {
        form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        if (DefsForm) DefsForm->close();
        QApplication::processEvents();
        QApplication::setStyle(MakeDisplayStyle(QStyleFactory::create("Fusion")));
        WalkStartupFixture::TearDown();
        QApplication::setFont(formerFont_);
    }

    // Paints the window with each page of each of its tab widgets in front and
    // expects every Hebrew text of its own widgets that shows painted as a
    // right-to-left run, as DisplayText shows it; and some such text, or with
    // showsHebrew false none at all.
    void ExpectRightToLeft(QWidget* window, const char* name, bool showsHebrew = true) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        window_ = window;
        checked_ = 0;
        wrong_.clear();
        window->show();
        QApplication::processEvents();
        VisitPages(window);
        EXPECT_EQ(checked_ > 0, showsHebrew) << checked_ << " Hebrew texts";
        EXPECT_EQ(std::vector<std::string>(wrong_.begin(), wrong_.end()), std::vector<std::string>{});
    }

    // The window painted as it is now, then with each page of each tab widget of
    // scope (not inside another one) in front, its own tab widgets in turn.
    void VisitPages(QWidget* scope) {
        PaintAndCheck();
        for (QTabWidget* tabs : scope->findChildren<QTabWidget*>()) {
            if (!OwnedByWindow(tabs, *window_) || !DirectlyUnder(tabs, scope)) continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                VisitPages(tabs->widget(i));
            }
            tabs->setCurrentIndex(was);
        }
    }
    // No other tab widget stands between scope and tabs.
    static bool DirectlyUnder(const QWidget* tabs, const QWidget* scope) {
        for (const QWidget* w = tabs->parentWidget(); w && w != scope; w = w->parentWidget())
            if (qobject_cast<const QTabWidget*>(w)) return false;
        return true;
    }
    void PaintAndCheck() {
        painted_.clear();
        (void)window_->grab();
        QList<QWidget*> widgets = window_->findChildren<QWidget*>();
        widgets.push_back(window_);
        const auto check = [&](const std::string& name, const QString& text) {
            if (!HasHebrew(text)) return;
            ++checked_;
            if (std::find(painted_.begin(), painted_.end(), PaintedText(text)) == painted_.end())
                wrong_.insert(name + ": " + text.toStdString());
        };
        for (QWidget* w : widgets) {
            if (!OwnedByWindow(w, *window_) || !w->isVisible() || w->visibleRegion().isEmpty()) continue;
            check(w->objectName().toStdString(), ShownText(*w));
            // The menu bar's titles ("מסכים", "סורק תוך יומי").
            if (const auto* bar = qobject_cast<const QMenuBar*>(w))
                for (QAction* a : bar->actions())
                    if (a->isVisible() && !a->isSeparator() && !bar->actionGeometry(a).isEmpty() &&
                        bar->rect().contains(bar->actionGeometry(a)))
                        check(a->objectName().toStdString(), a->text());
        }
    }

    // The window an MDI command of the main window opened.
    template <class Form>
    Form* Child() const {
        for (QMdiSubWindow* child : form->mdiArea()->subWindowList())
            if (auto* w = dynamic_cast<Form*>(child->widget())) return w;
        return nullptr;
    }

    QFont formerFont_;
    std::vector<QString> painted_;
    QWidget* window_ = nullptr;
    int checked_ = 0;
    std::set<std::string> wrong_;
};

TEST_P(HebrewLabels, EveryWindowPaintsItsHebrewRightToLeft) {
    const std::string language = Language();
    const auto shot = [&](QWidget& w, const std::string& what, const QRect& part = QRect()) {
        SaveWindowShot(w, (what + "-" + language + ".png").c_str(), part);
    };
    ExpectRightToLeft(form.get(), "main window");
    TRealTimeForm* realTime = Startup().realTime.get();
    ExpectRightToLeft(realTime, "real-time window");
    // The news list: today's market news, then a share's news, both with markup.
    realTime->show();
    const double morning = fixtures::DemoLastDay() + 0.4;
    ASSERT_TRUE(fixtures::WriteNewsDailyFile(
        DataFile(kDailyNewsFile),
        {fixtures::MakeNewsDailyRecord(70100, morning, "<b>דוח רבעוני</b> מעל הצפי", "טבע"),
         fixtures::MakeNewsDailyRecord(70101, morning, "הנפקת אג\"ח &amp; הרחבת סדרה", "לאומי")}));
    realTime->AllNewsButClick();
    EXPECT_GT(realTime->NewsStringGrid->RowCount(), 1);
    shot(*realTime, "news-daily");
    ASSERT_TRUE(MakeFolders(DataFile("Database/DataNews")));
    ASSERT_TRUE(WriteTextLines(
        DataFile("Database/DataNews/629014.kvt"),
        {"1|14/12/2026|||<b>החברה מדווחת</b> על צמיחה &amp; רווח שיא|https://news.example/1",
         "2|13/12/2026|||<i>עדכון:</i> זימון אסיפה כללית<br>ביום ראשון|https://news.example/2",
         "3|12/12/2026|||<img src=x> <a href=\"https://evil.example/\">קישור</a>|https://news.example/3"}));
    realTime->RealTimeWindowMode = kRealTimeNewsMode;
    realTime->NewsFileName = "629014.kvt";
    realTime->ShowSecurityNews();
    EXPECT_EQ(realTime->NewsStringGrid->RowCount(), 4);
    shot(*realTime, "news-security");
    ExpectRightToLeft(Startup().update.get(), "update window");
    ExpectRightToLeft(Startup().tools.get(), "drawing palette");
    ExpectRightToLeft(Startup().chooser.get(), "chart chooser");
    ExpectRightToLeft(Startup().about.get(), "about box");
    ExpectRightToLeft(Startup().waiting.get(), "waiting box");
    // The English palette shows no Hebrew.
    ExpectRightToLeft(Startup().technical.get(), "technical-tools palette", !English());

    form->M_More_SuperKvtClick();
    TSuperKvtForm* scanner = Child<TSuperKvtForm>();
    ExpectRightToLeft(scanner, "scanner");
    for (int i = 0; i < scanner->CriteriaPages->count(); ++i)
        if (scanner->CriteriaPages->tabText(i).toStdString() == "אזורי קנייה ומכירה")
            scanner->CriteriaPages->setCurrentIndex(i);
    shot(*scanner->parentWidget(), "scanner-areas-page");
    form->M_More_WlistClick();
    TPortfolioForm* portfolio = Child<TPortfolioForm>();
    ASSERT_NE(portfolio, nullptr);
    portfolio->parentWidget()->resize(1500, 900);
    ExpectRightToLeft(portfolio, "portfolio");
    shot(*portfolio, "portfolio-top-bar", QRect(0, 0, portfolio->width(), portfolio->PageControl1->y()));
    portfolio->PageControl1->setCurrentWidget(portfolio->TabSheet4);
    shot(*portfolio->parentWidget(), "portfolio-csv-import-page");
    form->M_More_RelativeClick();
    ExpectRightToLeft(Child<TComperatorForm>(), "comparison");
    form->M_More_MaofClick();
    ExpectRightToLeft(Child<TMaofSys>(), "options");
    form->OpenChart(1334, 0, 0);
    ASSERT_TRUE(DownThrd::WaitIdle(30000));
    QApplication::processEvents();
    ExpectRightToLeft(Child<TGraphForm>(), "chart");
    form->M_Defs_GraphClick();
    ExpectRightToLeft(DefsForm.data(), "settings");
}

INSTANTIATE_TEST_SUITE_P(Languages, HebrewLabels, testing::Values('H', 'E'), LanguageName);

}  // namespace
}  // namespace kvt::test
