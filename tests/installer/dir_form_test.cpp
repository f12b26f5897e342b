// The folder dialog and its tree: each button's sign beside its own caption,
// make-folder, OK's kept behaviour, the tree's listing, its lookup by path and its
// refresh when folders change on disk.
#include "installer/dir_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <utility>
#include <vector>

#include "installer/folder_tree.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/transparent_button.h"
#include "tests/installer/setup_env.h"

namespace kvt {
namespace {

// Takes only the direct children, in the order the tree shows them, so comparing the result checks
// the sorting as well as the names.
std::vector<std::string> ChildTexts(const QTreeWidgetItem* item) {
    std::vector<std::string> out;
    for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
    return out;
}

// The dialog names the system it installs, in its caption and its buttons' hints.
TEST(DirForm, NamesVelcarta) {
    // The form is given the label's address, so the label is declared first and therefore
    // destroyed last.
    QLabel label;
    TDirForm form(&label);
    EXPECT_EQ(form.windowTitle().toStdString(), "קבע נתיב להתקנת מערכת Velcarta");
    for (const QWidget* button : {static_cast<QWidget*>(form.SpeedButton1), static_cast<QWidget*>(form.SpeedButton3)})
        EXPECT_EQ(button->toolTip().toStdString(), "קבע כנתיב לעדכון מערכת Velcarta");
    // The search is recursive, so hints on nested widgets are checked too.
    for (const QWidget* w : form.findChildren<QWidget*>())
        EXPECT_FALSE(w->toolTip().contains("Dorvanit")) << w->objectName().toStdString();
}

// The columns of the dialog a button paints its sign in (sign) or its caption in,
// told from the button painted without either.
std::pair<int, int> InkColumns(TTransparentButton* button, bool sign) {
    // Both properties are kept here and put back at the end, because the measured buttons are live
    // parts of the dialog and are measured again for their neighbours.
    const QString caption = button->Caption();
    const QImage glyph = button->Glyph();
    button->SetCaption({});
    button->SetGlyph({});
    // With neither sign nor caption this is pure background; a pixel that differs from it later
    // must be ink.
    const QImage blank = button->grab().toImage();
    if (sign)
        button->SetGlyph(glyph);
    else
        button->SetCaption(caption);
    const QImage ink = button->grab().toImage();
    button->SetCaption(caption);
    button->SetGlyph(glyph);
    int first = -1, last = -1;
    for (int x = 0; x < ink.width(); ++x)
        for (int y = 0; y < ink.height(); ++y)
            if (ink.pixel(x, y) != blank.pixel(x, y)) {
                // One differing pixel is enough for a column. The first such column is kept once,
                // while the last moves on with each further hit; both stay -1 when nothing was
                // painted.
                if (first < 0) first = x;
                last = x;
                break;
            }
    // Adding the button's own x makes spans of different buttons comparable. A button at 100 with
    // ink in its columns 12 to 30 gives {112, 130}; one without ink gives {99, 99}, just left of
    // the button.
    return {button->x() + first, button->x() + last};
}

// The gap between two spans of columns.
int Gap(std::pair<int, int> a, std::pair<int, int> b) {
    // The order of the arguments does not matter. {10, 20} and {25, 40} give 25 - 20 = 5;
    // overlapping spans such as {10, 30} and {25, 40} give a negative gap, 25 - 30 = -5.
    return std::max(a.first, b.first) - std::min(a.second, b.second);
}

// Each button's sign stands to the right of its own caption, nearer to it than to any
// other button's caption: "✗ אישור" must not read across two buttons.
TEST(DirForm, EachSignStandsByItsOwnCaption) {
    QLabel label;
    TDirForm form(&label);
    const std::vector<TTransparentButton*> buttons = {form.SpeedButton3, form.SpeedButton1, form.SpeedButton2};
    for (TTransparentButton* button : buttons) {
        SCOPED_TRACE(button->Caption().toStdString());
        const auto sign = InkColumns(button, true);
        const auto caption = InkColumns(button, false);
        // A span starting left of its button means no ink was found, and the comparisons below
        // would then say nothing.
        ASSERT_GE(sign.first, button->x());
        ASSERT_GE(caption.first, button->x());
        EXPECT_GT(sign.first, caption.second) << "the sign is not right of its caption";
        for (TTransparentButton* other : buttons) {
            if (other == button) continue;
            // The comparison is strict: a sign exactly halfway between two captions fails.
            EXPECT_LT(Gap(sign, caption), Gap(sign, InkColumns(other, false)))
                << "nearer to " << other->Caption().toStdString();
        }
    }
}

TEST(DirForm, MakeFolderAppendsTheProductName) {
    // A slash is added only where the text does not already end in one, so "/" and "/home/u/" get
    // no double slash, and an empty text gives a folder directly under the root.
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"/", "/Velcarta"},
        {"/home/u", "/home/u/Velcarta"},
        {"/home/u/", "/home/u/Velcarta"},
        {"", "/Velcarta"},
        {"/opt/My Apps", "/opt/My Apps/Velcarta"},
    };
    QLabel label;
    TDirForm form(&label);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same table goes through the free function and then through the button, which reads
        // the edit box and writes the result back into it.
        EXPECT_EQ(AppendProductFolder(c.text), c.result);
        form.DirEdit->setText(QString::fromUtf8(c.text));
        form.SpeedButton3Click();
        EXPECT_EQ(form.DirEdit->text().toStdString(), c.result);
    }
}

TEST(DirForm, OkMakesOneNewFolderAndRefusesTheRestAfterChangingTheLabel) {
    // Must come before the form, whose initial path is expected under this temporary HOME.
    test::SetupEnv env;
    const std::string base = env.folder.path();
    // The rows depend on their order: the second is refused only because the first has just made
    // the same folder. The label column is filled for refused rows too, and for an empty text it
    // holds the default path.
    const struct {
        std::string typed;
        std::string label;
        bool made;
    } cases[] = {
        {base + "new", base + "new", true},
        {base + "new", base + "new", false},                   // exists now
        {base + "no/such/parent", base + "no/such/parent", false},  // one level only
        {"", env.home + "/Velcarta", false},                   // nothing to make
        {"relative/Velcarta", "relative/Velcarta", false},     // not an absolute name
    };
    QLabel label;
    TDirForm form(&label);
    EXPECT_EQ(form.DirEdit->text().toStdString(), env.home + "/Velcarta");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh script for each row, so that the messages counted below belong to that row
        // alone.
        DialogScript script;
        label.setText("before");
        // -1 is neither Accepted nor Rejected, so finding it unchanged later proves that the
        // dialog was not finished.
        form.setResult(-1);
        form.DirEdit->setText(QString::fromStdString(c.typed));
        form.SpeedButton1Click();
        EXPECT_EQ(label.text().toStdString(), c.label);
        if (c.made) {
            EXPECT_TRUE(script.messages().empty());
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_TRUE(FolderExists(c.typed));
        } else {
            EXPECT_EQ(script.messages(), std::vector<std::string>{kFolderNotCreated});
            EXPECT_EQ(form.result(), -1);  // the dialog stays
        }
    }
    // The refused nested path must not leave its first level behind.
    EXPECT_FALSE(PathExists(base + "no"));
    // Close leaves the label as it reads now.
    label.setText("kept");
    form.SpeedButton2Click();
    EXPECT_EQ(label.text(), "kept");
}

TEST(FolderTree, ListsFoldersOnlySortedWithoutRegardToCaseHiddenIncluded) {
    test::SetupEnv env;
    // "gamma/inner" makes two levels, which gives gamma the only subfolder among these siblings.
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma/inner"}) MakeFolders(env.home + "/" + name);
    env.folder.write("home/file.txt", "x");
    ::symlink((env.home + "/beta").c_str(), (env.home + "/Linked").c_str());
    TFolderTree tree(nullptr, env.home);
    QTreeWidgetItem* home = tree.HomeNode();
    EXPECT_EQ(home->text(0).toStdString(), env.home);
    // Byte order would put "Desktop" and "Linked" before "beta". "Desktop" comes from the test
    // environment, the link counts as a folder because it leads to one, and file.txt is left out.
    // The child numbers used below rely on this order.
    EXPECT_EQ(ChildTexts(home), (std::vector<std::string>{".hidden", "Alpha", "beta", "Desktop", "gamma", "Linked"}));
    EXPECT_EQ(tree.RootNode()->text(0), "/");
    EXPECT_GT(tree.RootNode()->childCount(), 0);
    // Only folders with folders inside show an expand button.
    QTreeWidgetItem* gamma = home->child(4);
    EXPECT_EQ(gamma->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(home->child(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    // Selecting a node gives its path; the lookup lists nodes on its way.
    QTreeWidgetItem* inner = tree.FindNodeByPath(env.home + "/gamma/inner/", true);
    // The path was asked for with a trailing slash; the node's own path comes back without it.
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(TFolderTree::NodePath(inner), env.home + "/gamma/inner");
    tree.setCurrentItem(inner);
    EXPECT_EQ(tree.GetSelectedPath(), env.home + "/gamma/inner");
    // The flag decides what a missing path gives: null when false, the deepest node that exists on
    // the way when true.
    EXPECT_EQ(tree.FindNodeByPath(env.home + "/gamma/missing", false), nullptr);
    EXPECT_EQ(tree.FindNodeByPath(env.home + "/gamma/missing", true), gamma);
    EXPECT_EQ(tree.FindNodeByPath("/", false), tree.RootNode());

    // The mode changes only the text shown. The path must keep the spelling on disk, since "ALPHA"
    // would be another folder where case counts.
    tree.SetDisplayMode(TDisplayMode::dmUppercase);
    EXPECT_EQ(home->child(1)->text(0), "ALPHA");
    EXPECT_EQ(TFolderTree::NodePath(home->child(1)), env.home + "/Alpha");
}

TEST(FolderTree, FoldersMadeOrRemovedOutsideShowUpByThemselves) {
    test::SetupEnv env;
    MakeFolders(env.home + "/a");
    TFolderTree tree(nullptr, env.home);
    QTreeWidgetItem* home = tree.HomeNode();
    // Changes reach the tree through the event loop, so events have to be processed while waiting.
    // After ten seconds it gives up and returns the children as they are, and the caller's
    // comparison then shows the difference.
    auto waitFor = [&](const std::vector<std::string>& expected) {
        QElapsedTimer waited;
        waited.start();
        while (ChildTexts(home) != expected && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return ChildTexts(home);
    };
    ASSERT_EQ(ChildTexts(home), (std::vector<std::string>{"a", "Desktop"}));
    MakeFolders(env.home + "/B");
    EXPECT_EQ(waitFor({"a", "B", "Desktop"}), (std::vector<std::string>{"a", "B", "Desktop"}));
    // The refresh must not fold up a node the user has open.
    EXPECT_TRUE(home->isExpanded());
    ::rmdir((env.home + "/a").c_str());
    EXPECT_EQ(waitFor({"B", "Desktop"}), (std::vector<std::string>{"B", "Desktop"}));
}

TEST(DirForm, SelectingAFolderFillsTheEditBox) {
    test::SetupEnv env;
    QLabel label;
    TDirForm form(&label, nullptr, env.home);
    // No click is needed: changing the current item alone carries its path into the edit box.
    form.FolderTree1->setCurrentItem(form.FolderTree1->HomeNode());
    EXPECT_EQ(form.DirEdit->text().toStdString(), env.home);
    form.FolderTree1->setCurrentItem(form.FolderTree1->RootNode());
    EXPECT_EQ(form.DirEdit->text(), "/");
    form.SpeedButton3Click();
    EXPECT_EQ(form.DirEdit->text(), "/Velcarta");
    EXPECT_EQ(form.size(), QSize(396, 279));
}

}  // namespace
}  // namespace kvt
