#include "game/objects/ObjectServices.h"

#include "engine/app/OrvelAppBase.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBoxes.h"

namespace Orvel {

ObjectServices& GetObjectServices() {
    static ObjectServices services;
    return services;
}

std::unique_ptr<MemoryImage> LoadObjectImage(const std::string& pathWithoutExtension) {
    const ObjectServices& services = GetObjectServices();
    if (services.loadImage)
        return services.loadImage(pathWithoutExtension);
    if (gAppBase != nullptr)
        return gAppBase->LoadImageFile(pathWithoutExtension, true);
    return nullptr;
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
        return services.copyImage(source);
    if (gAppBase != nullptr)
        return gAppBase->DuplicateImage(source);
    const std::uint32_t* pixels = source.GetPixels();
    if (pixels == nullptr)
        return nullptr;
    auto copy = std::make_unique<MemoryImage>();
    copy->SetPixels(pixels, source.GetWidth(), source.GetHeight(), true);
    return copy;
}

bool FindObjectFont(const std::string& name, Font*& font) {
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

} // namespace Orvel
