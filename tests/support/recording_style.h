#pragma once
// A style that records the texts it is asked to paint (item texts and grid cells)
// and paints them as the platform's style does. Under the program's display style
// (MakeDisplayStyle) it sees each text as the program finally paints it.
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QString>
#include <vector>

namespace kvt::test {

class RecordingStyle : public QProxyStyle {
public:
    explicit RecordingStyle(std::vector<QString>* texts) : QProxyStyle(QStyleFactory::create("Fusion")), texts_(texts) {}

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override {
        if (!text.isEmpty()) texts_->push_back(text);
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (element == CE_ItemViewItem && item && !item->text.isEmpty()) texts_->push_back(item->text);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    std::vector<QString>* texts_;
};

}  // namespace kvt::test
