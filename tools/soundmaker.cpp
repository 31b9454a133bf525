// Makes the sample data's sounds: a button click and a short looping menu tune, as PCM WAV
// files the sound manager and the music interface read directly.
//
//   soundmaker --out data/sound        writes click.wav and menu.wav there
#include "tools/ToolHelp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 22050;

void Put(std::vector<std::uint8_t>& out, const std::uint32_t value, const int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    for (const char c : std::string("RIFF")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    Put(bytes, dataSize + 36, 4);
    for (const char c : std::string("WAVEfmt ")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    Put(bytes, 16, 4);
    Put(bytes, 1, 2); // PCM
    Put(bytes, 1, 2); // mono
    Put(bytes, kRate, 4);
    Put(bytes, kRate * 2, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    for (const char c : std::string("data")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    Put(bytes, dataSize, 4);
    for (const float sample : samples) {
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, sample));
        Put(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrintf(clamped * 32767.0f))), 2);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A short bright tick: a high tone that dies away within 60 ms.
std::vector<float> Click() {
    std::vector<float> samples(kRate * 6 / 100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = std::sin(2 * std::numbers::pi * 1800 * t) + 0.5 * std::sin(2 * std::numbers::pi * 3600 * t);
        samples[i] = static_cast<float>(0.5 * tone * std::exp(-t * 80));
    }
    return samples;
}

// Eight bars of a soft pentatonic melody over a bass, ending where it starts so it loops.
std::vector<float> MenuTune() {
    const int melody[] = {0, 2, 4, 7, 9, 7, 4, 2, 0, 4, 7, 12, 9, 7, 4, 2};
    const int bass[] = {-12, -12, -5, -5, -7, -7, -10, -10};
    const double beat = 0.25; // seconds per melody note
    const std::size_t length = static_cast<std::size_t>(kRate * beat * 32);
    std::vector<float> samples(length);
    const double root = 261.63; // C4
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto note = static_cast<std::size_t>(t / beat);
        const double inNote = t - static_cast<double>(note) * beat;
        const double melodyFrequency = root * std::pow(2.0, melody[note % 16] / 12.0);
        const double bassFrequency = root * std::pow(2.0, bass[(note / 4) % 8] / 12.0);
        const double lead = std::sin(2 * std::numbers::pi * melodyFrequency * t) * std::exp(-inNote * 6);
        const double low = std::sin(2 * std::numbers::pi * bassFrequency * t);
        samples[i] = static_cast<float>(0.35 * lead + 0.2 * low);
    }
    // Short fades at both ends keep the loop point free of clicks.
    const std::size_t fade = kRate / 100;
    for (std::size_t i = 0; i < fade; ++i) {
        const auto gain = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] *= gain;
        samples[length - 1 - i] *= gain;
    }
    return samples;
}

} // namespace

constexpr std::string_view kHelp =
    "soundmaker: makes the sample data's sounds, a button click and a looping menu tune\n"
    "(click.wav and menu.wav, PCM WAV).\n"
    "\n"
    "usage: soundmaker --out FOLDER\n"
    "\n"
    "  --out FOLDER  where the sounds go (made when missing)\n"
    "  --help        this text\n";

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    if (argc != 3 || std::string(argv[1]) != "--out")
        return Orvel::Tools::UsageError(kHelp);
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteWav(folder / "click.wav", Click()) || !WriteWav(folder / "menu.wav", MenuTune())) {
        std::fprintf(stderr, "soundmaker: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
