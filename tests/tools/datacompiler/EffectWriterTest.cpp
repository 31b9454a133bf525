// Effect files the data compiler writes, read back by the game's own reader.
#include "tools/datacompiler/EffectWriter.h"
#include "game/objects/CEffect.h"

#include <gtest/gtest.h>

namespace Orvel::Data {
namespace {

XmlNode Emitter(std::vector<std::pair<std::string, std::string>> attributes) {
    XmlNode node;
    node.name = "emitter";
    node.attributes = std::move(attributes);
    node.line = 3;
    return node;
}

XmlNode Effect(std::vector<XmlNode> emitters) {
    XmlNode root;
    root.name = "effect";
    root.children = std::move(emitters);
    return root;
}

TEST(EffectWriterTest, EveryFieldComesBackThroughTheGamesReader) {
    const XmlNode source = Effect({
        Emitter({{"image", "data\\fx\\sparkle.png"},
                 {"flags", "scale additive aim_out"},
                 {"life", "0.8"},
                 {"drag", "0.97"},
                 {"acceleration", "0 0.03"},
                 {"split", "0.3"},
                 {"repeats", "2"},
                 {"start", "0.4 0 255 240 160 0"},
                 {"middle", "1 0.5 255 230 120 255"},
                 {"end", "0.3 1 255 200 80 0"},
                 {"duration", "0.3"},
                 {"delay", "0.1"},
                 {"rate", "80"},
                 {"position", "ring 0 0 0 0 0 0 0 0 12 4"},
                 {"velocity", "arc 0 0 0 0 0 0 0.5 2.5 3 1"}}),
        Emitter({}),
    });
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EffectWriter::Build(source, "effects/test.xml", bytes, error)) << error;
    // The file is a 16-byte header followed by 400 bytes for each emitter, so two emitters give 16
    // + 800 = 816 bytes.
    EXPECT_EQ(bytes.size(), 16u + 2 * 400u);

    CEffect effect;
    ASSERT_TRUE(effect.ReadRecords(bytes));
    ASSERT_EQ(effect.Records().size(), 2u);
    const EffectRecord& first = effect.Records()[0];
    // Three flag words give four bits, 141 in all. The bit 1 is not owed to a word alone: the
    // emitter without attributes below carries it too.
    EXPECT_EQ(first.particleFlags, 1 | 4 | 8 | 128);
    EXPECT_FLOAT_EQ(first.life, 0.8f);
    EXPECT_FLOAT_EQ(first.drag, 0.97f);
    EXPECT_FLOAT_EQ(first.acceleration.y, 0.03f);
    EXPECT_FLOAT_EQ(first.split, 0.3f);
    EXPECT_EQ(first.repeats, 2);
    // start, middle and end land in sets 0, 1 and 2, and the six numbers of each keep their order
    // from the source.
    EXPECT_EQ(first.sets[0], (EffectRecord::ValueSet{0.4f, 0, 255, 240, 160, 0}));
    EXPECT_EQ(first.sets[1], (EffectRecord::ValueSet{1, 0.5f, 255, 230, 120, 255}));
    EXPECT_EQ(first.sets[2], (EffectRecord::ValueSet{0.3f, 1, 255, 200, 80, 0}));
    EXPECT_FLOAT_EQ(first.duration, 0.3f);
    EXPECT_FLOAT_EQ(first.delay, 0.1f);
    EXPECT_EQ(first.rate, 80);
    EXPECT_EQ(first.positionShape.type, EffectShape::kRing);
    // F counts the numbers after the shape word from 1. Eight zeros stand before 12 and 4 in the
    // ring, so these are F(9) and F(10); in the arc, 2.5 is the eighth number.
    EXPECT_EQ(first.positionShape.F(9), 12.0f);
    EXPECT_EQ(first.positionShape.F(10), 4.0f);
    EXPECT_EQ(first.velocityShape.type, EffectShape::kArc);
    EXPECT_EQ(first.velocityShape.F(8), 2.5f);
    // The key is the file name without its folders and extension: data\fx\sparkle.png gives
    // sparkle.
    EXPECT_EQ(first.ImageKey(), "sparkle");

    // An emitter without attributes is valid, and its record shows the values that stand in for
    // missing ones, such as a drag of 1 and an end set of 1 0 255 255 255 255.
    const EffectRecord& defaults = effect.Records()[1];
    EXPECT_EQ(defaults.particleFlags, 1);
    EXPECT_EQ(defaults.drag, 1.0f);
    EXPECT_EQ(defaults.life, 1.0f);
    EXPECT_EQ(defaults.sets[2], (EffectRecord::ValueSet{1, 0, 255, 255, 255, 255}));
    EXPECT_EQ(defaults.imageName, "");
}

TEST(EffectWriterTest, MistakesAreNamedWithTheirLine) {
    // A case pairs one faulty attribute with a part of the message it must cause. The image name
    // has 128 characters, one more than the 127 that the message allows.
    const struct {
        std::pair<std::string, std::string> attribute;
        const char* message;
    } cases[] = {
        {{"flags", "scale glowing"}, "unknown flag \"glowing\""},
        {{"position", "circle 1 2"}, "unknown shape \"circle\""},
        {{"start", "1 2 3"}, "start needs 6 numbers"},
        {{"life", "soon"}, "life holds \"soon\""},
        {{"image", std::string(128, 'x')}, "longer than 127"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // The emitter holds nothing but the faulty attribute, and the empty emitter above builds
        // well, so a refusal can only come from that attribute.
        EXPECT_FALSE(EffectWriter::Build(Effect({Emitter({c.attribute})}), "effects/bad.xml", bytes, error));
        EXPECT_NE(error.find("effects/bad.xml:3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
} // namespace Orvel::Data
