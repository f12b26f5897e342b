/*
 * Shows a report on one security in a tabbed window, filled from the day's data files, price
 * series and quotes. The pages are built once, with the value labels registered by name; a build
 * then writes texts, colours and pictures through small setters that find the label by that name,
 * and colours and pictures are also kept for reading back. Opening the form may start a
 * cancellable fetch of the day's set, and a report asked for meanwhile waits until it ends. A
 * build runs months, weeks and days in that order, hands the daily series to the quote and data
 * pages, and last gives the shown page the focus. Closing cancels the fetch and hides its waiting
 * box.
 */
#include "chart/stk_report_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "chart/pf_report_hooks.h"
#include "database/data_pictures.h"
#include "database/dates.h"
#include "database/day_quotes.h"
#include "database/globals.h"
#include "database/logs.h"
#include "database/master_table.h"
#include "database/platform_ini.h"
#include "database/text_utils.h"
#include "database/ticker_values.h"
#include "platform/sys/number_format.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/escape_key.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/window_place.h"
#include "workspace/main_window_state.h"

namespace kvt {

namespace {

// Reads a picture by its path below DataFolder. The result is never a null image: a file that is
// missing or does not decode is logged and replaced by a 16 by 16 blank.
QImage LoadReportPicture(const char* file) {
    const std::string path = ResolvePath(DataFolder + file);
    QImage image(Q(path));
    if (image.isNull()) {
        // The report still opens: an empty picture takes the place of a missing one.
        WriteGraphLog(std::string("Report picture missing: ") + file);
        image = QImage(16, 16, QImage::Format_ARGB32);
        // A QImage made from a size alone has uninitialised pixels, so without this fill the blank
        // would show as noise.
        image.fill(Qt::transparent);
    }
    return image;
}

// Gives a reference into the shared ReportTrendPictures, so FormCreate must have loaded them
// before a build draws. None, and values not listed here, give a null image, which clears the
// label it is put on.
const QImage& PictureImage(ReportPicture picture) {
    static const QImage none;
    switch (picture) {
        case ReportPicture::Up: return ReportTrendPictures.Up;
        case ReportPicture::Down: return ReportTrendPictures.Down;
        case ReportPicture::Neutral: return ReportTrendPictures.Neutral;
        default: return none;
    }
}

// A label of the report. Its texts come from the server's tables (names, sectors,
// bond types): shown as they are, never as markup.
QLabel* ValueLabel() {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The index p used throughout a build: 0 months, 1 weeks, 2 days. The two arrays must stay in
// step, since the letter forms label names (p = 1 gives "TrendW_Label") and the name selects the
// series. Days must stay last, because FillPeriods goes on using the series left by the final
// pass.
constexpr const char* kPeriodLetters[] = {"M", "W", "D"};
constexpr const char* kPeriodNames[] = {"MONTHS", "WEEKS", "DAYS"};

}  // namespace

// The pages must exist before FormCreate, which measures them and may start a fetch whose
// completion writes to their labels. Closing deletes the form, so a callback that can outlive it
// needs a guarded pointer or must be cancelled in FormClose.
TStkReportForm::TStkReportForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("דו״ח מניה טכני");
    setLayoutDirection(Qt::RightToLeft);
    BuildPages();
    resize(560, 460);
    FormCreate();
}

TStkReportForm::~TStkReportForm() = default;

// Null for a name BuildPages did not register. SetText, Show and the other setters then skip the
// widget without a word, so a misspelt name shows up only as a value that never appears.
QLabel* TStkReportForm::Label(const std::string& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

// Reads the colour last passed to SetColors, not the widget's palette. nullopt means either that
// the label was never coloured or that the last call left the background out.
std::optional<TColor> TStkReportForm::LabelBackground(const std::string& name) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? std::nullopt : it->second.first;
}

std::optional<TColor> TStkReportForm::LabelFont(const std::string& name) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? std::nullopt : it->second.second;
}

// The picture is kept as its enum value beside the label, since the pixmap on the widget cannot be
// turned back into one.
ReportPicture TStkReportForm::LabelPicture(const std::string& name) const {
    const auto it = pictures_.find(name);
    return it == pictures_.end() ? ReportPicture::None : it->second;
}

// The key is the grid's address with column first, then row, the same order SetGridPicture stores.
// A cell that was never set reads as None.
ReportPicture TStkReportForm::GridPicture(const StringGrid* grid, int col, int row) const {
    const auto it = gridPictures_.find({grid, {col, row}});
    return it == gridPictures_.end() ? ReportPicture::None : it->second;
}

// Creates the five tabs and their widgets once; later builds only change contents. The order of
// the page() calls fixes the tab indices, and FillDataPages selects the bond tab as 3 and the fund
// tab as 4, so a page inserted before them shifts both numbers.
void TStkReportForm::BuildPages() {
    PageControl = new QTabWidget(this);
    // The tab bar shows that it holds the keyboard however it took it (the window's
    // first focus goes to it where the page shown does not scroll).
    PageControl->tabBar()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PageControl);
    const auto page = [this](const char* caption) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        PageControl->addTab(w, QString::fromUtf8(caption));
        return form;
    };
    // Adds a captioned row and registers its value label under name, which is the key used by the
    // setters. The layout hands the label to its page, so the raw pointer in labels_ lasts as long
    // as the page does.
    const auto label = [this](QFormLayout* form, const std::string& name, const char* caption) {
        QLabel* l = ValueLabel();
        l->setObjectName(Q(name));
        labels_[name] = l;
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    // A row without a caption for a picture. It needs a label of its own because a QLabel shows
    // either a text or a pixmap, and setting one removes the other.
    const auto image = [this](QFormLayout* form, const std::string& name) {
        QLabel* l = ValueLabel();
        l->setObjectName(Q(name));
        labels_[name] = l;
        form->addRow(QString(), l);
    };

    // "בסיסי"
    QFormLayout* basic = page("בסיסי");
    label(basic, "TitleLabel", "");
    label(basic, "DateLabel", "תאריך");
    label(basic, "OpenLabel", "פתיחה");
    label(basic, "HighLabel", "גבוה");
    label(basic, "LowLabel", "נמוך");
    label(basic, "CurrentLabel", "שער");
    label(basic, "ChangeLabel", "שינוי");
    label(basic, "VolumeLabel", "מחזור");
    const char* trendCaptions[] = {"מגמה ראשית", "מגמה משנית", "מגמה מינורית"};
    for (int p = 0; p < 3; ++p) {
        // The trend label carries its caption as its own text too: FillPeriods changes only its
        // colours, and an empty label would leave nothing readable on the coloured background.
        label(basic, std::string("Trend") + kPeriodLetters[p] + "_Label", trendCaptions[p])
            ->setText(QString::fromUtf8(trendCaptions[p]));
        image(basic, std::string("Trend") + kPeriodLetters[p] + "_Image");
        label(basic, std::string("Rezef") + kPeriodLetters[p] + "_Label", "רצף");
        image(basic, std::string("Rezef") + kPeriodLetters[p] + "_Image");
    }
    auto* returns = new QGroupBox("תשואות ומחזור מסחר יומי ממוצע");
    auto* returnsForm = new QFormLayout(returns);
    basic->addRow(returns);
    // Each name makes two labels, for example "TheLastWeek" for the return and "TheLastWeekVol"
    // for the turnover. FillPeriods writes both, and FillDataPages puts a tooltip on the "Vol"
    // ones by the same names.
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TheLastWeek", "שבוע"}, {"TheLastMonth", "חודש"}, {"TheLastYear", "שנה"}, {"TheStartYear", "מתחילת השנה"}}) {
        label(returnsForm, name, caption);
        label(returnsForm, std::string(name) + "Vol", "מחזור");
    }
    label(basic, "Resistance_Label", "התנגדות");
    label(basic, "Support_label", "תמיכה");
    label(basic, "Stock_Index_Label", "מדד");
    label(basic, "Stock_Sector_Label", "ענף");
    label(basic, "Stock_SubSector_Label", "תת ענף");

    // "ניתוח טכני"
    QFormLayout* technical = page("ניתוח טכני");
    Events_Grid = new StringGrid;
    // The grid has no heading row or column, so row 0 is already an event. It stays hidden until
    // FillPeriods finds events to list.
    Events_Grid->SetFixedRows(0);
    Events_Grid->SetFixedCols(0);
    Events_Grid->SetColCount(3);
    Events_Grid->SetRowCount(1);
    Events_Grid->hide();
    Events_Grid->OnGetAlignment = [](int, int, Qt::Alignment& alignment) { alignment = Qt::AlignCenter; };
    technical->addRow("איתותים טכניים", Events_Grid);
    // Builds a grid of one heading row and five value rows, with a name column and three period
    // columns. The grid member is taken by reference because it is assigned here. heads fills row
    // 0 from column 0, and rows fills column 0 from row 1, so neither list overwrites the other.
    const auto statusGrid = [&](StringGrid*& grid, const char* caption, std::initializer_list<const char*> heads,
                                std::initializer_list<const char*> rows) {
        grid = new StringGrid;
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        int c = 0;
        for (const char* h : heads) grid->SetCells(c++, 0, h);
        int r = 1;
        for (const char* t : rows) grid->SetCells(0, r++, t);
        grid->OnGetAlignment = [](int, int, Qt::Alignment& alignment) { alignment = Qt::AlignCenter; };
        technical->addRow(QString::fromUtf8(caption), grid);
    };
    // The averages' order gives rows 1 to 5, which are also the indices FillPeriods uses in
    // MaFilled and MaPicture: the 26 average is row 3. The period columns run months, weeks, days
    // to match p + 1.
    statusGrid(MaStatus_Grid, "סטטוס ממוצעים נעים", {"ממוצע", "חודשי", "שבועי", "יומי"}, {"5", "13", "26", "50", "200"});
    // FillPeriods addresses these rows by number: 1, 4 and 5 take text, 2 and 3 take pictures.
    // Reordering the names here without changing it would put values beside the wrong tool.
    statusGrid(ToolsStatus_Grid, "מתנדי מומנטום וכלים אחרים", {"", "חודשי", "שבועי", "יומי"},
               {"Rsi 13", "Macd", "DMI 14", "Stoc.5/3", "Roc 14"});
    label(technical, "M_Areas_Label", "טווח ארוך");
    label(technical, "W_Areas_Label", "טווח בינוני");
    label(technical, "D_Areas_Label", "טווח קצר");

    // "פיננסים"
    QFormLayout* finance = page("פיננסים");
    label(finance, "NoFinDataLabel", "");
    FinGroup = new QGroupBox;
    auto* finForm = new QFormLayout(FinGroup);
    finance->addRow(FinGroup);
    label(finForm, "Fin_MCap_Label", "שווי שוק");
    label(finForm, "Fin_Hon_Label", "הון עצמי");
    label(finForm, "Fin_HonRatio_Label", "מכפיל הון");
    label(finForm, "Fin_ProfitRatio_Label", "מכפיל רווח");
    label(finForm, "Fin_HonMazan_Label", "הון למאזן");
    UsFin_Panel = new QWidget;
    auto* usGrid = new QGridLayout(UsFin_Panel);
    finance->addRow(UsFin_Panel);
    // The position of a name matters twice: it is the grid row, and it picks the entry of
    // kReportExplanationPaths that the "?" button beside it opens.
    const char* usNames[] = {"UsFin_dividend_ratio", "UsFin_market_cap",     "UsFin_current_ratio",
                             "UsFin_price_sales",    "UsFin_price_earnings", "UsFin_gross_margin",
                             "UsFin_operation_margin", "UsFin_profit_margin", "UsFin_eps",
                             "UsFin_dividend_per_share", "UsFin_revenue_growth", "UsFin_revenue_q_growth"};
    for (int i = 0; i < 12; ++i) {
        QLabel* l = ValueLabel();
        labels_[usNames[i]] = l;
        BitBtn[static_cast<std::size_t>(i + 1)] = new QPushButton("?");
        // Buttons count from 1, so row i has button i + 1, and ExplanationClick subtracts the 1
        // again. i is captured by value because the loop is long over when a click arrives.
        connect(BitBtn[static_cast<std::size_t>(i + 1)], &QPushButton::clicked, this,
                [this, i] { RunHandler([&] { ExplanationClick(i + 1); }); });
        // Adding 6 skips the "UsFin_" prefix, so the caption shown for "UsFin_eps" is "eps". A
        // name with a prefix of another length would be cut in the wrong place.
        usGrid->addWidget(new QLabel(QString::fromUtf8(usNames[i] + 6)), i, 0);
        usGrid->addWidget(l, i, 1);
        usGrid->addWidget(BitBtn[static_cast<std::size_t>(i + 1)], i, 2);
    }
    label(finance, "Beta_Label", "");
    label(finance, "Beta_1m_Label", "בטא חודש");
    label(finance, "Beta_6m_Label", "בטא חצי שנה");
    label(finance, "Beta_1y_Label", "בטא שנה");
    label(finance, "StdDev1M_Label", "סטיית תקן חודש");
    label(finance, "StdDev3M_Label", "סטיית תקן 3 חודשים");
    label(finance, "StdDev1Y_Label", "סטיית תקן שנה");
    label(finance, "KvtIndexLabelM", "מדד עוצמה חודשי");
    label(finance, "KvtIndexLabelW", "מדד עוצמה שבועי");
    label(finance, "KvtIndexLabelD", "מדד עוצמה יומי");

    // "אג״ח"
    QFormLayout* bond = page("אג״ח");
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"turnover_type_Label", "סוג פדיון"}, {"linkage_type_Label", "הצמדה"}, {"tax_Label", "מס"},
             {"next_intrest_Label", "ריבית הבאה"}, {"last_fund_pay_Label", "תשלום קרן אחרון"},
             {"cupon_Label", "קופון"}, {"kupon_freq_Label", "תדירות קופון"}, {"yield_bruto_Label", "תשואה ברוטו"},
             {"yield_neto_Label", "תשואה נטו"}, {"mekadem_tsuah_bruto_Label", "מקדם תשואה ברוטו"},
             {"mekadem_tsuah_netto_Label", "מקדם תשואה נטו"}, {"duration_bruto_Label", "מח״מ"},
             {"duration_average_Label", "זמן לפדיון"}, {"gov_gap_Label", "פער מממשלתי"},
             {"Maalot_Rating_Label", "מעלות"}, {"Midroog_Label", "מידרוג"}})
        label(bond, name, caption);

    // "קרנות"
    QFormLayout* fund = page("קרנות");
    // The text is fixed here; a build only shows or hides the label, according to the fund's
    // ClassByte.
    label(fund, "KerenSalLabel", "")->setText("קרן סל");
    label(fund, "EtfFund_index", "מדד");
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TopSector_name_Label", "סוג"}, {"TatTopSector_name_Label", "תת סוג"},
             {"P_Stocksopt_Label", "מניות"}, {"P_Matach_Label", "מט״ח"}, {"P_Nominal_Label", "שקלי"},
             {"P_ConvBond_Label", "המירים"}, {"P_Madad_Label", "צמוד מדד"}, {"Assets_Label", "נכסים"},
             {"MaxFee_Label", "דמי ניהול"}, {"BuyFee_Label", "דמי קנייה"}, {"AddFee_Label", "דמי הוספה"},
             {"Return3m_Label", "3 חודשים"}, {"Return6m_Label", "6 חודשים"}, {"Return12m_Label", "12 חודשים"},
             {"Return36m_Label", "36 חודשים"}, {"Stiyat_Teken_Label", "סטיית תקן"}, {"Beta_year_Label", "בטא"},
             {"Sharp_year_Label", "שארפ שנה"}, {"Sharp_3years_Label", "שארפ 3 שנים"},
             {"ID_Hasifa_Shares_Label", "חשיפה מניות"}, {"ID_Hasifa_Forex_Label", "חשיפה מט״ח"},
             {"ReturnThieYear_Label", "מתחילת השנה"}})
        label(fund, name, caption);
    Label("KerenSalLabel")->hide();
}

// Fixes the report's day, sizes and places the window, loads the pictures, and then fetches the
// day's set if its "ec" file is not there yet. Later reads of the day files use this ReportDate,
// while quotes and returns ask for the current time again.
void TStkReportForm::FormCreate() {
    ReportDate = ReportDateAt(CurrentDateTime.load());
    // Its own place, where the window that opens it gives it none; within the screen:
    // what the screen cannot show scrolls inside the window.
    const QPoint place(std::max(static_cast<int>(RoundHalfEven(PanelBaseWidth / 2.0)) - 250, 0), 20);
    // Taken before ScrollContents, from the pages as BuildPages laid them out. expandedTo keeps
    // the larger of each dimension: with 560 by 460 set and a hint of 600 by 400, the window
    // becomes 600 by 460.
    resize(size().expandedTo(minimumSizeHint()));
    ScrollContents(this);
    // place centres a window about 500 wide over the panel: for a PanelBaseWidth of 1920, x is 960
    // - 250 = 710. For a width of 400 it would be -50, which the max turns into 0.
    PlaceOwnWindow(this, [place](const QSize& frame) { return OwnWindowPlace{QRect(place, frame), QRect()}; });
    // The pictures are shared by all report windows, so opening another one loads them anew. They
    // must be in place before BuildNow can run, and so before the fetch starts.
    ReportTrendPictures = {LoadReportPicture(kTrendUpPicture), LoadReportPicture(kTrendDownPicture),
                           LoadReportPicture(kNoTrendPicture)};
    // The day's set is fetched behind the waiting box; the report is built when it ends.
    if (FileExists(EventFileName(ReportDate, "ec")) || !PFHooks.FetchServerFile) return;
    // With the "ec" file present or no fetch hook set, the return above leaves fetch_ idle and
    // BuildReport builds at once. From here on a request may have to wait in pending_.
    const std::string name = "blist/" + DateToYmd(ReportDate) + "_blist48";
    const std::string folder = DataFolder + "Database/Blist";
    // The box's Cancel ends this fetch alone; the report is then built from what the
    // folder holds, without a word, or, after the box's own close, with the words of
    // a failed download.
    fetchTimedOut_ = false;
    // A box number of 0 stands for no box. The callback belongs to the box and may come after the
    // form is deleted, hence the QPointer.
    waitingBox_ = PFHooks.ShowWaiting
                      ? PFHooks.ShowWaiting("דו״ח מניה טכני",
                                            [self = QPointer<TStkReportForm>(this)](WaitBoxEnd end) {
                                                if (!self) return;
                                                // The reason is stored before the cancel, because
                                                // EventSetReady needs it to tell a box that timed
                                                // out from one the trader cancelled.
                                                self->fetchTimedOut_ = end == WaitBoxEnd::TimedOut;
                                                self->fetch_.Cancel();
                                            })
                      : 0;
    // The hook and the address are copied on the way in, and the work function captures no form
    // pointer, so a transfer still winding down after the window has closed touches nothing of it.
    auto fetch = PFHooks.FetchServerFile;
    const std::string address = PFHooks.ServerAddress ? PFHooks.ServerAddress() : std::string();
    // Shared between the work and the completion, so it lives until both are done. Starting as
    // Cancelled means that a fetch which never wrote a result does not count as Ok.
    auto outcome = std::make_shared<DownloadOutcome>(DownloadOutcome::Cancelled);
    fetch_.Start(
        this,
        [fetch, name, folder, address, outcome](const std::atomic<bool>& cancel) {
            *outcome = fetch(name, folder, address, &cancel);
        },
        [this, outcome] { RunHandler([this, outcome] { EventSetReady(*outcome); }); });
}

// Ends the wait in a fixed order: the box goes first, then the held report is built, and a failure
// message comes last, over a finished report. The exchange leaves 0 behind, so FormClose does not
// hand the same box number to HideWaiting again.
void TStkReportForm::EventSetReady(DownloadOutcome outcome) {
    if (PFHooks.HideWaiting) PFHooks.HideWaiting(std::exchange(waitingBox_, 0));
    if (pending_) {
        // A copy, because the reset on the next line destroys the value in pending_ that BuildNow
        // would otherwise refer to. Resetting before the build also means a request runs once.
        const StockReportArgs args = *pending_;
        pending_.reset();
        BuildNow(args);
    }
    // The report shows what the folder holds; that its day's events could not be
    // fetched is said, as a chart's failed download is (the trader's Cancel is no
    // failure; the box's own close, which gave the fetch up, is).
    const bool timedOut = std::exchange(fetchTimedOut_, false) && outcome != DownloadOutcome::Ok;
    // timedOut covers the case where the box's own close cancelled the download, which by its
    // outcome alone would look like the trader's Cancel. A timeout that came just as the download
    // ended with Ok is not reported.
    if (DownloadFailed(outcome) || timedOut) ShowMessage(MsgDownloadFailed);
}

// Number 0 means no security and is ignored. While the fetch runs only the newest request is kept:
// asking for A and then B builds B alone once the fetch ends.
void TStkReportForm::BuildReport(const StockReportArgs& args) {
    if (args.Number == 0) return;
    if (fetch_.Busy()) {
        pending_ = args;
        return;
    }
    BuildNow(args);
}

void TStkReportForm::SetText(const std::string& name, const std::string& text) {
    if (QLabel* l = Label(name)) l->setText(Q(text));
}

// Acts on the value label and not on a caption beside it. The two labels toggled this way,
// NoFinDataLabel and KerenSalLabel, have empty captions, so hiding them leaves no stray text.
void TStkReportForm::Show(const std::string& name, bool visible) {
    if (QLabel* l = Label(name)) l->setVisible(visible);
}

// A colour left out means something different for each part: without a background the label stops
// filling and the page shows through, while without a font the palette keeps the font colour it
// had. The colours are recorded even when no label has the name.
void TStkReportForm::SetColors(const std::string& name, std::optional<TColor> background, std::optional<TColor> font) {
    colors_[name] = {background, font};
    QLabel* l = Label(name);
    if (!l) return;
    QPalette palette = l->palette();
    if (background) palette.setColor(QPalette::Window, ToQColor(*background));
    if (font) palette.setColor(QPalette::WindowText, ToQColor(*font));
    // A QLabel does not paint its palette's Window colour by itself, so a background would stay
    // invisible without this.
    l->setAutoFillBackground(background.has_value());
    l->setPalette(palette);
}

void TStkReportForm::SetPicture(const std::string& name, ReportPicture picture) {
    pictures_[name] = picture;
    if (QLabel* l = Label(name)) l->setPixmap(QPixmap::fromImage(PictureImage(picture)));
}

// Records the picture and draws it in one step, so GridPicture agrees with the cell. Unlike the
// label setters it does no lookup and needs a grid that exists.
void TStkReportForm::SetGridPicture(StringGrid* grid, int col, int row, ReportPicture picture) {
    gridPictures_[{grid, {col, row}}] = picture;
    grid->SetCellPicture(col, row, PictureImage(picture));
}

// The build itself, run only when no fetch is under way. Pictures are reset first because
// FillPeriods passes over periods with too few bars and averages that are not filled; those cells
// would otherwise keep the pictures of the security shown before.
void TStkReportForm::BuildNow(const StockReportArgs& args) {
    for (StringGrid* grid : {MaStatus_Grid, ToolsStatus_Grid})
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 5; ++r) SetGridPicture(grid, c, r, ReportPicture::None);
    for (int c = 1; c <= 3; ++c) ToolsStatus_Grid->SetCells(c, 1, "");
    FillPeriods(args);
    FocusShownPage();
}

// Must follow FillPeriods, which fills the pages and, for bonds and funds, also switches the tab.
void TStkReportForm::FocusShownPage() {
    // The layouts the new texts ask for come first: they decide whether the page scrolls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* shown = PageControl->currentWidget();
    // Only a direct child counts as the page's own scroll area; one nested deeper in the page
    // would not be the stop meant here.
    auto* page = shown ? shown->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // A page that scrolls and holds no control is a stop of its own (ScrollPageByKeys).
    if (page && page->focusPolicy() != Qt::NoFocus) page->setFocus(Qt::OtherFocusReason);
}

// Loads each period into the same PriceSeries, adds today's quote, and turns the status into
// colours, pictures and texts. What needs daily bars follows the loop: returns, events, the quote
// and the data pages.
void TStkReportForm::FillPeriods(const StockReportArgs& args) {
    auto series = std::make_unique<PriceSeries>();
    for (int p = 0; p < 3; ++p) {
        LoadPriceSeries(args.Number, args.Group, kPeriodNames[p], *series);
        // Comes before ComputePeriodStatus, so that the trend and the tools take today's trading
        // into account and not only the stored bars.
        AppendTodayQuote(*series, kPeriodNames[p], args.Number, args.Group, args.Subtype);
        const ReportPeriodStatus status = ComputePeriodStatus(*series, p);
        const std::string trend = std::string("Trend") + kPeriodLetters[p];
        const std::string rezef = std::string("Rezef") + kPeriodLetters[p];
        // With too few bars the trend is shown as neutral and the rest of the period is skipped,
        // so its pictures in the two grids stay as BuildNow cleared them.
        if (!status.Enough) {
            SetColors(trend + "_Label", clWhite, clNavy);
            SetPicture(trend + "_Image", ReportPicture::Neutral);
            continue;
        }
        // State 1 is a rise and 2 a fall, for the colours and for SequenceText alike; another
        // value counts as neutral.
        if (status.SwingState == 1) {
            SetColors(rezef + "_Label", clLime, clNavy);
            SetPicture(rezef + "_Image", ReportPicture::Up);
            SetText(rezef + "_Label", SequenceText(1, status.Strength));
        } else if (status.SwingState == 2) {
            SetColors(rezef + "_Label", clRed, clWhite);
            SetPicture(rezef + "_Image", ReportPicture::Down);
            SetText(rezef + "_Label", SequenceText(2, status.Strength));
        } else {
            SetColors(rezef + "_Label", clWhite, clNavy);
            SetPicture(rezef + "_Image", ReportPicture::Neutral);
        }
        // Trend uses the same codes as SwingState, but the two are independent: a rising trend can
        // stand beside a falling sequence.
        if (status.Trend == 1) {
            SetColors(trend + "_Label", clLime, clNavy);
            SetPicture(trend + "_Image", ReportPicture::Up);
        } else if (status.Trend == 2) {
            SetColors(trend + "_Label", clRed, clWhite);
            SetPicture(trend + "_Image", ReportPicture::Down);
        } else {
            SetColors(trend + "_Label", clWhite, clNavy);
            SetPicture(trend + "_Image", ReportPicture::Neutral);
        }
        // Column 0 holds the row names, so period p goes to column p + 1: days, p = 2, land in
        // column 3.
        const int col = p + 1;
        // MaFilled and MaPicture are indexed from 1, like the grid's rows. An average that is not
        // filled, such as the 200 one on a short series, keeps its empty cell.
        for (int row = 1; row <= 5; ++row)
            if (status.MaFilled[static_cast<std::size_t>(row)])
                SetGridPicture(MaStatus_Grid, col, row, status.MaPicture[static_cast<std::size_t>(row)]);
        ToolsStatus_Grid->SetCells(col, 1, status.Rsi);
        SetGridPicture(ToolsStatus_Grid, col, 2, status.Macd);
        SetGridPicture(ToolsStatus_Grid, col, 3, status.Dmi);
        ToolsStatus_Grid->SetCells(col, 4, status.Stochastic);
        ToolsStatus_Grid->SetCells(col, 5, status.Roc);
    }
    // The DAYS series is the last one loaded.
    const PriceSeries& days = *series;
    const ReportReturns returns = ComputeReturns(days, CurrentDateTime.load());
    SetText("TheStartYear", returns.StartYear);
    SetText("TheStartYearVol", returns.StartYearVol);
    // The same year-to-date return also appears on the fund page. It is written here, before
    // FillDataPages, so that function must leave this label out of the fund labels it blanks.
    SetText("ReturnThieYear_Label", returns.StartYear);
    SetText("TheLastWeek", returns.LastWeek);
    SetText("TheLastWeekVol", returns.LastWeekVol);
    SetText("TheLastMonth", returns.LastMonth);
    SetText("TheLastMonthVol", returns.LastMonthVol);
    SetText("TheLastYear", returns.LastYear);
    SetText("TheLastYearVol", returns.LastYearVol);
    // Hidden before the lookup, so a security without events does not show the list of the one
    // before it.
    Events_Grid->hide();
    DayEventRecord record{};
    // The events file is chosen by group: group 2 reads the one named with "t2". The search runs
    // only if that file exists, and record is used only if the search succeeds.
    if (FileExists(EventFileName(ReportDate, "t" + IntToStr(args.Group))) &&
        FindDayEvent(ReportDate, args.Group, args.Number, record)) {
        const std::vector<ReportEventRow> rows = ReportEventRows(record);
        if (!rows.empty()) {
            // The row count is set anew each time and all three cells of each row are written
            // below, so no entry of a longer, earlier list remains.
            Events_Grid->SetRowCount(static_cast<int>(rows.size()));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int r = static_cast<int>(i);
                Events_Grid->SetCells(0, r, rows[i].Text);
                Events_Grid->SetCells(1, r, rows[i].Chart);
                SetGridPicture(Events_Grid, 2, r, rows[i].Picture);
            }
            Events_Grid->resizeColumnsToContents();
            // Widens each column by 30 pixels beyond its content, so 50 becomes 80. The fit to
            // contents just before is what keeps this from adding another 30 with each build.
            for (int c = 0; c < 3; ++c) Events_Grid->SetColWidths(c, Events_Grid->columnWidth(c) + 30);
            Events_Grid->show();
        }
    }
    FillQuote(args, days);
    FillDataPages(args, ReportPriceDecimals(GetLastClose(days)));
}

// Fills the quote part of the first page from the live day quote, or from the last daily bar where
// there is none. Decimals come from the last daily close in both cases, so the prices share one
// format.
void TStkReportForm::FillQuote(const StockReportArgs& args, const PriceSeries& days) {
    const int decimals = ReportPriceDecimals(GetLastClose(days));
    const DayQuoteBar bar =
        GetDayQuote(args.Number, args.Group, args.Subtype, args.ClassByte, CurrentDateTime.load(), true);
    const LastQuote last = GetLastQuote(args.Number, args.Group, args.Subtype, static_cast<std::uint8_t>(args.IndexCode),
                                        args.ClassByte, true, false);
    SetText("TitleLabel", args.Title);
    // Zero counts as a gain: 0 is shown as "0.00%" in green, and -1.25 as "-1.25%" in red.
    const auto showChange = [&](double change) {
        SetText("ChangeLabel", FormatFixed(change, 2) + "%");
        SetColors("ChangeLabel", std::nullopt, change >= 0 ? clGreen : clRed);
    };
    // Both sources must have data, because the prices come from the day bar and the change from
    // the last quote. A dated bar with a last price of 0 falls through to the daily series.
    if (bar.Date != 0 && last.Last != 0) {
        SetText("DateLabel", FormatDateTime("dd/mm/yyyy", bar.Date));
        SetText("HighLabel", FormatReportPrice(bar.High, decimals));
        SetText("LowLabel", FormatReportPrice(bar.Low, decimals));
        SetText("OpenLabel", FormatReportPrice(bar.Open, decimals));
        SetText("CurrentLabel", FormatReportPrice(bar.Close, decimals));
        showChange(last.ChangePercent);
        SetText("VolumeLabel", IntToStr(bar.Volume));
    } else if (days.Count > 0) {
        // The series is indexed from 1, so the last bar sits at Count itself: with 250 bars it is
        // index 250, not 249. The min keeps the index within kMaxSeriesBars.
        const auto k = static_cast<std::size_t>(std::min(days.Count, kMaxSeriesBars));
        SetText("DateLabel", FormatDateTime("dd/mm/yyyy", days.Date[k]));
        SetText("HighLabel", FormatReportPrice(days.High[k], decimals));
        SetText("LowLabel", FormatReportPrice(days.Low[k], decimals));
        SetText("OpenLabel", FormatReportPrice(days.Open[k], decimals));
        SetText("CurrentLabel", FormatReportPrice(days.Close[k], decimals));
        showChange(GetChangePercent(days, 1));
        SetText("VolumeLabel", IntToStr(days.Volume[k]));
    }
    // For these two numbers the ticker's value and change replace the texts written above, so this
    // has to come after both branches. Date, open, high, low and volume stay as the branch wrote
    // them.
    if (args.Number == 1334 || args.Number == 11111028) {
        const TickerValue ticker = TickerValueOf(args.Number);
        SetText("CurrentLabel", FormatReportPrice(ticker.Value, decimals));
        SetText("ChangeLabel", FormatFixed(ticker.Change, 2) + "%");
    }
}

// Fills what depends on the group and on the day's files. The readers mark a missing record by
// Number 0, and the finders return false; each result is checked before its values are used.
// decimals is the same count FillQuote works out, so support and resistance match the quote's
// format.
void TStkReportForm::FillDataPages(const StockReportArgs& args, int decimals) {
    const std::uint8_t g = args.Group;
    SetText("NoFinDataLabel", "לא קיימים נתונים פיננסיים לנייר זה.");
    // Starts out shown; a record found below hides it.
    Show("NoFinDataLabel", true);
    const FundamentalsRecord fin = ReadFundamentalsRecord(ReportDate, args.Number);
    if (fin.Number != 0) {
        FinGroup->setTitle("נתונים פיננסיים וסטטיסטיים");
        SetText("Fin_MCap_Label", ThousandsText(fin.MarketCap, 1000));
        SetText("Fin_Hon_Label", ThousandsText(fin.Equity, 1000));
        SetText("Fin_HonRatio_Label", FormatFixed(fin.PriceToBook, 2));
        SetText("Fin_ProfitRatio_Label", FormatFixed(fin.PriceToEarnings, 2));
        SetText("Fin_HonMazan_Label", FormatFixed(fin.EquityToBalance, 2));
        FinGroup->show();
        Show("NoFinDataLabel", false);
    } else {
        FinGroup->setTitle("נתונים פיננסיים - למניות מן הבורסה בתל אביב בלבד");
        FinGroup->hide();
    }
    if (g == 3 || g == 9) {
        std::int32_t number = args.Number;
        // Foreign fundamentals are filed under the group 9 number. A group 3 security is therefore
        // translated: its number gives its symbol, and the symbol is looked up again in group 9.
        // If either step finds nothing, number becomes 0 and no record is read. A group 9 security
        // uses its own number.
        if (g == 3) {
            const SecurityRecord own = FindSecurity("", 0, args.Number, "", 0);
            const SecurityRecord us = own.Number != 0 ? FindSecurity("", 0, 0, own.Symbol.str(), 9) : SecurityRecord{};
            number = us.Group == 9 ? us.Number : 0;
        }
        const ForeignFundamentalsRecord us =
            number != 0 ? ReadForeignFundamentalsRecord(ReportDate, number) : ForeignFundamentalsRecord{};
        if (us.Number != 0) {
            Show("NoFinDataLabel", false);
            UsFin_Panel->show();
            SetText("UsFin_market_cap", ThousandsText(us.MarketCap, 1000000));
            const auto f2 = [](float v) { return FormatFixed(v, 2); };
            // The record holds these as fractions, so 0.125 becomes "12.50%". The ratios formatted
            // by f2 are shown as they are.
            const auto pct = [](float v) { return FormatFixed(static_cast<double>(v) * 100, 2) + "%"; };
            SetText("UsFin_dividend_ratio", f2(us.DividendRatio));
            SetText("UsFin_current_ratio", f2(us.CurrentRatio));
            SetText("UsFin_price_sales", f2(us.PriceToSales));
            SetText("UsFin_price_earnings", f2(us.PriceToEarnings));
            SetText("UsFin_eps", f2(us.Eps));
            SetText("UsFin_dividend_per_share", f2(us.DividendPerShare));
            SetText("UsFin_gross_margin", pct(us.GrossMargin));
            SetText("UsFin_operation_margin", pct(us.OperatingMargin));
            SetText("UsFin_profit_margin", pct(us.ProfitMargin));
            SetText("UsFin_revenue_growth", pct(us.RevenueGrowthYear));
            SetText("UsFin_revenue_q_growth", pct(us.RevenueGrowthQuarter));
        } else {
            Show("NoFinDataLabel", true);
            UsFin_Panel->hide();
        }
    } else {
        UsFin_Panel->hide();
    }
    if (g == 2 || g == 3 || g == 5 || g == 9) {
        const ReturnsRecord r = ReadReturnsRecord(args.Number);
        SetText("Beta_1m_Label", FormatFixed(r.Beta1M, 2));
        SetText("Beta_1y_Label", FormatFixed(r.Beta1Y, 2));
        SetText("Beta_6m_Label", "0.00");
    } else {
        for (const char* name : {"Beta_1m_Label", "Beta_1y_Label", "Beta_6m_Label"}) SetText(name, "");
    }
    SetText("Beta_Label", BetaCaption(g));
    DayStatsRecord stats{};
    // After a failed search the record is emptied again, so nothing the search may have left in it
    // is shown.
    if (!FindDayStats(ReportDate, g, args.Number, stats)) stats = DayStatsRecord{};
    // A level of 0 means there is none and gives an empty text rather than a price of zero.
    const auto price = [&](double v) { return v != 0 ? FormatThousands(FormatReportPrice(v, decimals)) : ""; };
    SetText("Resistance_Label", price(stats.Resistance));
    SetText("Support_label", price(stats.Support));
    SetText("StdDev1Y_Label", FormatFixed(stats.StdDev1Y, 2));
    SetText("StdDev3M_Label", FormatFixed(stats.StdDev3M, 2));
    SetText("StdDev1M_Label", FormatFixed(stats.StdDev1M, 2));
    // Listed months, weeks, days, so that index p fits kPeriodLetters: strengths[2] is the daily
    // value and goes to "KvtIndexLabelD".
    const std::int32_t strengths[] = {stats.StrengthMonthly, stats.StrengthWeekly, stats.StrengthDaily};
    for (int p = 0; p < 3; ++p) {
        const std::string name = std::string("KvtIndexLabel") + kPeriodLetters[p];
        SetText(name, IntToStr(strengths[p]));
        SetColors(name, std::nullopt, StrengthColor(strengths[p]));
    }
    BuySellAreaRecord areas{};
    if (FindDayBuySellArea(ReportDate, g, args.Number, areas)) {
        // The three arrays share the order of kPeriodLetters: p = 1 takes the weekly trend, low
        // and high and writes "W_Areas_Label". The record's single Price is compared with all
        // three areas.
        const std::uint8_t trends[] = {areas.AreaTrendMonthly, areas.AreaTrendWeekly, areas.AreaTrendDaily};
        const double lows[] = {areas.AreaLowMonthly, areas.AreaLowWeekly, areas.AreaLowDaily};
        const double highs[] = {areas.AreaHighMonthly, areas.AreaHighWeekly, areas.AreaHighDaily};
        for (int p = 0; p < 3; ++p) {
            const AreaLabel area = MakeAreaLabel(trends[p], lows[p], highs[p], areas.Price);
            const std::string name = std::string(kPeriodLetters[p]) + "_Areas_Label";
            SetText(name, area.Text);
            SetColors(name, area.Background, std::nullopt);
        }
    }
    for (const char* name : {"TheLastYearVol", "TheLastMonthVol", "TheLastWeekVol", "TheStartYearVol"})
        if (QLabel* l = Label(name)) l->setToolTip(Q(TurnoverHint(g)));
    SetText("Stock_Index_Label", IndexMembershipText(args.IndexCode, g, args.Subtype));
    const std::array<std::string, 2> sector = SectorTexts(g, args.Subtype, args.SectorCode, args.ForeignSectorCode);
    SetText("Stock_Sector_Label", sector[0]);
    SetText("Stock_SubSector_Label", sector[1]);
    // Blanked for every group, not only for bonds, so that going from a bond to a share, or to a
    // bond without a record, leaves no old values on the bond page. A label added to that page
    // belongs in this list too.
    for (const char* name :
         {"turnover_type_Label", "linkage_type_Label", "tax_Label", "next_intrest_Label", "last_fund_pay_Label",
          "cupon_Label", "kupon_freq_Label", "yield_bruto_Label", "yield_neto_Label", "mekadem_tsuah_bruto_Label",
          "mekadem_tsuah_netto_Label", "duration_bruto_Label", "duration_average_Label", "gov_gap_Label",
          "Maalot_Rating_Label", "Midroog_Label"})
        SetText(name, "");
    if (g == 5) {
        const BondRecord bond = ReadBondRecord(ReportDate, args.Number);
        if (bond.Number != 0) {
            SetText("turnover_type_Label", bond.RedemptionType.str());
            SetText("linkage_type_Label", bond.Linkage.str());
            SetText("tax_Label", IntToStr(bond.TaxRate));
            SetText("next_intrest_Label", FormatDateTime("dd/mm/yyyy", bond.NextInterestDate));
            SetText("last_fund_pay_Label", FormatDateTime("dd/mm/yyyy", bond.LastPrincipalDate));
            SetText("cupon_Label", FormatFixed(bond.Coupon, 2));
            SetText("kupon_freq_Label", CouponFrequencyText(bond.CouponFrequency));
            SetText("yield_bruto_Label", FormatFixed(bond.GrossYield, 2));
            SetText("yield_neto_Label", FormatFixed(bond.NetYield, 2));
            SetText("mekadem_tsuah_bruto_Label", FormatFixed(bond.GrossYieldFactor, 2));
            SetText("mekadem_tsuah_netto_Label", FormatFixed(bond.NetYieldFactor, 2));
            SetText("duration_bruto_Label", FormatFixed(bond.Duration, 2));
            SetText("duration_average_Label", FormatFixed(bond.TimeToRedemption, 2));
            SetText("gov_gap_Label", FormatFixed(bond.GovernmentSpread, 2));
            SetText("Maalot_Rating_Label", bond.MaalotRating.str());
            SetText("Midroog_Label", bond.MidroogRating.str());
        }
    }
    // The fund page's labels that are blanked for each security. ReturnThieYear_Label is left out
    // on purpose: FillPeriods has already written it in this build, and clearing it here would
    // lose the value.
    static const char* const kFundLabels[] = {
        "TopSector_name_Label", "TatTopSector_name_Label", "P_Stocksopt_Label", "P_Matach_Label", "P_Nominal_Label",
        "P_ConvBond_Label",     "P_Madad_Label",           "Assets_Label",      "MaxFee_Label",   "BuyFee_Label",
        "AddFee_Label",         "Return3m_Label",          "Return6m_Label",    "Return12m_Label", "Return36m_Label",
        "Stiyat_Teken_Label",   "Beta_year_Label",         "Sharp_year_Label",  "Sharp_3years_Label",
        "ID_Hasifa_Shares_Label", "ID_Hasifa_Forex_Label"};
    for (const char* name : kFundLabels) SetText(name, "");
    Show("KerenSalLabel", false);
    SetText("EtfFund_index", "");
    if (g == 6) {
        // Depends on the class passed in the arguments and not on the fund record, so the mark
        // shows even when no record is found.
        Show("KerenSalLabel", args.ClassByte == 18);
        const FundRecord fund = ReadFundRecord(args.Number);
        if (fund.Number != 0) {
            SetText("TopSector_name_Label", GetTopTypeName(6, args.Subtype));
            SetText("TatTopSector_name_Label", GetSubTopTypeName(6, fund.TypeCode));
            SetText("P_Stocksopt_Label", IntToStr(fund.SharesPercent));
            SetText("P_Matach_Label", IntToStr(fund.ForexPercent));
            SetText("P_Nominal_Label", IntToStr(fund.UnlinkedPercent));
            SetText("P_ConvBond_Label", IntToStr(fund.ConvertiblePercent));
            SetText("P_Madad_Label", IntToStr(fund.IndexLinkedPercent));
            const std::pair<const char*, double> values[] = {
                {"Assets_Label", fund.Assets},       {"MaxFee_Label", fund.ManagementFee},
                {"BuyFee_Label", fund.BuyFee},       {"AddFee_Label", fund.AddFee},
                {"Return3m_Label", fund.Return3M},   {"Return6m_Label", fund.Return6M},
                {"Return12m_Label", fund.Return12M}, {"Return36m_Label", fund.Return36M},
                {"Stiyat_Teken_Label", fund.StdDev}, {"Beta_year_Label", fund.BetaYear},
                {"Sharp_year_Label", fund.Sharpe1Y}, {"Sharp_3years_Label", fund.Sharpe3Y}};
            for (const auto& [name, value] : values) SetText(name, FormatFixed(value, 2));
            SetText("ID_Hasifa_Shares_Label", SharesExposureText(fund.SharesExposure));
            SetText("ID_Hasifa_Forex_Label", ForexExposureText(fund.ForexExposure));
        }
    }
    // Bonds open on tab 3 and funds on tab 4, counted from 0 in the order BuildPages adds them.
    // For other groups the tab the user had chosen stays.
    if (g == 5) PageControl->setCurrentIndex(3);
    if (g == 6) PageControl->setCurrentIndex(4);
    // The linked index is named only for groups 2, 5 and 6 with a positive index code.
    // EtfFund_index was blanked above, so it stays empty when the index is not found.
    if ((g == 2 || g == 5 || g == 6) && args.IndexCode > 0) {
        const SecurityRecord index = FindSecurity("", 0, LinkedIndexNumber(args.IndexCode), "", 1);
        if (index.Number != 0) SetText("EtfFund_index", index.Name.str());
    }
}

// Buttons run from 1 to 12 and the paths from 0 to 11, so button 1 opens path 0. The range check
// comes first because the number is used as an array index; without a browser hook a click does
// nothing.
void TStkReportForm::ExplanationClick(int button) {
    if (button < 1 || button > 12 || !PFHooks.OpenInBrowser) return;
    PFHooks.OpenInBrowser(PlatformIni.FinanceDataUrl + kReportExplanationPaths[static_cast<std::size_t>(button - 1)]);
}

// Called while the form is still whole, before its deletion. A report still waiting in pending_ is
// dropped with the fetch, since EventSetReady will not run to build it.
void TStkReportForm::FormClose() {
    // The fetch's transfer ends on this cancel and its completion no longer runs;
    // the window goes at once, without waiting for it. Its box goes now.
    fetch_.Cancel();
    if (PFHooks.HideWaiting) PFHooks.HideWaiting(std::exchange(waitingBox_, 0));
}

// The window's close button and Escape both arrive here, so the fetch and its box are dealt with
// in one place.
void TStkReportForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TStkReportForm::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, and other keys go on to the base form. With WA_DeleteOnClose Qt
    // defers the deletion to the event loop, so the form still exists when this handler returns.
    if (!OnPlainEscape(event, [this] { close(); })) ReadingOrderForm::keyPressEvent(event);
}

bool TStkReportForm::eventFilter(QObject* watched, QEvent* event) {
    // The platform's style frames a focused tab only after a focus change by the
    // keyboard; the window is marked as one, so that the frame shows.
    if (watched == PageControl->tabBar() && event->type() == QEvent::FocusIn &&
        !testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Set once, when the tab bar first takes the focus; the update then repaints the bar with
        // the mark in place. The event itself is not consumed here but passed to the base class.
        setAttribute(Qt::WA_KeyboardFocusChange);
        PageControl->tabBar()->update();
    }
    return ReadingOrderForm::eventFilter(watched, event);
}

}  // namespace kvt
