#pragma once

#include "tools/datacompiler/DescriptionData.h"
#include "tools/datacompiler/LayoutFitCheck.h"
#include "tools/datacompiler/TipBoxCheck.h"
#include "tools/datacompiler/XmlNode.h"

#include "engine/files/ImageLibImage.h"
#include "engine/files/PakInterface.h"
#include "engine/graphics/MemoryImage.h"
#include "game/level/cTutorialImages.h"
#include "platform/PathResolver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvel::Data {

// Proves a built data folder complete: what the game looks up by name is there with the right
// type, and every file, picture, text key and section the data or the game names exists.
// Each problem is one line naming what is missing and who asked for it.
class DataCheck {
public:
    // root: the game's folder (the one holding "data" and "main.pak"); names resolve as the game
    // resolves them: an entry of the archive first, else a loose file in any letter case.
    // maxSpellings: the folders spelled like one path that a lookup follows, as in the game.
    DataCheck(const DescriptionData& data, const std::vector<std::pair<std::string, std::string>>& texts,
              const std::filesystem::path& root, std::size_t maxSpellings = Platform::PathResolver::kMaxSpellings);
    ~DataCheck();
    DataCheck(const DataCheck&) = delete;
    DataCheck& operator=(const DataCheck&) = delete;

    // The game's needs, one a line ("#" starts a comment):
    //   layout NAME | object LAYOUT NAME TYPE | text KEY | resource KEY | file PATH |
    //   font ID | sound ID | ini PATH SECTION |
    //   shows LAYOUT OBJECT KEY             the game writes the text KEY into the object: it fits
    //   name LAYOUT OBJECT NAMELAYOUT BOX [KEY]
    //                                       the object shows a player's name (in the text KEY):
    //                                       the widest name the edit box BOX takes fits
    //   tip STEP LAYOUT PANEL [AREA...]     the message box of the tutorial step file STEP, laid
    //                                       out by the tutorial's own code, lies on the panel
    //                                       that the object PANEL of the dialog LAYOUT draws (its
    //                                       picture's opaque part) and covers no AREA: an object
    //                                       of the dialog, or "picture:INI:SECTION[:IMAGESECTION]",
    //                                       the picture that the "image" of IMAGESECTION (else of
    //                                       SECTION) names, drawn at SECTION's "x", "y" (what a
    //                                       minigame places by its INI file)
    // TYPE is a class name of the object factory or "any".
    void CheckRequirements(std::string_view text, const std::string& file);
    // The layouts' own references: pictures, texts and fonts their properties name. After the
    // manifest: the texts fit their objects in their fonts, a dialog's objects its box.
    void CheckLayouts();
    // Every picture of the resource list loads, and its size divides into its cel grid.
    void CheckResources();
    // Every file of the resource manifest exists; fills the ids the requirements ask about.
    void CheckManifest(const std::string& path);
    // The two files --build writes, read by the game's own readers as it reads them at start:
    // the game would refuse neither, each layout block reads, and each is what the sources
    // compile to (the description and text table given).
    void CheckBuiltFiles(std::span<const std::uint8_t> description, std::span<const std::uint8_t> texts);

    // Every folder on the way of a file the checks looked up whose spellings in other letter
    // cases are more than the game follows: whatever spelling the game asks for, files below it
    // may not be found.
    void CheckCrowdedFolders();

    const std::vector<std::string>& Problems() const { return mProblems; }
    // The pictures the data names (resource list and manifest), for the contact sheet.
    const std::set<std::string>& Pictures() const { return mPictures; }

private:
    static constexpr const char* kArchive = "main.pak";

    void Problem(std::string text) { mProblems.push_back(std::move(text)); }
    // The problem of a file that is not found, unless a crowded folder explains it.
    void Missing(const std::string& path, std::string problem);
    // A picture of the data, loaded as the game loads it.
    std::unique_ptr<ImageLib::Image> LoadPicture(const std::string& path) const;
    bool FileExists(const std::string& path) const;
    bool SoundExists(const std::string& path) const;
    bool IniHasSection(const std::string& path, const std::string& section) const;
    void CheckNode(const std::string& layout, const LayoutNode& node);
    // The first object of the name, depth first as the game's list holds them; null when none.
    static const LayoutNode* FindNode(const Layout& layout, const std::string& name);
    // The layout and object a requirement names, or a problem line and null.
    const LayoutNode* NeedNode(const std::string& layoutName, const std::string& name, const std::string& where,
                               const Layout*& layout);
    LayoutFitCheck& Fit();
    void CheckObject(const std::string& layoutName, const std::string& name, const std::string& type,
                     const std::string& where);
    void ReadManifestGroup(const XmlNode& group, const std::string& file);
    // A built file read as the game reads its data files; a problem line and nothing when the
    // game could not read it.
    std::optional<std::vector<std::uint8_t>> ReadBuiltFile(const std::string& path, std::int32_t maxBytes,
                                                           const std::string& gameSays);
    void CheckDescriptionFile(std::span<const std::uint8_t> expected);
    void CheckTextTableFile(std::span<const std::uint8_t> expected);
    // The file's text through the published pak functions, as the game reads it; false when
    // it cannot be opened.
    bool ReadText(const std::string& path, std::string& text) const;
    void CheckTip(const std::vector<std::string>& args, const std::string& where);
    // The tutorial's pictures (blank, of the sizes and cel grids the game cuts them into), read on
    // first use; null (with a problem line the first time) when one is missing.
    const cTutorialImages* TutorialPictures(const std::string& where);
    // The panel an object draws, as a tip check measures against it.
    TipBoxCheck::Area PanelArea(const Layout& layout, const LayoutNode& panel);
    // An area a tip keeps clear: a layout object or an INI-placed picture; false with a problem
    // line when it names nothing.
    bool KeepClearArea(const std::string& name, const std::string& layoutName, const std::string& where,
                       TipBoxCheck::Area& area);

    const DescriptionData& mData;
    std::map<std::string, std::string> mTexts;
    std::set<std::string> mResourceKeys;
    Platform::PathResolver mResolver;
    mutable std::set<std::string> mLookedUp; // every path the checks looked up
    // The image readers go through the pak file functions: published on the root while checking.
    PakInterface mPak;
    PakInterfaceBase* mPreviousPak = nullptr;
    // Manifest ids (with their prefix) by kind: "Image", "Sound", "Font".
    std::map<std::string, std::set<std::string>> mManifestIds;
    std::map<std::string, std::string> mFontPaths; // manifest id -> descriptor path
    std::unique_ptr<LayoutFitCheck> mFit;
    std::vector<std::unique_ptr<MemoryImage>> mTutorialPictureStore;
    std::optional<cTutorialImages> mTutorialPictures;
    bool mTutorialPicturesMissing = false;
    bool mManifestRead = false;
    std::set<std::string> mPictures;
    std::vector<std::string> mProblems;
};

} // namespace Orvel::Data
