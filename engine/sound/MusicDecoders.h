#pragma once

#include <memory>
#include <string>

#include "platform/audio/StreamDecoder.h"

namespace Orvel {

// The extension after the last '.', lower-cased ("" when none).
[[nodiscard]] std::string MusicExtension(const std::string& fileName);
// A stream of a WAV, Ogg Vorbis or MP3 file (chosen by extension), read through the archive
// functions; null when it cannot be opened or decoded.
[[nodiscard]] std::unique_ptr<Platform::StreamDecoder> OpenStreamDecoder(const std::string& fileName);
// A tracker module read through the archive functions; null when it cannot be played.
[[nodiscard]] std::unique_ptr<Platform::StreamDecoder> OpenModuleDecoder(const std::string& fileName);

} // namespace Orvel
