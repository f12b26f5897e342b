#pragma once
// The folder dialog: the user picks a folder in the tree or types one, may append
// the product's folder name, and OK makes that folder and puts it in the wizard's
// folder label. OK changes the label even when the folder cannot be made (an
// existing folder among those cases): the message then says so and the dialog
// stays open, and Close keeps the label as it now reads.
#include <QDialog>
#include <string>

#include "platform/ui/reading_order.h"

class QLabel;
class QLineEdit;

namespace kvt {

class TFolderTree;
class TCirclePanel;
class TTransparentButton;

inline constexpr const char* kProductFolderName = "Velcarta";
inline constexpr const char* kFolderNotCreated = "לא ניתן ליצור את מחיצת ההתקנה, או מחיצה בשם זה קיימת";

// The folder installed into when none was chosen: $HOME/Velcarta.
std::string DefaultInstallFolder();
// The edit box's text with the product's folder name appended: "Velcarta" after a
// trailing "/", else "/Velcarta" (so an empty box gives "/Velcarta").
std::string AppendProductFolder(const std::string& text);

// Narrows a flat button whose sign stands to the right of its caption to the two,
// keeping its right edge, where the sign stands: the caption reads beside its own
// sign, not beside the sign of the button to its left.
void FitToSignAndCaption(TTransparentButton* button);

class TDirForm : public ReadingOrder<QDialog> {
public:
    // installPathLbl: the wizard's folder label, which OK writes.
    TDirForm(QLabel* installPathLbl, QWidget* parent = nullptr, const std::string& home = {});

    void FolderTree1Change();
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Close
    void SpeedButton3Click();  // Make folder

    TFolderTree* FolderTree1 = nullptr;
    QLineEdit* DirEdit = nullptr;
    TCirclePanel* CirclePanel1 = nullptr;
    TTransparentButton* SpeedButton1 = nullptr;
    TTransparentButton* SpeedButton2 = nullptr;
    TTransparentButton* SpeedButton3 = nullptr;

private:
    QLabel* installPathLbl_;
};

}  // namespace kvt
