#pragma once

#include <memory>

#include "platform/audio/ByteSource.h"
#include "platform/audio/StreamDecoder.h"

namespace Orvel::Platform {

struct ModulePlayerState;

// A tracker module (MOD, S3M, XM, IT and the other formats libxmp knows) rendered at 44.1 kHz.
class ModuleStreamDecoder final : public StreamDecoder {
public:
    static constexpr std::int64_t kMaxModuleBytes = 64 << 20;

    // Null when the source is not a module libxmp can play.
    [[nodiscard]] static std::unique_ptr<ModuleStreamDecoder> Open(ByteSource& source);
    ~ModuleStreamDecoder() override;

    [[nodiscard]] std::uint32_t Rate() const override { return 44100; }
    [[nodiscard]] std::int64_t Decode(std::span<std::int16_t> stereo) override;
    [[nodiscard]] bool SeekFrame(std::uint64_t frame) override;
    [[nodiscard]] bool SeekOrder(std::int32_t order) override;
    [[nodiscard]] bool Restart() override;
    void SetAmplification(std::int32_t amplification) override;
    [[nodiscard]] bool IsModule() const override { return true; }

private:
    ModuleStreamDecoder() = default;

    std::unique_ptr<ModulePlayerState> mState;
};

} // namespace Orvel::Platform
