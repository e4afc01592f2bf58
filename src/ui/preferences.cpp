/*
 * Keeps the editor's remembered choices in one QSettings object: the user's settings for
 * organisation and application "Varnelle", or an INI file at a given path. Paths are stored as
 * text through PathText and handed back as file-system bytes through PathBytes. Per-game values
 * sit in a group named after the game folder's encoded path. Every Remember method calls sync,
 * writing the change to storage straight away.
 */
#include "ui/preferences.h"

#include <QFileInfo>
#include <QSettings>

#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

// A folder as a settings key: a group of its own, whatever characters its path holds.
QString GameKey(const std::string& folder) {
  // Trailing separators are dropped so "C:/Games/" and "C:/Games" share one key; a lone "/" is
  // kept. The UTF-8 bytes are hex-encoded, so slashes, backslashes or any other characters cannot
  // split or break the key: "/g" gives "games/2f67".
  QString path = PathText(folder);
  while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
  return QStringLiteral("games/") + QString::fromLatin1(path.toUtf8().toHex());
}

}  // namespace

Preferences::Preferences()
    : settings_(
          std::make_unique<QSettings>(QStringLiteral("Varnelle"), QStringLiteral("Varnelle"))) {}

Preferences::Preferences(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

std::string Preferences::Folder() const {
#ifdef Q_OS_WIN
  // There the native settings live in the registry, not in a file.
  if (settings_->format() != QSettings::IniFormat) return "";
#endif
  // Only the INI and native formats are accepted; any other format gives no folder.
  if (settings_->format() != QSettings::IniFormat && settings_->format() != QSettings::NativeFormat)
    return "";
  const QFileInfo file(settings_->fileName());
  // A settings file name that is not an absolute path gives "" too; otherwise the folder holding
  // the file is returned.
  if (!file.isAbsolute()) return "";
  return PathBytes(file.absolutePath());
}

std::optional<std::string> Preferences::RememberedGameFolder() const {
  const QString folder = settings_->value(QStringLiteral("game/folder")).toString();
  // A missing or empty value both mean no folder was remembered.
  if (folder.isEmpty()) return std::nullopt;
  return PathBytes(folder);
}

GameSelection Preferences::ChoicesFor(const std::string& folder) const {
  const QString key = GameKey(folder);
  GameSelection selection;
  selection.folder = folder;
  // Missing keys read as empty strings; the folder is returned as passed in. The language is
  // stored as path text and converted back like a path, the encoding as plain text.
  selection.locale = PathBytes(settings_->value(key + QStringLiteral("/language")).toString());
  selection.encoding = settings_->value(key + QStringLiteral("/encoding")).toString().toStdString();
  return selection;
}

void Preferences::Remember(const GameSelection& selection) {
  // game/folder names only the last game, while each folder's own group keeps its choices, so the
  // choices for earlier games are still found by ChoicesFor.
  settings_->setValue(QStringLiteral("game/folder"), PathText(selection.folder));
  const QString key = GameKey(selection.folder);
  settings_->setValue(key + QStringLiteral("/language"), PathText(selection.locale));
  settings_->setValue(key + QStringLiteral("/encoding"),
                      QString::fromStdString(selection.encoding));
  settings_->sync();
}

std::string Preferences::UserName() const {
  // Trimming makes a name of spaces alone count as no name.
  return settings_->value(QStringLiteral("user/name")).toString().trimmed().toStdString();
}

std::optional<std::string> Preferences::ExportFolder() const {
  QString folder = settings_->value(QStringLiteral("exports/folder")).toString();
  // Before packages were remembered too, only a mod's folder was.
  if (folder.isEmpty()) folder = settings_->value(QStringLiteral("mods/folder")).toString();
  // Only when both keys are empty or missing is there no folder.
  if (folder.isEmpty()) return std::nullopt;
  return PathBytes(folder);
}

void Preferences::RememberExportFolder(const std::string& folder) {
  settings_->setValue(QStringLiteral("exports/folder"), PathText(folder));
  settings_->sync();
}

std::optional<std::string> Preferences::ModAuthor() const {
  const QVariant author = settings_->value(QStringLiteral("mods/author"));
  // isValid tells a never-stored author from a stored empty one: an empty author written by
  // RememberModAuthor comes back as "", not nullopt.
  if (!author.isValid()) return std::nullopt;
  return author.toString().toStdString();
}

void Preferences::RememberModAuthor(const std::string& author) {
  settings_->setValue(QStringLiteral("mods/author"), QString::fromStdString(author));
  settings_->sync();
}

bool Preferences::GameViewShown() const {
  // A missing value reads as false.
  return settings_->value(QStringLiteral("view/gameView")).toBool();
}

void Preferences::RememberGameViewShown(bool shown) {
  settings_->setValue(QStringLiteral("view/gameView"), shown);
  settings_->sync();
}

std::optional<WindowPlace> Preferences::PlaceOf(const QString& window) const {
  const QString key = QStringLiteral("windows/") + window;
  const QVariant position = settings_->value(key + QStringLiteral("/position"));
  const QVariant size = settings_->value(key + QStringLiteral("/size"));
  // Both the position and the size must convert, and the size must then be valid (a negative width
  // is rejected); a missing maximized value reads as false.
  if (!position.canConvert<QPoint>() || !size.canConvert<QSize>()) return std::nullopt;
  WindowPlace place{position.toPoint(), size.toSize(),
                    settings_->value(key + QStringLiteral("/maximized")).toBool()};
  if (!place.size.isValid()) return std::nullopt;
  return place;
}

void Preferences::RememberPlace(const QString& window, const WindowPlace& place) {
  const QString key = QStringLiteral("windows/") + window;
  settings_->setValue(key + QStringLiteral("/position"), place.position);
  settings_->setValue(key + QStringLiteral("/size"), place.size);
  settings_->setValue(key + QStringLiteral("/maximized"), place.maximized);
  settings_->sync();
}

}  // namespace varnelle
