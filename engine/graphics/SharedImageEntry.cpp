/*
 * Defines the constructors and destructor where MemoryImage.h is included, since unique_ptr needs
 * the complete type to delete it.
 */
#include "engine/graphics/SharedImageEntry.h"

#include "engine/graphics/MemoryImage.h"

namespace Orvel {

SharedImageEntry::SharedImageEntry() = default;

SharedImageEntry::SharedImageEntry(ImageHost* host) : mHost(host) {}

SharedImageEntry::~SharedImageEntry() = default;

} // namespace Orvel
