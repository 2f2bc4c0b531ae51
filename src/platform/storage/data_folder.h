#pragma once
#include <string>

namespace kiln {

// The game's persistent data folder: the override when one is set (the
// program's --data-dir, or a test's temporary folder), otherwise
// $XDG_DATA_HOME/sandglide, falling back to ~/.local/share/sandglide.
// The folder is not created here; writers create it when they first write.
std::string PersistentDataPath();

// An empty path removes the override.
void SetPersistentDataPath(std::string path);

}  // namespace kiln
