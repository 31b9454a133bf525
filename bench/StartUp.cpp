// The game's start on the sample data, from launch to the main menu's first frame, beside the
// work nobody can skip: reading every file the start opened into memory and decoding its PNG
// and JPEG pictures with libpng and libjpeg, in this process.
//
// Each start runs in a child process of its own (the game is one application per process) on
// SDL with its real clock: under xvfb-run when DISPLAY is set, else on SDL's offscreen driver
// with its software renderer.
// The child clicks "Start!" as soon as it shows and reports three times from its launch: the
// first load finished (the loading thread's work, the figure the ratio uses), the main menu's
// first frame (which also waits out the splash pictures' fixed hold and fade times), and the
// longest step of the main loop while the first load ran (the loading thread must not stall
// it: at most 50 ms). The files are those the child read: the archive's entries it opened (main.pak
// holds most pictures) and the loose files it opened under the data folder (inotify); the
// reference reads the same files loose and is timed here, median of 5 against median of 5.
//
//   bench_StartUp [DATA_FOLDER]      (default: the build folder this benchmark lies in)

#include "engine/app/OrvelAppBase.h"
#include "engine/files/PakInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "game/app/GameApp.h"
#include "game/drivers/GameScript.h"
#include "game/drivers/ProgramSupport.h"
#include "game/services/ScreenSlots.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"

#include "bench/support/LibpngReference.h"
#include "bench/support/RatioLine.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct StartTimes {
    double firstLoad = 0.0;
    double menuFrame = 0.0;
    double longestStep = 0.0;
};

// The game as a player starts it, silent, with the three times taken.
class TimedGameApp final : public Orvel::GameApp {
public:
    TimedGameApp(Orvel::AppEnvironment environment, Clock::time_point launch)
        : GameApp(std::move(environment)), mLaunch(launch) {
        std::string error;
        (void)mScript.Parse("visible btnClickHere; click btnClickHere; shown 1", error);
    }

    std::unique_ptr<Orvel::SoundManager> MakeSoundManager() override {
        return std::make_unique<Orvel::DSoundManager>(nullptr, false);
    }
    std::unique_ptr<Orvel::MusicInterface> MakeMusicInterface() override {
        return std::make_unique<Orvel::MusicInterface>();
    }

    // No user to come back: a start measured without the focus (the offscreen driver never
    // gives it) must not hold still after its first load as a player's unfocused game does.
    bool IsStillWithoutFocus() const override { return false; }

    void RunUpdate() override {
        // From the loop's first step: the start before it is no stall.
        const Clock::time_point now = Clock::now();
        if (mTimes.firstLoad == 0.0 && mLooping)
            mTimes.longestStep =
                std::max(mTimes.longestStep, std::chrono::duration<double, std::milli>(now - mLastStep).count());
        mLastStep = now;
        mLooping = true;
        GameApp::RunUpdate();
    }

    void OnLoadingFinished() override {
        if (mTimes.firstLoad == 0.0)
            mTimes.firstLoad = MillisecondsSince(mLaunch);
        GameApp::OnLoadingFinished();
    }

    bool DrawFrame() override {
        const bool presented = GameApp::DrawFrame();
        if (!presented)
            return presented;
        if (GetScreen(Orvel::ScreenSlot::MainMenu) != nullptr) {
            mTimes.menuFrame = MillisecondsSince(mLaunch);
            ShutDownApplication();
        } else if (mScript.Advance(*this, Services().GetWindow()) == Orvel::GameScript::Status::Failed) {
            std::fprintf(stderr, "bench_StartUp: %s\n", mScript.Failure().c_str());
            ShutDownApplication();
        }
        return presented;
    }

    const StartTimes& Times() const { return mTimes; }

private:
    Clock::time_point mLaunch;
    Clock::time_point mLastStep;
    bool mLooping = false;
    Orvel::GameScript mScript;
    StartTimes mTimes;
};

// The process's file interface with a record of every name it opened.
class RecordingPak final : public Orvel::PakInterfaceBase {
public:
    explicit RecordingPak(Orvel::PakInterfaceBase& real) : mReal(real) {}

    Orvel::PakFileHandle* OpenFile(const std::string& name, const char* mode) override {
        Orvel::PakFileHandle* handle = mReal.OpenFile(name, mode);
        if (handle != nullptr) {
            const std::scoped_lock lock(mLock);
            mNames.insert(name);
        }
        return handle;
    }
    int CloseFile(Orvel::PakFileHandle* handle) override { return mReal.CloseFile(handle); }
    int Seek(Orvel::PakFileHandle* handle, std::int64_t offset, int origin) override {
        return mReal.Seek(handle, offset, origin);
    }
    std::int64_t Tell(Orvel::PakFileHandle* handle) override { return mReal.Tell(handle); }
    std::size_t Read(void* buffer, std::size_t size, std::size_t count, Orvel::PakFileHandle* handle) override {
        return mReal.Read(buffer, size, count, handle);
    }
    int GetChar(Orvel::PakFileHandle* handle) override { return mReal.GetChar(handle); }
    int UngetChar(int character, Orvel::PakFileHandle* handle) override { return mReal.UngetChar(character, handle); }
    char* ReadLine(char* buffer, int size, Orvel::PakFileHandle* handle) override {
        return mReal.ReadLine(buffer, size, handle);
    }
    bool AtEnd(Orvel::PakFileHandle* handle) override { return mReal.AtEnd(handle); }
    Orvel::PakFindState* FindFirst(const std::string& pattern, Orvel::PakFindData& data) override {
        return mReal.FindFirst(pattern, data);
    }
    bool FindNext(Orvel::PakFindState* search, Orvel::PakFindData& data) override {
        return mReal.FindNext(search, data);
    }
    bool FindClose(Orvel::PakFindState* search) override { return mReal.FindClose(search); }

    std::set<std::string> Names() {
        const std::scoped_lock lock(mLock);
        return mNames;
    }

private:
    Orvel::PakInterfaceBase& mReal;
    std::mutex mLock;
    std::set<std::string> mNames;
};

// Watches every folder under the root for files being opened.
class OpenedFiles {
public:
    explicit OpenedFiles(const std::filesystem::path& root) : mFd(inotify_init1(IN_NONBLOCK)) {
        if (mFd < 0)
            return;
        Watch(root);
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
            if (entry.is_directory())
                Watch(entry.path());
    }
    ~OpenedFiles() {
        if (mFd >= 0)
            close(mFd);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The regular files opened since the watch began, each once.
    std::set<std::filesystem::path> Collect() {
        std::set<std::filesystem::path> files;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = read(mFd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_ISDIR) == 0 && mFolders.count(event->wd) != 0)
                    files.insert(mFolders[event->wd] / event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return files;
    }

private:
    void Watch(const std::filesystem::path& folder) {
        const int wd = inotify_add_watch(mFd, folder.c_str(), IN_OPEN);
        if (wd >= 0)
            mFolders[wd] = folder;
    }

    int mFd;
    std::map<int, std::filesystem::path> mFolders;
};

// One start in this process; the times on stdout, the opened files into the list file.
int RunOneStart(const std::filesystem::path& data, const std::string& listFile, const char* program) {
    const Clock::time_point launch = Clock::now();
    Orvel::InitSpanRoutineTable();
    std::filesystem::current_path(data);
    OpenedFiles watch(std::filesystem::current_path() / "data");
    RecordingPak recording(*Orvel::gPakInterface);
    Orvel::PakInterfaceBase* const previous = Orvel::PublishPakInterface(&recording);
    const std::unique_ptr<Orvel::Platform::PlatformServices> services =
        Orvel::OpenProgramServices(false, "bench_StartUp");
    if (!services)
        return 1;
    // The game finds its files beside its program: the start runs as the game's program would.
    static_cast<void>(program);
    const std::string game = (std::filesystem::current_path() / "orvel").string();
    const std::vector<std::string> arguments{game, "-changedir=" + std::filesystem::current_path().string()};
    Orvel::AppEnvironment environment = Orvel::ProgramEnvironment(*services, arguments, game.c_str());
    StartTimes times;
    {
        TimedGameApp app(std::move(environment), launch);
        app.InitializeApplication();
        app.RunApplication();
        times = app.Times();
    }
    Orvel::PublishPakInterface(previous);
    // The archive's names as the loose files they were packed from, beside the loose files read.
    std::set<std::filesystem::path> files = watch.Collect();
    for (const std::string& name : recording.Names())
        if (const auto loose = Orvel::PakRealFileResolver().Resolve(name))
            files.insert(std::filesystem::weakly_canonical(*loose));
    std::ofstream list(listFile);
    for (const std::filesystem::path& file : files)
        if (std::filesystem::is_regular_file(file))
            list << file.string() << '\n';
    std::printf("%.3f %.3f %.3f\n", times.firstLoad, times.menuFrame, times.longestStep);
    return times.menuFrame > 0.0 ? 0 : 1;
}

// A child running one start; its three times, or nothing when it failed.
std::optional<StartTimes> StartInChild(const std::filesystem::path& data, const std::string& listFile) {
    const std::string command =
        "\"/proc/" + std::to_string(getpid()) + "/exe\" --one-start \"" + data.string() + "\" \"" + listFile + "\"";
    std::FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return std::nullopt;
    StartTimes times;
    const int read = std::fscanf(child, "%lf %lf %lf", &times.firstLoad, &times.menuFrame, &times.longestStep);
    const int status = pclose(child);
    if (read != 3 || status != 0)
        return std::nullopt;
    return times;
}

using Pixels32 = std::vector<std::uint32_t, OrvelBench::UninitialisedAllocator<std::uint32_t>>;
using Pixels8 = std::vector<std::uint8_t, OrvelBench::UninitialisedAllocator<std::uint8_t>>;

bool LibjpegDecode(const std::vector<std::uint8_t>& bytes, Pixels8& pixels) {
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<ErrorManager*>(common->err)->jump, 1);
    };
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// One sized read per file into a buffer kept from file to file: the bytes are done with once
// the picture is decoded, as they are in the game.
void ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    close(fd);
}

// The reference: every file read into memory, the PNG and JPEG pictures decoded. The game
// holds every picture it loaded: so does the reference, until its time is taken.
double ReadAndDecode(const std::vector<std::filesystem::path>& files, std::size_t& pictures) {
    std::vector<Pixels32> pngs;
    std::vector<Pixels8> jpegs;
    pngs.reserve(files.size());
    jpegs.reserve(files.size());
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> bytes;
    const Clock::time_point start = Clock::now();
    pictures = 0;
    for (const std::filesystem::path& file : files) {
        ReadFile(file, bytes);
        const std::string extension = file.extension().string();
        if (extension == ".png")
            pictures += OrvelBench::LibpngDecode(bytes, pngs.emplace_back(), rows) ? 1 : 0;
        else if (extension == ".jpg" || extension == ".jpeg")
            pictures += LibjpegDecode(bytes, jpegs.emplace_back()) ? 1 : 0;
    }
    return MillisecondsSince(start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--one-start")
        return RunOneStart(argv[2], argv[3], argv[0]);
    const std::filesystem::path data = argc > 1
                                           ? std::filesystem::path(argv[1])
                                           : std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    if (!std::filesystem::exists(data / "data" / "data.dtm")) {
        std::fprintf(stderr, "bench_StartUp: no game data in %s (build the sample data first)\n", data.c_str());
        return 1;
    }
    // Offscreen, SDL presents through Mesa's llvmpipe, whose threads would compete with the
    // game's for the cores; its own software renderer draws the same frames on the main thread.
    // The software renderer's window surface would again be a texture of an llvmpipe renderer
    // (about a second of shader compiling in the window's creation): a plain surface instead.
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Player files of a first start, in a folder of their own.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("bench_StartUp." + std::to_string(getpid()));
    std::filesystem::create_directories(home / "run");
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);

    constexpr int kRuns = 5;
    const std::string listFile = (home / "opened.txt").string();
    std::vector<double> firstLoads, menuFrames, longestSteps;
    for (int run = 0; run < kRuns; ++run) {
        std::filesystem::remove_all(home / "data");
        std::filesystem::remove_all(home / "config");
        const std::optional<StartTimes> times = StartInChild(data, listFile);
        if (!times) {
            std::fprintf(stderr, "bench_StartUp: start %d failed\n", run + 1);
            std::filesystem::remove_all(home);
            return 1;
        }
        firstLoads.push_back(times->firstLoad);
        menuFrames.push_back(times->menuFrame);
        longestSteps.push_back(times->longestStep);
    }
    std::vector<std::filesystem::path> files;
    std::ifstream list(listFile);
    for (std::string line; std::getline(list, line);)
        files.emplace_back(line);
    std::filesystem::remove_all(home);

    std::map<std::string, int> kinds;
    for (const std::filesystem::path& file : files)
        ++kinds[file.extension().string()];
    std::printf("files the start opened:");
    for (const auto& [extension, count] : kinds)
        std::printf(" %d %s", count, extension.empty() ? "(none)" : extension.c_str());
    std::printf("\n");

    std::vector<double> references;
    std::size_t pictures = 0;
    for (int run = 0; run < kRuns; ++run)
        references.push_back(ReadAndDecode(files, pictures));

    const double firstLoad = Median(firstLoads);
    const double reference = Median(references);
    std::printf("start to the first load's end: %.1f ms; to the main menu's first frame: %.1f ms (median of %d)\n",
                firstLoad, Median(menuFrames), kRuns);
    std::printf("the same %zu files read and their %zu PNG and JPEG pictures decoded: %.1f ms\n", files.size(),
                pictures, reference);
    std::printf("longest main-loop step during the first load: %.1f ms (worst run %.1f ms; limit 50 ms)\n",
                Median(longestSteps), *std::max_element(longestSteps.begin(), longestSteps.end()));
    OrvelBench::PrintRatioLine("RATIO", "StartUpVsReadAndDecode", firstLoad, reference);
    return 0;
}
