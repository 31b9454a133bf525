#pragma once

#include "game/world/cGenericProto.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Image;

// The base of the minigames' data prototypes: it reads one INI file and holds the pictures it
// names through the image cache, giving every one back when it goes. A prototype whose data
// cannot make a playable game says so (IsValid) and logs why once, when it loads.
class cMiniGameProto : public cGenericProto {
public:
    ~cMiniGameProto() override;

    // The base load (name and progress), then the game's own keys.
    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;

    bool IsValid() const { return mProblems.empty(); }

protected:
    // Reads the game's keys from the file (its INI path).
    virtual void ReadKeys(const std::string& file) = 0;
    // The picture of the path from the image cache; null for an empty path or a missing file.
    Image* Acquire(const std::string& path, std::int32_t rows = 1);
    // The picture a key names.
    Image* AcquireKey(const std::string& file, std::string_view section, std::string_view key);
    // Records a data problem (the load logs them).
    void Refuse(std::string problem) { mProblems.push_back(std::move(problem)); }

private:
    std::vector<Image*> mImages;
    std::vector<std::string> mProblems;
};

} // namespace Orvel
