/*
 * Implements the drive list, the folder list and the file list. Paths are kept with '/'
 * separators, cleaned and absolute, and become native separators and file-system bytes only at the
 * FileSystem calls and in what the lists report. FolderList::SetPath checks a target through fs_,
 * lists its subfolders and rebuilds the tree before it raises folderChanged and then
 * chosenChanged, so listeners read the new state. User moves (double click, Enter, Backspace) go
 * through UserMove, which relists the current folder when a move fails. FileList only holds the
 * names ListFiles returns for its path.
 */
#include "ui/picker_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QWheelEvent>

#include "platform/folder_files.h"

namespace varnelle {
namespace {

// A root is "/" or a drive root such as "C:/"; only '/' separators are recognised, so "C:\" is not
// a root here.
bool IsRoot(const QString& path) {
  return path == QLatin1String("/") || (path.size() == 3 && path[1] == u':' && path[2] == u'/');
}

// The folder above `path` ('/' separators, cleaned); a root is its own parent.
QString ParentOf(const QString& path) {
  // Examples: "C:/Games/Mods" gives "C:/Games"; "/home" (slash at 0) gives "/"; "C:/Games" (slash
  // at 2) gives "C:/", keeping the root's slash. A path with no slash is its own parent, which
  // also ends the chain loop in Fill.
  if (IsRoot(path)) return path;
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return path;
  if (slash == 0) return QStringLiteral("/");
  if (slash == 2 && path[1] == u':') return path.left(3);
  return path.left(slash);
}

// The absolute, cleaned form of a path, with '/' separators; a bare drive designator ("D:")
// names the drive's root.
QString Cleaned(const QString& path) {
  QString p = QDir::fromNativeSeparators(path);
  if (p.size() == 2 && p[1] == u':') p += u'/';
  // absoluteFilePath resolves a relative path against the process's working directory, and
  // cleanPath drops ".", ".." and doubled separators: with working directory "/home/u", "sub/../x"
  // gives "/home/u/x".
  p = QDir::cleanPath(QDir::current().absoluteFilePath(p));
  return p;
}

// A root is shown whole, with native separators ("C:\", "/"); any other folder by its last
// component only.
QString ShownName(const QString& folder) {
  if (IsRoot(folder)) return QDir::toNativeSeparators(folder);
  return folder.mid(folder.lastIndexOf(u'/') + 1);
}

// Avoids a doubled slash under a root that already ends in '/': "C:/" and "Mods" give "C:/Mods",
// "/home" and "u" give "/home/u".
QString Child(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

// The conversion uses QFile's local file-name encoding in both directions, so a path survives the
// round trip through the file system functions.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("Drive1"));
  setAccessibleName(QStringLiteral("Drive"));
#ifdef Q_OS_UNIX
  // Here a drop-down box is announced by its value, the drive shown; the description says what
  // it is.
  setAccessibleDescription(QStringLiteral("Drive"));
#endif
  view()->setAccessibleName(QStringLiteral("Drive"));  // the list that drops down
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void DriveList::SetDrives(const std::vector<Drive>& drives) {
  // The blocker keeps clear() and addItem(), which moves the selection to the first entry, from
  // raising currentIndexChanged; it unblocks when the function returns.
  QSignalBlocker quiet(this);
  clear();
  drives_ = drives;
  for (const Drive& d : drives_) {
    QString shown = PathText(d.mount_point);
#ifdef _WIN32
    // On Windows a drive root "C:\" is shown as "C:"; the item's data keeps the full mount point.
    if (shown.size() == 3 && shown.endsWith(u'\\')) shown.chop(1);
#endif
    if (!d.label.empty()) shown += QStringLiteral("  [") + PathText(d.label) + u']';
    // The item data is the bare mount point, which MountPoint reads back; the text may carry the
    // label as well, e.g. "/mnt/usb  [BACKUP]".
    addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), shown, PathText(d.mount_point));
  }
}

// With nothing selected currentData is an invalid variant, and toString turns it into an empty
// string.
QString DriveList::MountPoint() const { return currentData().toString(); }

void DriveList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      // With Alt held, the key falls through to QComboBox's own handling.
      if (!(event->modifiers() & Qt::AltModifier)) {
        showPopup();
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QComboBox::keyPressEvent(event);
}

// Ignoring the event passes it on to the parent widget, so the drive never changes under the
// pointer while the user scrolls.
void DriveList::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool DriveList::SelectDriveOf(const QString& path) {
  // DriveHolding is given the path in native separators as file-system bytes; a negative index
  // means no drive holds it.
  const int k = DriveHolding(drives_, PathBytes(QDir::toNativeSeparators(path)));
  if (k < 0) return false;
  setCurrentIndex(k);
  return true;
}

FolderList::FolderList(FileSystem& fs, QWidget* parent) : QTreeWidget(parent), fs_(fs) {
  setObjectName(QStringLiteral("Dir1"));
  setAccessibleName(QStringLiteral("Folders"));
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(12);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(false);
  // An item's UserRole data is the full '/' path of its folder, set in Fill.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item) UserMove(item->data(0, Qt::UserRole).toString());
  });
  // While Fill rebuilds, the selection passes through every new item; filling_ mutes those changes
  // and the caller of Fill reports the final one through NoteChosen.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] {
    if (!filling_) NoteChosen();
  });
}

QString FolderList::path() const { return QDir::toNativeSeparators(path_); }

// Before the first fill there is no current item, and the current folder stands for the chosen
// one.
QString FolderList::chosen() const {
  const QTreeWidgetItem* item = currentItem();
  return QDir::toNativeSeparators(item ? item->data(0, Qt::UserRole).toString() : path_);
}

void FolderList::NoteChosen() {
  const QString now = QDir::fromNativeSeparators(chosen());
  // chosen_ holds what was last reported, so a move that keeps the chosen folder the same raises
  // nothing.
  if (now == chosen_) return;
  chosen_ = now;
  emit chosenChanged();
}

// The checks run in order (exists, is a folder, can be listed), and each failure returns before
// path_ or the tree changes. Setting the same path again refreshes the subfolders without raising
// folderChanged.
FolderList::Move FolderList::SetPath(const QString& path) {
  if (path.isEmpty()) return Move::kFailed;
  const QString target = Cleaned(path);
  const std::string bytes = PathBytes(QDir::toNativeSeparators(target));
  if (!fs_.Exists(bytes)) return Move::kDeviceUnavailable;
  if (!fs_.IsFolder(bytes)) return Move::kFailed;
  auto subfolders = ListSubfolders(fs_, bytes);
  if (!subfolders) return Move::kDeviceUnavailable;
  const bool changed = target != path_;
  path_ = target;
  Fill(*subfolders);
  if (changed) emit folderChanged();
  NoteChosen();
  return Move::kMoved;
}

void FolderList::OpenSelected() {
  if (QTreeWidgetItem* item = currentItem()) UserMove(item->data(0, Qt::UserRole).toString());
}

void FolderList::GoUp() {
  if (!path_.isEmpty()) UserMove(ParentOf(path_));
}

void FolderList::UserMove(const QString& path) {
  // Moving to the current folder does nothing, not even a refresh.
  if (path == path_) return;
  // On a failed move the current folder is relisted (empty when it cannot be read), so a subfolder
  // gone since listing drops out of the tree; before any folder is current nothing happens.
  if (SetPath(path) != Move::kMoved && !path_.isEmpty()) {
    auto subfolders = ListSubfolders(fs_, PathBytes(QDir::toNativeSeparators(path_)));
    Fill(subfolders ? *subfolders : std::vector<std::string>{});
    NoteChosen();
  }
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter on another folder opens it; on the current folder it is left to the dialog, whose
      // default button it presses.
      QTreeWidgetItem* item = currentItem();
      // The current folder's own entry carries path_ as its data; only other entries are opened.
      if (item && item->data(0, Qt::UserRole).toString() != path_) {
        OpenSelected();
        event->accept();
        return;
      }
      // Ignoring the event passes it to the dialog.
      event->ignore();
      return;
    }
    case Qt::Key_Backspace:
      // At a root ParentOf returns the root itself, and UserMove then does nothing.
      GoUp();
      event->accept();
      return;
    default:
      QTreeWidget::keyPressEvent(event);
  }
}

void FolderList::Fill(const std::vector<std::string>& subfolders) {
  // The selection passes through every entry on the way; only where it ends counts.
  const QScopedValueRollback quiet(filling_, true);
  clear();
  QStringList chain;
  // Builds the chain from the root down: for "C:/Games/Mods" it is "C:/", "C:/Games",
  // "C:/Games/Mods"; the loop stops at the folder that is its own parent.
  for (QString p = path_;; p = ParentOf(p)) {
    chain.prepend(p);
    if (ParentOf(p) == p) break;
  }
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  QTreeWidgetItem* current = nullptr;
  for (const QString& folder : chain) {
    // Each chain folder is the child of the one before, so the tree is one nested line ending in
    // the current folder, which then gets the subfolders as children.
    auto* item = current ? new QTreeWidgetItem(current) : new QTreeWidgetItem(this);
    item->setText(0, ShownName(folder));
    item->setData(0, Qt::UserRole, folder);
    item->setIcon(0, open_icon);
    current = item;
  }
  for (const std::string& name : subfolders) {
    auto* item = new QTreeWidgetItem(current);
    item->setText(0, PathText(name));
    item->setData(0, Qt::UserRole, Child(path_, PathText(name)));
    item->setIcon(0, closed_icon);
  }
  // expandAll is needed because the items cannot be expanded by the user; selecting the current
  // folder's entry makes it the chosen one again.
  expandAll();
  setCurrentItem(current);
  scrollToItem(current);
}

FileList::FileList(FileSystem& fs) : fs_(fs) {}

void FileList::SetPath(const QString& path) {
  path_ = path;
  // path is used as given, without separator conversion; a folder that cannot be read leaves
  // names_ empty, but path_ is still stored.
  auto names = ListFiles(fs_, PathBytes(path));
  names_ = names ? std::move(*names) : std::vector<std::string>{};
}

}  // namespace varnelle
