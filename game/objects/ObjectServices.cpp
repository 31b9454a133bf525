/*
 * Routes the object layer's requests to the application. Loading, copying, messages and redraws
 * try the function set in the shared ObjectServices first, then gAppBase, and last a plain
 * fallback: null, a bare MemoryImage, a log line or nothing. Fonts have no step through gAppBase,
 * while HandOverObjectImages goes straight to it. Images loaded or copied here pass through
 * HandedOver before the caller gets them.
 */
#include "game/objects/ObjectServices.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/files/ImageFiles.h"
#include "engine/files/PakInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBoxes.h"
#include "platform/PathResolver.h"

#include <utility>

namespace Orvel {

ObjectServices& GetObjectServices() {
    // Built on first use and shared by all threads. The language guards the construction but not
    // later changes to the functions, so they must be set before other threads call in.
    static ObjectServices services;
    return services;
}

namespace {

// The loading thread makes images too: a finished one is handed over for every thread's use.
std::unique_ptr<MemoryImage> HandedOver(std::unique_ptr<MemoryImage> image) {
    if (image != nullptr)
        image->HandOver();
    return image;
}

} // namespace

std::unique_ptr<MemoryImage> LoadObjectImage(const std::string& pathWithoutExtension) {
    const ObjectServices& services = GetObjectServices();
    if (services.loadImage)
        return HandedOver(services.loadImage(pathWithoutExtension));
    if (gAppBase != nullptr)
        return HandedOver(gAppBase->LoadImageFile(pathWithoutExtension, true));
    return nullptr;
}

std::string WhyImageDidNotLoad(const std::string& pathWithoutExtension) {
    // Checks only that a file exists, so the answer has a meaning only after a load has failed.
    return ImageFileExists(pathWithoutExtension) ? "damaged" : "not found";
}

bool ReportCrowdedFolder(const std::string& pathWithoutExtension) {
    const std::optional<Platform::PathResolver::Crowd> crowd = PakRealFileResolver().CrowdOn(pathWithoutExtension);
    if (!crowd)
        return false;
    // Later pictures stopped by the same folder show nothing here but still return true, so the
    // caller drops its own message.
    if (crowd->firstReport)
        ShowObjectMessage(crowd->Message(), "Error");
    return true;
}

void ShowObjectMessage(const std::string& text, const std::string& title) {
    const ObjectServices& services = GetObjectServices();
    if (services.showMessage)
        services.showMessage(text, title);
    else if (gAppBase != nullptr)
        gAppBase->ShowMessageBox(text, title, Platform::MB_OK);
    else
        Platform::Diagnostics::Log(title + ": " + text);
}

std::unique_ptr<MemoryImage> CopyObjectImage(MemoryImage& source) {
    const ObjectServices& services = GetObjectServices();
    if (services.copyImage)
        return HandedOver(services.copyImage(source));
    if (gAppBase != nullptr)
        return HandedOver(gAppBase->DuplicateImage(source));
    const std::uint32_t* pixels = source.GetPixels();
    // A source without pixels gives null, which callers of the copy must expect.
    if (pixels == nullptr)
        return nullptr;
    auto copy = std::make_unique<MemoryImage>();
    copy->SetPixels(pixels, source.GetWidth(), source.GetHeight(), true);
    return HandedOver(std::move(copy));
}

bool FindObjectFont(const std::string& name, Font*& font) {
    // Cleared first, so the caller reads null when no lookup function is set.
    font = nullptr;
    const ObjectServices& services = GetObjectServices();
    return services.findFont && services.findFont(name, font);
}

void InvalidateObjectScreen() {
    const ObjectServices& services = GetObjectServices();
    if (services.invalidate)
        services.invalidate();
    else if (gAppBase != nullptr)
        gAppBase->GetWidgetManager().Invalidate();
}

void HandOverObjectImages() {
    if (gAppBase != nullptr)
        gAppBase->HandOverImagesOfThisThread();
}

} // namespace Orvel
