// Gif files through the reader the engine uses, read from a real file.
#include "engine/files/ImageFiles.h"
#include "fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("fuzz.gif");
    if (!input.Write(data, size))
        return 0;
    const auto image = Orvel::ReadGifFile(input.Path());
    if (image != nullptr && image->Pixels().size() != static_cast<std::size_t>(image->GetWidth()) *
                                                          static_cast<std::size_t>(image->GetHeight()))
        __builtin_trap();
    return 0;
}
