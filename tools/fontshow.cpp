// Shows text drawn by the engine's fonts in the main window: an image font made by the
// font maker from DejaVu Sans (with an outline layer) and system fonts, plain, colour-coded,
// word-wrapped, justified, scaled and through a matrix.
//
//   fontshow [--descriptor font.txt] [--frames N] [--screenshot file.png] [--verify]
//
// --verify fails unless the window shows exactly the picture drawn.
// Without a descriptor the font is made on the spot in the temporary folder.

#include "engine/common/Matrix3x3.h"
#include "engine/files/ImageFiles.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/fonts/SysFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKey.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

// Renders the font in memory, then writes base.png and base.txt; main loads the .txt. A step that
// fails gives false.
bool MakeFont(const std::string& base) {
    Orvel::FontMaker::Options options;
    options.effect = Orvel::FontMaker::Effect::Outline;
    // Only the file name goes in, without the folder: a base of /tmp/fontshow_general gives
    // fontshow_general.png, the same name the picture is written under below.
    options.imageName = std::filesystem::path(base).filename().string() + ".png";
    // These four letters are the ones the accents line in DrawScene needs beyond printable ASCII;
    // new text there with other characters needs them added here.
    options.characters = u"\u00e9\u00e0\u00fc\u00df";
    for (char16_t ch = 32; ch < 127; ++ch)
        options.characters += ch;
    Orvel::FontMaker::Output made;
    std::string error;
    if (!Orvel::FontMaker::Make(options, made, error)) {
        std::fprintf(stderr, "fontshow: %s\n", error.c_str());
        return false;
    }
    if (!Orvel::WritePngFile(base + ".png", made.width, made.height, made.pixels))
        return false;
    const std::vector<std::uint8_t> bytes = Orvel::FontMaker::DescriptorBytes(made.descriptor);
    // Binary mode keeps the encoded bytes as they are; text mode would alter line ends on some
    // platforms.
    std::ofstream text(base + ".txt", std::ios::binary);
    text.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(text);
}

// Paints back to front: background, lighter box, then text. SetFont takes the address of a font,
// so each one made here is a local that outlives its last draw.
void DrawScene(Orvel::MemoryImage& canvas, Orvel::ImageFont& font) {
    using Orvel::Color;
    Orvel::Graphics g(&canvas);
    g.SetColor(Color(40, 60, 110, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(70, 90, 150, 255));
    // Spans 20 to 320 across. The wrapped paragraph below starts at 25 and is 290 wide, so it ends
    // by 315 and keeps 5 pixels free on both sides.
    g.FillRect(20, 200, 300, 130);

    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(u"Image font made from DejaVu Sans, 12 pt, outlined", 20, 30);
    g.SetColor(Color(255, 230, 120, 255));
    g.WriteString(u"Colour codes: ^FF6060^red^oldclr^, ^60FF60^green^oldclr^ and ^^ back", 20, 55, 0);
    g.SetColor(Color(255, 255, 255, 255));
    g.WriteString(u"Centred in the window", 0, 80, kWidth, 0);
    // The last argument sets the text within the width before it: 0 centres it, as in the line
    // above, and 1 puts it against the right edge, here at 620.
    g.WriteString(u"Kerning: AVATAR Wave To.", 0, 105, kWidth - 20, 1);
    g.WriteString(u"Accents: caf\u00e9, \u00e0 la, \u00fcber, Stra\u00dfe", 20, 130, 0);

    g.DrawStringWordWrapped(u"Word wrapping: this paragraph is broken into lines no wider than "
                            u"the lighter box behind it.\nA newline starts a new line.",
                            25, 220, 290);

    // A copy takes the scale, so font itself is still at its own size for the matrix text that
    // follows.
    Orvel::ImageFont big(font);
    big.SetScale(1.5);
    g.SetFont(&big);
    g.SetColor(Color(140, 220, 255, 255));
    g.DrawString(u"Scaled by 1.5", 340, 230);

    g.SetFont(&font);
    Orvel::Matrix3x3 turn;
    // The string is drawn at 0,0 and the matrix alone places it. The turn comes before the move;
    // the other way round, the move to 360,330 would be turned as well.
    turn.Rotate(-0.3f);
    turn.Translate(360.0f, 330.0f);
    g.SetColor(Color(255, 180, 255, 255));
    g.DrawStringMatrix(u"Through a matrix, turned", turn, 0.0f, 0.0f);

    Orvel::SysFont sys("Tahoma", 12, false, false, false);
    Orvel::SysFont shadowed("DejaVu Sans", 14, true, false, false);
    shadowed.mDropShadow = true;
    g.SetFont(&sys);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(u"System font (Tahoma asked, DejaVu Sans found), 12 pt", 20, 380);
    g.SetFont(&shadowed);
    g.SetColor(Color(255, 210, 80, 255));
    g.DrawString(u"Bold system font with drop shadow, 14 pt", 20, 410);
    // The three flags are bold, italic and underline, in that order.
    Orvel::SysFont under("DejaVu Serif", 12, false, true, true);
    g.SetFont(&under);
    g.SetColor(Color(200, 255, 200, 255));
    g.DrawString(u"Serif, italic and underlined", 20, 440);
}

} // namespace

constexpr std::string_view kHelp =
    "fontshow: shows text drawn by the engine's fonts in a window: an image font (made on the\n"
    "spot unless one is given) and system fonts, plain, colour-coded, wrapped, scaled, turned.\n"
    "\n"
    "usage: fontshow [--descriptor font.txt] [--frames N] [--screenshot file.png] [--verify]\n"
    "\n"
    "  --descriptor FILE   the image font's descriptor to show\n"
    "  --frames N          end after N frames\n"
    "  --screenshot FILE   then save what the window shows (PNG)\n"
    "  --verify            fail unless the window shows exactly the picture drawn\n"
    "  --help              this text\n";

int main(int argc, char** argv) {
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    std::string descriptor;
    std::string screenshot;
    long frames = 0;
    bool verify = false;
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        if (args.Is("--verify"))
            verify = true;
        else if (!args.Value("--descriptor", descriptor) && !args.Value("--screenshot", screenshot) &&
                 !args.Value("--frames", frames))
            return Orvel::Tools::UsageError(kHelp);
    }
    Orvel::InitSpanRoutineTable(); // the matrix text goes through the triangle rasterizer
    // The generated pair has a fixed name in the temporary folder, so a later run writes over it.
    if (descriptor.empty()) {
        const std::string base = (std::filesystem::temp_directory_path() / "fontshow_general").string();
        if (!MakeFont(base))
            return 1;
        descriptor = base + ".txt";
    }

    // Declared outside the block so that it outlives font, which is given its address.
    Orvel::StandaloneFontHost host;
    {
        Orvel::ImageFont font(&host, descriptor);
        if (!font.IsLoaded()) {
            std::fprintf(stderr, "fontshow: cannot load %s\n", descriptor.c_str());
            return 1;
        }
        Orvel::MemoryImage canvas;
        canvas.InitEmpty(kWidth, kHeight);
        DrawScene(canvas, font);
        const std::vector<std::uint32_t> pixels(canvas.GetPixels(), canvas.GetPixels() + kWidth * kHeight);

        using namespace Orvel::Platform;
        const std::unique_ptr<PlatformServices> platform = PlatformServices::CreateSdl();
        if (!platform) {
            std::fprintf(stderr, "fontshow: no display\n");
            return 1;
        }
        Window& window = platform->GetWindow();
        WindowSettings settings;
        settings.title = u"Orvel fonts";
        settings.width = kWidth;
        settings.height = kHeight;
        if (!window.Create(settings)) {
            std::fprintf(stderr, "fontshow: cannot open the window\n");
            return 1;
        }
        window.Show();
        EventSource& events = platform->Events();
        bool running = true;
        // Zero or fewer frames means no limit, so the loop then runs until the window is closed or
        // Escape is pressed. running starts true, so at least one pass is made and a picture
        // presented before ReadBack.
        for (long frame = 0; running && (frames <= 0 || frame < frames); ++frame) {
            WindowMessage message;
            // The queue is emptied on each pass; a close request still lets this pass present its
            // picture before the loop ends.
            while (events.Poll(message))
                if (message.message == WM_CLOSE || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE))
                    running = false;
            window.Present({pixels, kWidth, kHeight, kWidth});
            events.Wait(10);
        }
        std::vector<std::uint32_t> shown;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // The size comes back from the window and may differ from the one asked for, so the
        // screenshot is saved with it.
        if ((!screenshot.empty() || verify) && !window.ReadBack(shown, width, height)) {
            std::fprintf(stderr, "fontshow: cannot read the window back\n");
            return 1;
        }
        if (!screenshot.empty() && !Orvel::WritePngFile(screenshot, width, height, shown)) {
            std::fprintf(stderr, "fontshow: cannot save %s\n", screenshot.c_str());
            return 1;
        }
        if (verify) {
            size_t differ = 0;
            // With another size, index i would not mean the same pixel in both pictures and could
            // run past the end of shown, so all 307200 count as different. Otherwise the mask
            // drops the top byte, the alpha: 0xFF102030 and 0x00102030 count as equal.
            if (width != kWidth || height != kHeight)
                differ = pixels.size();
            else
                for (size_t i = 0; i < pixels.size(); ++i)
                    differ += (shown[i] & 0xFFFFFFu) != (pixels[i] & 0xFFFFFFu);
            if (differ != 0) {
                std::fprintf(stderr, "fontshow: the window shows %zu pixels other than drawn (%dx%d)\n", differ, width,
                             height);
                return 1;
            }
        }
        window.Destroy();
    }
    return 0;
}
