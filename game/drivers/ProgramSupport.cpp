/*
 * Gives the programs' entry points their common start-up and screenshot work. Finding the data
 * runs in layers: HoldsGameData tests one folder, FindGameData tries several, LocateGameData adds
 * the user's own choice and the error text, and EnterGameData and PointAtGameData act on the
 * result, by changing the working folder or adding an engine option. Screenshots go from the
 * window's pixels to a writer chosen by the file name's extension. ScreenshotPath must run before
 * the working folder changes, since it resolves the name against that folder.
 */
#include "game/drivers/ProgramSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/files/ImageFiles.h"
#include "platform/CommandLine.h"
#include "platform/PlatformServices.h"
#include "platform/Window.h"

namespace Orvel {

namespace {

// Appends the lowest byte first, whatever the machine's own byte order: 54 in 4 bytes becomes 36
// 00 00 00 in hex.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit bottom-up BMP.
bool SaveBmp(const std::string& path, const std::vector<std::uint32_t>& pixels, std::int32_t width,
             std::int32_t height) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string out = "BM";
    // The file header's 14 bytes and the info header's 40 make 54, the offset where the pixels
    // begin. The order and widths of these writes are the file format.
    PutLe(out, 54 + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width), 4);
    PutLe(out, static_cast<std::uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    // The last six header fields: no compression, the data size, 2835 pixels per metre both ways
    // (about 72 per inch) and two zero colour counts.
    for (int field = 0; field < 6; ++field)
        PutLe(out, field == 1 ? dataBytes : (field == 2 || field == 3 ? 2835 : 0), 4);
    // A positive height in the header means that the bottom row comes first, while pixels starts
    // with the top row and has no padding between rows.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::string row;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
            // BMP stores blue, green, red, so a pixel's lowest byte must be its blue; the highest
            // byte is dropped.
            row += static_cast<char>(p & 0xFF);
            row += static_cast<char>((p >> 8) & 0xFF);
            row += static_cast<char>((p >> 16) & 0xFF);
        }
        row.resize(rowBytes, '\0');
        out += row;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

enum class ShotKind { Unknown, Png, Jpeg, Bmp };

ShotKind KindOfName(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Makes "Shot.PNG" a PNG too. The cast to unsigned char is needed because tolower is undefined
    // for most negative values. A file named just ".png" has no extension for std::filesystem and
    // comes out as Unknown.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png")
        return ShotKind::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return ShotKind::Jpeg;
    return extension == ".bmp" ? ShotKind::Bmp : ShotKind::Unknown;
}

bool WriteShot(const std::string& path, const std::vector<std::uint32_t>& pixels, std::int32_t width,
               std::int32_t height) {
    switch (KindOfName(path)) {
        case ShotKind::Png:
            return WritePngFile(path, width, height, pixels);
        case ShotKind::Jpeg:
            return WriteJpegFile(path, width, height, pixels);
        case ShotKind::Bmp:
            return SaveBmp(path, pixels, width, height);
        case ShotKind::Unknown:
            break;
    }
    return false;
}

} // namespace

std::string ScreenshotPath(const std::string& name) {
    if (KindOfName(name) == ShotKind::Unknown) {
        std::fprintf(stderr, "orvel: a screenshot is written as .png, .jpg or .bmp, not as %s\n", name.c_str());
        return {};
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    // If no absolute path can be made, the name is returned as given and stays relative to the
    // folder that is current when the file is saved.
    return error ? name : absolute.string();
}

bool SaveWindowScreenshot(Platform::Window& window, const std::string& path, const char* program) {
    std::vector<std::uint32_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!window.ReadBack(pixels, width, height) || !WriteShot(path, pixels, width, height)) {
        std::fprintf(stderr, "%s: cannot save the screenshot %s\n", program, path.c_str());
        return false;
    }
    return true;
}

std::filesystem::path ProgramPath(const char* argv0) {
    std::error_code error;
    // On Linux this link names the running executable however it was started. Where it cannot be
    // read, argv0 is resolved against the working folder, so the answer then depends on that
    // folder not having changed.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0) : self;
}

std::unique_ptr<Platform::PlatformServices> OpenProgramServices(bool headless, const char* program) {
    std::unique_ptr<Platform::PlatformServices> services =
        headless ? Platform::PlatformServices::CreateHeadless(&std::cerr) : Platform::PlatformServices::CreateSdl();
    if (!services)
        std::fprintf(stderr, "%s: no display\n", program);
    return services;
}

bool HoldsGameData(const std::filesystem::path& folder) {
    // The error_code overloads turn a missing or unreadable folder into a plain no instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(folder / "data", error) ||
           std::filesystem::is_regular_file(folder / "main.pak", error);
}

GameDataSearch FindGameData(const std::filesystem::path& workingFolder, const std::filesystem::path& programPath) {
    GameDataSearch search;
    std::vector<std::filesystem::path> candidates{workingFolder};
    std::filesystem::path folder = programPath.parent_path();
    // For /a/build/tools/x the candidates are /a/build/tools, /a/build and /a. The root is its own
    // parent, which ends the walk early.
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        candidates.push_back(folder);
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    for (const std::filesystem::path& candidate : candidates) {
        const std::filesystem::path normal = candidate.lexically_normal();
        // An empty path comes from a working folder that could not be read. Folders already tried
        // are skipped too, so the message names each once.
        if (normal.empty() ||
            std::find(search.lookedIn.begin(), search.lookedIn.end(), normal) != search.lookedIn.end())
            continue;
        search.lookedIn.push_back(normal);
        if (HoldsGameData(normal)) {
            search.found = normal;
            break;
        }
    }
    return search;
}

std::string NoGameDataMessage(std::string_view program, const GameDataSearch& search, std::string_view option) {
    std::string text = std::string(program) + ": no game data (a \"data\" folder or main.pak) in ";
    // Three folders read as "A, B or C", two as "A or B".
    for (std::size_t i = 0; i < search.lookedIn.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == search.lookedIn.size() ? " or " : ", ")) + search.lookedIn[i].string();
    return text + ". Run it in the folder that holds the data, or name that folder with " + std::string(option) +
           " (a build's data lies beside its game program, as in build/release).\n";
}

std::optional<std::filesystem::path> LocateGameData(const std::optional<std::filesystem::path>& named,
                                                    const char* argv0, std::string_view program,
                                                    std::string_view option) {
    // A named folder is final: if it lacks the data no other is searched, so a mistyped name ends
    // in an error and not in other data.
    if (named) {
        if (HoldsGameData(*named))
            return named;
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        std::fprintf(stderr, "%.*s: %s holds no game data (a \"data\" folder or main.pak)\n",
                     static_cast<int>(program.size()), program.data(), named->string().c_str());
        return std::nullopt;
    }
    std::error_code error;
    const GameDataSearch search = FindGameData(std::filesystem::current_path(error), ProgramPath(argv0));
    if (!search.found)
        std::fputs(NoGameDataMessage(program, search, option).c_str(), stderr);
    return search.found;
}

bool EnterGameData(const std::optional<std::filesystem::path>& named, const char* argv0, std::string_view program) {
    const std::optional<std::filesystem::path> data = LocateGameData(named, argv0, program, "--data FOLDER");
    if (!data)
        return false;
    std::error_code error;
    // The working folder belongs to the whole process, so relative paths used after this are
    // resolved in the data folder.
    std::filesystem::current_path(*data, error);
    if (error)
        std::fprintf(stderr, "%.*s: cannot enter %s: %s\n", static_cast<int>(program.size()), program.data(),
                     data->c_str(), error.message().c_str());
    return !error;
}

bool PointAtGameData(std::vector<std::string>& engineArguments, const char* argv0, std::string_view program,
                     bool required) {
    std::optional<std::filesystem::path> named;
    // The last such option wins; 11 is the length of "-changedir=".
    for (const std::string& argument : engineArguments)
        if (argument.starts_with("-changedir="))
            named = argument.substr(11);
    // A tool that does without data takes the folder named as it is.
    if (named && !required)
        return true;
    const std::optional<std::filesystem::path> found = LocateGameData(named, argv0, program, "-changedir=FOLDER");
    // Added only when the search chose the folder, as a named one is in the list already.
    if (found && !named)
        engineArguments.push_back("-changedir=" + found->string());
    return found.has_value() || !required;
}

AppEnvironment ProgramEnvironment(Platform::PlatformServices& services, std::span<const std::string> engineArguments,
                                  const char* argv0) {
    std::vector<const char*> arguments;
    // These pointers borrow from engineArguments, which must stay unchanged until Join has read
    // them.
    for (const std::string& argument : engineArguments)
        arguments.push_back(argument.c_str());
    AppEnvironment environment;
    // Kept as a plain pointer, so services must outlive the environment.
    environment.services = &services;
    environment.commandLine = Platform::CommandLine::Join(arguments);
    environment.programPath = ProgramPath(argv0);
    return environment;
}

} // namespace Orvel
