// Sound files: the WAV (and cached WAV), AU, Ogg Vorbis and MP3 loaders of the sound manager,
// and the music streams' decoders, on the same bytes.
#include "engine/sound/DSoundManager.h"
#include "engine/sound/PakByteSource.h"
#include "fuzz/FuzzInputFile.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ModuleStreamDecoder.h"
#include "platform/audio/Mp3StreamDecoder.h"
#include "platform/audio/OggStreamDecoder.h"
#include "platform/audio/WavStreamDecoder.h"
#include "platform/headless/HeadlessWindow.h"

#include <vector>

namespace {

// Decodes a bounded amount of the stream.
void Drain(Orvel::Platform::StreamDecoder* decoder) {
    // Callers pass the result of Open straight in, so a stream that was refused arrives as null.
    if (decoder == nullptr) {
        return;
    }
    std::vector<std::int16_t> frames(2 * 4096);
    // The cap matters for streams that never report their end: at most 64 chunks of 8192 samples
    // are asked for before the restart.
    for (int chunk = 0; chunk < 64 && decoder->Decode(frames) > 0; ++chunk) {
    }
    (void)decoder->Restart();
    (void)decoder->Decode(frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("sound.bin");
    static Orvel::Platform::HeadlessWindow window;
    // The window and the offline device are built once and shared by all runs.
    static Orvel::DSoundManager manager(&window, true, Orvel::Platform::AudioDevice::CreateOffline());
    if (!input.Write(data, size)) {
        return 0;
    }
    (void)manager.LoadWavFile(0, input.Path());
    (void)manager.LoadAuFile(1, input.Path());
    (void)manager.LoadOggFile(2, input.Path());
    (void)manager.LoadMp3File(3, input.Path());
    // The manager outlives the run, so the sounds in slots 0 to 3 are released before the next
    // input loads into them.
    manager.ReleaseAllSounds();
    // The temporary decoder lives until the end of the full statement, so the raw pointer stays
    // valid throughout Drain.
    Drain(Orvel::Platform::WavStreamDecoder::Open(Orvel::PakByteSource::Open(input.Path())).get());
    Drain(Orvel::Platform::OggStreamDecoder::Open(Orvel::PakByteSource::Open(input.Path())).get());
    Drain(Orvel::Platform::Mp3StreamDecoder::Open(Orvel::PakByteSource::Open(input.Path())).get());
    // This Open takes the source by dereference, so null has to be ruled out first.
    if (auto source = Orvel::PakByteSource::Open(input.Path())) {
        Drain(Orvel::Platform::ModuleStreamDecoder::Open(*source).get());
    }
    return 0;
}
