#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/debug/DemoJump.h"
#include "engine/graphics/Rect.h"

namespace Orvel {

class Font;
class Graphics;

// The two modal dialogs of demo playback, drawn over the frame: "Marker List" (the markers
// still ahead; a double click on one, or Enter, chooses it) and "Jump To Time" (an edit
// field with the last confirmed text selected, "Ok" and "Cancel"; Enter is Ok, Escape is
// Cancel). The dialog only collects the choice; its caller sets the fast-forward target.
class DemoPlaybackDialog {
public:
    enum class Kind { MarkerList, JumpToTime };

    // The marker list of the entries.
    DemoPlaybackDialog(std::vector<DemoMarkerEntry> entries, std::int32_t screenWidth, std::int32_t screenHeight);
    // The time dialog, opening with the text selected.
    DemoPlaybackDialog(std::string text, std::int32_t screenWidth, std::int32_t screenHeight);

    Kind GetKind() const { return mKind; }
    const char16_t* Title() const;
    bool IsEnded() const { return mEnded; }
    // The marker chosen (its update count), or the text confirmed with Ok.
    std::optional<std::int32_t> ChosenUpdate() const { return mChosenUpdate; }
    bool IsConfirmed() const { return mConfirmed; }
    const std::string& Text() const { return mText; }
    std::int32_t Selection() const { return mSelection; }
    const std::vector<DemoMarkerEntry>& Entries() const { return mEntries; }

    // Input in logical screen pixels; clicks 1 or 2 (a double click).
    void HandleKeyDown(std::int32_t virtualKey);
    void HandleChar(char16_t character);
    void HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t clicks);
    // The window's close: the dialog ends without a choice.
    void Close() { mEnded = true; }

    // Also keeps the row height for the hit tests of the list.
    void Draw(Graphics& g, Font& font);

    // Layout, for input and drawing.
    Rect Frame() const { return mFrame; }
    Rect ListArea() const;
    Rect EditArea() const;
    Rect OkButton() const;
    Rect CancelButton() const;
    std::int32_t RowHeight(Font& font) const;

private:
    void ChooseSelection();
    void Confirm();

    Kind mKind;
    Rect mFrame;
    std::vector<DemoMarkerEntry> mEntries;
    std::int32_t mSelection = -1;
    std::int32_t mRowHeight = 16; // kept from the last draw for hit tests
    std::string mText;
    bool mTextSelected = true;
    bool mEnded = false;
    bool mConfirmed = false;
    std::optional<std::int32_t> mChosenUpdate;
};

} // namespace Orvel
