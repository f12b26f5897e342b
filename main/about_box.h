#pragma once
// The about box: the product's name and version, and links to the maker's site.
#include <QWidget>

#include "platform/ui/reading_order.h"

class QKeyEvent;
class QLabel;

namespace kvt {

class ClickLabel;

class TAboutBox : public ReadingOrderForm {
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void FormCreate();
    // Takes the site address again (the server files may have changed it).
    void RefreshContents();
    // Single clicks open the site's home page, double clicks its contact page.
    void Label2Click();
    void Label4Click();  // bound to Label3 and Label4
    void Image2Click();
    void Label6DblClick();
    void Label5DblClick();

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label1 = nullptr;
    ClickLabel* Label2 = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    ClickLabel* Label5 = nullptr;
    ClickLabel* Label6 = nullptr;
    ClickLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;

protected:
    // Escape closes the box, as it closes any dialog.
    void keyPressEvent(QKeyEvent* event) override;
};

inline TAboutBox* AboutBox = nullptr;

// The maker's home page and contact page (on the site of SiteBaseUrl).
std::string MakerHomePage();
std::string MakerContactPage();

}  // namespace kvt
