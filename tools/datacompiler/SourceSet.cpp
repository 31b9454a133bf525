/*
 * Loads a folder of readable sources into memory and writes the game's data files from them. Load
 * gathers layouts, resources, texts and effects in that order and stops at the first error; Write
 * then turns the collected state into files. Write does not check that Load succeeded, so callers
 * must call it only after Load returned true. Effects are already compiled during Load, while the
 * description and the text table are built in Write.
 */
#include "tools/datacompiler/SourceSet.h"

#include "tools/datacompiler/DescriptionWriter.h"
#include "tools/datacompiler/EffectWriter.h"
#include "tools/datacompiler/LayoutSource.h"
#include "tools/datacompiler/XmlDocument.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <fstream>

namespace Orvel::Data {

namespace {

// The regular files of a folder with the extension, sorted by name; none when it does not exist.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code code;
    // With the error code a missing folder gives an empty iteration instead of an exception, which
    // makes each source folder optional.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the output and the first reported
    // error the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// A source file: far larger than any of the sample data's, and never a pipe or a device.
bool ReadText(const std::filesystem::path& path, std::string& out) {
    // 64 shifted left by 20 is 67,108,864 bytes.
    constexpr std::size_t kLargestSource = std::size_t{64} << 20;
    std::optional<std::string> text = Platform::ReadRegularFile(path, kLargestSource);
    if (!text)
        return false;
    out = std::move(*text);
    return true;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    // Written beside and renamed over, so a failed build never leaves half a file for the game.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    // The call sets the code afresh, so a result left by create_directories above does not count
    // as a rename failure.
    std::filesystem::rename(temporary, path, code);
    if (code) {
        error = "cannot replace " + path.string() + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace

bool SourceSet::Load(const std::filesystem::path& folder, std::string& error) {
    // Everything is reset first so that a second Load does not mix two folders. After a failure
    // the members hold whatever was read until then.
    mDescription = {};
    mTexts = {};
    mEffects.clear();
    mFiles.clear();
    for (const auto& path : FilesOf(folder / "layouts", ".xml")) {
        XmlNode root;
        if (!XmlDocument::Load(path.string(), root, error))
            return false;
        mFiles.push_back(path);
        // The file name without its extension becomes the layout's name, so renaming a file
        // renames the layout.
        const std::string name = path.stem().string();
        if (mDescription.FindLayout(name) != nullptr) {
            error = path.string() + ": a second layout named \"" + name + "\"";
            return false;
        }
        Layout layout;
        if (!LayoutSource::ReadLayout(root, name, path.filename().string(), layout, error))
            return false;
        mDescription.layouts.push_back(std::move(layout));
    }
    const std::filesystem::path resources = folder / "resources.xml";
    // The resource list is optional; a folder without it loads with no resources.
    if (std::filesystem::exists(resources)) {
        XmlNode root;
        if (!XmlDocument::Load(resources.string(), root, error) ||
            !LayoutSource::ReadResources(root, resources.filename().string(), mDescription.resources, error))
            return false;
        mFiles.push_back(resources);
    }
    for (const auto& path : FilesOf(folder / "texts", ".txt")) {
        std::string text;
        if (!ReadText(path, text)) {
            error = path.string() + ": cannot read";
            return false;
        }
        // All text files feed one table, so a key repeated in another file is refused as well.
        if (!mTexts.Add(text, "texts/" + path.filename().string(), error))
            return false;
        mFiles.push_back(path);
    }
    for (const auto& path : FilesOf(folder / "effects", ".xml")) {
        XmlNode root;
        std::vector<std::uint8_t> bytes;
        // Compiling here means that a faulty effect is reported before Write has touched any game
        // file.
        if (!XmlDocument::Load(path.string(), root, error) ||
            !EffectWriter::Build(root, "effects/" + path.filename().string(), bytes, error))
            return false;
        mEffects.emplace_back(path.stem().string(), std::move(bytes));
        mFiles.push_back(path);
    }
    return true;
}

bool SourceSet::Write(const std::filesystem::path& root, std::string& error) const {
    std::vector<std::uint8_t> description;
    // Built completely before the first write, so a description that cannot be built leaves the
    // game folder unchanged.
    if (!DescriptionWriter::Build(mDescription, description, error))
        return false;
    // Files are replaced one at a time; if a later one fails, those already written keep their new
    // contents.
    if (!WriteBytes(root / "data" / "data.dtm", description, error) ||
        !WriteBytes(root / "data" / "data.txt", mTexts.Build(), error))
        return false;
    for (const auto& [name, bytes] : mEffects) {
        if (!WriteBytes(root / "data" / "effect" / (name + ".eff"), bytes, error))
            return false;
    }
    return true;
}

} // namespace Orvel::Data
