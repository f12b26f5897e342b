#pragma once
// The folder tree of the folder dialog: two roots, the home folder and the file
// system's root "/", whose folders are listed the first time their node opens
// (folders only, hidden ones included, sorted by name without regard to case) and
// listed anew when a watched folder changes on disk, so that a folder made or
// removed outside the program shows up without the user's doing.
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QTreeWidget>
#include <string>

namespace kvt {

enum class TDisplayMode { dmAsis, dmUppercase, dmLowercase };

// The node kinds this tree has: a listed folder, and its two roots.
enum class TFolderNodeKind : std::uint8_t { nkFolder = 0, nkRoot = 3, nkHome = 4 };

struct TFolderNode {
    std::string Path;         // the folder's full path
    std::string DisplayName;  // its name in its parent; the node's text comes from it
    bool HasParent = false;
    TFolderNodeKind Kind = TFolderNodeKind::nkFolder;
    bool Listed = false;      // its folders have been listed
};

class TFolderTree : public QTreeWidget {
public:
    // home: the home folder's path ("" takes $HOME).
    explicit TFolderTree(QWidget* parent = nullptr, std::string home = {});

    // The selected node's path; "" when nothing is selected.
    std::string GetSelectedPath() const;
    static std::string NodePath(const QTreeWidgetItem* item);
    static TFolderNode* NodeOf(const QTreeWidgetItem* item);

    TDisplayMode DisplayMode() const { return displayMode_; }
    void SetDisplayMode(TDisplayMode mode);

    QTreeWidgetItem* HomeNode() const { return topLevelItem(0); }
    QTreeWidgetItem* RootNode() const { return topLevelItem(1); }

    // Lists a node's folders; true when one was added.
    bool EnumerateChildren(QTreeWidgetItem* item);
    // Before a node opens: a node not listed yet is listed now, and it opens only
    // when it got a child.
    bool TreeExpanding(QTreeWidgetItem* item);
    // The node of a path: from the home root when the path lies below home, else
    // from "/", one component at a time (listing nodes on the way when load is
    // set). None when a component is missing and load is off; with load on, the
    // deepest node found.
    QTreeWidgetItem* FindNodeByPath(const std::string& path, bool load);
    // A watched folder changed: the node (or, when the folder is gone, its parent)
    // is listed anew, and opens again when it was open.
    void FolderChanged(const std::string& path);
    // A double click on a folder that no longer exists lists its parent anew.
    void DblClickRefresh();

private:
    QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* parent, const std::string& path, const std::string& name);
    void ClearChildren(QTreeWidgetItem* item);
    void ApplyDisplayMode(QTreeWidgetItem* item);
    void Unwatch(QTreeWidgetItem* item);

    std::string home_;
    TDisplayMode displayMode_ = TDisplayMode::dmAsis;
    QFileIconProvider icons_;
    QFileSystemWatcher watcher_;
};

// True when the folder holds at least one folder (a link to one counts).
bool HasSubfolders(const std::string& path);

}  // namespace kvt
