/*
 * Runs a minigame in which food pieces are matched to the compartments of a box in a fixed order.
 * The constructor lays out a shuffled row of pieces drawn from the prototype's fields. Mouse
 * movement picks the hovered piece, and a click judges that piece against compartment mFilled: it
 * either flies in or counts as a miss. UpdateGame moves time on by 10 per call for flights, the
 * miss display and the pulse, the last two sharing mTimer. Filling the last compartment turns the
 * misses into the outcome.
 */
#include "game/minigames/CDialogBento.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "game/level/cTutorial.h"
#include "game/minigames/HoverMark.h"
#include "game/minigames/MiniDrawing.h"
#include "game/minigames/MiniGameSounds.h"
#include "game/minigames/cBentoProto.h"
#include "game/objects/GameRandom.h"
#include "game/world/cGameData.h"

#include <cmath>
#include <numbers>

namespace Orvel {

// ---- Pieces ---------------------------------------------------------------------------------

void cBentoPiece::Init(const cBentoItem& kind) {
    item = &kind;
    InitBox(kind.image);
}

void cBentoPiece::InitBox(const Image* image) {
    width = static_cast<float>(CelWidthOf(image));
    height = static_cast<float>(CelHeightOf(image));
    // The position is the piece's centre, so a 40 by 30 cel gets the offset (-20, -15) to its
    // top-left corner.
    offset = {-width / 2.0f, -height / 2.0f};
    hovered = false;
    motion = kResting;
    moveTimer = 0;
}

bool cBentoPiece::HitTest(std::int32_t x, std::int32_t y) const {
    return BoxHit(position, offset, width, height, x, y);
}

// Only sets up the flight; Update does the moving. Leaving kResting also takes the piece out of
// the hover search, so it cannot be picked twice.
void cBentoPiece::MoveTo(FloatPoint point) {
    target = point;
    start = position;
    motion = kFlying;
    moveTimer = 0;
    PlayMiniGameSound(kSoundAction);
}

void cBentoPiece::Update() {
    if (motion != kFlying)
        return;
    moveTimer += 10;
    // With steps of 10 the flight takes 15 updates. The last one assigns the target itself, so no
    // rounding error remains in the resting place.
    if (moveTimer >= kFlightMs) {
        position = target;
        motion = kPlaced;
        return;
    }
    const float t = static_cast<float>(moveTimer) / static_cast<float>(kFlightMs);
    // Squaring makes the piece start slowly and speed up. At 90 of 150, t is 0.6 and p is 0.36, so
    // a flight from x 100 to 200 is at 136.
    const float p = t * t;
    position = {start.x + p * (target.x - start.x), start.y + p * (target.y - start.y)};
}

// ---- The game -------------------------------------------------------------------------------

CDialogBento::CDialogBento(std::string_view layoutName, std::int32_t dialogId, cGuest* customerA, cGuest* customerB,
                           Widget* parentWidget, std::int32_t variant)
    : CDialogMini(layoutName, dialogId, customerA, customerB, parentWidget, 0),
      mProto(dynamic_cast<const cBentoProto*>(FindProto("mini_bento" + std::to_string(variant)))) {
    SetResult(0, 3);
    SetResult(1, 3);
    // SetupPieces reads mProto without a check, so it must not run when the prototype is missing
    // or of another type, which the cast turns into null. Called from the constructor, IsPlayable
    // resolves to this class's version even for a derived object.
    if (IsPlayable())
        SetupPieces();
}

bool CDialogBento::IsPlayable() const {
    return mProto != nullptr && mProto->IsValid();
}

std::size_t CDialogBento::FieldCount() const {
    // Zero without a prototype makes every test of mFilled against the count fail, which keeps
    // clicks and drawing away from the fields.
    return mProto != nullptr ? mProto->fields.size() : 0;
}

void CDialogBento::SetupPieces() {
    // A copy is consumed, because the order of the prototype's own fields is the order in which
    // the compartments are filled. Removing random entries from the copy shuffles the row.
    std::vector<cBentoField> remaining = mProto->fields;
    std::int32_t rowWidth = 0;
    while (!remaining.empty()) {
        const auto e = static_cast<std::size_t>(RandomBelow(static_cast<std::int32_t>(remaining.size())));
        if (mProto->RandomItemOfShape(remaining[e].shape) != nullptr) {
            // The piece is the second draw; its own width makes the row, so nothing overlaps.
            const cBentoItem* kind = mProto->RandomItemOfShape(remaining[e].shape);
            auto piece = std::make_unique<cBentoPiece>();
            piece->Init(*kind);
            rowWidth += CelWidthOf(kind->image);
            mPieces.push_back(std::move(piece));
        }
        // Done whether or not a piece was made, so the loop always ends.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(e));
    }
    const auto count = static_cast<std::int32_t>(mPieces.size());
    // Centres the row on the mat. Widths 40, 60 and 50 with step 10 make 2 * 10 + 150 = 170;
    // around centre 400 the row starts at 315, and the piece centres fall at 335, 395 and 460.
    std::int32_t x = mProto->matCentreX - ((count - 1) * mProto->step + rowWidth) / 2;
    for (const std::unique_ptr<cBentoPiece>& piece : mPieces) {
        const std::int32_t width = CelWidthOf(piece->item->image);
        piece->position = {static_cast<float>(x) + static_cast<float>(width) / 2.0f,
                           static_cast<float>(mProto->matCentreY)};
        piece->start = piece->position;
        x += width + mProto->step;
    }
}

FloatPoint CDialogBento::FieldCentre(std::size_t field) const {
    // An index out of range throws here. Field coordinates are relative to the box: boxX 100,
    // field x 20 and an outline 60 wide give a centre x of 150.
    const cBentoField& f = mProto->fields.at(field);
    const Image* outline = mProto->shapeImages[static_cast<std::size_t>(f.shape)];
    return {static_cast<float>(mProto->boxX + f.x) + static_cast<float>(CelWidthOf(outline)) / 2.0f,
            static_cast<float>(mProto->boxY + f.y) + static_cast<float>(CelHeightOf(outline)) / 2.0f};
}

void CDialogBento::OnShown() {
    // The tutorial's "mini_bento" step waits for this same code, so the two must change together.
    ReportShown(kTutorialEvent, 0);
}

void CDialogBento::OnGameMouseMove(std::int32_t x, std::int32_t y) {
    // While a miss is shown the hover stays as it was.
    if (IsFinished() || mState != kPlaying)
        return;
    cBentoPiece* found = nullptr;
    for (const std::unique_ptr<cBentoPiece>& piece : mPieces)
        if (piece->motion == cBentoPiece::kResting && piece->HitTest(x, y)) {
            found = piece.get();
            break;
        }
    // With no resting piece under the pointer, found is null and the hover ends. If pieces
    // overlap, the earliest in the row wins.
    MoveHoverMark(mHovered, found, &cBentoPiece::hovered);
}

void CDialogBento::OnGameMouseDown(std::int32_t x, std::int32_t y, std::int32_t /*clickCode*/) {
    // The click acts on the piece found by the last mouse movement; x and y only place the miss
    // mark. The state is not tested, so clicking again during a miss judges the same piece again,
    // adds another miss and restarts the display.
    if (IsFinished() || mHovered == nullptr || static_cast<std::size_t>(mFilled) >= FieldCount())
        return;
    const cBentoField& next = mProto->fields[static_cast<std::size_t>(mFilled)];
    if (mHovered->item->shape != next.shape) {
        ++mMisses;
        mState = kShowingMiss;
        mTimer = 0;
        mMissPoint = {x, y};
        return;
    }
    // Cleared here because mHovered is dropped below, after which nothing would reach this piece's
    // flag.
    mHovered->hovered = false;
    mHovered->MoveTo(FieldCentre(static_cast<std::size_t>(mFilled)));
    // Must follow MoveTo, which needs the index of the compartment being filled now.
    ++mFilled;
    // The outcome is settled within the click, while the last piece is still flying.
    if (static_cast<std::size_t>(mFilled) == FieldCount()) {
        mState = kFilled;
        Finish();
    }
    mHovered = nullptr;
}

void CDialogBento::Finish() {
    mOutcome = FinishByMisses(mMisses);
}

void CDialogBento::UpdateGame() {
    CDialogMini::UpdateGame();
    mTimer += 10;
    // The timer starts at 0 on the miss and grows by 10, so play resumes on the update that brings
    // it to 510.
    if (mState == kShowingMiss && mTimer > kMissMs) {
        mTimer = 0;
        mState = kPlaying;
    }
    // Runs in every state, so the last piece still lands after the box is filled.
    for (const std::unique_ptr<cBentoPiece>& piece : mPieces)
        piece->Update();
    // The outcome check keeps the running mood from overwriting the results once the game has been
    // decided.
    if (mHovered != nullptr && mOutcome == 0 && static_cast<std::size_t>(mFilled) < FieldCount()) {
        // The portraits show the running mood.
        const std::int32_t mood = ResultOfMisses(mMisses);
        SetResult(0, mood);
        SetResult(1, mood);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void CDialogBento::RenderGame(Graphics& g) {
    DrawCustomers(g);
    const std::int32_t alpha = FadeAlpha();
    g.SetColorizeImages(true);
    g.SetDrawMode(kDrawNormal);
    if (mProto != nullptr) {
        const Color white(255, 255, 255, alpha);
        DrawAt(mProto->box, {static_cast<float>(mProto->boxX), static_cast<float>(mProto->boxY)}, white);
        DrawAt(mProto->mat, {static_cast<float>(mProto->matX), static_cast<float>(mProto->matY)}, white);
        for (std::size_t i = 0; i < mProto->fields.size(); ++i) {
            // DrawNextField draws this compartment with its pulse instead. Once the box is full,
            // mFilled equals the field count and nothing is skipped.
            if (static_cast<std::int32_t>(i) == mFilled)
                continue;
            const cBentoField& f = mProto->fields[i];
            DrawAt(mProto->shapeImages[static_cast<std::size_t>(f.shape)],
                   {static_cast<float>(mProto->boxX + f.x), static_cast<float>(mProto->boxY + f.y)}, white);
        }
        if (static_cast<std::size_t>(mFilled) < FieldCount())
            DrawNextField(alpha);
        for (const std::unique_ptr<cBentoPiece>& piece : mPieces)
            DrawPiece(*piece, alpha);
        if (mState == kShowingMiss) {
            // New offsets on every frame make the mark shake around the clicked point.
            const float jx = GameRandomFloat(3.0f);
            const float jy = GameRandomFloat(3.0f);
            DrawCentred(mProto->wrong, {static_cast<float>(mMissPoint.mX) + jx, static_cast<float>(mMissPoint.mY) + jy},
                        1.0f, white, kDrawNormal);
        }
    }
    DrawResults(g, alpha);
    g.SetColorizeImages(false);
}

void CDialogBento::DrawNextField(std::int32_t alpha) {
    const cBentoField& next = mProto->fields[static_cast<std::size_t>(mFilled)];
    FloatPoint centre = FieldCentre(static_cast<std::size_t>(mFilled));
    // A swell of a sixth and a glow in time with it: at a twentieth alone players had to compare
    // frames to find the compartment.
    const float wave = std::sin(static_cast<float>(mTimer) * std::numbers::pi_v<float> / 200.0f);
    // The wave repeats every 400 of mTimer: at 100 the scale peaks at 1.15, at 300 it is down to
    // 0.85.
    const float scale = 1.0f + kPulseSwell * wave;
    if (mState == kShowingMiss) {
        centre.x += GameRandomFloat(4.0f);
        centre.y += GameRandomFloat(4.0f);
    }
    const Color white(255, 255, 255, alpha);
    Image* shape = mProto->shapeImages[static_cast<std::size_t>(next.shape)];
    DrawCentred(shape, centre, scale, white, kDrawNormal);
    // Maps the wave from -1..1 to 0..150: 75 at rest, 150 at the peak, and 0 at the bottom, where
    // the extra pass is skipped.
    const auto glow = static_cast<std::int32_t>(std::lround((wave * 0.5f + 0.5f) * kPulseGlow));
    if (glow > 0)
        DrawCentred(shape, centre, scale, Color(glow, glow, glow, alpha), kDrawHighlight);
    if (mHovered == nullptr)
        return;
    // Previews the hovered piece in the compartment at half opacity. Multiplying first matters in
    // integers: 255 * 128 / 256 is 127, while 128 / 256 alone would be 0.
    DrawCentred(mHovered->item->image, centre, scale, Color(255, 255, 255, alpha * 128 / 256), kDrawNormal);
    // Warns before the click that the shape does not fit. During a miss, RenderGame shows the mark
    // at the clicked point instead.
    if (mState != kShowingMiss && mHovered->item->shape != next.shape)
        DrawCentred(mProto->wrong, centre, 1.0f, white, kDrawNormal);
}

void CDialogBento::DrawPiece(const cBentoPiece& piece, std::int32_t alpha) const {
    // Only the drawing grows by a tenth and brightens; the hit box keeps its size.
    const bool lifted = piece.hovered && piece.motion == cBentoPiece::kResting;
    const float scale = lifted ? 1.1f : 1.0f;
    DrawCentred(piece.item->image, piece.position, scale, Color(255, 255, 255, alpha), kDrawNormal);
    if (lifted)
        DrawCentred(piece.item->image, piece.position, scale, Color(64, 64, 64, alpha), kDrawHighlight);
}

} // namespace Orvel
