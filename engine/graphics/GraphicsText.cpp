// The text operations of Graphics: plain strings, colour-coded and justified lines,
// word wrapping, and the same through a matrix for image fonts.

#include "engine/graphics/Graphics.h"

#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Font.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

constexpr std::int32_t kCodeLength = 8; // "^RRGGBB^"

std::int32_t HexDigit(char16_t ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    return 0; // any other character counts as 0
}

// The red, green and blue a colour code at pos (its "^") switches to.
void ReadColorCode(const std::u16string& s, size_t pos, std::uint32_t oldColor, std::int32_t& red, std::int32_t& green,
                   std::int32_t& blue) {
    // "o" is no hex digit, so it cannot start a colour value. "oldclr" has six characters like
    // RRGGBB, which keeps both kinds of code at kCodeLength; other codes that begin with "o" give
    // black. The caller must make sure that the whole code lies inside the text.
    if (s[pos + 1] == u'o') {
        if (s.compare(pos + 1, 6, u"oldclr") == 0) {
            red = static_cast<std::int32_t>((oldColor >> 16) & 0xFF);
            green = static_cast<std::int32_t>((oldColor >> 8) & 0xFF);
            blue = static_cast<std::int32_t>(oldColor & 0xFF);
        } else {
            red = green = blue = 0;
        }
        return;
    }
    // "^FF8000^" gives 255, 128 and 0. The closing "^" is skipped without being checked.
    red = HexDigit(s[pos + 1]) * 16 + HexDigit(s[pos + 2]);
    green = HexDigit(s[pos + 3]) * 16 + HexDigit(s[pos + 4]);
    blue = HexDigit(s[pos + 5]) * 16 + HexDigit(s[pos + 6]);
}

// Where a word wrap stands: the line being measured and the widest line so far.
struct WrapState {
    // Index of the line's first character.
    std::int32_t lineStart = 0;
    std::int32_t p = 0;       // the character being measured
    std::int32_t running = 0; // the line's width so far
    // Index of the latest space or newline in this line, or -1 while it has none.
    std::int32_t lastBreak = -1;
    // Handed to GetCharWidthAfter, whose result may depend on the character before; 0 at the start
    // of a line.
    char16_t previous = 0;
    // Where the line starts within the area: nonzero just for a first line that continues after
    // earlier text.
    std::int32_t lineX = 0;
    std::int32_t widest = 0;
};

// Writes the line that overflowed at character c, and starts the next one: up to the last
// break (the break and, but after a newline, the spaces after it left out), or without a break
// up to the overflowing character (at least one). False when the character limit is reached.
template <typename Position, typename WriteLine, typename LineVisible>
bool EndOverflowingLine(WrapState& w, Position& cy, char16_t c, const std::u16string& s, std::int32_t spacing,
                        std::int32_t* widestOut, std::int32_t* lineOffset, WriteLine& writeLine,
                        LineVisible& lineVisible) {
    const auto length = static_cast<std::int32_t>(s.size());
    std::int32_t recorded = 0;
    if (w.lastBreak == -1) {
        // Happens when the line's first character is already wider than the area. Without this
        // step the line would be empty and the wrap would never move on.
        if (w.p < w.lineStart + 1)
            ++w.p; // every line gets at least one character
        const std::int32_t width = writeLine(w.lineX, cy, w.lineStart, w.p - w.lineStart, true);
        // A negative width is the writer's sign that the line begins at or past the character
        // limit.
        if (width < 0)
            return false;
        if (widestOut)
            *widestOut = std::max(*widestOut, width);
        if (lineOffset)
            *lineOffset = width;
        recorded = width;
    } else {
        // The line's own width, measured when it is not drawn: the running width
        // would count the overflowing word and, after a newline, the forced excess.
        const bool visible = lineVisible(cy, spacing);
        // Here a negative width counts as 0 and does not stop the wrap, so lines past the limit
        // still add to the height.
        recorded = std::max(0, writeLine(w.lineX, cy, w.lineStart, w.lastBreak - w.lineStart, visible));
        // Goes back to just after the break, so the word that overflowed is measured again on the
        // next line. Spaces after a newline are kept and indent that line.
        w.p = w.lastBreak + 1;
        if (c != u'\n')
            while (w.p < length && s[static_cast<size_t>(w.p)] == u' ')
                ++w.p;
    }
    w.widest = std::max(w.widest, recorded);
    w.lineStart = w.p;
    w.lastBreak = -1;
    w.running = 0;
    w.previous = 0;
    w.lineX = 0;
    cy += spacing;
    return true;
}

} // namespace

void Graphics::DrawString(const std::u16string& text, std::int32_t x, std::int32_t y) {
    if (mFont)
        mFont->DrawString(*this, x, y, text, mColor, mClipRect);
}

// Needs a font to be set, whereas DrawString does nothing without one.
std::int32_t Graphics::StringWidth(const std::u16string& text) {
    return mFont->GetStringWidth(text);
}

// Collects plain characters into a segment and flushes it at each colour code, so each piece is
// drawn in the colour that held before the code. Returns the summed width of the segments, without
// the codes. When drawing, the last colour stays set afterwards, which lets a colour run on from
// one wrapped line to the next.
template <typename Position, typename DrawSegment>
std::int32_t Graphics::WriteStringCore(const std::u16string& s, Position x, std::int32_t width,
                                       std::int32_t justification, bool draw, std::int32_t offset, std::int32_t length,
                                       std::int32_t oldColor, DrawSegment drawSegment) {
    // Taken before any code changes mColor, so "^oldclr^" returns to the colour at the start of
    // the call.
    if (oldColor == -1)
        oldColor = static_cast<std::int32_t>(mColor.ToInt());
    // 0 centres and 1 aligns right; other values leave x alone. A text 60 wide in a width of 100
    // moves by 20 or by 40. The measuring call passes draw as false, so it neither recurses again
    // nor changes the colour.
    if (draw && (justification == 0 || justification == 1)) {
        const std::int32_t w = WriteStringCore(s, x, width, -1, false, offset, length, oldColor, drawSegment);
        x += justification == 0 ? (width - w) / 2 : width - w;
    }
    const auto size = static_cast<std::int64_t>(s.size());
    // A negative length, or one that runs past the text, means up to its end. The sum is made in
    // 64 bits so that a large offset and length cannot overflow.
    const std::int64_t end =
        (length < 0 || std::int64_t{offset} + length > size) ? size : std::int64_t{offset} + length;
    std::u16string segment;
    std::int32_t advance = 0;
    for (std::int64_t p = std::max<std::int64_t>(offset, 0); p < end;) {
        const char16_t ch = s[static_cast<size_t>(p)];
        if (ch != u'^' || !mWriteColorCodes) {
            segment += ch;
            ++p;
            continue;
        }
        // A doubled "^" writes a single one and is not read as a code.
        if (p + 1 < end && s[static_cast<size_t>(p + 1)] == u'^') {
            segment += u'^';
            p += 2;
            continue;
        }
        // With end at 10, a code at 2 fills characters 2 to 9 and is read, while one at 3 lacks a
        // character. The segment collected so far is still drawn below.
        if (p > end - kCodeLength)
            break; // a code cut short ends the text
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        ReadColorCode(s, static_cast<size_t>(p), static_cast<std::uint32_t>(oldColor), red, green, blue);
        if (draw) {
            // The segment must go out before SetColor, since drawing uses the current mColor.
            // Codes carry no alpha, so the present one is kept.
            drawSegment(segment, x + advance);
            SetColor(Color(red, green, blue, mColor.mAlpha));
        }
        advance += mFont->GetStringWidth(segment);
        segment.clear();
        p += kCodeLength;
    }
    if (draw)
        drawSegment(segment, x + advance);
    return advance + mFont->GetStringWidth(segment);
}

std::int32_t Graphics::WriteString(const std::u16string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                                   std::int32_t justification, bool draw, std::int32_t offset, std::int32_t length,
                                   std::int32_t oldColor) {
    return WriteStringCore(text, x, width, justification, draw, offset, length, oldColor,
                           [&](const std::u16string& segment, std::int32_t at) { DrawString(segment, at, y); });
}

std::int32_t Graphics::WriteStringPart(const std::u16string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t justification, bool draw, std::int32_t offset, std::int32_t length,
                                       std::int32_t oldColor, std::int32_t totalLength) {
    // totalLength counts from the start of the text, colour codes included. Offset 10 and length 8
    // with a total of 15 leave 5 characters; with a total of 10 nothing is left, and -1 tells the
    // word wrap that the limit is reached.
    if (std::int64_t{offset} + length > totalLength) {
        length = totalLength - offset;
        if (length <= 0)
            return -1;
    }
    return WriteString(text, x, y, width, justification, draw, offset, length, oldColor);
}

// Measures character by character and hands each finished line to writeLine, which returns its
// width or a negative value at the limit. lineSpacing and limit are references on purpose: the
// callers' lambdas and their height sums read the values filled in here for -1 or a negative
// limit. Returns the baseline that would follow the last line.
template <typename Position, typename WriteLine, typename LineVisible>
Position Graphics::WordWrapCore(const std::u16string& s, std::int32_t areaWidth, std::int32_t& lineSpacing,
                                std::int32_t* widestOut, std::int32_t& limit, std::int32_t* lineOffset,
                                WriteLine writeLine, LineVisible lineVisible) {
    const auto length = static_cast<std::int32_t>(s.size());
    if (limit < 0)
        limit = length;
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();
    const std::int32_t spacing = lineSpacing;

    WrapState w;
    char16_t lastExamined = 0;
    // The first baseline, measured from the top of the area.
    Position cy = static_cast<Position>(mFont->GetAscent() - mFont->GetAscentPadding());
    if (lineOffset) {
        // The first line begins after text already written, so that width counts against the area.
        // On return lineOffset holds the width of the last line, or 0 after a closing newline,
        // ready for a following call.
        w.running = *lineOffset;
        w.lineX = *lineOffset;
    }

    while (w.p < length) {
        char16_t c = s[static_cast<size_t>(w.p)];
        lastExamined = c;
        if (c == u'^' && mWriteColorCodes && w.p + 1 < length) {
            if (s[static_cast<size_t>(w.p + 1)] != u'^') {
                w.p += kCodeLength; // a colour code takes no width
                continue;
            }
            // Moves to the second "^" of the pair, so the two are measured as one character.
            w.p += 1;
        } else if (c == u' ') {
            // The space's own width is still added below; if it does not fit, the line ends in
            // front of it.
            w.lastBreak = w.p;
        } else if (c == u'\n') {
            // Forces the overflow branch, with the newline as the break, however short the line
            // is.
            w.running = areaWidth + 1;
            w.lastBreak = w.p;
            w.p += 1;
        }
        w.running += mFont->GetCharWidthAfter(c, w.previous);
        w.previous = c;
        if (w.running <= areaWidth) {
            ++w.p;
            continue;
        }
        if (!EndOverflowingLine(w, cy, c, s, spacing, widestOut, lineOffset, writeLine, lineVisible))
            break;
    }

    // What remains fits on one line, or is the line at which the limit stopped the wrap; in that
    // case the writer returns a negative width again and no height is added.
    if (w.lineStart < length) {
        const std::int32_t width = writeLine(w.lineX, cy, w.lineStart, length - w.lineStart, true);
        if (width >= 0) {
            w.widest = std::max(w.widest, width);
            if (widestOut)
                *widestOut = std::max(*widestOut, width);
            if (lineOffset)
                *lineOffset = width;
            cy += spacing;
        }
    } else if (lastExamined == u'\n') {
        cy += spacing;
        if (lineOffset)
            *lineOffset = 0;
    }
    // Replaces whatever the caller had stored there, so the result describes this call alone.
    if (widestOut)
        *widestOut = w.widest;
    return cy;
}

std::int32_t Graphics::WriteWordWrapped(const Rect& area, const std::u16string& text, std::int32_t lineSpacing,
                                        std::int32_t justification, std::int32_t* widest, std::int32_t limit,
                                        std::int32_t* lineOffset) {
    const Color saved = mColor;
    // Opaque white would read as -1, "no old colour": its alpha byte is cleared.
    std::uint32_t old = mColor.ToInt();
    if ((old >> 24) == 0xFF)
        old &= 0x00FFFFFFu;
    const auto oldColor = static_cast<std::int32_t>(old);
    const std::int32_t cy = WordWrapCore<std::int32_t>(
        text, area.mWidth, lineSpacing, widest, limit, lineOffset,
        [&](std::int32_t lineX, std::int32_t lineY, std::int32_t start, std::int32_t count, bool draw) {
            return WriteStringPart(text, area.mX + lineX, area.mY + lineY, area.mWidth, justification, draw, start,
                                   count, oldColor, limit);
        },
        [&](std::int32_t lineY, std::int32_t spacing) {
            // The clip rectangle does not move with the translation, so mTransY is added before
            // comparing. The extra spacing below the clip keeps lines whose baseline lies under
            // its bottom edge but whose upper part may still show. Lines that fail the test are
            // measured without being drawn.
            const auto baseline = static_cast<std::int32_t>(static_cast<float>(area.mY + lineY) + mTransY);
            return baseline >= mClipRect.mY && baseline < mClipRect.mY + mClipRect.mHeight + spacing;
        });
    // Colour codes in the text have changed mColor on the way.
    SetColor(saved);
    // cy is one spacing past the last baseline. With a first baseline of 16, spacing 25, descent 5
    // and three lines, cy is 91 and the height 5 + 91 - 25 = 71.
    return mFont->GetDescent() + cy - lineSpacing;
}

std::int32_t Graphics::DrawStringWordWrapped(const std::u16string& text, std::int32_t x, std::int32_t y,
                                             std::int32_t wrapWidth, std::int32_t lineSpacing,
                                             std::int32_t justification, std::int32_t* widest) {
    // Here y is the first baseline, not the top. With ascent 20 and padding 4 the area starts at y
    // - 16, and the wrap adds the same 16 back.
    const Rect area(x, y + mFont->GetAscentPadding() - mFont->GetAscent(), wrapWidth, 0);
    return WriteWordWrapped(area, text, lineSpacing, justification, widest, -1, nullptr);
}

std::int32_t Graphics::GetWordWrappedHeight(std::int32_t wrapWidth, const std::u16string& text,
                                            std::int32_t lineSpacing, std::int32_t* widest) {
    // A separate object without an image runs the full wrap, so nothing reaches this object's
    // destination and its colour stays as it was.
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, wrapWidth, 0), text, lineSpacing, -1, widest, -1, nullptr);
}

void Graphics::DrawStringMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y) {
    if (mFont != nullptr)
        mFont->DrawStringMatrix(*this, text, matrix, x, y);
}

std::int32_t Graphics::WriteStringMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                         std::int32_t width, std::int32_t justification, bool draw, std::int32_t offset,
                                         std::int32_t length, std::int32_t oldColor) {
    // The walk and the justification work on untransformed float positions; the matrix goes along
    // with each segment to the font.
    return WriteStringCore(text, x, width, justification, draw, offset, length, oldColor,
                           [&](const std::u16string& segment, float at) { DrawStringMatrix(segment, matrix, at, y); });
}

std::int32_t Graphics::WriteStringMatrixPart(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                             std::int32_t width, std::int32_t justification, bool draw,
                                             std::int32_t offset, std::int32_t length, std::int32_t oldColor,
                                             std::int32_t totalLength) {
    // The same cut at the character limit as in WriteStringPart, with -1 when nothing is left.
    if (std::int64_t{offset} + length > totalLength) {
        length = totalLength - offset;
        if (length <= 0)
            return -1;
    }
    return WriteStringMatrix(text, matrix, x, y, width, justification, draw, offset, length, oldColor);
}

std::int32_t Graphics::WriteWordWrappedMatrix(const std::u16string& text, const Matrix3x3& matrix, float x, float y,
                                              std::int32_t wrapWidth, std::int32_t lineSpacing,
                                              std::int32_t justification, std::int32_t* widest, std::int32_t limit,
                                              std::int32_t* lineOffset) {
    const Color saved = mColor;
    std::uint32_t old = mColor.ToInt();
    // ReadColorCode uses just the low 24 bits of the old colour, so clearing the alpha byte loses
    // nothing and keeps opaque white from being taken for -1.
    if ((old >> 24) == 0xFF)
        old &= 0x00FFFFFFu;
    const auto oldColor = static_cast<std::int32_t>(old);
    // Every line honours the character limit, so revealed text stops where it should.
    const float cy = WordWrapCore<float>(
        text, wrapWidth, lineSpacing, widest, limit, lineOffset,
        [&](std::int32_t lineX, float lineY, std::int32_t start, std::int32_t count, bool draw) {
            return WriteStringMatrixPart(text, matrix, x + static_cast<float>(lineX), y + lineY, wrapWidth,
                                         justification, draw, start, count, oldColor, limit);
        },
        [](float, std::int32_t) { return true; });
    SetColor(saved);
    return mFont->GetDescent() + static_cast<std::int32_t>(cy) - lineSpacing;
}

} // namespace Orvel
