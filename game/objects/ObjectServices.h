#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orvel {

class Font;
class MemoryImage;

// What the object layer asks of the application: image files, message boxes, fonts by
// their resource-id name and redraw requests. The game application fills these in before
// any layout is built; an empty one falls back to gAppBase (images, boxes, redraws) or to
// nothing (fonts).
struct ObjectServices {
    // path without extension -> image, or null when no file could be read
    std::function<std::unique_ptr<MemoryImage>(const std::string& path)> loadImage;
    std::function<void(const std::string& text, const std::string& title)> showMessage;
    // false when the name is no font name; font may be null for a known name not yet bound
    std::function<bool(const std::string& name, Font*& font)> findFont;
    std::function<void()> invalidate;
    // a new image of the application's kind holding the same pixels
    std::function<std::unique_ptr<MemoryImage>(MemoryImage& source)> copyImage;
};

ObjectServices& GetObjectServices();

std::unique_ptr<MemoryImage> LoadObjectImage(const std::string& pathWithoutExtension);
// Why a picture did not load, for its message: "not found", or "damaged" when a file of the
// name is there.
std::string WhyImageDidNotLoad(const std::string& pathWithoutExtension);
// True when the picture was not found because a folder on its way has more spellings in other
// letter cases than a lookup follows: the first such picture shows one message naming the
// folder, and none of them shows a message of its own.
bool ReportCrowdedFolder(const std::string& pathWithoutExtension);
// An OK box; without an application the text goes to the diagnostics channel.
void ShowObjectMessage(const std::string& text, const std::string& title);
std::unique_ptr<MemoryImage> CopyObjectImage(MemoryImage& source);
bool FindObjectFont(const std::string& name, Font*& font);
void InvalidateObjectScreen();
// Hands over what the calling helper thread made and did not hand over itself (a helper of
// the loading thread runs it when it ends).
void HandOverObjectImages();

} // namespace Orvel
