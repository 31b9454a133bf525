// Renders a tune written in the note form into an Ogg Vorbis file that loops without a click.
//
//   musicmaker --in sampledata/music/menu.txt --out data/sound/menu.ogg
//
// The note form, one statement a line ("#" starts a comment):
//   tempo 100                 beats a minute
//   voice marimba 0.6         a new voice: its instrument and gain; notes follow
//   C5 1  E5 0.5  r 0.5       pitch (C0..B8 with # or b, or "r" for a rest) and length in beats;
//   C4+E4+G4 2                a chord; "|" marks bars and is ignored
// The tune is as long as its longest voice; shorter voices repeat to fill it. Notes that ring
// past the end go on at the start, so the loop point falls inside the music.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

namespace {

// Turns the text of a tune into sound in three passes: ParseTune builds voices of timed notes,
// Render mixes them into one buffer exactly as long as the loop, and WriteOgg encodes that buffer.
// Times stay in beats until Render converts them with the tune's single tempo. AddNote adds each
// pitch to the shared buffer modulo its length, which closes the loop. One noise state runs
// through the notes in order, so reordering voices or notes can change the samples.
constexpr int kRate = 22050;

// A new value needs a name in ParseInstrument and a case in AddNote, which also picks its tail;
// without a case its notes would be silent.
enum class Instrument { Marimba, Bass, Pluck, Flute, Guitar, EPiano, Pad };

// One pitch or chord. The start counts from the start of the voice, so that Render can shift it
// for each repeat. Rests are not stored; they only move the next start.
struct Note {
    double beat;   // start
    double length; // beats
    std::vector<double> frequencies;
};

struct Voice {
    Instrument instrument = Instrument::Marimba;
    double gain = 0.5;
    std::vector<Note> notes;
    // Sum of the lengths read so far, rests included: the next note's start while parsing, the
    // repeat period in Render.
    double length = 0; // beats
};

struct Tune {
    double tempo = 100;
    std::vector<Voice> voices;
};

bool ParseInstrument(const std::string& name, Instrument& out) {
    const std::pair<const char*, Instrument> table[] = {
        {"marimba", Instrument::Marimba}, {"bass", Instrument::Bass},     {"pluck", Instrument::Pluck},
        {"flute", Instrument::Flute},     {"guitar", Instrument::Guitar}, {"epiano", Instrument::EPiano},
        {"pad", Instrument::Pad}};
    for (const auto& [key, value] : table) {
        if (name == key) {
            out = value;
            return true;
        }
    }
    return false;
}

// "C4", "F#3", "Bb5" to Hz (A4 = 440).
bool ParsePitch(const std::string& text, double& frequency) {
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return false;
    int semitone = kSteps[text[0] - 'A'];
    std::size_t at = 1;
    if (text[at] == '#' || text[at] == 'b') {
        semitone += text[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one octave digit must remain after the accidental. The length is tested first, so
    // "C#" is refused for having none.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8')
        return false;
    // MIDI numbers count semitones, and the octave changes at C. A4 is 12 * (4 + 1) + 9 = 69,
    // which gives 440 Hz; C4 is 60. An accidental may cross the octave: Cb4 is 59, the same as B3.
    const int midi = 12 * (text[at] - '0' + 1) + semitone;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Notes go to the voice added last. Reading stops at the first error, which names its line, and
// may leave `tune` partly filled. A note and its length must share a line, since each line is read
// through its own stream.
bool ParseTune(std::istream& in, Tune& tune, std::string& error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A "#" at the start or after a blank starts a comment; inside a pitch it is a sharp.
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (line[at] == '#' && (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t')) {
                line.resize(at);
                break;
            }
        }
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            if (word == "|")
                continue;
            // A later tempo replaces the earlier one for the whole tune, even for notes already
            // read, since these are kept in beats.
            if (word == "tempo") {
                if (!(words >> tune.tempo) || tune.tempo <= 0) {
                    error = where + "tempo needs a number of beats a minute";
                    return false;
                }
            } else if (word == "voice") {
                Voice voice;
                std::string name;
                if (!(words >> name >> voice.gain) || !ParseInstrument(name, voice.instrument)) {
                    error = where +
                            "voice needs an instrument (marimba, bass, pluck, flute, guitar, epiano, pad) and a gain";
                    return false;
                }
                tune.voices.push_back(voice);
            } else {
                if (tune.voices.empty()) {
                    error = where + "a note before the first voice";
                    return false;
                }
                Voice& voice = tune.voices.back();
                double beats = 0;
                if (!(words >> beats) || beats <= 0) {
                    error = where + "\"" + word + "\" needs a length in beats";
                    return false;
                }
                Note note{voice.length, beats, {}};
                if (word != "r") {
                    std::istringstream chord(word);
                    for (std::string pitch; std::getline(chord, pitch, '+');) {
                        double frequency = 0;
                        if (!ParsePitch(pitch, frequency)) {
                            error = where + "\"" + pitch + "\" is not a pitch";
                            return false;
                        }
                        note.frequencies.push_back(frequency);
                    }
                    voice.notes.push_back(note);
                }
                voice.length += beats;
            }
        }
    }
    if (tune.voices.empty()) {
        error = "no voice";
        return false;
    }
    return true;
}

// One note of an instrument into the looping mix, starting at sample `start`.
void AddNote(std::vector<float>& mix, std::size_t start, double seconds, double frequency, Instrument instrument,
             double gain, std::uint32_t& noise) {
    // Seconds the sound goes on after its written length: a marimba note of 0.5 s takes about (0.5
    // + 0.6) * 22050 = 24255 samples.
    const double tail = instrument == Instrument::Pad ? 0.4 : instrument == Instrument::Flute ? 0.08 : 0.6;
    const auto count = static_cast<std::size_t>((seconds + tail) * kRate);
    const double twoPi = 2 * std::numbers::pi;
    // Plucked strings: a delay line of noise, averaged as it circulates.
    std::vector<double> string;
    std::size_t position = 0;
    if (instrument == Instrument::Pluck || instrument == Instrument::Guitar) {
        string.resize(static_cast<std::size_t>(std::fmax(2.0, kRate / frequency)));
        for (double& sample : string) {
            // A linear congruential step, wrapping modulo 2^32. Its top 24 bits map to -1 up to
            // just under 1: 0 gives -1, 8388608 gives 0. The state belongs to the caller, so the
            // next string starts from different noise.
            noise = noise * 1664525u + 1013904223u;
            sample = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Released after the written length; every note fades in and out over a few ms.
        const double release = t < seconds ? 1.0 : std::fmax(0.0, 1.0 - (t - seconds) / tail);
        const double edge = std::fmin(1.0, t / 0.004) * std::fmin(1.0, static_cast<double>(count - i) / 88.0);
        double sample = 0;
        switch (instrument) {
            case Instrument::Marimba:
                // `release` is left out here: a 0.5 s note has decayed to about 0.4% when it ends
                // at 1.1 s, and `edge` removes the rest. The overtone at four times the pitch dies
                // much sooner, so it colours only the strike.
                sample = (std::sin(twoPi * frequency * t) * std::exp(-5 * t) +
                          0.25 * std::sin(twoPi * frequency * 4 * t) * std::exp(-22 * t));
                break;
            case Instrument::Bass:
                sample = (std::sin(twoPi * frequency * t) + 0.3 * std::sin(twoPi * frequency * 2 * t)) *
                         std::exp(-1.5 * t) * release;
                break;
            case Instrument::Pluck:
            case Instrument::Guitar: {
                const double damping = instrument == Instrument::Guitar ? 0.998 : 0.994;
                const std::size_t next = (position + 1) % string.size();
                sample = string[position];
                // Averaging neighbours weakens high partials faster than low ones, so the noise
                // settles into a string tone. The loss comes once per trip round the line, so high
                // notes, with their short lines, fade faster.
                string[position] = damping * 0.5 * (string[position] + string[next]);
                position = next;
                sample *= instrument == Instrument::Guitar ? 0.8 : 1.0;
                sample *= t < seconds ? 1.0 : release;
                break;
            }
            case Instrument::Flute: {
                const double vibrato = t > 0.15 ? 1.0 + 0.006 * std::sin(twoPi * 5 * t) : 1.0;
                noise = noise * 1664525u + 1013904223u;
                const double breath = (static_cast<double>(noise >> 8) / 8388608.0 - 1.0) * 0.02;
                sample = (std::sin(twoPi * frequency * vibrato * t) +
                          0.12 * std::sin(twoPi * frequency * 2 * vibrato * t) + breath) *
                         std::fmin(1.0, t / 0.06) * release;
                break;
            }
            case Instrument::EPiano: {
                // Depth to which the tone modulates its own phase: 1.6 at the strike, about 0.08
                // after a second, so a bright start mellows towards a plain sine.
                const double index = 1.6 * std::exp(-3 * t);
                sample = std::sin(twoPi * frequency * t + index * std::sin(twoPi * frequency * t)) *
                         std::exp(-1.2 * t) * release;
                break;
            }
            case Instrument::Pad:
                for (const double detune : {0.996, 1.0, 1.004}) {
                    const double phase = frequency * detune * t;
                    // A triangle wave from the fraction of the phase: 0 gives 1 - 4 * 0.5 = -1,
                    // and 0.5 gives 1. Taking a third of each keeps the sum of the three within -1
                    // to 1.
                    sample += (1.0 - 4.0 * std::fabs(phase - std::floor(phase) - 0.5)) / 3.0;
                }
                sample *= std::fmin(1.0, t / 0.25) * release;
                break;
        }
        // In a mix of 211680 samples, position 211700 lands on 20. `mix` must not be empty, and a
        // note longer than it wraps more than once.
        mix[(start + i) % mix.size()] += static_cast<float>(sample * gain * edge);
    }
}

std::vector<float> Render(const Tune& tune) {
    double beats = 0;
    for (const Voice& voice : tune.voices)
        beats = std::fmax(beats, voice.length);
    const double secondsPerBeat = 60.0 / tune.tempo;
    // At tempo 100 a beat is 0.6 s, so 16 beats make 211680 samples. No room is added for tails,
    // as AddNote wraps them.
    std::vector<float> mix(static_cast<std::size_t>(std::lround(beats * secondsPerBeat * kRate)), 0.0f);
    std::uint32_t noise = 0x2468ACEu; // fixed: the same file every build
    for (const Voice& voice : tune.voices) {
        // A voice of no length would never advance the loop below.
        if (voice.length <= 0)
            continue;
        // A voice of 3 beats in a tune of 8 starts at 0, 3 and 6. The margin keeps a rounded sum
        // just under `beats` from starting an extra pass.
        for (double offset = 0; offset < beats - 1e-9; offset += voice.length) {
            for (const Note& note : voice.notes) {
                // Notes are in order of their starts, so the first one past the end finishes the
                // pass. In the example the third pass plays only what starts before its beat 2,
                // each note at full length.
                if (offset + note.beat >= beats - 1e-9)
                    break;
                const auto start = static_cast<std::size_t>(std::lround((offset + note.beat) * secondsPerBeat * kRate));
                for (const double frequency : note.frequencies)
                    AddNote(mix, start, note.length * secondsPerBeat, frequency, voice.instrument, voice.gain, noise);
            }
        }
    }
    // The floor avoids a division by zero when the tune is all rests.
    float peak = 1e-6f;
    for (const float sample : mix)
        peak = std::fmax(peak, std::fabs(sample));
    const float scale = 0.35f / peak; // about -9 dBFS: room for the game's sounds over it
    for (float& sample : mix)
        sample *= scale;
    return mix;
}

bool WriteOgg(const std::filesystem::path& path, const std::vector<float>& samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.2f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "musicmaker");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::ofstream out(path, std::ios::binary);
    ogg_page page;
    const auto writePage = [&]() {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing ends the header pages here, so that audio starts on a fresh page, as Ogg Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Encodes the blocks that are ready, which may be none or several for a chunk. Packets wait in
    // the stream until they fill a page, so a part-filled one is left for the final flush.
    const auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    writePage();
            }
        }
    };
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const std::size_t count = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + count), buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Zero samples marks the end of the stream. The drain then takes the last blocks, and the
    // flush writes the last page even if it is not full.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Cleared in reverse order of set-up, since the block refers to the dsp state and that to
    // `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return static_cast<bool>(out);
}

constexpr std::string_view kHelp =
    "musicmaker: renders a tune written in the note form (tempo, voices of pitch and length in\n"
    "beats) into a mono Ogg Vorbis file that loops without a click.\n"
    "\n"
    "usage: musicmaker --in TUNE.txt --out FILE.ogg\n"
    "\n"
    "  --in TUNE.txt   the tune (sampledata/music/*.txt)\n"
    "  --out FILE.ogg  the file to write\n"
    "  --help          this text\n";

} // namespace

int main(int argc, char** argv) {
    std::string in, outPath;
    Orvel::Tools::ArgumentReader args(argc, argv);
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    while (args.Next()) {
        if (!args.Value("--in", in) && !args.Value("--out", outPath))
            return Orvel::Tools::UsageError(kHelp);
    }
    if (in.empty() || outPath.empty())
        return Orvel::Tools::UsageError(kHelp);
    std::ifstream source(in);
    if (!source) {
        std::fprintf(stderr, "musicmaker: cannot read %s\n", in.c_str());
        return 1;
    }
    Tune tune;
    std::string error;
    if (!ParseTune(source, tune, error)) {
        std::fprintf(stderr, "musicmaker: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    const std::vector<float> samples = Render(tune);
    std::error_code code;
    // With an error code this call reports failure without throwing. The code is not looked at: a
    // folder that cannot be made shows up when WriteOgg cannot open its file.
    std::filesystem::create_directories(std::filesystem::path(outPath).parent_path(), code);
    if (!WriteOgg(outPath, samples)) {
        std::fprintf(stderr, "musicmaker: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("%s: %.1f s\n", outPath.c_str(), static_cast<double>(samples.size()) / kRate);
    return 0;
}
