/*
 * Paints a crash scene in software and turns SDL input into events for the caller. Open starts
 * video and loads the faces, Show takes a scene and creates the window when needed, and Draw
 * paints the controls into mPixels, which go to the screen through one streaming texture.
 * WaitForEvents handles pressing, focus and scrolling by itself, but reports clicks, closing and
 * text changes as events. The scene changes only through Show, so typed text appears once the
 * caller shows a scene that contains it.
 */
#include "platform/sdl/SdlCrashWindow.h"

#include "platform/Diagnostics.h"
#include "platform/FontFace.h"
#include "platform/TextConversion.h"

#include <SDL.h>

#include <algorithm>

namespace Orvel::Platform {

namespace {

// Colours are 0xAARRGGBB, the layout of the ARGB8888 texture and of the screenshot surface.
constexpr std::uint32_t kFace = 0xFFF0F0F0; // the button face colour
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kShadow = 0xFFA0A0A0;
constexpr std::uint32_t kDarkShadow = 0xFF696969;
constexpr std::uint32_t kGrey = 0xFF6D6D6D;
constexpr std::int32_t kScrollBarWidth = 16;

// Mixes each channel by coverage out of 255: 0 keeps the colour under it, 255 gives the new one.
// Black at coverage 128 over 0xF0 gives 240 * 127 / 255 = 119. The result is opaque whatever alpha
// came in.
std::uint32_t Blend(std::uint32_t under, std::uint32_t color, std::uint8_t coverage) {
    const auto channel = [&](int shift) {
        const std::uint32_t a = (under >> shift) & 0xFF;
        const std::uint32_t b = (color >> shift) & 0xFF;
        return ((a * (255u - coverage) + b * coverage) / 255u) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

} // namespace

// The stand-ins of the windows' faces: Tahoma and Arial for text, Courier New for the boxes.
struct SdlCrashWindow::Fonts {
    std::unique_ptr<FontFace> bold;
    std::unique_ptr<FontFace> small;
    std::unique_ptr<FontFace> mono;
};

// The view comes back unopened; Open has to succeed before the first Show, because drawing takes
// its faces from mFonts.
std::unique_ptr<CrashWindowView> CrashWindowView::CreateSdl() {
    return std::make_unique<SdlCrashWindow>();
}

// The constructor and destructor are defined here because the unique_ptr to Fonts needs the
// complete struct, which the header only declares.
SdlCrashWindow::SdlCrashWindow() = default;

SdlCrashWindow::~SdlCrashWindow() {
    // The order matters: destroying a renderer also frees its textures, and the renderer draws
    // into the window, so each goes before what it depends on.
    if (mTexture != nullptr)
        SDL_DestroyTexture(mTexture);
    if (mRenderer != nullptr)
        SDL_DestroyRenderer(mRenderer);
    if (mWindow != nullptr)
        SDL_DestroyWindow(mWindow);
    // SDL counts subsystem starts, so only a start that succeeded may be paired with a quit.
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlCrashWindow::Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Diagnostics::Fail("SDL_InitSubSystem(video)", SDL_GetError());
    // Set before the fonts load, so that the destructor also shuts video down when a face is
    // missing.
    mVideoStarted = true;
    mFonts = std::make_unique<Fonts>();
    mFonts->bold = FontFace::Open("DejaVu Sans", FontFace::PointsToPixels(9, 96), true, false, false);
    mFonts->small = FontFace::Open("DejaVu Sans", FontFace::PointsToPixels(8, 96), false, false, false);
    mFonts->mono = FontFace::Open("DejaVu Sans Mono", FontFace::PointsToPixels(8, 96), false, false, false);
    if (!mFonts->bold || !mFonts->small || !mFonts->mono)
        return Diagnostics::Fail("FontFace::Open", "no face for the crash window");
    // SDL sends SDL_TEXTINPUT only while text input is on, and typing into the boxes relies on
    // those events.
    SDL_StartTextInput();
    return true;
}

void SdlCrashWindow::Show(const CrashWindowScene& scene) {
    // A scene with the same class name reuses the window and keeps its scroll positions and focus.
    // A different class name means another kind of window, so everything is built anew.
    if (mWindow == nullptr || scene.className != mScene.className) {
        if (mTexture != nullptr)
            SDL_DestroyTexture(mTexture);
        if (mRenderer != nullptr)
            SDL_DestroyRenderer(mRenderer);
        if (mWindow != nullptr)
            SDL_DestroyWindow(mWindow);
        mWindow = SDL_CreateWindow(scene.title.c_str(), scene.x, scene.y, scene.clientWidth, scene.clientHeight,
                                   SDL_WINDOW_SHOWN);
        mRenderer = mWindow != nullptr ? SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        mTexture = mRenderer != nullptr
                       ? SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           scene.clientWidth, scene.clientHeight)
                       : nullptr;
        // One check covers all three steps: a failed window or renderer leaves the texture null as
        // well. Draw then does nothing.
        if (mTexture == nullptr)
            Diagnostics::Fail("SDL_CreateWindow", SDL_GetError());
        mScrollLines.assign(scene.controls.size(), 0);
        mFocus = -1;
        // The loop does not stop at the first match, so the last editable control gets the focus.
        // Without one, mFocus stays -1 and keys are ignored.
        for (std::size_t i = 0; i < scene.controls.size(); ++i) {
            if (scene.controls[i].editable)
                mFocus = static_cast<std::int32_t>(i);
        }
    }
    mScene = scene;
    mScrollLines.resize(mScene.controls.size(), 0);
    Draw();
}

// Monospace wins over small; a control with neither flag gets the bold face.
FontFace& SdlCrashWindow::FontOf(const CrashWindowControl& control) const {
    if (control.monospace)
        return *mFonts->mono;
    return control.small ? *mFonts->small : *mFonts->bold;
}

void SdlCrashWindow::FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              std::uint32_t color) {
    // Clipping to the client area keeps the writes inside mPixels. With x -3 and width 10, right
    // is 7 and columns 0 to 6 are filled.
    const std::int32_t right = std::min(x + width, mScene.clientWidth);
    const std::int32_t bottom = std::min(y + height, mScene.clientHeight);
    for (std::int32_t row = std::max(y, 0); row < bottom; ++row) {
        for (std::int32_t column = std::max(x, 0); column < right; ++column)
            mPixels[static_cast<std::size_t>(row * mScene.clientWidth + column)] = color;
    }
}

void SdlCrashWindow::FrameRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::uint32_t light, std::uint32_t dark) {
    // The dark edges come last, so the top right and bottom left corners end up dark.
    FillRect(x, y, width, 1, light);
    FillRect(x, y, 1, height, light);
    FillRect(x, y + height - 1, width, 1, dark);
    FillRect(x + width - 1, y, 1, height, dark);
}

void SdlCrashWindow::DrawText(FontFace& font, const std::string& text, std::int32_t x, std::int32_t baseline,
                              std::int32_t clipX, std::int32_t clipY, std::int32_t clipWidth, std::int32_t clipHeight,
                              std::uint32_t color) {
    if (clipWidth <= 0 || clipHeight <= 0)
        return;
    // The text is first rendered as coverage into a buffer of exactly the clip's size, with the
    // position made relative to the clip's corner. Whatever falls outside the clip therefore has
    // no place to land.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(clipWidth * clipHeight), 0);
    font.RenderString(TextConversion::Utf8ToUtf16(text), coverage, clipWidth, clipHeight, x - clipX, baseline - clipY);
    for (std::int32_t row = 0; row < clipHeight; ++row) {
        const std::int32_t y = clipY + row;
        // The clip itself may reach past the window, so rows, and columns below, are checked
        // against the client area before mPixels is touched.
        if (y < 0 || y >= mScene.clientHeight)
            continue;
        for (std::int32_t column = 0; column < clipWidth; ++column) {
            const std::uint8_t c = coverage[static_cast<std::size_t>(row * clipWidth + column)];
            const std::int32_t px = clipX + column;
            if (c == 0 || px < 0 || px >= mScene.clientWidth)
                continue;
            std::uint32_t& pixel = mPixels[static_cast<std::size_t>(y * mScene.clientWidth + px)];
            pixel = Blend(pixel, color, c);
        }
    }
}

// Lines of the text as a multi-line box breaks them: at line ends, and between words where
// a line would pass the width.
std::vector<std::string> SdlCrashWindow::WrapLines(FontFace& font, const std::string& text, std::int32_t width) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Equality is allowed so that an empty text still gives one empty line, and a text ending in a
    // line end gives an empty last line: "a\r\n" becomes "a" and "". The caret needs that last
    // line to stand on.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            // A word takes the space after it along, so the joined lines keep all spaces and a
            // trailing space counts towards the width.
            std::size_t next = paragraph.find(' ', at);
            next = next == std::string::npos ? paragraph.size() : next + 1;
            const std::string word = paragraph.substr(at, next - at);
            // The check for an empty line lets a word wider than the box stand on a line of its
            // own; it is not split, and DrawText clips it.
            if (!line.empty() && font.MeasureString(TextConversion::Utf8ToUtf16(line + word)) > width) {
                lines.push_back(line);
                line.clear();
            }
            line += word;
            at = next;
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void SdlCrashWindow::DrawControl(const CrashWindowControl& control, std::size_t index) {
    FontFace& font = FontOf(control);
    const std::uint32_t textColor = control.enabled ? kBlack : kGrey;
    if (control.kind == CrashWindowControl::Kind::Button) {
        // Only a button that took the mouse press and has not been released yet matches mPressed.
        const bool pressed = mPressed == static_cast<std::int32_t>(index);
        FillRect(control.x, control.y, control.width, control.height, kFace);
        if (control.defaultButton)
            FrameRect(control.x, control.y, control.width, control.height, kBlack, kBlack);
        // The bevel lies one pixel inside, which leaves the outer pixel for the default button's
        // black frame. Swapping light and dark makes a pressed button look sunken.
        FrameRect(control.x + 1, control.y + 1, control.width - 2, control.height - 2, pressed ? kShadow : kWhite,
                  pressed ? kWhite : kDarkShadow);
        const std::int32_t textWidth = font.MeasureString(TextConversion::Utf8ToUtf16(control.text));
        // Centres the span from ascent to descent. For height 24, ascent 12 and descent 3 the
        // baseline is 16 below the top, so the text covers 4 to 19.
        const std::int32_t baseline = control.y + (control.height + font.GetAscent() - font.GetDescent()) / 2;
        DrawText(font, control.text, control.x + (control.width - textWidth) / 2 + (pressed ? 1 : 0),
                 baseline + (pressed ? 1 : 0), control.x + 2, control.y + 2, control.width - 4, control.height - 4,
                 textColor);
        return;
    }
    std::int32_t textX = control.x;
    std::int32_t textY = control.y;
    std::int32_t textWidth = control.width;
    std::int32_t textHeight = control.height;
    if (control.border) {
        FillRect(control.x, control.y, control.width, control.height, kWhite);
        FrameRect(control.x, control.y, control.width, control.height, kDarkShadow, kDarkShadow);
        // One pixel for the frame and the rest as padding: 3 on the left and right, 2 at the top
        // and bottom, hence 6 and 4 off the size.
        textX += 3;
        textY += 2;
        textWidth -= 6;
        textHeight -= 4;
    }
    // Taken off before wrapping, so that lines break ahead of the bar and do not run under it.
    if (control.scrollBar)
        textWidth -= kScrollBarWidth;
    const std::vector<std::string> lines = WrapLines(font, control.text, textWidth);
    // At least 1, since the next line divides by it.
    const std::int32_t lineHeight = std::max(font.GetHeight(), 1);
    const std::int32_t visible = std::max(textHeight / lineHeight, 1);
    // A reference, so the clamped value is stored. The wheel handler changes the position without
    // limits and relies on this: 30 lines with 10 visible allow 0 to 20. It also pulls the
    // position back when a new text is shorter.
    std::int32_t& first = mScrollLines[index];
    first = std::clamp(first, 0, std::max(0, static_cast<std::int32_t>(lines.size()) - visible));
    for (std::int32_t i = 0; i < visible && first + i < static_cast<std::int32_t>(lines.size()); ++i)
        DrawText(font, lines[static_cast<std::size_t>(first + i)], textX, textY + i * lineHeight + font.GetAscent(),
                 textX, textY, textWidth, textHeight, textColor);
    if (control.scrollBar) {
        const std::int32_t barX = control.x + control.width - 1 - kScrollBarWidth;
        const std::int32_t barHeight = control.height - 2;
        FillRect(barX, control.y + 1, kScrollBarWidth, barHeight, kFace);
        // Never less than the visible count, so a text that fits gives a thumb as long as the bar.
        const auto total = std::max(static_cast<std::int32_t>(lines.size()), visible);
        const std::int32_t thumb = std::max(barHeight * visible / total, 8);
        const std::int32_t thumbY = control.y + 1 + (barHeight - thumb) * first / std::max(total - visible, 1);
        FillRect(barX + 1, thumbY, kScrollBarWidth - 2, thumb, kShadow);
    }
    // Typing and deleting work only at the end of the text, so the caret has no position of its
    // own. It is left out while the last line is scrolled out of view.
    if (control.editable && mFocus == static_cast<std::int32_t>(index) && !lines.empty()) {
        // The caret after the last character.
        const std::int32_t last = static_cast<std::int32_t>(lines.size()) - 1;
        if (last >= first && last < first + visible) {
            const std::int32_t caretX =
                textX + font.MeasureString(TextConversion::Utf8ToUtf16(lines[static_cast<std::size_t>(last)]));
            FillRect(caretX, textY + (last - first) * lineHeight, 1, lineHeight, kBlack);
        }
    }
}

void SdlCrashWindow::Draw() {
    if (mTexture == nullptr)
        return;
    // Each pass starts from a full background, because DrawText blends with what is already there;
    // drawing over the previous picture would thicken the text.
    mPixels.assign(static_cast<std::size_t>(mScene.clientWidth * mScene.clientHeight), kFace);
    for (std::size_t i = 0; i < mScene.controls.size(); ++i)
        DrawControl(mScene.controls[i], i);
    // The pitch is in bytes, at 4 for each packed pixel.
    SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), mScene.clientWidth * 4);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
}

std::int32_t SdlCrashWindow::ControlAt(std::int32_t x, std::int32_t y) const {
    for (std::size_t i = 0; i < mScene.controls.size(); ++i) {
        const CrashWindowControl& c = mScene.controls[i];
        // The right and bottom edges do not belong to the control: x 10 with width 5 covers 10 to
        // 14. Where controls overlap, the earlier one in the scene is found.
        if (x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::vector<CrashWindowView::Event> SdlCrashWindow::WaitForEvents(std::int32_t milliseconds) {
    std::vector<Event> events;
    SDL_Event event;
    // Waits only for the first event; a timeout returns an empty list. The loop below then takes
    // whatever else is queued without waiting, so one call can return several events.
    if (SDL_WaitEventTimeout(&event, milliseconds) == 0)
        return events;
    do {
        switch (event.type) {
            case SDL_QUIT:
                events.push_back({Event::Kind::Close, 0, {}});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    events.push_back({Event::Kind::Close, 0, {}});
                else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Draw();
                break;
            case SDL_MOUSEBUTTONDOWN: {
                const std::int32_t at = ControlAt(event.button.x, event.button.y);
                // A disabled button does not take the press, so its release cannot report a click
                // either.
                if (at >= 0 && mScene.controls[static_cast<std::size_t>(at)].kind == CrashWindowControl::Kind::Button &&
                    mScene.controls[static_cast<std::size_t>(at)].enabled)
                    mPressed = at;
                if (at >= 0 && mScene.controls[static_cast<std::size_t>(at)].editable)
                    mFocus = at;
                Draw();
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                const std::int32_t at = ControlAt(event.button.x, event.button.y);
                // A click counts only when the button is released over the control that was
                // pressed; moving off it first cancels the click.
                if (mPressed >= 0 && at == mPressed)
                    events.push_back({Event::Kind::Button, mScene.controls[static_cast<std::size_t>(at)].id, {}});
                mPressed = -1;
                Draw();
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                const std::int32_t at = ControlAt(x, y);
                if (at >= 0 && mScene.controls[static_cast<std::size_t>(at)].scrollBar) {
                    // A positive wheel.y means scrolling up, towards lower lines, so it is
                    // subtracted, three lines for each step. DrawControl brings the result back
                    // into range.
                    mScrollLines[static_cast<std::size_t>(at)] -= event.wheel.y * 3;
                    Draw();
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (mFocus >= 0) {
                    const CrashWindowControl& box = mScene.controls[static_cast<std::size_t>(mFocus)];
                    // Carries the whole new text, not just the typed piece, and leaves the scene's
                    // copy as it is.
                    events.push_back({Event::Kind::TextChanged, box.id, box.text + event.text.text});
                }
                break;
            case SDL_KEYDOWN:
                if (mFocus >= 0) {
                    std::string text = mScene.controls[static_cast<std::size_t>(mFocus)].text;
                    const std::int32_t id = mScene.controls[static_cast<std::size_t>(mFocus)].id;
                    if (event.key.keysym.sym == SDLK_BACKSPACE && !text.empty()) {
                        // A line end is two characters but goes with one key press: "ab\r\n"
                        // becomes "ab".
                        const bool lineEnd = text.ends_with("\r\n");
                        text.erase(text.size() - (lineEnd ? 2 : 1));
                        events.push_back({Event::Kind::TextChanged, id, text});
                    } else if (event.key.keysym.sym == SDLK_RETURN) {
                        // SDL reports Return as a key and not as text input, so the line end is
                        // added here.
                        events.push_back({Event::Kind::TextChanged, id, text + "\r\n"});
                    }
                }
                break;
            default:
                break;
        }
    } while (SDL_PollEvent(&event) != 0);
    return events;
}

bool SdlCrashWindow::AskRetry(const std::string& text, const std::string& caption) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = mWindow;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    // Stays 0, the id of Cancel, unless a button sets it. A dialog that fails or is closed without
    // a choice therefore counts as no retry.
    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
        return false;
    return answer == 1;
}

bool SdlCrashWindow::SaveScreenshot(const std::string& path) const {
    // The picture comes from mPixels as last painted, not from the screen, so there is nothing to
    // save before the first Draw.
    if (mPixels.empty())
        return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(mPixels.data()), mScene.clientWidth,
                                           mScene.clientHeight, 32, mScene.clientWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return Diagnostics::Fail("SDL_CreateRGBSurfaceWithFormatFrom", SDL_GetError());
    const bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved || Diagnostics::Fail("SDL_SaveBMP", SDL_GetError());
}

} // namespace Orvel::Platform
