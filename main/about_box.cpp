/*
 * Builds a right-to-left information window in its constructor and leads clicks on its labels to
 * web pages. Each click runs through RunHandler to a small method, which passes an address to Open
 * and so to the control form's browser call. The addresses are made from SiteBaseUrl at the moment
 * of use; only the text shown in Label2 is a copy, which RefreshContents renews.
 */
#include "main/about_box.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <string>

#include "database/globals.h"
#include "platform/ui/click_label.h"
#include "platform/ui/escape_key.h"
#include "main/control_form.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/run_handler.h"

namespace kvt {
namespace {

// The program's own mark, drawn: no picture files come with the data folder.
QPixmap Mark(int w, int h, const QColor& color) {
    QPixmap pixmap(w, h);
    // A new pixmap's pixels are undefined until filled; the transparent fill lets the window show
    // around the lines.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 5));
    // Three points scaled to the size form a "V": for 80 by 60 they are (10, 12), (40, 48) and
    // (70, 12).
    p.drawPolyline(QPolygon({QPoint(w / 8, h / 5), QPoint(w / 2, h * 4 / 5), QPoint(w * 7 / 8, h / 5)}));
    return pixmap;
}

// Gives the label its look only; the caller sets OnClick or OnDblClick and places it in the grid.
// The parent widget owns it.
ClickLabel* Link(QWidget* parent, const char* name, const QString& text) {
    auto* l = new ClickLabel(text, parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet("color: #1a3c8c;");
    return l;
}

void Open(const std::string& url) {
    // Without a control form the click has no effect.
    if (ControlForm) ControlForm->OpenInBrowser(url);
}

}  // namespace

std::string MakerHomePage() { return SiteBaseUrl.get(); }
// The page name is joined on with no separator, so SiteBaseUrl has to end in "/".
std::string MakerContactPage() { return SiteBaseUrl.get() + "qv_contact.shtml"; }

TAboutBox::TAboutBox(QWidget* parent) : ReadingOrderForm(parent, Qt::Dialog) {
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("About"));
    setLayoutDirection(Qt::RightToLeft);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(6);

    Image2 = new ClickLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(Mark(80, 60, QColor(30, 90, 180)));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->OnClick = [this] { RunHandler([this] { Image2Click(); }); };
    // The mark spans rows 0 to 2, beside the name, version and date in column 1.
    grid->addWidget(Image2, 0, 0, 3, 1);

    ProductName = new QLabel(Q("Velcarta - ולקרטה"), this);
    ProductName->setObjectName("ProductName");
    QFont big = ProductName->font();
    big.setPointSize(16);
    big.setBold(true);
    ProductName->setFont(big);
    grid->addWidget(ProductName, 0, 1);
    Version = new QLabel(Q("6.12"), this);
    Version->setObjectName("Version");
    grid->addWidget(Version, 1, 1);
    Label1 = new QLabel(Q("Apr 2024"), this);
    Label1->setObjectName("Label1");
    grid->addWidget(Label1, 2, 1);

    // Starts empty; RefreshContents fills in the address before the window's size is taken.
    Label2 = Link(this, "Label2", QString());
    Label2->OnClick = [this] { RunHandler([this] { Label2Click(); }); };
    grid->addWidget(Label2, 3, 0, 1, 2);
    Label6 = Link(this, "Label6", Q("שאלות כלליות והדרכה: info@velcarta.example"));
    // The general and support mail lines answer to a double click and open the contact page, while
    // the sales and telephone lines answer to a single click and open the home page.
    Label6->OnDblClick = [this] { RunHandler([this] { Label6DblClick(); }); };
    Label3 = Link(this, "Label3", Q("מכירות: sales@velcarta.example"));
    Label3->OnClick = [this] { RunHandler([this] { Label4Click(); }); };
    Label5 = Link(this, "Label5", Q("תמיכה טכנית בכל שעה: support@velcarta.example"));
    Label5->OnDblClick = [this] { RunHandler([this] { Label5DblClick(); }); };
    Label4 = Link(this, "Label4", Q("תמיכה טכנית בטלפון: 03-5550000"));
    Label4->OnClick = [this] { RunHandler([this] { Label4Click(); }); };
    // The list sets the order on screen, which does not follow the numbers in the names. The four
    // labels take rows 4 to 7, leaving row at 8 for Image3.
    int row = 4;
    for (QLabel* l : {static_cast<QLabel*>(Label6), static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label5),
                      static_cast<QLabel*>(Label4)})
        grid->addWidget(l, row++, 0, 1, 2);

    Image3 = new QLabel(this);
    Image3->setObjectName("Image3");
    Image3->setPixmap(Mark(40, 30, QColor(30, 140, 60)));
    grid->addWidget(Image3, row, 1, Qt::AlignLeft);

    FormCreate();
    // Must come before adjustSize, which measures the label texts; setFixedSize then freezes the
    // result. A later RefreshContents changes the text but not the window's size.
    RefreshContents();
    adjustSize();
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // move takes the top left corner, so half the window's size is taken off the screen's
        // centre. This needs the final size, hence its place after setFixedSize.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// The box is complete once built; its creation event has nothing more to do.
void TAboutBox::FormCreate() {}

// To be called again when SiteBaseUrl changes while the box exists; the click handlers read the
// new value by themselves.
void TAboutBox::RefreshContents() { Label2->setText(QString::fromStdString(MakerHomePage())); }

void TAboutBox::Label2Click() { Open(MakerHomePage()); }
void TAboutBox::Label4Click() { Open(MakerHomePage()); }
void TAboutBox::Image2Click() { Open(MakerHomePage()); }
void TAboutBox::Label6DblClick() { Open(MakerContactPage()); }
void TAboutBox::Label5DblClick() { Open(MakerContactPage()); }

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // A key that OnPlainEscape does not take goes straight to QWidget, passing over any key
    // handling in ReadingOrderForm.
    if (!OnPlainEscape(event, [this] { close(); })) QWidget::keyPressEvent(event);
}

}  // namespace kvt
