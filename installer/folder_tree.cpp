/*
 * Fills a tree widget with the folders on disk, one level at a time. Opening a node goes through
 * TreeExpanding to EnumerateChildren, which adds the child nodes and puts the folder on the file
 * watcher. A change reported by the watcher comes back through FolderChanged, which drops the
 * node's children and lists them again. Each item carries its own TFolderNode, and paths are
 * compared as text, so they are cleaned before a search.
 */
#include "installer/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sys/paths.h"

namespace kvt {
namespace {

// The tree item with its folder data inside, so both are deleted together. NodeOf recognises these
// items by a dynamic cast.
class FolderItem : public QTreeWidgetItem {
public:
    TFolderNode node;
};

// The entry type from readdir settles most cases without touching the disk again. Links, and
// entries whose file system gives no type, need stat, which follows a link to its target; a broken
// link fails there and is not a folder.
bool IsFolder(const std::string& folder, const dirent* e) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") return false;
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
    struct stat st;
    return ::stat(JoinPath(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folders of a folder, sorted by name without regard to case.
std::vector<std::string> ListFolders(const std::string& folder, bool* ok) {
    std::vector<std::string> names;
    // The smart pointer closes the directory on each way out, and does not call closedir when
    // opendir failed.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    *ok = dir != nullptr;
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir.get()))
        if (IsFolder(folder, e)) names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
        // Names that differ only in case compare equal above, so the plain byte order decides:
        // "Docs" comes before "docs" on each listing.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::string CleanPath(const std::string& path) {
    // Removes doubled and trailing slashes and resolves ".." in the text alone: "/home/u/../v/"
    // becomes "/home/v". Links are not resolved.
    return QDir::cleanPath(QString::fromStdString(path)).toStdString();
}

}  // namespace

// Stops at the first folder found, which is cheaper than a full listing. A folder that can't be
// opened counts as having none.
bool HasSubfolders(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir.get()))
        if (IsFolder(path, e)) return true;
    return false;
}

TFolderTree::TFolderTree(QWidget* parent, std::string homeFolder)
    : QTreeWidget(parent), home_(std::move(homeFolder)) {
    if (home_.empty()) {
        const char* h = std::getenv("HOME");
        // A HOME that is unset or not an absolute path falls back to "/", because FindNodeByPath
        // takes only paths that begin with a slash.
        home_ = h && h[0] == '/' ? h : "/";
    }
    home_ = CleanPath(home_);
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);

    auto* home = new FolderItem;
    home->node = {home_, home_, false, TFolderNodeKind::nkHome, false};
    home->setIcon(0, icons_.icon(QFileIconProvider::Folder));
    home->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    auto* root = new FolderItem;
    root->node = {"/", "/", false, TFolderNodeKind::nkRoot, false};
    root->setIcon(0, icons_.icon(QFileIconProvider::Computer));
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // The order matters: HomeNode and RootNode find the two roots by index 0 and 1.
    addTopLevelItem(home);
    addTopLevelItem(root);
    ApplyDisplayMode(home);
    ApplyDisplayMode(root);

    // The signal comes after the node has opened, so a node that got no children is closed again
    // here. It must be connected before the two setExpanded calls below, which list the roots
    // through this handler.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!TreeExpanding(item)) item->setExpanded(false);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { DblClickRefresh(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { FolderChanged(path.toStdString()); });
    // Both roots open one level, as the dialog first shows them.
    home->setExpanded(true);
    root->setExpanded(true);
}

TFolderNode* TFolderTree::NodeOf(const QTreeWidgetItem* item) {
    auto* folder = dynamic_cast<const FolderItem*>(item);
    // A null item or one of another type gives null, which lets callers pass currentItem()
    // unchecked.
    return folder ? const_cast<TFolderNode*>(&folder->node) : nullptr;
}

std::string TFolderTree::NodePath(const QTreeWidgetItem* item) {
    const TFolderNode* node = NodeOf(item);
    return node ? node->Path : std::string();
}

std::string TFolderTree::GetSelectedPath() const { return NodePath(currentItem()); }

void TFolderTree::SetDisplayMode(TDisplayMode mode) {
    displayMode_ = mode;
    for (int i = 0; i < topLevelItemCount(); ++i) ApplyDisplayMode(topLevelItem(i));
}

void TFolderTree::ApplyDisplayMode(QTreeWidgetItem* item) {
    if (const TFolderNode* node = NodeOf(item)) {
        // The text is made from the stored name, not from the text shown, so going from
        // dmUppercase back to dmAsis turns "DOCS" into "Docs" again.
        QString text = QString::fromStdString(node->DisplayName);
        if (displayMode_ == TDisplayMode::dmUppercase) text = text.toUpper();
        if (displayMode_ == TDisplayMode::dmLowercase) text = text.toLower();
        item->setText(0, text);
    }
    for (int i = 0; i < item->childCount(); ++i) ApplyDisplayMode(item->child(i));
}

QTreeWidgetItem* TFolderTree::AddFolderNode(QTreeWidgetItem* parent, const std::string& path, const std::string& name) {
    auto* item = new FolderItem;
    item->node = {path, name, true, TFolderNodeKind::nkFolder, false};
    item->setIcon(0, icons_.icon(QFileInfo(QString::fromStdString(path))));
    // Looks into the folder only to decide on the expand button; its folders are listed when the
    // node opens.
    item->setChildIndicatorPolicy(HasSubfolders(path) ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicator);
    parent->addChild(item);
    ApplyDisplayMode(item);
    return item;
}

// Adds to the children already there without removing any, so callers make sure the node has none
// first. The result is false both for an unreadable folder and for one without folders.
bool TFolderTree::EnumerateChildren(QTreeWidgetItem* item) {
    TFolderNode* node = NodeOf(item);
    if (!node) return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    bool ok = false;
    const std::vector<std::string> names = ListFolders(node->Path, &ok);
    if (ok) {
        // Listed (even when empty): later changes of the folder list it anew.
        for (const std::string& name : names) AddFolderNode(item, JoinPath(node->Path, name), name);
        node->Listed = true;
        watcher_.addPath(QString::fromStdString(node->Path));
        item->setChildIndicatorPolicy(item->childCount() ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
    }
    // A folder that cannot be read keeps its expand button, so the user can retry.
    setUpdatesEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    return ok && item->childCount() > 0;
}

bool TFolderTree::TreeExpanding(QTreeWidgetItem* item) {
    if (item->childCount() > 0) return true;
    return EnumerateChildren(item);
}

// Goes through the whole subtree, because nodes below may have been listed and watched too. Only
// listed nodes were given to the watcher.
void TFolderTree::Unwatch(QTreeWidgetItem* item) {
    if (const TFolderNode* node = NodeOf(item); node && node->Listed)
        watcher_.removePath(QString::fromStdString(node->Path));
    for (int i = 0; i < item->childCount(); ++i) Unwatch(item->child(i));
}

void TFolderTree::ClearChildren(QTreeWidgetItem* item) {
    // The watches go first, since the paths to remove are stored in the nodes deleted on the next
    // line. The item's own watch is left in place.
    for (int i = 0; i < item->childCount(); ++i) Unwatch(item->child(i));
    qDeleteAll(item->takeChildren());
    if (TFolderNode* node = NodeOf(item)) node->Listed = false;
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

QTreeWidgetItem* TFolderTree::FindNodeByPath(const std::string& rawPath, bool load) {
    if (rawPath.empty() || rawPath.front() != '/') return nullptr;
    const std::string path = CleanPath(rawPath);
    QTreeWidgetItem* item = nullptr;
    std::string rest;
    // The slash added to home_ makes the match end at a whole component: with home "/home/u",
    // "/home/u/a" lies below it but "/home/user" does not. When home is "/" itself, the search
    // uses the root node.
    if (home_ != "/" && (path == home_ || path.starts_with(home_ + "/"))) {
        item = HomeNode();
        rest = path.substr(home_.size());
    } else {
        item = RootNode();
        rest = path;
    }
    size_t start = 0;
    while (start < rest.size()) {
        if (rest[start] == '/') {
            ++start;
            continue;
        }
        // The last component has no slash after it, so find gives npos and min cuts it to the
        // length. For "/a/b" the loop takes "a" from 1 to 2, then "b" from 3 to 4.
        const size_t end = std::min(rest.find('/', start), rest.size());
        const std::string wanted = JoinPath(NodePath(item), rest.substr(start, end - start));
        start = end;
        if (item->childCount() == 0 && load) EnumerateChildren(item);
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i)
            if (NodePath(item->child(i)) == wanted) found = item->child(i);
        if (!found) return load ? item : nullptr;
        item = found;
    }
    return item;
}

void TFolderTree::FolderChanged(const std::string& path) {
    // Searched without loading, so a change in a folder that has no node lists nothing.
    QTreeWidgetItem* item = FindNodeByPath(path, false);
    if (!item) return;
    // A folder that is gone takes its parent's listing with it.
    if (!FolderExists(path) && item->parent()) item = item->parent();
    const bool wasOpen = item->isExpanded();
    setUpdatesEnabled(false);
    if (wasOpen) collapseItem(item);
    // The path may be a reference into a node deleted here, as DblClickRefresh passes node->Path,
    // so it must not be read after this call.
    ClearChildren(item);
    setUpdatesEnabled(true);
    // With the children gone, TreeExpanding lists the folder now, even for a closed node. Opening
    // it then fires the expand handler again, which finds children and returns at once.
    if (TreeExpanding(item) && wasOpen) item->setExpanded(true);
}

void TFolderTree::DblClickRefresh() {
    QTreeWidgetItem* item = currentItem();
    const TFolderNode* node = NodeOf(item);
    if (!node) return;
    // A root has no parent to list anew, so a double click on it does nothing here.
    if (!FolderExists(node->Path) && item->parent()) FolderChanged(node->Path);
}

}  // namespace kvt
