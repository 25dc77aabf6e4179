#include "fuzz/ContentProbe.h"

#include "tests/game/ContentFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
TEST(ContentProbeTest, AChunkTemplatePassesTheChunkReader)
{
    const ContentProbe probe(PINROLL_SOURCE_DIR "/content");
    const std::vector<std::string> messages = probe.Run(ContentFolder::FloorChunk(10));
    EXPECT_FALSE(messages.empty()) << "the settings readers refuse a template";
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                             [](const std::string& message)
                             { return message.find("Chunks/Probe") != std::string::npos; }))
        << messages.front();
}

// Each file under crashes/ once crashed the loader under the fuzzer; now every reader takes it or refuses it with one
// line, the way it treats any content file.
TEST(ContentProbeTest, EveryInputTheFuzzerCrashedOnIsReadCleanly)
{
    const ContentProbe probe(PINROLL_SOURCE_DIR "/content");
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(PINROLL_SOURCE_DIR "/tests/fuzz/crashes"))
    {
        std::ifstream stream(entry.path(), std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        for (const std::string& message : probe.Run(file))
        {
            EXPECT_FALSE(message.empty()) << entry.path();
            EXPECT_EQ(message.find('\n'), std::string::npos) << entry.path() << ": " << message;
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
} // namespace
