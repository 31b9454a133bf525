// Makes the sample data's sounds as PCM WAV files the sound manager and the music interface
// read directly.
//
//   soundmaker --out data/sound              writes click.wav and menu.wav there
//   soundmaker --set game --out data/sound   writes the game's 37 sounds (btn_clk.wav, ...)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "tools/common/ArgumentReader.h"

namespace {

// WriteWav puts this rate in the header and the synthesis code below turns seconds into sample
// counts with it, so changing it keeps pitch and duration and alters only the number of samples.
constexpr std::uint32_t kRate = 22050;

// Appends the low bytes of the value, least significant first, as WAV fields need whatever the
// host's byte order. Put(bytes, 22050, 4) takes 0x5622 and appends 22 56 00 00. The count must not
// exceed 4, as a shift by 32 or more is undefined for this type.
void Put(std::vector<std::uint8_t>& out, const std::uint32_t value, const int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Builds the whole file in memory, header first, then writes it in one call. A path that cannot be
// opened leaves the stream in a failed state, so the write does nothing and the result is false.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    // Two bytes for each 16-bit mono sample: the 1323 samples of Click give 2646.
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    for (const char c : std::string("RIFF")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
    // its header and 8 of the data chunk's header make 36, plus the samples. For Click that is
    // 2682.
    Put(bytes, dataSize + 36, 4);
    for (const char c : std::string("WAVEfmt ")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    // Length of the format chunk's body, the six fields written next; adding a field means
    // changing this and the 36 above.
    Put(bytes, 16, 4);
    Put(bytes, 1, 2); // PCM
    Put(bytes, 1, 2); // mono
    Put(bytes, kRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change together with the channel count or sample width.
    Put(bytes, kRate * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    for (const char c : std::string("data")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    Put(bytes, dataSize, 4);
    for (const float sample : samples) {
        // Clamping comes first because a value beyond full scale would not fit 16 bits and would
        // wrap to the opposite sign, heard as a loud crack.
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, sample));
        // Scaling by 32767 keeps both ends in range: 1.0 becomes 32767 and -1.0 becomes -32767,
        // which is 0x8001 and is stored as 01 80.
        Put(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrintf(clamped * 32767.0f))), 2);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A short bright tick: a high tone that dies away within 60 ms.
std::vector<float> Click() {
    // Multiplying before dividing keeps the integer arithmetic exact: 22050 * 6 / 100 is 1323
    // samples.
    std::vector<float> samples(kRate * 6 / 100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = std::sin(2 * std::numbers::pi * 1800 * t) + 0.5 * std::sin(2 * std::numbers::pi * 3600 * t);
        // The two partials sum to less than 1.5, so half of that stays below full scale. By the
        // end of the 60 ms the decay has reached exp(-4.8), under one percent, so the cut is
        // inaudible.
        samples[i] = static_cast<float>(0.5 * tone * std::exp(-t * 80));
    }
    return samples;
}

// Eight bars of a soft pentatonic melody over a bass, ending where it starts so it loops.
std::vector<float> MenuTune() {
    // Semitone offsets from the root; 12 is the octave above it. The 16 entries are played twice
    // in the tune's 32 notes.
    const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 2};
    // Each entry lasts four melody notes, one second, so the eight entries span the tune exactly
    // once.
    const int bass[] = {-12, -12, -5, -5, -7, -7, -10, -10};
    const double beat = 0.25; // seconds per melody note
    // 22050 * 0.25 * 32 gives 176400 samples, eight seconds. The 32 is a whole number of passes
    // through both tables, which the loop depends on.
    const std::size_t length = static_cast<std::size_t>(kRate * beat * 32);
    std::vector<float> samples(length);
    const double root = 261.63; // C4
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto note = static_cast<std::size_t>(t / beat);
        // Time since the current note began; it restarts the lead's decay on each note, while the
        // bass has no decay and sounds throughout.
        const double inNote = t - static_cast<double>(note) * beat;
        // Equal temperament: an offset of 12 doubles the root to about 523 Hz, and the bass's -12
        // halves it to about 131 Hz.
        const double melodyFrequency = root * std::pow(2.0, melody[note % 16] / 12.0);
        const double bassFrequency = root * std::pow(2.0, bass[(note / 4) % 8] / 12.0);
        const double lead = std::sin(2 * std::numbers::pi * melodyFrequency * t) * std::exp(-inNote * 6);
        const double low = std::sin(2 * std::numbers::pi * bassFrequency * t);
        samples[i] = static_cast<float>(0.35 * lead + 0.2 * low);
    }
    // Short fades at both ends keep the loop point free of clicks.
    const std::size_t fade = kRate / 100;
    for (std::size_t i = 0; i < fade; ++i) {
        // The gain is 0 at i = 0, so the first and the last sample are both exactly silent and
        // meet without a step when the tune repeats.
        const auto gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= gain;
        samples[length - 1 - i] *= gain;
    }
    return samples;
}

// The game's sounds: short, soft and in tune. Each is a few voices (a tone or noise with a
// pitch glide, an attack and an exponential decay) mixed and brought to a peak of -10.5 dBFS:
// the music (-9 dBFS) and two sounds at once stay under full scale.
enum class Wave { Sine, Triangle, Soft, Noise };

// One layer of a sound, with times counted from the sound's start. The tables below fill it by
// position, so reordering or inserting a field silently changes their meaning.
struct Voice {
    double start;     // seconds
    double length;    // seconds
    double frequency; // Hz at the start
    // The glide divides by the start frequency, so a voice that glides needs a frequency above 0.
    double glideTo;   // Hz at the end (0: no glide)
    Wave wave;
    // Relative to the other voices of the same sound only: Render scales the finished mix, so a
    // lone voice comes out equally loud at 0.8 and at 1.0.
    double gain;
    // At 70 the level falls to about 37 percent after 1/70 s, some 14 ms.
    double decay;   // per second, exponential
    double vibrato; // Hz of a small pitch wobble (0: none)
};

// Negative steps go down: 440 Hz and -12 give 220 Hz.
double Semitones(double frequency, double steps) {
    return frequency * std::pow(2.0, steps / 12.0);
}

// Works in three passes: find when the last voice ends, add every voice into one buffer, then
// scale the buffer to a fixed peak. An empty list gives a single silent sample.
std::vector<float> Render(const std::vector<Voice>& voices) {
    double end = 0;
    for (const Voice& voice : voices)
        end = std::fmax(end, voice.start + voice.length);
    // The extra sample makes up for truncation and keeps the buffer from being empty.
    std::vector<double> mix(static_cast<std::size_t>(end * kRate) + 1, 0.0);
    // The state lives outside the voice loop, so a second noise voice in one sound continues the
    // sequence instead of repeating the first.
    std::uint32_t noise = 0x12345678u; // fixed seed: the same file every build
    for (const Voice& voice : voices) {
        double phase = 0;
        const auto first = static_cast<std::size_t>(voice.start * kRate);
        const auto count = static_cast<std::size_t>(voice.length * kRate);
        // Start and length are truncated to samples separately, so the second test guards the end
        // of the buffer.
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double along = t / voice.length;
            // The glide is exponential, which the ear hears as an even slide: from 300 to 900 Hz
            // the midpoint is about 520 Hz, not 600.
            double frequency = voice.glideTo > 0 ? voice.frequency * std::pow(voice.glideTo / voice.frequency, along)
                                                 : voice.frequency;
            if (voice.vibrato > 0)
                frequency *= 1.0 + 0.02 * std::sin(2 * std::numbers::pi * voice.vibrato * t);
            // Phase is accumulated in cycles rather than computed as frequency times t, because
            // with a moving frequency that product would give the wrong pitch. Dropping the whole
            // part keeps it in 0..1, the range the triangle formula needs.
            phase += frequency / kRate;
            phase -= std::floor(phase);
            double sample = 0;
            switch (voice.wave) {
                case Wave::Sine:
                    sample = std::sin(2 * std::numbers::pi * phase);
                    break;
                case Wave::Triangle:
                    // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
                    sample = 1.0 - 4.0 * std::fabs(phase - 0.5);
                    break;
                case Wave::Soft: // a rounded square: warm, with odd harmonics
                    sample = std::tanh(3.0 * std::sin(2 * std::numbers::pi * phase)) * 0.8;
                    break;
                case Wave::Noise:
                    // A linear congruential step that relies on unsigned arithmetic wrapping at 32
                    // bits. Noise ignores the phase, so its voices may have a frequency of 0.
                    noise = noise * 1664525u + 1013904223u;
                    // The upper 24 bits are used, as the low bits of such a generator repeat
                    // quickly; dividing by 2^23 and subtracting 1 maps them to -1 up to just below
                    // 1.
                    sample = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                    break;
            }
            // 5 ms attack and release keep every edge free of clicks.
            const double attack = std::fmin(1.0, t / 0.005);
            const double release = std::fmin(1.0, (voice.length - t) / 0.005);
            mix[first + i] += sample * voice.gain * attack * release * std::exp(-voice.decay * t);
        }
    }
    // Starting slightly above zero avoids a division by zero when the mix is silent.
    double peak = 1e-9;
    for (const double sample : mix)
        peak = std::fmax(peak, std::fabs(sample));
    const double scale = 0.3 / peak; // -10.5 dBFS
    std::vector<float> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<float>(mix[i] * scale);
    return samples;
}

// A bell-like note: a sine with a quieter octave partial.
void Bell(std::vector<Voice>& voices, double start, double frequency, double length = 0.5) {
    // Appends to the caller's list, so several calls build a chord or a run that Render then mixes
    // as one sound.
    voices.push_back({start, length, frequency, 0, Wave::Sine, 1.0, 6.0, 0});
    // The octave stops at 60 percent of the length and decays faster, so the strike is bright and
    // the tail is nearly a pure sine.
    voices.push_back({start, length * 0.6, frequency * 2, 0, Wave::Sine, 0.3, 10.0, 0});
}

struct Animal {
    const char* name;
    double pitch; // Hz of the voice
    Wave wave;
    double vibrato;
};

// Happy: a quick rising chirp a major third up; angry: a growl sliding down a fourth.
std::vector<float> AnimalSound(const Animal& animal, bool happy) {
    std::vector<Voice> voices;
    if (happy) {
        // The second chirp starts as the first ends. For the cat, 660 Hz rises to about 741, then
        // the voice jumps to about 831 and rises to about 989.
        voices.push_back({0.0, 0.12, animal.pitch, Semitones(animal.pitch, 2), animal.wave, 1.0, 4, animal.vibrato});
        voices.push_back(
            {0.12, 0.2, Semitones(animal.pitch, 4), Semitones(animal.pitch, 7), animal.wave, 1.0, 6, animal.vibrato});
    } else {
        // Uses the Soft wave whatever the animal's own is, and the added 18 Hz wobble roughens
        // even voices without vibrato. For the dog it starts at 330 Hz and slides to about 247.
        voices.push_back({0.0, 0.35, animal.pitch * 0.75, Semitones(animal.pitch * 0.75, -5), Wave::Soft, 1.0, 3,
                          animal.vibrato + 18});
        // Half the growl's starting pitch, an octave below, held steady under the slide.
        voices.push_back({0.0, 0.3, animal.pitch * 0.375, 0, Wave::Triangle, 0.4, 5, 0});
    }
    return Render(voices);
}

std::vector<std::pair<std::string, std::vector<float>>> GameSounds() {
    constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.5, A4 = 440.0, F4 = 349.23;
    std::vector<std::pair<std::string, std::vector<float>>> sounds;
    // Renders at once, so a voice list must be complete before it is passed in. The name becomes
    // the file name, to which main adds ".wav".
    const auto add = [&](const char* name, std::vector<Voice> voices) { sounds.emplace_back(name, Render(voices)); };

    add("btn_clk", {{0, 0.05, 1800, 1400, Wave::Sine, 1.0, 70, 0}, {0, 0.02, 3000, 0, Wave::Noise, 0.15, 200, 0}});
    // Each row yields two files, _happy and _angry. A new row therefore adds 2 to the total of 37
    // that the help text states.
    const Animal animals[] = {
        {"beaver", 330, Wave::Soft, 0},    {"bunny", 880, Wave::Sine, 0},      {"cat", 660, Wave::Triangle, 6},
        {"dog", 440, Wave::Soft, 0},       {"panda", 392, Wave::Triangle, 0},  {"sheep", 523, Wave::Soft, 9},
        {"squirrel", 1046, Wave::Sine, 0}, {"turtle", 262, Wave::Triangle, 0}, {"fox", 587, Wave::Triangle, 4},
    };
    for (const Animal& animal : animals) {
        sounds.emplace_back(std::string(animal.name) + "_happy", AnimalSound(animal, true));
        sounds.emplace_back(std::string(animal.name) + "_angry", AnimalSound(animal, false));
    }
    add("recharge_start", {{0, 0.4, 300, 900, Wave::Triangle, 1.0, 2, 0}});
    // The slow decay leaves about two thirds of the level at the end, exp(-0.4), so this one
    // sustains rather than fades.
    add("recharge_process", {{0, 0.8, 440, 0, Wave::Triangle, 0.8, 0.5, 5}, {0, 0.8, 660, 0, Wave::Sine, 0.3, 0.5, 5}});
    {
        std::vector<Voice> voices;
        Bell(voices, 0, C6);
        Bell(voices, 0.1, Semitones(C6, 7));
        add("recharge_finish", voices);
    }
    add("item_put", {{0, 0.12, 180, 110, Wave::Sine, 1.0, 30, 0}, {0, 0.04, 0, 0, Wave::Noise, 0.2, 80, 0}});
    {
        // Three soft chops on a board with a sizzle under them.
        std::vector<Voice> voices{{0, 0.6, 0, 0, Wave::Noise, 0.15, 2, 0}};
        // The chops start at 0.05, 0.23 and 0.41 s; the last ends at 0.47, inside the 0.6 s of
        // noise.
        for (int i = 0; i < 3; ++i)
            voices.push_back({0.05 + 0.18 * i, 0.06, 220, 140, Wave::Sine, 1.0, 40, 0});
        add("cook_work", voices);
    }
    {
        std::vector<Voice> voices;
        Bell(voices, 0, G5, 0.35);
        add("wish_start", voices);
    }
    {
        // A coin jingle: two bright bells a fourth apart.
        std::vector<Voice> voices;
        Bell(voices, 0, Semitones(C6, 4), 0.35);
        Bell(voices, 0.08, Semitones(C6, 9), 0.45);
        add("wish_complete", voices);
    }
    add("wish_fail",
        {{0, 0.18, A4, 0, Wave::Triangle, 1.0, 4, 0}, {0.18, 0.3, F4, Semitones(F4, -1), Wave::Triangle, 1.0, 4, 0}});
    {
        std::vector<Voice> voices;
        Bell(voices, 0, C5);
        Bell(voices, 0, E5);
        Bell(voices, 0, G5);
        add("food_complete", voices);
    }
    {
        std::vector<Voice> voices;
        const double steps[] = {C5, E5, G5, C6};
        // Notes start 0.1 s apart but ring for 0.3, so they overlap; the last holds for 0.8 and
        // the whole lasts 1.1 s.
        for (int i = 0; i < 4; ++i)
            Bell(voices, 0.1 * i, steps[i], i == 3 ? 0.8 : 0.3);
        add("level_up", voices);
    }
    {
        std::vector<Voice> voices;
        // A falling minor line, the counterpart of the rising major one in level_up; dividing by 2
        // below drops it an octave.
        const double steps[] = {G5, Semitones(E5, -1), C5, Semitones(C5, -5)};
        for (int i = 0; i < 4; ++i)
            voices.push_back({0.18 * i, i == 3 ? 0.6 : 0.2, steps[i] / 2, 0, Wave::Triangle, 1.0, 3, 0});
        add("loose", voices);
    }
    {
        std::vector<Voice> voices;
        Bell(voices, 0, E5, 0.3);
        Bell(voices, 0.12, C6, 0.5);
        add("task_complete", voices);
    }
    {
        // Fanfares: a short major arpeggio over a held chord; the expert one climbs higher.
        for (const auto& [name, top] :
             {std::pair{"master_complete", C6}, std::pair{"expert_complete", Semitones(C6, 7)}}) {
            std::vector<Voice> voices;
            const double steps[] = {C5, E5, G5, top};
            for (int i = 0; i < 4; ++i)
                voices.push_back({0.12 * i, 0.25, steps[i], 0, Wave::Soft, 0.7, 3, 0});
            // The chord enters at 0.5 s while the last arpeggio note, 0.36 to 0.61 s, still
            // sounds, so there is no gap between them.
            for (const double note : {C5, E5, G5})
                voices.push_back({0.5, 0.9, note, 0, Wave::Triangle, 0.5, 2, 5});
            add(name, voices);
        }
    }
    {
        std::vector<Voice> voices;
        for (int i = 0; i < 3; ++i)
            Bell(voices, 0.09 * i, Semitones(G5, 5 * i), 0.4);
        add("minigame_complete", voices);
    }
    add("minigame_fail", {{0, 0.45, 392, 262, Wave::Triangle, 1.0, 3, 0}});
    add("minigame_phase", {{0, 0.35, 0, 0, Wave::Noise, 0.5, 6, 0}, {0, 0.35, 300, 1200, Wave::Sine, 0.5, 4, 0}});
    add("minigame_action", {{0, 0.08, 900, 1300, Wave::Sine, 1.0, 30, 0}});
    return sounds;
}

// Returns the code it was given so that main can return the call directly: stdout and 0 for
// --help, stderr and 2 for bad arguments.
int Usage(std::FILE* out, int code) {
    std::fprintf(out, "soundmaker: synthesises the sample data's sounds as WAV files: the engine showcase's\n"
                      "click and menu tune, or with --set game the game's 37 sounds.\n"
                      "\n"
                      "usage: soundmaker [--set game] --out <folder>\n"
                      "\n"
                      "  --out FOLDER  where the sounds go (made when missing)\n"
                      "  --set game    the game's sounds\n"
                      "  --help        this text\n");
    return code;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    bool game = false;
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        if (args.Is("--help"))
            return Usage(stdout, 0);
        std::optional<std::string_view> value;
        // The assignment inside the condition is deliberate: it holds the option's value and tests
        // whether the option matched. A --set value other than "game" falls through to the usage
        // error.
        if ((value = args.Value("--out")))
            folder = *value;
        else if ((value = args.Value("--set")) && *value == "game")
            game = true;
        else
            return Usage(stderr, 2);
    }
    if (folder.empty())
        return Usage(stderr, 2);
    std::error_code error;
    // With an error_code this overload reports failure without throwing. A folder that could not
    // be made shows up below, when the first WriteWav into it fails.
    std::filesystem::create_directories(folder, error);
    std::vector<std::pair<std::string, std::vector<float>>> sounds;
    if (game)
        sounds = GameSounds();
    else
        sounds = {{"click", Click()}, {"menu", MenuTune()}};
    // Stops at the first failure; files already written stay in place.
    for (const auto& [name, samples] : sounds) {
        if (!WriteWav(folder / (name + ".wav"), samples)) {
            std::fprintf(stderr, "soundmaker: cannot write %s.wav into %s\n", name.c_str(), folder.string().c_str());
            return 1;
        }
    }
    return 0;
}
