/*
 * Turns a file name into a decoder by opening the file as a PakByteSource and handing it to a
 * platform decoder. Streamed formats are picked by extension after a size check, while modules go
 * straight to the module decoder. Failure is reported as null.
 */
#include "engine/sound/MusicDecoders.h"

#include <algorithm>

#include "engine/sound/DSoundManager.h"
#include "engine/sound/PakByteSource.h"
#include "platform/Diagnostics.h"
#include "platform/audio/ModuleStreamDecoder.h"
#include "platform/audio/Mp3StreamDecoder.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/WavStreamDecoder.h"

namespace Orvel {

// Only ASCII letters are lowered, whatever the locale: "Theme.OGG" gives "ogg", and a name ending
// in a dot gives an empty string.
std::string MusicExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](const unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension;
}

std::unique_ptr<Platform::StreamDecoder> OpenStreamDecoder(const std::string& fileName) {
    std::unique_ptr<PakByteSource> source = PakByteSource::Open(fileName);
    if (source == nullptr) {
        return nullptr;
    }
    // The sound effects' limit: far above any piece of music, and a file beyond it is refused
    // before a decoder looks at it.
    if (source->Length() > DSoundManager::kMaxSoundFileBytes) {
        Platform::Diagnostics::Log("music: " + fileName + " is larger than a music file can be; not played");
        return nullptr;
    }
    const std::string extension = MusicExtension(fileName);
    // The name alone decides, not the contents. Each decoder takes ownership of the source, and
    // any other extension ends in null.
    if (extension == "wav") {
        return Platform::WavStreamDecoder::Open(std::move(source));
    }
    if (extension == "ogg") {
        return Platform::OggStreamDecoder::Open(std::move(source));
    }
    if (extension == "mp3") {
        return Platform::Mp3StreamDecoder::Open(std::move(source));
    }
    return nullptr;
}

std::unique_ptr<Platform::StreamDecoder> OpenModuleDecoder(const std::string& fileName) {
    const std::unique_ptr<PakByteSource> source = PakByteSource::Open(fileName);
    if (source == nullptr) {
        return nullptr;
    }
    // Passed by reference and destroyed on return, so the decoder must not keep hold of the
    // source.
    return Platform::ModuleStreamDecoder::Open(*source);
}

} // namespace Orvel
