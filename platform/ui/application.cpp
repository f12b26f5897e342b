#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <vector>
#include <QTranslator>
#include <memory>

#include "platform/ui/closed_box_wheel.h"
#include "platform/ui/display_text.h"

namespace kvt {

namespace {

// One size of the icon: a dark blue tile with three price bars and a rising line.
QPixmap IconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2D, 0x52, 0x6F));
    p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 5 * s, 5 * s);
    p.setBrush(QColor(0xE8, 0xEE, 0xF4));
    p.drawRect(QRectF(6 * s, 16 * s, 4 * s, 11 * s));
    p.drawRect(QRectF(14 * s, 12 * s, 4 * s, 15 * s));
    p.drawRect(QRectF(22 * s, 8 * s, 4 * s, 19 * s));
    QPen line(QColor(0x3C, 0xC8, 0x5A), 2.5 * s);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(5 * s, 14 * s), QPointF(13 * s, 9 * s), QPointF(19 * s, 12 * s), QPointF(27 * s, 4 * s)}));
    return pixmap;
}

}  // namespace

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, const char* title) {
    auto app = std::make_unique<QApplication>(argc, argv);
    ConfigureApplication(title);
    return app;
}

void ConfigureApplication(const char* title) {
    QApplication::setApplicationName(title);
    QFont font("Liberation Sans", 9);
    QApplication::setFont(font);
    QApplication::setWindowIcon(ProgramIcon());
    InstallDisplayStyle();
    InstallClosedBoxWheelRule();
}

void QuitWithMainWindow(QWidget* mainWindow) {
    // A close handler may free its window or another: each is held by a guard.
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mainWindow && w->isVisible()) shown.emplace_back(w);
    for (const QPointer<QWidget>& w : shown)
        if (w && w->isVisible()) w->close();
    // What refused or came up meanwhile is hidden: Qt's quit closes every shown
    // window first and stays in the loop when one of them refuses.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != mainWindow && w->isVisible()) w->hide();
    QCoreApplication::quit();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(IconPixmap(size));
    return icon;
}

bool LoadQtTranslations(bool hebrew) {
    // The translator leaves the application's list when it is destroyed.
    static std::unique_ptr<QTranslator> installed;
    installed.reset();
    if (!hebrew) return true;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_he"), folder)) return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace kvt
