/*
 * Loads the clips a waiter is drawn with from one ini file and hands them out by number. Load
 * fills a table of directional records, by view row and mode, and then a flat list of whole-body
 * clips. The two getters return pointers into that storage, so it has to be loaded before they
 * give anything useful, and the pointers last no longer than this object.
 */
#include "game/world/cWaiterProto.h"

#include "game/services/GameHelpers.h"
#include "game/world/LoadingProgress.h"

#include <algorithm>

namespace Orvel {

namespace {

// The position is the mode number used as an index, so "move" must stay 0 and "idle0" 1, matching
// the waiter's animation kinds.
constexpr std::array<const char*, cWaiterProto::kModeCount> kModes{"move", "idle0"};
constexpr std::array<const char*, cWaiterProto::kRowCount> kRows{"back", "left_back", "left", "left_front", "front"};
// Ordered by animation kind less 2: "get" is kind 2 at index 0, "idle5" is kind 10 at index 8.
// Reordering would play the wrong clip.
constexpr std::array<const char*, cWaiterProto::kExtraCount> kExtras{"get",   "put",      "idle1_in", "idle1", "idle2",
                                                                     "idle3", "idle4_in", "idle4",    "idle5"};

} // namespace

void cWaiterProto::Load(const std::string& path, float progressFrom, float progressSpan) {
    mPath = path;
    std::int32_t record = 0;
    for (std::int32_t mode = 0; mode < kModeCount; ++mode) {
        // The record counter runs on across modes, 0 to 9, and only drives the progress figure.
        for (std::int32_t row = 0; row < kRowCount; ++row, ++record) {
            Record& entry = mRecords[static_cast<std::size_t>(row)][static_cast<std::size_t>(mode)];
            const std::string modeName = kModes[static_cast<std::size_t>(mode)];
            const std::string rowName = kRows[static_cast<std::size_t>(row)];
            // For mode 0 and row 1 this reads section "move_left_back", and the body clip comes
            // from "move_body_left_back". A disabled record skips the rest, so its other fields
            // keep what they held.
            entry.enabled = ReadIniInt(path, modeName + "_" + rowName, "enable");
            if (entry.enabled != 0) {
                ReadAnimClip(entry.body, path, modeName + "_body_" + rowName);
                const std::string handSection = modeName + "_hand_" + rowName;
                entry.handEnabled = ReadIniInt(path, handSection, "enable");
                entry.handOffset = {ReadIniFloat(path, handSection, "r_x"), ReadIniFloat(path, handSection, "r_y")};
                if (entry.handEnabled != 0) {
                    // Index 0 is the empty hand, index 1 the carrying one.
                    ReadAnimClip(entry.hand[0], path, modeName + "_free_rhand_" + rowName);
                    ReadAnimClip(entry.hand[1], path, modeName + "_busy_rhand_" + rowName);
                }
            }
            ReportLoadingProgress(progressFrom + static_cast<float>(record) * 0.4f * progressSpan / 10.0f);
        }
    }
    for (std::int32_t j = 0; j < kExtraCount; ++j) {
        ReadAnimClip(mExtras[static_cast<std::size_t>(j)], path, kExtras[static_cast<std::size_t>(j)]);
        // Records take the first 0.4 of the span and these clips the remaining 0.6; the last
        // report, at j = 8, stands at about 0.93 of it.
        ReportLoadingProgress(progressFrom + 0.4f * progressSpan + static_cast<float>(j) * 0.6f * progressSpan / 9.0f);
    }
}

bool cWaiterProto::HasNothingToShow() const {
    // A still clip (time 0) or one without a frame count still draws its picture, and a mode
    // without an enabled row keeps the clip he has.
    return std::none_of(mRecords.begin(), mRecords.end(), [](const auto& row) {
        // One enabled record with a body image is enough for false; hand layers and whole-body
        // clips don't count.
        return std::any_of(row.begin(), row.end(),
                           [](const Record& entry) { return entry.enabled != 0 && entry.body.image != nullptr; });
    });
}

void cWaiterProto::ReleaseImages() {
    for (auto& row : mRecords) {
        // Disabled records are released too; the enable flags and hand offsets stay as loaded.
        for (Record& entry : row) {
            entry.body.ReleaseImage();
            for (cAnimClip& clip : entry.hand)
                clip.ReleaseImage();
        }
    }
    for (cAnimClip& clip : mExtras)
        clip.ReleaseImage();
}

const cWaiterProto::Record* cWaiterProto::GetRecord(std::int32_t row, std::int32_t mode) const {
    if (row < 0 || row >= kRowCount || mode < 0 || mode >= kModeCount)
        return nullptr;
    return &mRecords[static_cast<std::size_t>(row)][static_cast<std::size_t>(mode)];
}

const cAnimClip* cWaiterProto::GetExtraClip(std::int32_t kind) const {
    // Kinds 0 and 1 are directional and live in the records, so they give null here, as does
    // anything past the last clip.
    if (kind < 2 || kind >= 2 + kExtraCount)
        return nullptr;
    return &mExtras[static_cast<std::size_t>(kind - 2)];
}

} // namespace Orvel
