// The update window: its creation, the two layouts, the English texts, the
// resize and close handlers, and the window's side of the downloads.
#include "platform/ui/escape_key.h"
#include "platform/ui/focus_in_view.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/return_key.h"
#include "update/update_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "database/globals.h"
#include "database/logs.h"
#include "database/settings_record.h"
#include "database/status_files.h"
#include "platform/sys/paths.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/stay_on_top.h"
#include "platform/ui/synchronize.h"
#include "platform/ui/window_place.h"
#include "update/update_hooks.h"
#include "update/update_state.h"
#include "workspace/main_window_state.h"

namespace kvt {
namespace {

constexpr int kWindowWidth = 615;
constexpr int kUserPanelHeight = 28;

// A handler run from a widget's signal: a failure is shown and the window goes on.
template <class Fn>
auto Guard(Fn fn) {
    return [fn](auto&&...) { RunHandler(fn); };
}

QFrame* Panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    return p;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(Q(text), parent);
    l->setObjectName(name);
    return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
    auto* b = new QPushButton(Q(text), parent);
    b->setObjectName(name);
    // Return on a focused button clicks it, as in a dialog.
    b->setAutoDefault(true);
    if (hint) b->setToolTip(Q(hint));
    return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(Q(text), parent);
    c->setObjectName(name);
    return c;
}

struct RowTexts {
    const char* hebrew;
    const char* english;
};

// The row captions in window order (the English ones as the window shows them).
constexpr RowTexts kRowTexts[] = {
    {":עדכון אחרון לנתוני מדדים מט\"ח", "Indexes and Currencies "},
    {":עדכון אחרון לנתוני מניות ישראל", "Israeli Shares&Stocks   "},
    {":עדכון אחרון לנתוני מניות חו\"ל", "Nasdaq&NYSE"},
    {":עדכון אחרון לנתוני אופציות מעו\"ף ודולר", "Options (Maof&Dollar)  "},
    {":עדכון אחרון לנתוני אגרות חוב", "Bonds                  "},
    {":עדכון אחרון לנתוני קרנות נאמנות", "Funds                  "},
    {":עדכון אחרון למניות אס.אנד.פי 500", "S&P 500"},
    {":עדכון אחרון - מדדי ת\"א תוך יומי", "Ta 35 InDay "},
    {":עדכון אחרון - מדדי חו\"ל תוך יומי", "Nasdaq InDay "},
    {":עדכון אחרון - מט\"ח מול דולר תוך יומי", "Dollar - Forex InDay"},
    {":עדכון אחרון - מדד חזוי למעו\"ף ולדולר", "Ta35&Dollar Synthetics"},
    {":עדכון אחרון - שקל-דולר תוך יומי", "Dollar-Shekel Inday "},
    {":עדכון אחרון - אופציות ומניות תוך יומי", "Ta&Maof Stocks Inday"},
};

constexpr const char* kPickerHint = "מומלץ שלא לשנות תאריכים אלו, אלא במקרה של תקלה ודילוג עם יום בעדכון";

}  // namespace

const std::array<StatusRowSpec, 13>& StatusRowSpecs() {
    static const std::array<StatusRowSpec, 13> specs = {{
        {1, "Group1", "kv1", "DAYS", 0},
        {2, "Group2", "kv2", "DAYS", 0},
        {3, "Group3", "kv3", "DAYS", 0},
        {4, "Group4", "kv4", "DAYS", 0},
        {5, "Group5", "kv5", "DAYS", 0},
        {6, "Group6", "kv6", "DAYS", 0},
        {9, "Group9", "kv9", "DAYS", 0},
        {10, "InDayTa", "1334", "IndayV", 15},
        {11, "InDayNas", "11111028", "IndayV", 15},
        {12, "InDayForex", "11111000", "IndayV", 15},
        {14, "InDaySyn", "60000010", "IndayV", 10},
        {15, "InDayDol", "1221", "IndayV", 15},
        {16, "InDayRt", "Maof_Kvi", "RtV", 5},
    }};
    return specs;
}

TUpdateForm::TUpdateForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Tool) {
    setObjectName("UpdateForm");
    setWindowTitle(Q("מסך עדכון נתונים"));
    BuildWindow();
    WatchDogTimer.setInterval(60000);
    connect(&WatchDogTimer, &QTimer::timeout, this, Guard([this] { WatchDogTimerTimer(); }));
    RunHandler([this] { FormCreate(); });
}

TUpdateForm::~TUpdateForm() {
    // The worker hands its last texts to this window: it goes first.
    if (worker_) worker_.reset();
    // Its checks and log-on work reach this window: they end before it goes.
    background_.CancelAndWait();
}

bool TUpdateForm::English() const { return Settings.Language != 'H'; }

const char* TUpdateForm::Text(const char* hebrew, const char* english) const { return English() ? english : hebrew; }

// ---- Building ----

void TUpdateForm::BuildWindow() {
    BuildUserNamePanel();
    BuildNewPanel();
    BuildMainPanel();
    BuildLowPanel();
    MsgPanel = Panel(this, "MsgPanel");
    auto* msg = new QHBoxLayout(MsgPanel);
    msg->setContentsMargins(8, 2, 8, 2);
    msg->addStretch(1);
    MsgLabel = Label(MsgPanel, "MsgLabel", "");
    QFont bold = MsgLabel->font();
    bold.setBold(true);
    MsgLabel->setFont(bold);
    // Its place follows the layout (ApplyLayout).
    MsgLabel->hide();
}

void TUpdateForm::BuildUserNamePanel() {
    UserNamePanel = Panel(this, "UserNamePanel");
    auto* row = new QHBoxLayout(UserNamePanel);
    row->setContentsMargins(6, 2, 6, 2);
    UP_CheckBox = Check(UserNamePanel, "UP_CheckBox", "פרטי הכניסה:");
    Label7 = Label(UserNamePanel, "Label7", "שם משתמש");
    UnameEdit = new QLineEdit(UserNamePanel);
    UnameEdit->setObjectName("UnameEdit");
    UnameEdit->setMaxLength(255);
    Label8 = Label(UserNamePanel, "Label8", "סיסמא");
    UpassEdit = new QLineEdit(UserNamePanel);
    UpassEdit->setObjectName("UpassEdit");
    UpassEdit->setMaxLength(255);
    UpassEdit->setEchoMode(QLineEdit::Password);
    SaveUpCb = Check(UserNamePanel, "SaveUpCb", "שמור לכניסה הבאה");
    for (QWidget* w : std::initializer_list<QWidget*>{UP_CheckBox, Label7, UnameEdit, Label8, UpassEdit, SaveUpCb})
        row->addWidget(w);
    row->addStretch(1);
    UP_CheckBox->setChecked(true);
    connect(UP_CheckBox, &QCheckBox::toggled, this, Guard([this] { UP_CheckBoxClick(); }));
}

void TUpdateForm::BuildNewPanel() {
    NewPanel = Panel(this, "NewPanel");
    NewPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* grid = new QGridLayout(NewPanel);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setVerticalSpacing(6);
    Label1 = Label(NewPanel, "Label1", "לכניסה הראשונה במהלך היום:");
    OnlineBut = Button(NewPanel, "OnlineBut", "כניסה ועדכון נתונים מלא");
    Label2 = Label(NewPanel, "Label2", "לכניסה השנייה ואילך:");
    EnterBut = Button(NewPanel, "EnterBut", "כניסה ללא עדכון");
    OfflineBut = Button(NewPanel, "OfflineBut", "עבודה ללא חיבור לאינטרנט");
    ForgotPassBut = Button(NewPanel, "ForgotPassBut", "שכחתי סיסמא");
    UpdateIndayCB = Check(NewPanel, "UpdateIndayCB", "חדש! עדכון ראשוני כולל עדכון מלא לנתונים תוך יומיים ");
    UpdateIndayCB->setToolTip(Q("מומלץ לעושים שימוש בגרפים תוך יומיים"));
    for (QPushButton* b : {OnlineBut, EnterBut, OfflineBut}) b->setMinimumWidth(220);
    QFont bold = OnlineBut->font();
    bold.setBold(true);
    OnlineBut->setFont(bold);
    // The bold button is the window's default: Return in the log-on fields runs it.
    OnlineBut->setDefault(true);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(OnlineBut, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EnterBut, 1, 1);
    grid->addWidget(OfflineBut, 2, 1);
    grid->addWidget(ForgotPassBut, 2, 0, Qt::AlignLeading);
    grid->addWidget(UpdateIndayCB, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(OnlineBut, &QPushButton::clicked, this, Guard([this] { OnlineButClick(); }));
    connect(EnterBut, &QPushButton::clicked, this, Guard([this] { EnterButClick(); }));
    connect(OfflineBut, &QPushButton::clicked, this, Guard([this] { OfflineButClick(); }));
    connect(ForgotPassBut, &QPushButton::clicked, this, Guard([this] { ForgotPassButClick(); }));
    // The creation sets the box quietly; every other change stores the setting.
    connect(UpdateIndayCB, &QCheckBox::toggled, this, Guard([this] { UpdateIndayCBClick(); }));
}

void TUpdateForm::BuildMainPanel() {
    MainPanel = Panel(this, "MainPanel");
    auto* grid = new QGridLayout(MainPanel);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(3);
    const auto& specs = StatusRowSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const StatusRowSpec& spec = specs[i];
        StatusRow& row = Rows[i];
        row.kind = spec.kind;
        const std::string stem = spec.name;
        const int r = static_cast<int>(i);
        row.Label = Label(MainPanel, (stem + "Label").c_str(), kRowTexts[i].hebrew);
        // The captions were written to be read left to right, their colon ending the
        // Hebrew words at the left; they stand at the right of their cell.
        row.Label->setLayoutDirection(Qt::LeftToRight);
        row.Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.DatePicker = new DateEdit(MainPanel);
        row.DatePicker->setObjectName(QString::fromStdString(stem + "DatePicker"));
        row.DatePicker->setToolTip(Q(kPickerHint));
        row.TimeLabel = Label(MainPanel, (stem + "TimeLabel").c_str(), "");
        row.TimeLabel->setMinimumWidth(70);
        const bool intraday = spec.kind >= 10;
        row.But = Button(MainPanel, (stem + "But").c_str(), intraday ? "עדכון היסטוריה תוך יומית" : "לחץ/י כאן לעדכון");
        row.But->setMinimumWidth(180);
        if (intraday) {
            static const char* const boxes[] = {"CB_multiUpdateTa",  "CB_multiUpdateHul", "CB_multiUpdateForex",
                                                "CB_multiUpdateSyn", "CB_multiUpdateDol", "CB_multiUpdateRt"};
            row.MultiCb = Check(MainPanel, boxes[i - 7], "");
            row.MultiCb->setChecked(true);
            grid->addWidget(row.MultiCb, r, 0);
        }
        grid->addWidget(row.Label, r, 1);
        grid->addWidget(row.DatePicker, r, 2);
        grid->addWidget(row.TimeLabel, r, 3);
        grid->addWidget(row.But, r, 4);
        const int kind = spec.kind;
        connect(row.But, &QPushButton::clicked, this, Guard([this, kind] { RowButClick(kind); }));
    }
    IndayMultiUpdateBut = Button(MainPanel, "IndayMultiUpdateBut", "עדכון כולל", "עדכון תוך יומי לכל האפשרויות המסומנות ב-V");
    grid->addWidget(IndayMultiUpdateBut, static_cast<int>(specs.size()), 4);
    grid->setColumnStretch(1, 1);
    connect(IndayMultiUpdateBut, &QPushButton::clicked, this, Guard([this] { IndayMultiUpdateButClick(); }));
}

void TUpdateForm::BuildLowPanel() {
    LowPanel = Panel(this, "LowPanel");
    auto* column = new QVBoxLayout(LowPanel);
    column->setContentsMargins(6, 4, 6, 2);
    auto* buttons = new QHBoxLayout;
    CheckHttpZipBut = Button(LowPanel, "CheckHttpZipBut", "בדיקה 1");
    CheckHttpBut = Button(LowPanel, "CheckHttpBut", "בדיקה 2");
    CheckTraceRt = Button(LowPanel, "CheckTraceRt", "בדיקה 3");
    DownloadIndexBut = Button(LowPanel, "DownloadIndexBut", "רענון מבנה נתונים",
                              "(עדכון רשימת מניות ואופציות חדשות (ללא עדכון הנתונים שלהן");
    SosServerBut = Button(LowPanel, "SosServerBut", "שרת חלופי", "לשימוש במקרים של תקלה כללית בלבד");
    SosServerBut->setCheckable(true);
    ExitBut = Button(LowPanel, "ExitBut", "יציאה");
    for (QPushButton* b : {CheckHttpZipBut, CheckHttpBut, CheckTraceRt, SosServerBut}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(DownloadIndexBut);
    column->addLayout(buttons);
    auto* status = new QHBoxLayout;
    Panel1 = Panel(LowPanel, "Panel1");
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* inside = new QHBoxLayout(Panel1);
    inside->setContentsMargins(6, 2, 6, 2);
    StatusLabel = Label(Panel1, "StatusLabel", "");
    StatusLabel->setMinimumHeight(20);
    inside->addWidget(StatusLabel, 1);
    status->addWidget(Panel1, 1);
    status->addWidget(ExitBut);
    column->addLayout(status);
    connect(CheckHttpZipBut, &QPushButton::clicked, this, Guard([this] { CheckHttpZipButClick(); }));
    connect(CheckHttpBut, &QPushButton::clicked, this, Guard([this] { CheckHttpButClick(); }));
    connect(CheckTraceRt, &QPushButton::clicked, this, Guard([this] { CheckTraceRtClick(); }));
    connect(DownloadIndexBut, &QPushButton::clicked, this, Guard([this] { DownloadIndexButClick(); }));
    // The button's down state is the handler's: a click does not toggle it by itself.
    connect(SosServerBut, &QPushButton::clicked, this, Guard([this] {
                SosServerBut->setChecked(!SosServerBut->isChecked());
                SosServerButClick();
            }));
    connect(ExitBut, &QPushButton::clicked, this, Guard([this] { ExitButClick(); }));
}

// ---- Creation ----

void TUpdateForm::FormCreate() {
    if (!worker_) UpdateWorkerActive = 0;
    UpdateWindowShown = 0;
    MakeFolders(DataFolder + "Database/Rt");
    const std::string rtStatus = StatusFileName(16);
    if (!FileExists(DataFolder + rtStatus)) Update_Status_File(rtStatus, CurrentDateTime.load() - 5);
    ApplyLayout();
    Init_For_Update();
    if (English()) ApplyEnglishTexts();
    RestoreSavedLogOn();
    UpdateWindowHttp().Configure(Settings.HttpComponent, Settings.UserAgentIndex);
    // Its first place: centred on the screen; at each show kept on the screen.
    PlaceOwnWindow(this, [this](const QSize& size) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(ScreenFreeArea(this).center());
        return OwnWindowPlace{frame, QRect()};
    });
}

void TUpdateForm::ApplyLayout() {
    logOnLayout_ = Settings.UpdateServerMode != 0;
    setLayoutDirection(English() ? Qt::LeftToRight : Qt::RightToLeft);
    const bool tallFont = Settings.FontSize == 6;
    if (logOnLayout_) {
        MainPanel->show();
        NewPanel->show();
        NewPanel->setFixedHeight(200);
        // The phase captions of the log-on update show under its buttons.
        static_cast<QGridLayout*>(NewPanel->layout())->addWidget(MsgLabel, 4, 0, 1, 2);
        MsgLabel->show();
        // The daily groups come with the log-on update; the rows offer the intraday ones.
        for (StatusRow& row : Rows)
            if (row.kind < 10)
                for (QWidget* w : std::initializer_list<QWidget*>{row.Label, row.DatePicker, row.TimeLabel, row.But})
                    w->hide();
        {
            const QSignalBlocker quiet(UpdateIndayCB);
            UpdateIndayCB->setChecked(Settings.InitialIntradayUpdate != 0);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{ExitBut, DownloadIndexBut, CheckHttpBut}) w->hide();
        // The log-on fields and buttons; the rows below them show when the window grows.
        resize(kWindowWidth, tallFont ? 225 : kUserPanelHeight + NewPanel->height());
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{MainPanel, ExitBut, DownloadIndexBut, CheckHttpBut, Panel1})
            w->show();
        static_cast<QBoxLayout*>(MsgPanel->layout())->insertWidget(0, MsgLabel, 1);
        MsgLabel->show();
        NewPanel->hide();
        resize(kWindowWidth, tallFont ? 448 : 480);
    }
    FormResize();
}

void TUpdateForm::ApplyEnglishTexts() {
    const auto& specs = StatusRowSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        Rows[i].Label->setText(Q(kRowTexts[i].english));
        Rows[i].Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QFont small = CheckHttpBut->font();
    small.setPointSize(9);
    CheckHttpBut->setText("Verify Communication");
    CheckHttpBut->setFont(small);
    DownloadIndexBut->setText("Refresh Data Index");
    DownloadIndexBut->setFont(small);
    setWindowTitle("Update Form");
    ExitBut->setText("Exit");
    OnlineBut->setText("Log on && Update Now");
    EnterBut->setText("Log on without Update");
    Label1->setText("Use for first entrance today");
    Label2->setText("Use for other entrance");
    OfflineBut->setText("Working offline");
    UP_CheckBox->setText(":Enter with");
    Label7->setText("User Name:");
    Label8->setText("Password:");
    SaveUpCb->setText("Save");
}

// ---- Resize and close ----

void TUpdateForm::FormResize() {
    // The panels stand one under the other: the log-on fields, the log-on buttons
    // (log-on layout), the status rows, the buttons with the status line, and the
    // phase caption.
    const int width = this->width();
    UserNamePanel->setGeometry(0, 0, width, kUserPanelHeight);
    int top = kUserPanelHeight;
    if (!NewPanel->isHidden()) {
        NewPanel->setGeometry(0, top, width, NewPanel->height());
        top += NewPanel->height();
    } else {
        top = 30;
    }
    MainPanel->setGeometry(0, top, width, MainPanel->sizeHint().height());
    LowPanel->setGeometry(0, MainPanel->y() + MainPanel->height(), width, LowPanel->sizeHint().height());
    MsgPanel->setGeometry(0, LowPanel->y() + LowPanel->height(), width, MsgPanel->sizeHint().height());
    // The log-on size cuts the status rows off: the keyboard reaches only what shows.
    KeepFocusInView(this);
}

void TUpdateForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RunHandler([this] { FormResize(); });
    // (The window grows from the log-on size to the update size where it stands;
    // its keeper brings it back on the screen where the growth took it off.)
}

void TUpdateForm::showEvent(QShowEvent* event) {
    ReadingOrderForm::showEvent(event);
    KeepFocusInView(this);
    // Brought back with the program (a restore), the keyboard returns to the field
    // the user was in.
    if (logOnLayout_ && !event->spontaneous()) FocusLogOnField();
}

void TUpdateForm::FocusLogOnField() {
    // The user types the name first; a kept name leaves the password to type.
    QWidget* field = UnameEdit->text().isEmpty() ? static_cast<QWidget*>(UnameEdit) : UpassEdit;
    if (!field->isEnabled()) field = OnlineBut;
    field->setFocus(Qt::ActiveWindowFocusReason);
}

void TUpdateForm::Activate() {
    raise();
    activateWindow();
    if (logOnLayout_) FocusLogOnField();
}

void TUpdateForm::ExitButClick() { close(); }

void TUpdateForm::closeEvent(QCloseEvent* event) {
    RunHandler([this] { FormClose(); });
    // Closing hides the window; it lives until the program ends.
    event->ignore();
}

void TUpdateForm::keyPressEvent(QKeyEvent* event) {
    if (OnPlainEscape(event, [this] { close(); })) return;
    // Return left unused by the focused control (the log-on fields, the check boxes)
    // runs the bold button of the log-on layout.
    const bool logOnDefault = logOnLayout_ && OnlineBut->isVisible() && OnlineBut->isEnabled();
    if (logOnDefault && OnPlainReturn(event, [this] { OnlineBut->click(); })) return;
    QWidget::keyPressEvent(event);
}

void TUpdateForm::FormClose() {
    // The worker reports the cancelled request's end; UpdateRunning clears then.
    if (worker_ && currentRequest_ != 0 && worker_->Cancel(currentRequest_)) WriteUpdateLog("CLose Thread");
    UpdateWindowShown = 0;
    if (HttpConnected()) DisconnectNow();
    SetStaysOnTop(this, false);
    hide();
    if (Settings.OpeningMessage == 1) CallHook(UpdateHooks.ShowOpeningPanel);
}

// ---- Downloads ----

bool TUpdateForm::DownLoadFile(const std::string& Folder, const std::string& Name, bool Zipped,
                               const std::string& Target, const std::string& UnzipFolder,
                               const std::atomic<bool>* cancel) {
    UpdateTransferContext context;
    context.hebrew = !English();
    context.kind = UpdateKind.load();
    context.today = CurrentDateTime.load();
    context.step = UpdateStep.load();
    if (auto text = UpdateConnectText(context)) {
        UpdateHandlerEffect connecting;
        connecting.statusLabel = *text;
        ApplyTransferEffect(connecting);
    }
    const UpdateDownloadResult r =
        UpdateDownloadFile(Folder, Name, Zipped, Target, UnzipFolder, context, {.cancel = cancel});
    ApplyTransferEffect(r.effect);
    return r.ok;
}

void TUpdateForm::ApplyTransferEffect(const UpdateHandlerEffect& effect) {
    // Handlers may run off the GUI thread: the texts go to it without waiting.
    QPointer<TUpdateForm> self(this);
    PostToGui([self, effect] {
        if (!self) return;
        if (effect.statusLabel) self->StatusLabel->setText(QString::fromStdString(*effect.statusLabel));
        if (effect.msgLabel) self->MsgLabel->setText(QString::fromStdString(*effect.msgLabel));
        if ((effect.autoUpdateHint || effect.autoUpdateColor) && AutoUpdateIndicatorHook)
            AutoUpdateIndicatorHook(effect);
        if (effect.mainStatusLine && ShowMainStatusHook) ShowMainStatusHook(*effect.mainStatusLine);
        if (effect.offerCommunicationCheck && OfferCommunicationCheckHook) OfferCommunicationCheckHook();
    });
}

void TUpdateForm::DefineProxy(const std::string& Host, int Port) { UpdateWindowHttp().DefineProxy(Host, Port); }

// Both components end the running transfer: one client serves them.
void TUpdateForm::DisconnectNow() { UpdateWindowHttp().client().Cancel(); }

void TUpdateForm::AbortNow() { UpdateWindowHttp().client().Cancel(); }

bool TUpdateForm::HttpConnected() const {
    WindowHttp& http = UpdateWindowHttp();
    return IsHttpComponent(http.component()) && http.client().Connected();
}

}  // namespace kvt
