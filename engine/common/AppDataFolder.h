#pragma once

#include <string>
#include <string_view>

namespace Orvel {

// The folder for the application's own data, with a trailing separator; empty until set.
extern std::string gAppDataFolder;

// Stores the folder, appending '\' when it is not empty and ends in no separator.
void StoreAppDataFolder(std::string_view folder);
std::string AppDataFolderPath();

} // namespace Orvel
