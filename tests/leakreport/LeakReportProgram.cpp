// The leak-report build's own check: one block is leaked on purpose, another is made and
// freed, and the program exits. The hooks must list the first block in "mem_leaks.txt" (in
// the working folder) and not the second.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Kept where the optimiser cannot see that nothing reads it, so no allocation is elided.
std::uint8_t* volatile gSink = nullptr;

} // namespace

int main() {
    gSink = new std::uint8_t[1536]; // the injected leak
    {
        const auto freed = std::make_unique<std::vector<std::uint8_t>>(4096);
        gSink = freed->data();
    }
    std::puts("leak_report_program: 1536 bytes kept, 4096 freed");
    return 0;
}
