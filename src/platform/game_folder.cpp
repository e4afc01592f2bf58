#include "platform/game_folder.h"

namespace varnelle {

std::string FindGameFolder(FileSystem&) { return {}; }

}  // namespace varnelle
