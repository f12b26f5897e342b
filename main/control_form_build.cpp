// The main window's toolbars and panels: the upper toolbar with the message line,
// the header bar with its boxes and swatches, the drawing toolbar on the right,
// the indices ticker at the bottom, the browse and alerts panel on the left, and
// the panels that float over the work area (opening message, chat, Gann spiral).
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "main/clip_row.h"
#include "platform/ui/area_switch_keys.h"
#include "platform/ui/click_label.h"
#include "platform/ui/combo_return.h"
#include "main/control_form.h"
#include "platform/ui/event_hook.h"
#include "main/toolbar_glyphs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"

namespace kvt {
namespace {

constexpr int kTopButtonSize = 36;   // the buttons of the upper toolbar (the forex button's width)
constexpr int kDrawButtonSize = 30;  // the buttons of the drawing toolbar

// Every button, link and box of the window runs its handler through the one
// wrapper: a failure (a text that is no number among them) shows its message and
// the program goes on.
std::function<void()> RunGuarded(std::function<void()> fn) {
    if (!fn) return {};
    return [fn = std::move(fn)] { RunHandler(fn); };
}

TTransparentButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint, int w, int h,
                           std::function<void()> onClick) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetCaption(Q(caption));
    if (hint && *hint) b->setToolTip(Q(hint));
    b->setFixedSize(w, h);
    const QImage glyph = ToolbarGlyph(name, std::min(w, h) - 10);
    if (!glyph.isNull()) b->SetGlyph(glyph);
    b->OnClick = RunGuarded(std::move(onClick));
    return b;
}

// A text button of the panels: regular frame, the caption alone.
TTransparentButton* TextButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                               std::function<void()> onClick, int w = 0, int h = 24) {
    auto* b = Button(parent, name, caption, hint, w > 0 ? w : 20 + 7 * static_cast<int>(Q(caption).size()), h,
                     std::move(onClick));
    b->SetFrameStyle(TFrameStyle::fsLight);
    return b;
}

ClickLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new ClickLabel(text, parent);
    l->setObjectName(name);
    // The panels show the server's texts (the opening message, the ticker's names,
    // the message line) as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A text of the server's, wrapped at its blanks and, where a word is wider than a
// line (an address, a row of signs), inside the word: no word makes the label wider
// than the room it is given, a long one takes more lines.
class BreakingLabel : public QLabel {
public:
    BreakingLabel(QWidget* parent, const char* name) : QLabel(parent) {
        setObjectName(name);
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QMargins m = contentsMargins();
        return TextSize(width - m.left() - m.right()).height() + m.top() + m.bottom();
    }
    // As a label wrapped at blanks would be, but never wider than a line of reading
    // width, nor at its least than a few letters: never a whole long word.
    QSize sizeHint() const override { return Capped(QLabel::sizeHint(), 80); }
    QSize minimumSizeHint() const override { return Capped(QLabel::minimumSizeHint(), 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), Flags(), palette(), isEnabled(), text(), foregroundRole());
    }

private:
    int Flags() const {
        return static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextWrapAnywhere;
    }
    QSize TextSize(int width) const {
        if (text().isEmpty()) return {0, fontMetrics().height()};
        return fontMetrics().boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Flags(), text()).size();
    }
    // The size, at most `letters` average letters wide, and as high as the text is there.
    QSize Capped(QSize size, int letters) const {
        size.setWidth(std::min(size.width(), fontMetrics().averageCharWidth() * letters));
        return {size.width(), heightForWidth(size.width())};
    }
};

ClickLabel* Link(QWidget* parent, const char* name, const char* text, std::function<void()> onClick) {
    auto* l = Label(parent, name, Q(text));
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet("color: #1a3c8c; text-decoration: underline;");
    l->OnClick = RunGuarded(std::move(onClick));
    return l;
}

QComboBox* Combo(QWidget* parent, const char* name, const char* hint, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (hint && *hint) c->setToolTip(Q(hint));
    // Long lists (thousands of securities) must not be measured item by item.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    auto* view = new QListView(c);
    view->setUniformItemSizes(true);
    c->setView(view);
    return c;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text, const char* hint) {
    auto* e = new QLineEdit(Q(text), parent);
    e->setObjectName(name);
    if (hint && *hint) e->setToolTip(Q(hint));
    return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(Q(text), parent);
    c->setObjectName(name);
    return c;
}

QWidget* Panel(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

void Fill(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The picture of the opening panel: the program's own mark.
QPixmap OpeningPicture() {
    QPixmap pixmap(90, 60);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 180), 4));
    p.drawPolyline(QPolygon({QPoint(8, 14), QPoint(30, 50), QPoint(52, 14)}));
    p.setPen(QPen(QColor(30, 140, 60), 3));
    p.drawPolyline(QPolygon({QPoint(40, 44), QPoint(58, 30), QPoint(68, 36), QPoint(84, 10)}));
    return pixmap;
}

// The pictures of the alerts view: a bell, struck through while no alert shows.
QPixmap BellPicture(bool on) {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(on ? QColor(240, 180, 30) : QColor(200, 200, 200));
    QPainterPath bell;
    bell.moveTo(4, 16);
    bell.cubicTo(6, 14, 5, 5, 11, 4);
    bell.cubicTo(17, 5, 16, 14, 18, 16);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(11, 18), 2, 2);
    if (!on) {
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(3, 3, 19, 19);
    }
    return pixmap;
}

}  // namespace

void TControlForm::BuildWindow() {
    ClientArea = Panel(this, "ClientArea");
    setCentralWidget(ClientArea);
    auto* column = new QVBoxLayout(ClientArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    BuildMenus();
    BuildTopPanel();
    column->addWidget(TopPanel);

    // The work area keeps the browse panel on the left and the drawing toolbar on
    // the right in both languages; chart windows are placed in screen pixels.
    auto* body = Panel(ClientArea, "Body");
    body->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Splitter = new QSplitter(Qt::Horizontal, body);
    Splitter->setObjectName("Splitter");
    Splitter->setHandleWidth(4);
    BuildBrowsePanel();
    Splitter->addWidget(PassingModePanel);
    // The MDI area sits in a main window of its own inside the splitter, whose docks
    // (the technical-tools palette) take their room beside the area and never
    // beside the bars above and below it.
    MdiHolder = new QMainWindow(Splitter);
    // (A main window is made a window of its own by its constructor.)
    MdiHolder->setWindowFlags(Qt::Widget);
    MdiHolder->setObjectName("MdiHolder");
    MdiHolder->setDockOptions(QMainWindow::AnimatedDocks);
    MdiArea = new QMdiArea(MdiHolder);
    MdiArea->setObjectName("MdiArea");
    // A window that closes gives the front to the one the trader worked in before
    // it, not to the next by creation.
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    MdiHolder->setCentralWidget(MdiArea);
    SetSplitterColor(clSlateBlue);
    MdiArea->setBackground(QColor(171, 171, 171));
    // A chart taller or wider than the area (oscillator panes) stays reachable.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The palette docked, floated or moved to the other side, the browse panel shown
    // or hidden: the windows that lay in the area stay in it.
    KeepChildrenInArea(MdiArea);
    // Ctrl+Tab goes on to the next chart from the palette, the header or the browse
    // panel too, not only from inside a chart.
    SwitchAreaWindowsFromItsWindow(MdiArea);
    MdiArea->setContextMenuPolicy(Qt::CustomContextMenu);
    // The area's menu belongs to its empty background: a right-click inside a child
    // window that the child left alone (no menu of its own there) opens nothing.
    // The position is the viewport's, where the children lie.
    connect(MdiArea, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        for (const QMdiSubWindow* child : MdiArea->subWindowList())
            if (child->isVisible() && child->geometry().contains(at)) return;
        FourChartsPopUp->popup(MdiArea->viewport()->mapToGlobal(at));
    });
    Splitter->addWidget(MdiHolder);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setCollapsible(1, false);
    Splitter->setSizes({300, 1000});
    row->addWidget(Splitter, 1);
    BuildDrawingToolBar();
    row->addWidget(ToolBar4);
    column->addWidget(body, 1);

    BuildTicker();
    column->addWidget(FooterPanel);
    BuildFloatingPanels();
}

void TControlForm::BuildTopPanel() {
    TopPanel = Panel(ClientArea, "TopPanel");
    auto* bars = new QVBoxLayout(TopPanel);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);

    // ---- Upper toolbar and the message line ----
    TopToolBar = Panel(TopPanel, "TopToolBar");
    TopToolBar->setFixedHeight(kTopBarHeight);
    auto* top = new QHBoxLayout(TopToolBar);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(1);
    const int s = kTopButtonSize;
    auto add = [&](TTransparentButton*& member, const char* name, const char* hint, std::function<void()> fn) {
        member = Button(TopToolBar, name, "", hint, s, s, std::move(fn));
        top->addWidget(member);
    };
    add(TB_Graph, "TB_Graph", "חלון בחירת הגרפים", [this] { M_OpenGraphClick(); });
    add(TB_Update, "TB_Update", "מסך עדכון נתונים", [this] { M_File_UpdateClick(); });
    add(TB_Print, "TB_Print", "הדפס גרף", [this] { ToolButton8Click(); });
    add(TB_AddPort, "TB_AddPort", "הוספת הגרף הנוכחי לתיק השקעות", [this] { TB_AddPortClick(); });
    add(TB_Wlist, "TB_Wlist", "מסך רשימות המעקב ותיקי ההשקעות", [this] { M_More_WlistClick(); });
    add(TB_Abs, "TB_Abs", "ניתוח יחסי ומסכי השוואות", [this] { M_More_RelativeClick(); });
    add(TB_SuperVelcarta, "TB_SuperVelcarta", "הסורק - סריקת איתותים ואירועים טכניים",
        [this] { M_More_SuperKvtClick(); });
    add(TB_ShortEventsBut, "TB_ShortEventsBut", "איתותי קנייה ומכירה למדדים ומטבעות",
        [this] { TB_ShortEventsButClick(); });
    add(TB_Maof, "TB_Maof", "מערכת אופציות המעו\"ף", [this] { M_More_MaofClick(); });
    add(PF_Graph, "PF_Graph", "פתח חלון גרפים מסוג Point & Figure ", [this] { PF_GraphClick(); });
    add(RealTimePopUp, "RealTimePopUp", "חלונית מידע בזמן אמת", [this] { RealTimePopUpClick(); });
    add(NewsPopup, "NewsPopup", "חדשות והודעות הבורסה בת\"א", [this] { NewsPopupClick(); });
    add(CalcPopUp, "CalcPopUp", "מחשבון רווח והפסד למדידת סיכונים בשוק", [this] { CalcPopUpClick(); });
    add(TB_Windows_Cascade, "TB_Windows_Cascade", "דרג חלונות בסדר יורד", [this] { TB_Windows_CascadeClick(); });
    add(TB_Windows_Close, "TB_Windows_Close", "סגירת כל הגרפים הפתוחים", [this] { M_Windows_CloseClick(); });
    add(TB_Lists, "TB_Lists", "מסך הפתיחה ורשימת ניירות", [this] { M_FastViewClick(); });
    add(TB_MachineOnline, "TB_MachineOnline", "ניתוח טכני אונליין באתר", [this] { TB_MachineOnlineClick(); });
    add(ForexModeBut, "ForexModeBut", "פתיחת גרפים מט\"ח - פורקס",
        [this] { ForexPopUp->popup(mapToGlobal(QPoint(ForexModeBut->x(), ForexModeBut->y()))); });
    add(YahooBut, "YahooBut", "טיפול בנתונים מאתר יאהו", [this] { YahooButClick(); });
    YahooBut->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { YahooButMouseDown(); };
    add(TB_TechnicalTools, "TB_TechnicalTools", "סרגל כלי ניתוח טכני", [this] { TB_TechnicalToolsClick(); });
    TB_TechnicalTools->SetDown(true);
    add(SpacerBut, "SpacerBut", "", nullptr);
    SpacerBut->setEnabled(false);

    // The message line takes what the buttons leave, up to the width the layout
    // step gives it; its text is cut rather than widening the window.
    MessagePanel = Panel(TopToolBar, "MessagePanel");
    MessagePanel->setMinimumWidth(0);
    auto* messageRow = new QHBoxLayout(MessagePanel);
    messageRow->setContentsMargins(6, 0, 6, 0);
    MessageLabel = Label(MessagePanel, "MessageLabel", QString());
    MessageLabel->setStyleSheet("color: #102a5c;");
    MessageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    MessageLabel->OnClick = RunGuarded([this] { MessageLabelClick(); });
    MessageLabel->OnDblClick = RunGuarded([this] { MessageLabelClick(); });
    messageRow->addWidget(MessageLabel);
    top->addWidget(MessagePanel, 10);
    top->addStretch(1);

    // The auto-update indicator and the colour swatches close the upper bar.
    AutoUpdateLabel = Label(TopToolBar, "AutoUpdateLabel", "U");
    AutoUpdateLabel->setToolTip(Q("עדכון אוטומטי כבוי"));
    AutoUpdateLabel->setAlignment(Qt::AlignCenter);
    AutoUpdateLabel->setFixedSize(22, 22);
    AutoUpdateLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont bold = AutoUpdateLabel->font();
    bold.setBold(true);
    AutoUpdateLabel->setFont(bold);
    AutoUpdateLabel->OnClick = RunGuarded([this] { AutoUpdateLabelClick(); });
    top->addWidget(AutoUpdateLabel);
    top->addSpacing(3);
    auto swatch = [&](ClickLabel*& member, const char* name, TColor color, std::function<void()> fn) {
        member = Label(TopToolBar, name, QString());
        member->setFixedSize(18, 18);
        member->setLineWidth(2);
        Fill(member, ToQColor(color));
        member->OnClick = RunGuarded(std::move(fn));
        top->addWidget(member);
    };
    swatch(BackGround_White, "BackGround_White", 0xFFFFFF, [this] { BackGround_WhiteClick(); });
    swatch(BackGround_Gray, "BackGround_Gray", 0xE1E1E1, [this] { BackGround_GrayClick(); });
    swatch(BackGround_Yellow, "BackGround_Yellow", 0xCEFDFA, [this] { BackGround_YellowClick(); });
    swatch(BackGround_Black, "BackGround_Black", 0x000000, [this] { BackGround_BlackClick(); });
    bars->addWidget(TopToolBar);

    // ---- Header bar: boxes, layout commands; cut off on narrow screens ----
    auto* header = new ClipRow(TopPanel, 4, 2);
    header->OnLinesChanged = [this] {
        if (!TallTopPanel) SetTopPanelHeight();
    };
    HeaderPanel = header;
    HeaderPanel->setObjectName("HeaderPanel");
    HeaderPanel->setFixedHeight(kTopBarHeight);

    // Two sub-panels whose controls stand at fixed places (compact on small screens).
    HeaderPanel1 = Panel(HeaderPanel, "HeaderPanel1");
    HeaderPanel1->setFixedSize(520, 34);
    PassingModeBut = Button(HeaderPanel1, "PassingModeBut", "טבלה", "פתיחת טבלת ניירות וקבוצות בצד שמאל", 46, 26,
                            [this] { PassingModeButClick(); });
    PassingModeBut->SetFrameStyle(TFrameStyle::fsLight);
    PassingModeBut->move(2, 4);
    OpenGraphsComboBox = Combo(HeaderPanel1, "OpenGraphsComboBox", nullptr, true);
    OpenGraphsComboBox->lineEdit()->setPlaceholderText(Q("גרפים פתוחים"));
    connect(OpenGraphsComboBox, &QComboBox::activated, this, RunGuarded([this] { OpenGraphsComboBoxClick(); }));
    ScreensCombo = Combo(HeaderPanel1, "ScreensCombo", nullptr, true);
    connect(ScreensCombo, &QComboBox::activated, this, RunGuarded([this] { ScreensComboChange(); }));
    // A name typed into either box is looked up on Return, never kept as an entry.
    OnComboReturn(OpenGraphsComboBox, [this] { OpenGraphsComboBoxClick(); });
    OnComboReturn(ScreensCombo, [this] { ScreensComboChange(); });
    ScreensCreateBut = TextButton(HeaderPanel1, "ScreensCreateBut", "שמור", "שמירת תצורת מסך",
                                  [this] { ScreensCreateButClick(); }, 46, 26);
    header->Add(HeaderPanel1);

    HeaderPanel2 = Panel(HeaderPanel, "HeaderPanel2");
    HeaderPanel2->setFixedSize(640, 34);
    const char* searchHint = "הקלד סימבול או מספר נייר ואנטר לצפייה בגרף";
    SymbolCombo = Combo(HeaderPanel2, "SymbolCombo", searchHint, true);
    connect(SymbolCombo, &QComboBox::activated, this, RunGuarded([this] { SymbolComboClick(); }));
    HebNameCombo = Combo(HeaderPanel2, "HebNameCombo", searchHint, true);
    connect(HebNameCombo, &QComboBox::activated, this, RunGuarded([this] { HebNameComboClick(); }));
    GraphConfComboBox = Combo(HeaderPanel2, "GraphConfComboBox", "בחירת תצורת גרף ראשית - יחול על כל גרף שיפתח",
                              false);
    connect(GraphConfComboBox, &QComboBox::activated, this, RunGuarded([this] { GraphConfComboBoxClick(); }));
    GraphLockBut = Button(HeaderPanel2, "GraphLockBut", "",
                          "נעילת הגדרות על פי הגרף הנוכחי - הגרף הבא ייפתח כפי שנראה הגרף הנוכחי", 50, 26,
                          [this] { GraphLockButClick(); });
    GraphLockBut->SetFrameStyle(TFrameStyle::fsLight);
    header->Add(HeaderPanel2);

    LocalGraphConfEdit = Edit(HeaderPanel, "LocalGraphConfEdit", "1", "תצורת הגרף המקומית האוטומטית בפתיחת גרף חדש");
    LocalGraphConfEdit->setFixedSize(22, 24);
    header->Add(LocalGraphConfEdit);
    FastViewLabel = Link(HeaderPanel, "FastViewLabel", "מסך פתיחה", [this] { M_FastViewClick(); });
    FastViewLabel->setFixedSize(FastViewLabel->sizeHint());
    header->Add(FastViewLabel);
    ChatBut = TextButton(HeaderPanel, "ChatBut", "Chat ", nullptr, [this] { ChatButClick(); }, 44, 26);
    header->Add(ChatBut);
    bars->addWidget(HeaderPanel);
    TopPanel->setFixedHeight(2 * kTopBarHeight);
}

void TControlForm::BuildDrawingToolBar() {
    ToolBar4 = Panel(this, "ToolBar4");
    auto* column = new QVBoxLayout(ToolBar4);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    const int s = kDrawButtonSize;
    auto add = [&](TTransparentButton*& member, const char* name, const char* hint, std::function<void()> fn) {
        member = Button(ToolBar4, name, "", hint, s, s, std::move(fn));
        column->addWidget(member);
    };
    add(TB_RegLine, "TB_RegLine", "קו רגיל", [this] { M_Tools_Draw_RegLineClick(); });
    add(TB_HorLine, "TB_HorLine", "קו אנכי", [this] { M_Tools_Draw_HoriLineClick(); });
    add(TB_VerLine, "TB_VerLine", "קו אופקי", [this] { M_Tools_Draw_VertLineClick(); });
    add(TB_Percent, "TB_Percent", "סרגל האחוזים", [this] { M_Tools_Draw_PercentClick(); });
    add(TB_Pencil, "TB_Pencil", "עיפרון", [this] { M_Tools_Draw_PencilClick(); });
    add(TB_TextLabel, "TB_TextLabel", "תווית טקסט", [this] { M_Tools_Draw_TextLabelClick(); });
    add(TB_Anzliaz, "TB_Anzliaz", "תיבת טקסט", [this] { M_Tools_Draw_TextBoxClick(); });
    add(TB_FibBut, "TB_FibBut", "סרגל פיבונאצ'י", [this] { M_Tools_Draw_FibButClick(); });
    add(TB_Fibfan, "TB_Fibfan", "מניפת פיבונאצ'י", [this] { M_Tools_Draw_FibFanClick(); });
    add(TB_Cycles, "TB_Cycles", "מד מחזוריות", [this] { M_Tools_Draw_CyclesClick(); });
    add(TB_Cross, "TB_Cross", "צלב", [this] { M_Tools_Draw_CrossClick(); });
    add(TB_Zoom, "TB_Zoom", "זכוכית מגדלת", [this] { M_Tools_Draw_ZoomClick(); });
    add(TB_Gan, "TB_Gan", "כלי גאן", [this] { TB_GanClick(); });
    add(TB_Grid, "TB_Grid", "שרטוט רשת קווים אלכסונית", [this] { TB_GridClick(); });
    add(TB_Colors, "TB_Colors", "שינוי צבע לשרטוט", [this] { TB_ColorsClick(); });
    add(TB_Lvls, "TB_Lvls", "רמות תמיכה והתנגדות", [this] { TB_LvlsClick(); });
    add(TB_Rezef, "TB_Rezef", "זיהוי רצפים", [this] { TB_RezefClick(); });
    add(TB_Candles, "TB_Candles", "זיהוי תבניות יפניות", [this] { TB_CandlesClick(); });
    add(Tb_Darvas, "Tb_Darvas", "קופסאות דארווס לאיתור דשדושים", [this] { Tb_DarvasClick(); });
    add(Tb_Trend, "Tb_Trend", "זיהוי מגמה ונקודות קיצון", [this] { Tb_TrendClick(); });
    add(TB_Rep, "TB_Rep", "דו\"ח טכני", [this] { M_Tools_ReportClick(); });
    add(TB_BuySelArrow, "TB_BuySelArrow", "סימון קנייה/מכירה על הגרף", [this] { TB_BuySelArrowClick(); });
    add(TB_SpareBut, "TB_SpareBut", "", nullptr);
    TB_SpareBut->setEnabled(false);
    column->addStretch(1);
}

void TControlForm::BuildTicker() {
    FooterPanel = Panel(this, "FooterPanel");
    FooterPanel->setFixedHeight(46);
    Fill(FooterPanel, ToQColor(0x6F522D));
    auto* row = new QHBoxLayout(FooterPanel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    static const char* pageHints[5] = {"פס מדדים רגיל", "פס מדדים ישראל", "פס מדדים ארה\"ב",
                                       "פס מדדים אירופה ואסיה", "פס מדדים מט\"ח"};
    auto* pages = Panel(FooterPanel, "PasPagesPanel");
    auto* pageRow = new QHBoxLayout(pages);
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(1);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Pas" + std::to_string(i) + "But";
        PasBut[static_cast<size_t>(i)] =
            TextButton(pages, name.c_str(), std::to_string(i + 1).c_str(), pageHints[i], [this, i] { PasButClick(i); },
                       20, 20);
        QPalette pal = PasBut[static_cast<size_t>(i)]->palette();
        pal.setColor(QPalette::ButtonText, Qt::white);
        PasBut[static_cast<size_t>(i)]->setPalette(pal);
        pageRow->addWidget(PasBut[static_cast<size_t>(i)]);
    }
    PasBut[0]->SetDown(true);
    row->addWidget(pages);
    // Panel 5 comes first (on the right in Hebrew), panel 0 last.
    const QString white = "color: white;";
    for (int n = 5; n >= 0; --n) {
        const auto i = static_cast<size_t>(n);
        const std::string sn = std::to_string(n);
        IndexPanel[i] = Panel(FooterPanel, ("IndexPanel" + sn).c_str());
        auto* grid = new QGridLayout(IndexPanel[i]);
        grid->setContentsMargins(4, 0, 4, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(0);
        IndexNameLabel[i] = Label(IndexPanel[i], ("IndexNameLabel" + sn).c_str(), QString());
        IndexPriceLabel[i] = Label(IndexPanel[i], ("IndexPriceLabel" + sn).c_str(), QString());
        IndexFLabel[i] = Label(IndexPanel[i], ("IndexFLabel" + sn).c_str(), QString());
        IndexChangeLabel[i] = Label(IndexPanel[i], ("IndexChangeLabel" + sn).c_str(), QString());
        QFont bold = IndexNameLabel[i]->font();
        bold.setBold(true);
        IndexNameLabel[i]->setFont(bold);
        for (ClickLabel* l : {IndexNameLabel[i], IndexPriceLabel[i], IndexFLabel[i], IndexChangeLabel[i]}) {
            l->setStyleSheet(white);
            l->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(l, &QWidget::customContextMenuRequested, this,
                    [this, l](const QPoint& at) { InDayPopUp->popup(l->mapToGlobal(at)); });
        }
        IndexNameLabel[i]->OnDblClick = [this, n] { IndexNameLabelDblClick(n); };
        IndexPriceLabel[i]->OnDblClick = [this, n] { IndexPriceLabelDblClick(n); };
        IndexChangeLabel[i]->OnDblClick = [this, n] { IndexChangeLabelDblClick(n); };
        IndexNameLabel[i]->OnMouseDown = [this, n](Qt::MouseButton) { IndexLabelMouseDown(n, 0); };
        IndexPriceLabel[i]->OnMouseDown = [this, n](Qt::MouseButton) { IndexLabelMouseDown(n, 1); };
        IndexChangeLabel[i]->OnMouseDown = [this, n](Qt::MouseButton) { IndexLabelMouseDown(n, 2); };
        IndexFLabel[i]->OnMouseDown = [this, n](Qt::MouseButton) { IndexLabelMouseDown(n, 3); };
        // The values stay hidden until the first refresh that shows them.
        IndexPriceLabel[i]->hide();
        IndexFLabel[i]->hide();
        IndexChangeLabel[i]->hide();
        grid->addWidget(IndexNameLabel[i], 0, 0);
        grid->addWidget(IndexPriceLabel[i], 0, 1);
        grid->addWidget(IndexChangeLabel[i], 1, 0);
        grid->addWidget(IndexFLabel[i], 1, 1);
        row->addWidget(IndexPanel[i], 1);
    }
    VolTaLabel = Label(FooterPanel, "VolTaLabel", QString());
    VolTaLabel->setStyleSheet(white);
    row->addWidget(VolTaLabel);
}

void TControlForm::BuildBrowsePanel() {
    PassingModePanel = Panel(Splitter, "PassingModePanel");
    PassingModePanel->setMinimumWidth(0);
    auto* column = new QVBoxLayout(PassingModePanel);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    // Category bar.
    struct Category {
        const char* name;
        const char* caption;
        void (TControlForm::*handler)();
    };
    static const Category categories[10] = {
        {"PassingPanelBut1", "הכל", &TControlForm::PassingPanelBut1Click},
        {"PassingPanelBut2", "מניות", &TControlForm::PassingPanelBut2Click},
        {"PassingPanelBut3", "אג\"ח", &TControlForm::PassingPanelBut3Click},
        {"PassingPanelBut4", "קרנות", &TControlForm::PassingPanelBut4Click},
        {"PassingPanelBut41", "קרנות מ", &TControlForm::PassingPanelBut41Click},
        {"PassingPanelBut6", "ארהב", &TControlForm::PassingPanelBut6Click},
        {"PassingPanelBut7", "ETF", &TControlForm::PassingPanelBut7Click},
        {"PassingPanelBut8", "מט\"ח", &TControlForm::PassingPanelBut8Click},
        {"PassingPanelBut9", "תיקים", &TControlForm::PassingPanelBut9Click},
        {"PassingPanelBut10", "ריכוז התראות וניירות בתיקים", &TControlForm::PassingPanelBut10Click},
    };
    auto* bar = Panel(PassingModePanel, "PassingCategoryBar");
    auto* barGrid = new QGridLayout(bar);
    barGrid->setContentsMargins(0, 0, 0, 0);
    barGrid->setSpacing(1);
    for (int i = 0; i < 10; ++i) {
        const Category& c = categories[i];
        auto handler = c.handler;
        auto* b = TextButton(bar, c.name, c.caption, nullptr, [this, handler] { (this->*handler)(); }, 50, 22);
        b->setMinimumWidth(0);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        PassingPanelBut[static_cast<size_t>(i)] = b;
        if (i < 9)
            barGrid->addWidget(b, i / 5, i % 5);
        else
            barGrid->addWidget(b, 2, 0, 1, 5);
    }
    column->addWidget(bar);

    auto* groupRow = new QHBoxLayout();
    PassingComboBox = Combo(PassingModePanel, "PassingComboBox", "בחירת קבוצה לדפדוף", true);
    connect(PassingComboBox, &QComboBox::activated, this, RunGuarded([this] { PassingComboBoxClick(); }));
    groupRow->addWidget(PassingComboBox, 1);
    PassingModeClose = TextButton(PassingModePanel, "PassingModeClose", "X", "סגירת הטבלה",
                                  [this] { PassingModeCloseClick(); }, 22, 22);
    groupRow->addWidget(PassingModeClose);
    column->addLayout(groupRow);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(1);
    PassingHLOBut = TextButton(PassingModePanel, "PassingHLOBut", "HLO", nullptr, [this] { PassingHLOButClick(); });
    PassingAlertsBut =
        TextButton(PassingModePanel, "PassingAlertsBut", "התראות", nullptr, [this] { PassingAlertsButClick(); });
    PassingIncBut = TextButton(PassingModePanel, "PassingIncBut", ">", nullptr, [this] { PassingIncButClick(); }, 22);
    PassingDecBut = TextButton(PassingModePanel, "PassingDecBut", "<", nullptr, [this] { PassingDecButClick(); }, 22);
    Check_Alerts_But1 =
        TextButton(PassingModePanel, "Check_Alerts_But1", "רענן", nullptr, [this] { Check_Alerts_But1Click(); });
    OptionsPanelShowBut = TextButton(PassingModePanel, "OptionsPanelShowBut", "א",
                                     "העתקת הגדרות לאופציות מעוף אחרי פקיעה", [this] { OptionsPanelShowButClick(); },
                                     22);
    for (auto* b : {PassingHLOBut, PassingAlertsBut, PassingIncBut, PassingDecBut, Check_Alerts_But1,
                    OptionsPanelShowBut})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto* modeRow = new QHBoxLayout();
    PassingChartModeCombo = Combo(PassingModePanel, "PassingChartModeCombo", "אופן פתיחת הגרף", false);
    PassingChartModeCombo->addItems({Q("חלון חדש"), Q("חלון קיים"), Q("MWD"), Q("קיים + מתנד")});
    modeRow->addWidget(PassingChartModeCombo, 1);
    PassignAutoChangeEdit = Edit(PassingModePanel, "PassignAutoChangeEdit", "7",
                                 "מעבר אוטומטי על הניירות - מספר שניות להמתנה בין גרף לגרף");
    PassignAutoChangeEdit->setFixedWidth(30);
    modeRow->addWidget(PassignAutoChangeEdit);
    PassingPlayBut = TextButton(PassingModePanel, "PassingPlayBut", "▶", "הפעל מעבר אוטומטי על הניירות ברשימה",
                                [this] { PassingPlayButClick(); }, 24);
    PassingPauseBut = TextButton(PassingModePanel, "PassingPauseBut", "❚❚", "הפסק מעבר אוטומטי על הניירות ברשימה",
                                 [this] { PassingPauseButClick(); }, 24);
    modeRow->addWidget(PassingPlayBut);
    modeRow->addWidget(PassingPauseBut);
    column->addLayout(modeRow);

    auto* alertsRow = new QGridLayout();
    alertsRow->setSpacing(1);
    Defs_AlertsOnOff_Cb = Check(PassingModePanel, "Defs_AlertsOnOff_Cb", "בדיקת התראות בכל 5 דקות");
    Defs_AlertsSound_Cb = Check(PassingModePanel, "Defs_AlertsSound_Cb", "הפעל צפצוף בעת התראה");
    connect(Defs_AlertsOnOff_Cb, &QCheckBox::toggled, this, [this] { Defs_AlertsOnOff_CbClick(); });
    connect(Defs_AlertsSound_Cb, &QCheckBox::toggled, this, [this] { Defs_AlertsSound_CbClick(); });
    alertsRow->addWidget(Defs_AlertsOnOff_Cb, 0, 0, 1, 2);
    alertsRow->addWidget(Defs_AlertsSound_Cb, 1, 0, 1, 2);
    AlertsImageOn = Link(PassingModePanel, "AlertsImageOn", "", [this] { AlertsImageOnClick(); });
    AlertsImageOff = Link(PassingModePanel, "AlertsImageOff", "", [this] { AlertsImageOffClick(); });
    AlertsImageOn->setPixmap(BellPicture(true));
    AlertsImageOff->setPixmap(BellPicture(false));
    AlertsImageOn->hide();
    alertsRow->addWidget(AlertsImageOn, 0, 2);
    alertsRow->addWidget(AlertsImageOff, 0, 2);
    Clear_Alerts_But = TextButton(PassingModePanel, "Clear_Alerts_But", "ניקוי", nullptr,
                                  [this] { Clear_Alerts_ButClick(); });
    PortfolioShowAllFilterBut = TextButton(PassingModePanel, "PortfolioShowAllFilterBut", "חיפוש בתיק", nullptr,
                                           [this] { PortfolioShowAllFilterButClick(); });
    Send_Alerts_But = TextButton(PassingModePanel, "Send_Alerts_But", "הפעלת התראות באתר", nullptr,
                                 [this] { Send_Alerts_ButClick(); });
    Web_Alerts_But = TextButton(PassingModePanel, "Web_Alerts_But", "מסך ההתראות באתר", nullptr,
                                [this] { Web_Alerts_ButClick(); });
    PortfolioShowAllFilterBut->setEnabled(false);
    Send_Alerts_But->setEnabled(false);
    Web_Alerts_But->setEnabled(false);
    alertsRow->addWidget(Clear_Alerts_But, 2, 0);
    alertsRow->addWidget(PortfolioShowAllFilterBut, 2, 1);
    alertsRow->addWidget(Send_Alerts_But, 3, 0);
    alertsRow->addWidget(Web_Alerts_But, 3, 1);
    column->addLayout(alertsRow);

    // Price grid and, sharing its place, the alerts grid (main/browse_panel.cpp).
    OOList = new StringGrid(PassingModePanel);
    OOList->setObjectName("OOList");
    AlertsList = new StringGrid(PassingModePanel);
    AlertsList->setObjectName("AlertsList");
    column->addWidget(OOList, 1);
    column->addWidget(AlertsList, 1);
    // With both grids hidden (no alert rows) the room they leave stays below the
    // buttons; while a grid shows, it takes it all.
    column->addStretch(0);
    SetUpBrowseGrids();

    // The option settings copy panel, opened beside the browse panel.
    OptionsPanel = Panel(ClientArea, "OptionsPanel");
    Fill(OptionsPanel, QColor(236, 240, 248));
    auto* options = new QGridLayout(OptionsPanel);
    auto* explanation = Label(OptionsPanel, "Label19",
                              Q("העתקת הגדרות הגרפים (ללא הקווים) של סדרת אופציות מחודש פקיעה אחד לחודש אחר, "
                                "לפני שהאופציות הישנות יוצאות ממאגר הנתונים"));
    explanation->setWordWrap(true);
    options->addWidget(explanation, 0, 0, 1, 2);
    auto optionCombo = [&](QComboBox*& member, const char* name, const char* label, int r,
                           const QStringList& items) {
        options->addWidget(Label(OptionsPanel, "", Q(label)), r, 0);
        member = Combo(OptionsPanel, name, nullptr, false);
        member->addItems(items);
        options->addWidget(member, r, 1);
    };
    const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    optionCombo(OptionsPanelTypeCombo, "OptionsPanelTypeCombo", "סוג אופציות", 1,
                {"MAOF", "TA25", "DOL", "EURO", "T125"});
    optionCombo(OptionsPanelMonthSourceCombo, "OptionsPanelMonthSourceCombo", "להעתיק מחודש", 2, months);
    optionCombo(OptionsPanelMonthTargetCombo, "OptionsPanelMonthTargetCombo", "להעתיק לחודש", 3, months);
    optionCombo(OptionsPanelRangeCombo, "OptionsPanelRangeCombo", "טווח", 4,
                {"-50", "-40", "-30", "-20", "-10", "0", "+10", "+20", "+30", "+40", "+50"});
    // The user may also type a shift.
    OptionsPanelRangeCombo->setEditable(true);
    OptionsPanelRangeCombo->setCurrentIndex(5);
    options->addWidget(TextButton(OptionsPanel, "OptionsPanelBut", "העתק", nullptr, [this] { OptionsPanelButClick(); }),
                       5, 0);
    options->addWidget(TextButton(OptionsPanel, "OptionsPanelCloseBut", "X", nullptr,
                                  [this] { OptionsPanelCloseButClick(); }, 22),
                       5, 1, Qt::AlignLeft);
    OptionsPanel->hide();
}

void TControlForm::BuildFloatingPanels() {
    // ---- Opening panel ----
    // It lies in the MDI area below every window there: a window opened later, its
    // own links' included, opens above it, and the panel shown again comes back
    // under the windows the user has open. Tab passes its controls that those
    // windows cover, and the keys that click act on none of them.
    OpeningPanel = Panel(MdiArea->viewport(), "OpeningPanel");
    OpeningPanel->setFixedSize(OpeningPanelSize);
    // Not the area's menu of the four split screens.
    OpeningPanel->setContextMenuPolicy(Qt::PreventContextMenu);
    Fill(OpeningPanel, QColor(250, 250, 252));
    auto* frame = new QFrame(OpeningPanel);
    frame->setObjectName("OpeningPanelFrame");
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(OpeningPanel->rect());
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed again whenever the area changes size (the browse panel or the palette's
    // dock moved its edge).
    MdiArea->viewport()->installEventFilter(new EventHook(OpeningPanel, [this](QEvent* e) {
        if (e->type() == QEvent::Resize) PlaceOpeningPanel();
        return false;
    }));
    // A window activated in the area comes in front of the panel, which goes below
    // them all. The window the area takes up again as the program gets the keyboard
    // back (from another program; on a desktop without a window manager also as a
    // menu closes) is no new choice: the panel the user called up stays in front.
    connect(MdiArea, &QMdiArea::subWindowActivated, this,
            [this, last = QPointer<QMdiSubWindow>()](QMdiSubWindow* window) mutable {
                if (!window || window == last) return;
                last = window;
                OpeningPanel->lower();
            });
    auto* opening = new QVBoxLayout(OpeningPanel);
    opening->setContentsMargins(14, 10, 14, 10);
    auto* head = new QHBoxLayout();
    auto* picture = Label(OpeningPanel, "Image1", QString());
    picture->setPixmap(OpeningPicture());
    picture->setCursor(Qt::PointingHandCursor);
    picture->OnClick = RunGuarded([this] { Image1Click(); });
    head->addWidget(picture);
    auto* title = Label(OpeningPanel, "OpeningTitle", Q("ולקרטה - Velcarta"));
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    head->addWidget(title, 1);
    head->addWidget(TextButton(OpeningPanel, "CloseOpeningMsgBut", "X", "סגירה",
                               [this] { CloseOpeningMsgButClick(); }, 24),
                    0, Qt::AlignTop);
    opening->addLayout(head);
    MsgLabel = new BreakingLabel(OpeningPanel, "MsgLabel");
    MsgLabel->setMinimumHeight(60);
    opening->addWidget(MsgLabel);
    auto* details = new QHBoxLayout();
    details->addWidget(TextButton(OpeningPanel, "MsgLabelBut", "פרטים נוספים", nullptr, [this] { MsgLabelButClick(); }));
    details->addWidget(TextButton(OpeningPanel, "facebookBut", "f", nullptr, [this] { facebookButClick(); }, 26));
    details->addStretch(1);
    opening->addLayout(details);

    auto* links = new QGridLayout();
    links->setVerticalSpacing(8);
    auto heading = [&](const char* text, int r, int c) {
        auto* l = Label(OpeningPanel, "", Q(text));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        links->addWidget(l, r, c);
    };
    heading("מסכי התוכנה", 0, 0);
    heading("סריקות מוכנות", 0, 1);
    // A link that opens a window of the area leaves the panel below it, also where
    // the window was open already and only comes back.
    auto windowAbovePanel = [this](void (TControlForm::*command)()) {
        return [this, command] {
            (this->*command)();
            OpeningPanel->lower();
        };
    };
    links->addWidget(Link(OpeningPanel, "Label5", "ציטוט בזמן אמת", [this] { RealTimePopUpClick(); }), 1, 0);
    links->addWidget(Link(OpeningPanel, "Label6", "חדשות היום בבורסה", [this] { Label6Click(); }), 2, 0);
    links->addWidget(
        Link(OpeningPanel, "Label8", "אופציות וטבלת ארביטראג'", windowAbovePanel(&TControlForm::M_More_ArbiClick)), 3, 0);
    links->addWidget(
        Link(OpeningPanel, "Label9", "מערכת אופציות המעו\"ף", windowAbovePanel(&TControlForm::M_More_MaofClick)), 4, 0);
    links->addWidget(
        Link(OpeningPanel, "Label10", "מסכי ההשוואות", windowAbovePanel(&TControlForm::M_More_RelativeClick)), 5, 0);
    links->addWidget(Link(OpeningPanel, "Label14", "ניתוח טכני אונליין באתר", [this] { TB_MachineOnlineClick(); }),
                     6, 0);
    links->addWidget(Link(OpeningPanel, "Label21", "זירת המומחים", [this] { Label21Click(); }), 7, 0);
    links->addWidget(Link(OpeningPanel, "Label13", "הצעות ובקשות", [this] { N4Click(); }), 8, 0);
    static const char* scans[6] = {"המדשדשות", "פערי מחירים ופריצת רצף", "מועמדות לקנייה לטווח קצר",
                                   "המתרסקות", "ירידות חדות במיוחד", "פריצות ושבירות מטה"};
    for (int i = 0; i < 6; ++i) {
        const std::string name = "OpenScn" + std::to_string(i + 1);
        links->addWidget(Link(OpeningPanel, name.c_str(), scans[i], [this, i] { OpenScnClick(i + 1); }), i + 1, 1);
    }
    opening->addLayout(links);
    opening->addStretch(1);
    OpeningPanelCheckBox = Check(OpeningPanel, "OpeningPanelCheckBox", "הצג מסך זה בכל כניסה");
    connect(OpeningPanelCheckBox, &QCheckBox::toggled, this, [this] { OpeningPanelCheckBoxClick(); });
    opening->addWidget(OpeningPanelCheckBox);
    OpeningPanel->hide();

    // ---- Chat panel ----
    Qv_ChatPanel = Panel(ClientArea, "Qv_ChatPanel");
    Qv_ChatPanel->setFixedSize(420, 400);
    Fill(Qv_ChatPanel, QColor(244, 246, 250));
    auto* chat = new QVBoxLayout(Qv_ChatPanel);
    auto* filters = new QHBoxLayout();
    Qvchat_Subject_Filter = Combo(Qv_ChatPanel, "Qvchat_Subject_Filter", nullptr, false);
    Qvchat_Time_Filter = Combo(Qv_ChatPanel, "Qvchat_Time_Filter", nullptr, false);
    const QStringList subjects = {Q("כללי ואחר"),          Q("תמיכה טכנית - תקלה"), Q("תוכנה - שאלה"),
                                  Q("אתר - שאלה"),         Q("דיון על מניה/שוק"),   Q("שאלות ניתוח טכני")};
    Qvchat_Subject_Filter->addItem(Q("הצג הכל"));
    Qvchat_Subject_Filter->addItems(subjects);
    Qvchat_Time_Filter->addItems({Q("הצג הכל"), Q("תגובות מהיום בלבד"), Q("תגובות מהיומיים האחרונים"),
                                  Q("תגובות מהשבוע האחרון")});
    connect(Qvchat_Subject_Filter, &QComboBox::activated, this, [this] { Qvchat_FilterChange(); });
    connect(Qvchat_Time_Filter, &QComboBox::activated, this, [this] { Qvchat_FilterChange(); });
    filters->addWidget(Qvchat_Subject_Filter);
    filters->addWidget(Qvchat_Time_Filter);
    chat->addLayout(filters);
    // A plain view lays out only the messages in sight, so that a full board shows
    // at once.
    ChatRichEdit = new QPlainTextEdit(Qv_ChatPanel);
    ChatRichEdit->setObjectName("ChatRichEdit");
    ChatRichEdit->setReadOnly(true);
    chat->addWidget(ChatRichEdit, 1);
    auto* post = new QHBoxLayout();
    Qvchat_Nickname_Edit = Edit(Qv_ChatPanel, "Qvchat_Nickname_Edit", "", nullptr);
    Qvchat_Subject_Combo = Combo(Qv_ChatPanel, "Qvchat_Subject_Combo", nullptr, false);
    Qvchat_Subject_Combo->addItems(subjects);
    Qvchat_Subject_Combo->setCurrentIndex(-1);
    post->addWidget(Qvchat_Nickname_Edit);
    post->addWidget(Qvchat_Subject_Combo);
    chat->addLayout(post);
    Qvchat_Text_Memo = new QPlainTextEdit(Qv_ChatPanel);
    Qvchat_Text_Memo->setObjectName("Qvchat_Text_Memo");
    Qvchat_Text_Memo->setFixedHeight(60);
    chat->addWidget(Qvchat_Text_Memo);
    auto* send = new QHBoxLayout();
    Qvchat_Send_But = TextButton(Qv_ChatPanel, "Qvchat_Send_But", "שליחה", nullptr, [this] { Qvchat_Send_ButClick(); });
    Qvchat_Send_But->setEnabled(false);
    send->addWidget(Qvchat_Send_But);
    send->addWidget(TextButton(Qv_ChatPanel, "Qvchat_Close_But", "סגירה", nullptr, [this] { Qvchat_Close_ButClick(); }));
    send->addStretch(1);
    chat->addLayout(send);
    // The box and the status line take whole rows: their texts are long.
    QvChatAutoPopUp = Check(Qv_ChatPanel, "QvChatAutoPopUp", "הקפץ חלונית באופן אוטומטי בעת קבלת תגובה חדשה.");
    connect(QvChatAutoPopUp, &QCheckBox::clicked, this, [this] { QvChatAutoPopUpClick(); });
    chat->addWidget(QvChatAutoPopUp);
    QvChatMsgLabel = Label(Qv_ChatPanel, "QvChatMsgLabel", QString());
    QvChatMsgLabel->setWordWrap(true);
    chat->addWidget(QvChatMsgLabel);
    Qv_ChatPanel->hide();

    // ---- Gann spiral panel ----
    GanPanel = Panel(ClientArea, "GanPanel");
    GanPanel->setFixedSize(500, 430);
    Fill(GanPanel, QColor(244, 246, 250));
    auto* gann = new QVBoxLayout(GanPanel);
    GanImage = Label(GanPanel, "GanImage", QString());
    GanImage->setFixedSize(480, 340);
    gann->addWidget(GanImage);
    auto* gannRow = new QHBoxLayout();
    auto gannEdit = [&](QLineEdit*& member, const char* name, const char* label, const char* text) {
        gannRow->addWidget(Label(GanPanel, "", Q(label)));
        member = Edit(GanPanel, name, text, nullptr);
        member->setFixedWidth(44);
        gannRow->addWidget(member);
    };
    gannEdit(GanStartEdit, "GanStartEdit", "נקודות התחלה", "100");
    gannEdit(GanStepEdit, "GanStepEdit", "מרווח מתבקש", "1");
    gannEdit(GanSquareSizeEdit, "GanSquareSizeEdit", "גודל הריבוע", "13");
    // A click into an edit clears it. (The handler is captured by an initialiser:
    // clang before 16 captures no structured binding by name.)
    for (auto [edit, click] : {std::pair{GanStartEdit, &TControlForm::GanStartEditClick},
                               std::pair{GanStepEdit, &TControlForm::GanStepEditClick},
                               std::pair{GanSquareSizeEdit, &TControlForm::GanSquareSizeEditClick}}) {
        edit->installEventFilter(new EventHook(edit, [this, click = click](QEvent* e) {
            if (e->type() == QEvent::MouseButtonPress) RunHandler([this, click] { (this->*click)(); });
            return false;
        }));
    }
    gannRow->addWidget(TextButton(GanPanel, "GanSpiraleBut", "שרטט!", nullptr, [this] { GanSpiraleButClick(); }));
    gannRow->addWidget(TextButton(GanPanel, "GanHideBut", "הסתר", nullptr, [this] { GanHideButClick(); }));
    gann->addLayout(gannRow);
    GanPanel->hide();
    GanPanel->setEnabled(false);

    // ---- Communication check panel (main/com_check_panel.cpp) ----
    BuildComCheckPanel();
}

void TControlForm::PlaceFloatingPanels() {
    if (!ClientArea || !OpeningPanel || !Qv_ChatPanel || !GanPanel || !ComCheckPanel || !TopPanel || !FooterPanel)
        return;
    PlaceOpeningPanel();
    const int tickerTop = FooterPanel->isVisible() ? FooterPanel->y() : ClientArea->height();
    Qv_ChatPanel->move(1, tickerTop - Qv_ChatPanel->height() - 30);
    GanPanel->move(std::max(0, ClientArea->width() / 2 - GanPanel->width() / 2), TopPanel->height() + 10);
    // The communication check's window lies where a panel of the area would.
    ComCheckPanel->move(ClientArea->mapToGlobal(
        QPoint(std::max(0, ClientArea->width() / 2 - ComCheckPanel->width() / 2), TopPanel->height() + 20)));
    Qv_ChatPanel->raise();
    GanPanel->raise();
    if (ComCheckPanel->isVisible()) ComCheckPanel->raise();
}

void TControlForm::PlaceOpeningPanel() {
    if (!OpeningPanel) return;
    const QSize area = MdiArea->viewport()->size();
    const int margin = 4;
    // Its own size where the area holds it, else cut to the area (never below what
    // its controls need): its close box and its links stay in view.
    const QSize least = OpeningPanel->layout() ? OpeningPanel->layout()->minimumSize() : QSize();
    const QSize size(std::max(least.width(), std::min(OpeningPanelSize.width(), area.width() - 2 * margin)),
                     std::max(least.height(), std::min(OpeningPanelSize.height(), area.height() - 2 * margin)));
    OpeningPanel->setFixedSize(size);
    if (auto* frame = OpeningPanel->findChild<QFrame*>("OpeningPanelFrame", Qt::FindDirectChildrenOnly))
        frame->setGeometry(OpeningPanel->rect());
    // In the middle of the screen, as far as the area reaches; 20 pixels below its top.
    const int screenWidth = LayoutScreenWidth > 0 ? LayoutScreenWidth : width();
    const int middle = MdiArea->viewport()->mapFrom(this, QPoint(screenWidth / 2 - size.width() / 2, 0)).x();
    const int left = std::max(0, std::min(middle, area.width() - size.width() - margin));
    const int top = std::max(0, std::min(20, area.height() - size.height() - margin));
    OpeningPanel->move(left, top);
}

void TControlForm::ShowOpeningPanel(bool inFront) {
    PlaceOpeningPanel();
    OpeningPanel->show();
    if (inFront)
        OpeningPanel->raise();
    else
        OpeningPanel->lower();
}

}  // namespace kvt
