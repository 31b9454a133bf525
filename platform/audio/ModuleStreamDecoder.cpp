/*
 * Reads a whole tracker module into memory, has libxmp load it, and renders it as 16-bit stereo at
 * 44.1 kHz. Open sets the loaded and playing flags as it passes each stage, and the state's
 * destructor undoes the stages reached, so an early return needs no cleanup of its own. Decode
 * plays one pass and then keeps reporting the end until Restart begins a new one.
 */
#include "platform/audio/ModuleStreamDecoder.h"

#include <xmp.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace Orvel::Platform {

struct ModulePlayerState {
    xmp_context context = xmp_create_context();
    bool loaded = false;
    bool playing = false;
    bool ended = false;
    // Runs in the reverse of the order in Open: player, module, context.
    ~ModulePlayerState() {
        if (playing) {
            xmp_end_player(context);
        }
        if (loaded) {
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
};

std::unique_ptr<ModuleStreamDecoder> ModuleStreamDecoder::Open(ByteSource& source) {
    const std::int64_t length = source.Length();
    if (length <= 0 || length > kMaxModuleBytes || !source.Seek(0, 0)) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (source.Read(bytes) != bytes.size()) {
        return nullptr;
    }
    std::unique_ptr<ModuleStreamDecoder> decoder(new ModuleStreamDecoder());
    decoder->mState = std::make_unique<ModulePlayerState>();
    ModulePlayerState& state = *decoder->mState;
    if (state.context == nullptr ||
        xmp_load_module_from_memory(state.context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        return nullptr;
    }
    state.loaded = true;
    if (xmp_start_player(state.context, 44100, 0) != 0) {
        return nullptr;
    }
    state.playing = true;
    return decoder;
}

ModuleStreamDecoder::~ModuleStreamDecoder() = default;

std::int64_t ModuleStreamDecoder::Decode(const std::span<std::int16_t> stereo) {
    if (mState->ended) {
        return 0;
    }
    // Caps the request so that its size in bytes, four per stereo frame, fits the int libxmp
    // takes.
    const std::size_t frames = std::min<std::size_t>(stereo.size() / 2, INT_MAX / 4);
    // One pass through the module; looping is the stream's business.
    const int result = xmp_play_buffer(mState->context, stereo.data(), static_cast<int>(frames * 4), 1);
    if (result == -XMP_END) {
        mState->ended = true;
        return 0;
    }
    return result == 0 ? static_cast<std::int64_t>(frames) : -1;
}

bool ModuleStreamDecoder::SeekFrame(const std::uint64_t frame) {
    if (frame != 0) {
        // libxmp seeks by milliseconds, reckoned here as 44 frames each: frame 88200 becomes 2004
        // ms. The cap keeps the cast to int in range.
        return xmp_seek_time(mState->context, static_cast<int>(std::min<std::uint64_t>(frame / 44, INT_MAX))) >= 0;
    }
    return Restart();
}

bool ModuleStreamDecoder::SeekOrder(const std::int32_t order) {
    xmp_module_info info{};
    xmp_get_module_info(mState->context, &info);
    if (order < 0 || info.mod == nullptr || order >= info.mod->len) {
        return false; // no such order: the module stays where it is
    }
    // Starting over resets the player's count of passes through the module.
    if (!Restart()) {
        return false;
    }
    return order == 0 || xmp_set_position(mState->context, order) >= 0;
}

bool ModuleStreamDecoder::Restart() {
    xmp_end_player(mState->context);
    // The flag follows the outcome, so after a failed start the destructor does not end a player
    // that is not running.
    mState->playing = xmp_start_player(mState->context, 44100, 0) == 0;
    mState->ended = false;
    return mState->playing;
}

// Adding 25 rounds to the nearest step: 24 gives 0, 50 gives 1, 100 gives 2, and 200 is clamped
// from 4 to 3.
void ModuleStreamDecoder::SetAmplification(const std::int32_t amplification) {
    // 50 is the player's normal level; libxmp amplifies in steps 0..3 with 1 as normal.
    const int steps = std::clamp((amplification + 25) / 50, 0, 3);
    xmp_set_player(mState->context, XMP_PLAYER_AMP, steps);
}

} // namespace Orvel::Platform
