/*
 * Holds one process-wide folder string, which StoreAppDataFolder leaves untouched when
 * RunsOnVistaOrLater() is false.
 */
#include "engine/common/AppDataFolder.h"

#include "engine/common/PathHelpers.h"
#include "engine/common/SystemVersion.h"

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
