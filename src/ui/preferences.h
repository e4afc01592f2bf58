// What the editor remembers between runs, in the user's settings (QSettings: on Linux
// ~/.config/Varnelle/Varnelle.conf): the game folder chosen last, and for each game the language
// and the encoding chosen for it; the user's name, which mods name as their author
// ("user/name", set by hand); the folder of the last export; where each window was, and whether
// the game view was shown.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor.h"

class QSettings;

namespace varnelle {

// Where a window was when it last closed: its frame's top left corner and the size of its
// inside, or that it filled the screen.
struct WindowPlace {
  QPoint position;
  QSize size;
  bool maximized = false;
};

class Preferences final : public EditorSettings {
 public:
  // The user's own settings.
  Preferences();
  // Settings kept in the file at `path` (tests give each window its own).
  explicit Preferences(const QString& path);
  ~Preferences() override;

  // The game folder chosen last; nullopt when none was.
  std::optional<std::string> RememberedGameFolder() const override;
  // What was chosen for the game in `folder`: its language and encoding, "" for the game's own.
  GameSelection ChoicesFor(const std::string& folder) const override;
  // Remembers the game chosen, and the language and encoding chosen for it.
  void Remember(const GameSelection& selection) override;
  // The folder the settings file is in, where the user's own words are kept too; "" when the
  // settings are not kept in a file (the Windows registry).
  std::string Folder() const;

  // The user's name; "" when none is set.
  std::string UserName() const override;
  // The folder the last export, of a package or of a mod, was written into; nullopt when
  // there was none.
  std::optional<std::string> ExportFolder() const override;
  void RememberExportFolder(const std::string& folder) override;
  // The author the last mod named; nullopt when no mod was written yet.
  std::optional<std::string> ModAuthor() const override;
  void RememberModAuthor(const std::string& author) override;
  // Whether View > Game View was shown when the window last closed.
  bool GameViewShown() const override;
  void RememberGameViewShown(bool shown) override;

  // Where the window named `window` was when it last closed; nullopt when it never closed.
  std::optional<WindowPlace> PlaceOf(const QString& window) const;
  void RememberPlace(const QString& window, const WindowPlace& place);

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace varnelle
