/*
 * Lets the user choose an annotation for the chart and leaves the choice in the Annotation and
 * BuySell variables. The constructor builds the controls and then sets their starting state; from
 * there the button callbacks drive everything, each wrapped in RunHandler. Tool and colour clicks
 * store their choice at once, while OK stores the typed text or the buy/sell details. OK then
 * either arms the annotation or, for a buy/sell mark, runs a chart command through ChartHooks.
 * Both OK and Cancel hide the window, so its controls keep their contents for the next show.
 */
#include "chart/tools_form.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "chart/chart_commands.h"
#include "chart/graph_form_hooks.h"
#include "database/globals.h"
#include "database/settings_record.h"
#include "database/text_utils.h"
#include "database/typed_numbers.h"
#include "platform/sys/number_format.h"
#include "platform/ui/click_label.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_color.h"
#include "platform/ui/run_handler.h"
#include "platform/ui/transparent_button.h"
#include "platform/ui/window_place.h"
#include "workspace/annotation_state.h"

namespace kvt {

namespace {

constexpr int kMaxRecordText = 255;
// PaintGlyph's coordinates are written for this 24-pixel square, with the centre at (12, 12);
// changing the size alone would not scale the drawings.
constexpr int kGlyphSize = 24;

// The shape each tool button shows.
enum class Glyph { PointerDown, PointerUp, ArrowDown, ArrowUp, ArrowLeft, ArrowRight, Dot, Palette };

// Draws in black on a transparent square, so the button's own face shows around the shape.
QImage PaintGlyph(Glyph glyph) {
    QImage image(kGlyphSize, kGlyphSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::black);
    // One path serves all four directions. The save and restore pair keeps the shift and rotation
    // from leaking into whatever the painter draws next.
    const auto arrow = [&](double angle) {
        // An arrow pointing right, turned by angle degrees about the centre.
        p.save();
        p.translate(12, 12);
        p.rotate(angle);
        QPainterPath path;
        path.moveTo(9, 0);
        path.lineTo(1, -7);
        path.lineTo(1, -3);
        path.lineTo(-9, -3);
        path.lineTo(-9, 3);
        path.lineTo(1, 3);
        path.lineTo(1, 7);
        path.closeSubpath();
        p.drawPath(path);
        p.restore();
    };
    switch (glyph) {
        case Glyph::PointerDown:
            // Without a brush the circle is an open ring; the three lines are a shaft from the
            // ring and the two barbs at its tip.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(15, 8), 5, 5);
            p.drawLine(QPointF(11, 12), QPointF(4, 20));
            p.drawLine(QPointF(4, 20), QPointF(4, 15));
            p.drawLine(QPointF(4, 20), QPointF(9, 20));
            break;
        case Glyph::PointerUp:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 16), 5, 5);
            p.drawLine(QPointF(12, 12), QPointF(20, 4));
            p.drawLine(QPointF(20, 4), QPointF(20, 9));
            p.drawLine(QPointF(20, 4), QPointF(15, 4));
            break;
        // Qt's y axis points down, so a positive angle turns clockwise: at 90 degrees the tip (9,
        // 0) becomes (0, 9), which lands at (12, 21), near the bottom edge.
        case Glyph::ArrowDown: arrow(90); break;
        case Glyph::ArrowUp: arrow(-90); break;
        case Glyph::ArrowLeft: arrow(180); break;
        case Glyph::ArrowRight: arrow(0); break;
        case Glyph::Dot: p.drawEllipse(QPointF(12, 12), 6, 6); break;
        case Glyph::Palette: {
            const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
            // Fills a two by two grid, the remainder giving the column and the quotient the row.
            // For i = 3 the yellow square starts at (12, 12); squares are 8 wide at a step of 9,
            // leaving a narrow gap.
            for (int i = 0; i < 4; ++i) {
                p.setBrush(colors[i]);
                p.drawRect(QRectF(3 + (i % 2) * 9, 3 + (i / 2) * 9, 8, 8));
            }
            break;
        }
    }
    return image;
}

// A given glyph wins and the caption is then ignored, so callers pass an empty caption with it.
// The parent owns the button, and the caller still has to set OnClick.
TTransparentButton* MakeToolButton(QWidget* parent, const char* name, const QString& caption,
                                   std::optional<Glyph> glyph) {
    auto* b = new TTransparentButton(parent);
    b->setObjectName(name);
    b->SetTransparent(false);
    if (glyph)
        b->SetGlyph(PaintGlyph(*glyph));
    else
        b->SetCaption(caption);
    b->setFixedSize(30, 30);
    return b;
}

// Adds the date part and the time-of-day part into one value. Milliseconds are dropped, so the
// result is exact to the second.
TDateTime FromQDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second());
}

// Counterpart of FromQDateTime. The milliseconds are decoded only because DecodeTime returns them;
// they are not passed on.
QDateTime ToQDateTime(TDateTime value) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0, ms = 0;
    DecodeDate(value, y, m, d);
    DecodeTime(value, hh, mm, ss, ms);
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

}  // namespace

AnnotationTextResult BuildAnnotationText(const std::vector<std::string>& lines) {
    AnnotationTextResult r;
    std::size_t longest = 0;
    // Taken by value because SwapLanguageRuns rewrites the line in place; the caller's list stays
    // as typed.
    for (std::string line : lines) {
        longest = std::max(longest, CharacterCount(line));
        // Mixed Hebrew and Latin runs in drawing order (the chart draws left to right).
        if (CharacterCount(line) > 1) SwapLanguageRuns(line);
        r.Text += line + "\r";
    }
    // Both counts are stored in one byte, so they are capped before the cast: 300 lines become
    // 255, where a bare cast would wrap to 44.
    r.Lines = static_cast<std::uint8_t>(std::min<std::size_t>(lines.size(), 255));
    r.Chars = static_cast<std::uint8_t>(std::min<std::size_t>(longest, 255));
    // A tool record keeps 255 characters of text.
    if (CharacterCount(r.Text) > kMaxRecordText) {
        // Cuts by characters, not bytes, so a multi-byte letter counts once. The carriage returns
        // count toward the limit too.
        r.Text = LeftCharacters(r.Text, kMaxRecordText);
        r.Cut = true;
    }
    return r;
}

TToolsForm::TToolsForm(QWidget* parent) : ReadingOrderForm(parent, Qt::Window | Qt::Tool) {
    setObjectName("ToolsForm");
    setWindowTitle(QStringLiteral("כלי עזר לניתוח הגרף"));
    setLayoutDirection(Qt::RightToLeft);
    // Must come before FormCreate, which uses the controls straight away.
    BuildControls();
    FormCreate();
    // With its frame on the screen at each show.
    KeepOnScreen(this);
}

// Indexed by annotation kind, 1 to 9. Slot 0 is null because kind 0 means that no tool is chosen,
// so callers must not dereference it. The order differs from the one on screen, and the pointers
// are valid only once BuildControls has made the buttons.
std::array<TTransparentButton*, 10> TToolsForm::ToolButtons() const {
    return {nullptr, CirOpt, RecOpt, DArOpt, UArOpt, TextOpt, BuySellOpt, LArOpt, RArOpt, CircleOpt};
}

// Must keep the same order as the colours in SwatchColor and the two arrays in BuildControls,
// since a swatch's position here selects its colour.
std::array<ClickLabel*, 7> TToolsForm::Swatches() const {
    return {BlackBut, RedBut, BlueBut, GreenBut, WhiteBut, YellowBut, TransBut};
}

TColor TToolsForm::SwatchColor(int index) {
    // The last swatch stores the system colour of button faces: the chart draws
    // that text box without a frame.
    static constexpr std::array<TColor, 7> kColors{MakeTColor(0, 0, 0),       MakeTColor(255, 0, 0),
                                                   MakeTColor(0, 0, 255),     MakeTColor(0, 128, 0),
                                                   MakeTColor(255, 255, 255), MakeTColor(255, 255, 0),
                                                   clBtnFace};
    // An index outside the table takes the nearest end: -1 gives black and 9 gives the button-face
    // colour.
    return kColors[static_cast<std::size_t>(std::clamp(index, 0, 6))];
}

// Runs once, from the constructor. The controls are children of the form, which deletes them, so
// the member pointers need no clean-up.
void TToolsForm::BuildControls() {
    auto* column = new QVBoxLayout(this);

    // ---- the nine tools ----
    auto* tools = new QGridLayout;
    CirOpt = MakeToolButton(this, "CirOpt", "", Glyph::PointerDown);
    RecOpt = MakeToolButton(this, "RecOpt", "", Glyph::PointerUp);
    DArOpt = MakeToolButton(this, "DArOpt", "", Glyph::ArrowDown);
    UArOpt = MakeToolButton(this, "UArOpt", "", Glyph::ArrowUp);
    LArOpt = MakeToolButton(this, "LArOpt", "", Glyph::ArrowLeft);
    RArOpt = MakeToolButton(this, "RArOpt", "", Glyph::ArrowRight);
    CircleOpt = MakeToolButton(this, "CircleOpt", "", Glyph::Dot);
    TextOpt = MakeToolButton(this, "TextOpt", QStringLiteral("T"), std::nullopt);
    BuySellOpt = MakeToolButton(this, "BuySellOpt", QStringLiteral("ק"), std::nullopt);
    BuySellOpt->setToolTip(QStringLiteral("סימון נקודת קנייה/מכירה"));
    // Copies the pointers as they are now, so all nine buttons must exist by this point.
    const auto buttons = ToolButtons();
    const TTransparentButton* const order[] = {CirOpt, RecOpt,    DArOpt,  UArOpt,    LArOpt,
                                               RArOpt, CircleOpt, TextOpt, BuySellOpt};
    // Five buttons to a row in display order: the eighth, i = 7, goes to row 1, column 2.
    for (int i = 0; i < 9; ++i) tools->addWidget(const_cast<TTransparentButton*>(order[i]), i / 5, i % 5);
    // The kind is captured by value, so each button keeps its own number after the loop has moved
    // on.
    for (std::uint8_t kind = 1; kind <= 9; ++kind)
        buttons[kind]->OnClick = [this, kind] { RunHandler([&] { ToolButtonClick(kind); }); };
    column->addLayout(tools);

    // ---- the text of a text box ----
    Title1Label = new QLabel(QStringLiteral("הזנת טקסט"), this);
    Title1Label->setObjectName("Title1Label");
    column->addWidget(Title1Label);
    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName("RichEdit");
    // Pasted formatting is discarded, which fits OkButClick reading the box as plain text.
    RichEdit->setAcceptRichText(false);
    RichEdit->setLayoutDirection(Qt::RightToLeft);
    RichEdit->setAlignment(Qt::AlignRight);
    RichEdit->setFont(QFont(QStringLiteral("Liberation Sans")));
    RichEdit->setFixedHeight(90);
    // Takes the same place in the column as RichEdit; FormShow decides which of the two is
    // visible.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setFixedHeight(90);
    Memo1->hide();
    column->addWidget(RichEdit);
    column->addWidget(Memo1);
    ClearRichEdit = new QPushButton(QStringLiteral("נקה"), this);
    ClearRichEdit->setObjectName("ClearRichEdit");
    QObject::connect(ClearRichEdit, &QPushButton::clicked, this, [this] { RunHandler([this] { ClearRichEditClick(); }); });
    column->addWidget(ClearRichEdit, 0, Qt::AlignLeft);

    // ---- the colour ----
    auto* colours = new QHBoxLayout;
    const char* names[] = {"BlackBut", "RedBut", "BlueBut", "GreenBut", "WhiteBut", "YellowBut", "TransBut"};
    // Holds the addresses of the members, so the loop can fill each one with the swatch it
    // creates.
    ClickLabel** swatches[] = {&BlackBut, &RedBut, &BlueBut, &GreenBut, &WhiteBut, &YellowBut, &TransBut};
    for (int i = 0; i < 7; ++i) {
        auto* swatch = new ClickLabel(this);
        swatch->setObjectName(names[i]);
        swatch->setFixedSize(20, 20);
        // Needed for the palette's Window colour to be painted; a child label otherwise leaves its
        // background unfilled.
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ToQColor(SwatchColor(i)));
        swatch->setPalette(palette);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->OnClick = [this, swatch] { RunHandler([&] { ColorButClick(swatch); }); };
        colours->addWidget(swatch);
        *swatches[i] = swatch;
    }
    TransBut->setToolTip(QStringLiteral("תיבת טקסט ללא מסגרת"));
    PickColorBut = MakeToolButton(this, "PickColorBut", "", Glyph::Palette);
    PickColorBut->OnClick = [this] { RunHandler([this] { PickColorButClick(); }); };
    colours->addWidget(PickColorBut);
    colours->addStretch(1);
    column->addLayout(colours);

    // ---- the buy/sell entry mark ----
    auto* entry = new QGridLayout;
    DateTimePicker1 = new DateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    BuyCb = new QCheckBox(QStringLiteral("קנייה"), this);
    BuyCb->setObjectName("BuyCb");
    SellCb = new QCheckBox(QStringLiteral("מכירה"), this);
    SellCb->setObjectName("SellCb");
    BuySellEdit = new QLineEdit(this);
    BuySellEdit->setObjectName("BuySellEdit");
    // Keeps the typed price reading left to right inside the right-to-left form.
    BuySellEdit->setLayoutDirection(Qt::LeftToRight);
    BuySellLabel = new QLabel(QStringLiteral("נקודת כניסה"), this);
    BuySellLabel->setObjectName("BuySellLabel");
    entry->addWidget(DateTimePicker1, 0, 0, 1, 2);
    entry->addWidget(BuyCb, 1, 0);
    entry->addWidget(SellCb, 1, 1);
    entry->addWidget(BuySellLabel, 2, 0);
    entry->addWidget(BuySellEdit, 2, 1);
    column->addLayout(entry);
    // The toggled signal also fires when code changes a box, not just on a user's click, which is
    // why both handlers test checkGuard_.
    QObject::connect(BuyCb, &QCheckBox::toggled, this, [this] { RunHandler([this] { BuyCbClick(); }); });
    QObject::connect(SellCb, &QCheckBox::toggled, this, [this] { RunHandler([this] { SellCbClick(); }); });

    // ---- OK and Cancel ----
    auto* row = new QHBoxLayout;
    OkBut = new QPushButton(QStringLiteral("אישור"), this);
    OkBut->setObjectName("OkBut");
    CancelBut = new QPushButton(QStringLiteral("ביטול"), this);
    CancelBut->setObjectName("CancelBut");
    row->addWidget(OkBut);
    row->addWidget(CancelBut);
    column->addLayout(row);
    QObject::connect(OkBut, &QPushButton::clicked, this, [this] { RunHandler([this] { OkButClick(); }); });
    QObject::connect(CancelBut, &QPushButton::clicked, this, [this] { RunHandler([this] { CancelButClick(); }); });
}

void TToolsForm::FormCreate() {
    AnnotationColor = clBlack;
    AnnotationKind = 0;
    RichEdit->setEnabled(false);
    TextOptClick();
    // The guard makes BuyCbClick return at once while the starting tick is set.
    checkGuard_ = 1;
    BuyCb->setChecked(true);
    checkGuard_ = 0;
    DateTimePicker1->setDateTime(ToQDateTime(CurrentDateTime.load()));
}

void TToolsForm::showEvent(QShowEvent* event) {
    ReadingOrderForm::showEvent(event);
    // Its first place is the main window's to give; later it shows where the user
    // left it.
    if (!placed_ && !event->spontaneous() && ChartHooks.PlaceOwnWindow) {
        // Set before the hook runs, so a show event caused by the placing itself cannot start it
        // again. With no hook installed the flag stays false and a later show tries once more.
        // Spontaneous events, which come from the window system, do not count as the first show.
        placed_ = true;
        ChartHooks.PlaceOwnWindow(this);
    }
    RunHandler([this] { FormShow(); });
}

// Runs at every show, so a changed setting takes effect the next time the window opens. OkButClick
// repeats the same test to read the matching box.
void TToolsForm::FormShow() {
    const bool russian = Settings.RussianLabels == 10.0;
    Memo1->setVisible(russian);
    RichEdit->setVisible(!russian);
}

// Enables the text boxes or the buy/sell controls to suit the tool; for the other kinds, and for
// 0, both groups are disabled. The colour controls are not touched.
void TToolsForm::EnableForKind(std::uint8_t Kind) {
    RichEdit->setEnabled(Kind == kAnnotationTextBox);
    Memo1->setEnabled(Kind == kAnnotationTextBox);
    for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, BuyCb, SellCb, BuySellEdit, BuySellLabel})
        w->setEnabled(Kind == kAnnotationBuySell);
}

// Makes the buttons act as one group that can also be empty. With kind 3 chosen, a click on 7
// releases 3 and presses 7; a second click on 7 returns to kind 0. The range test keeps the index
// off the null slot and inside the array.
void TToolsForm::ToolButtonClick(std::uint8_t Kind) {
    if (Kind < 1 || Kind > 9) return;
    const auto buttons = ToolButtons();
    if (AnnotationKind == Kind) {
        // The chosen tool again: nothing is chosen.
        buttons[Kind]->SetDown(false);
        AnnotationKind = 0;
        EnableForKind(0);
        return;
    }
    for (std::uint8_t k = 1; k <= 9; ++k) buttons[k]->SetDown(k == Kind);
    AnnotationKind = Kind;
    EnableForKind(Kind);
}

// Finds the swatch by its pointer, sinks its frame, resets the others and stores the colour at the
// matching position.
void TToolsForm::ColorButClick(ClickLabel* Swatch) {
    const auto swatches = Swatches();
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const bool chosen = swatches[i] == Swatch;
        swatches[i]->setFrameStyle(chosen ? (QFrame::Panel | QFrame::Sunken) : (QFrame::Box | QFrame::Plain));
        if (chosen) AnnotationColor = SwatchColor(static_cast<int>(i));
    }
}

// The dialog starts from the current colour, and an empty result leaves that colour in place.
void TToolsForm::PickColorButClick() {
    if (const std::optional<TColor> color = ColorDialog(AnnotationColor)) AnnotationColor = *color;
}

// Runs on ticking and unticking alike, so both boxes may end up clear. Without the guard, ticking
// Buy while Sell is ticked would clear Sell, whose signal would run SellCbClick and clear Buy
// again, leaving neither.
void TToolsForm::BuyCbClick() {
    if (checkGuard_) return;
    checkGuard_ = 1;
    SellCb->setChecked(false);
    checkGuard_ = 0;
}

// Mirror of BuyCbClick, sharing the same guard so that neither handler sets off the other.
void TToolsForm::SellCbClick() {
    if (checkGuard_) return;
    checkGuard_ = 1;
    BuyCb->setChecked(false);
    checkGuard_ = 0;
}

void TToolsForm::ClearRichEditClick() { RichEdit->clear(); }

// Works in three ways: a buy/sell mark is carried out at once, a text box is armed with its text,
// and the other tools are simply armed. With no tool chosen it only hides the window.
void TToolsForm::OkButClick() {
    // A local copy, so the later tests still see the kind OK was pressed with even if the command
    // run below changes AnnotationKind.
    const std::uint8_t kind = AnnotationKind;
    if (kind == kAnnotationBuySell) {
        BuySellDate = FromQDateTime(DateTimePicker1->dateTime());
        if (BuyCb->isChecked()) BuySellSide = 1;
        if (SellCb->isChecked()) BuySellSide = 2;
        // An empty price counts as zero, and the box shows this, so it does not end in the
        // not-a-number message.
        if (BuySellEdit->text().isEmpty()) BuySellEdit->setText(QStringLiteral("0"));
        // A price that names no number marks nothing: the box shows the last price
        // again and the palette stays open.
        const std::string typed = BuySellEdit->text().toStdString();
        const std::optional<double> price = ReadTypedNumber(typed);
        if (!price) {
            BuySellEdit->setText(QString::fromStdString(FloatToStr(BuySellPrice)));
            ShowMessage(NotANumberKeptText(typed));
            return;
        }
        BuySellPrice = *price;
        // Only the command code is passed, so date, side and price have to be stored before this
        // call.
        if (ChartHooks.RunSpecialFunction) ChartHooks.RunSpecialFunction(kCmdBuySellMark);
    }
    // The gap at 5 and 6 is the text and buy/sell buttons' slots in ToolButtons: text is armed
    // further down, once its content is stored, and the mark has already run.
    if ((kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 9)) AnnotationArmed = 1;
    if (kind == kAnnotationTextBox) {
        const bool russian = Settings.RussianLabels == 10.0;
        QString typed = russian ? Memo1->toPlainText() : RichEdit->toPlainText();
        // "AB\nCD\n" splits into "AB", "CD" and an empty part, which is then dropped to leave two
        // lines. An empty box splits into one empty part and so ends with no lines. Blank lines in
        // the middle are kept.
        QStringList parts = typed.split(QLatin1Char('\n'));
        // A box's last line break ends its last line; it starts no line of its own.
        if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
        std::vector<std::string> lines;
        for (const QString& part : parts) lines.push_back(part.toStdString());
        const AnnotationTextResult text = BuildAnnotationText(lines);
        // The message only informs: the shortened text is still stored and armed.
        if (text.Cut) ShowMessage(kAnnotationTextCutMessage);
        AnnotationText = text.Text;
        AnnotationLines = text.Lines;
        AnnotationChars = text.Chars;
        AnnotationArmed = 1;
    }
    hide();
}

// Undoes nothing: a tool or colour picked before Cancel stays chosen, because those clicks have
// already stored it.
void TToolsForm::CancelButClick() { hide(); }

}  // namespace kvt
