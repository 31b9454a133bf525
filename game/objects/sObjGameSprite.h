#pragma once

#include "game/objects/sObjSprite.h"

#include <memory>
#include <vector>

// A sprite (type code 7) that can show a dark-rimmed white outline of itself as a highlight
// and let sparkles twinkle on its opaque pixels.
class sObjGameSprite : public sObjSprite {
public:
    struct Sparkle {
        Orvel::FloatQuad quad;
        Orvel::FloatPoint position;
        std::int32_t red = 255;
        std::int32_t green = 255;
        std::int32_t blue = 255;
        std::int32_t alpha = 0;
        sTimer timer;
    };

    sObjGameSprite();
    sObjGameSprite(const sObjGameSprite& other);
    sObjGameSprite& operator=(const sObjGameSprite& other);
    ~sObjGameSprite() override;

    void Init() override;
    void ReleaseImages() override;
    void Draw(Orvel::Graphics& graphics) override;
    void Update(std::int32_t updateCounter) override;
    sTickList::Mode TickMode() const override { return sTickList::Mode::Own; }

    virtual void BuildHighlightImage();
    // Only once the outline image exists.
    virtual void SetHighlighted(bool on);
    virtual void SetupSparkles(std::int32_t count, float shortestLife, float longestLife);
    virtual void StartSparkles(Orvel::Image* sparkleImage);
    virtual void StopSparkles();

    std::unique_ptr<Orvel::MemoryImage> mOutlineImage;
    bool mHighlighted = false;
    bool mSparklesRunning = false;
    std::vector<Sparkle> mSparkles;
    Orvel::Image* mSparkleImage = nullptr; // not owned

private:
    void UpdateSparkle(Sparkle& sparkle, const std::uint32_t* pixels);
};
