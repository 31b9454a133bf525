/*
 * Keeps one process-wide folder path, empty until stored; on systems before Vista a store leaves
 * it unchanged.
 */
#include "engine/app/AppDataFolder.h"

#include "engine/app/PathHelpers.h"
#include "engine/app/SystemVersion.h"

namespace Orvel {

std::string gAppDataFolder;

void StoreAppDataFolder(std::string_view folder) {
    if (!RunsOnVistaOrLater()) {
        return;
    }
    gAppDataFolder = EnsureTrailingSeparator(folder, true);
}

std::string AppDataFolderPath() {
    return gAppDataFolder;
}

} // namespace Orvel
