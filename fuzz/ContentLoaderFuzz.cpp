// The libFuzzer entry point of the content loader: every input is one content file, read by every reader of the
// game's content (ContentProbe). A reader may refuse it with a message; any crash or sanitizer report is a find.
#include "fuzz/ContentProbe.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ContentProbe probe(PINROLL_SOURCE_DIR "/content");
    probe.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
