#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
struct ProcessRun
{
    int Status;
    std::string Output; // standard output and standard error together
};

ProcessRun Pinroll(const std::string& arguments)
{
    const std::string command = std::string(PINROLL_EXECUTABLE) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
    {
        output.append(buffer.data(), read);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class PinrollTest : public ::testing::Test
{
protected:
    PinrollTest() : _data(fs::temp_directory_path() / ("pinroll-e2e-" + std::to_string(::getpid()))) {}
    ~PinrollTest() override { fs::remove_all(_data); }

    std::string DataDir() const { return "--data-dir " + _data.string(); }

    fs::path _data;
};

TEST_F(PinrollTest, AHeadlessRunOnAFreshDataFolderEndsInMenuAndQueuesTheStartedEvent)
{
    const ProcessRun run = Pinroll("--headless --frames 30 " + DataDir());
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("GameManager - New Game State: Loading"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("GameManager - New Game State: Menu"), std::string::npos) << run.Output;
    EXPECT_TRUE(fs::exists(_data / "prefs.db"));

    const ProcessRun analytics = Pinroll("analytics " + DataDir());
    EXPECT_EQ(analytics.Status, 0) << analytics.Output;
    EXPECT_NE(analytics.Output.find(" level_started_0\n"), std::string::npos) << analytics.Output;
}

TEST_F(PinrollTest, UsageErrorsAndUnusableDataFoldersGiveTheirExitStatus)
{
    struct Row
    {
        std::string Arguments;
        int Status;
        const char* Says;
    };
    fs::create_directories(_data);
    std::ofstream(_data / "file") << "not a folder";
    // arguments, exit status, part of what it prints
    const Row rows[] = {
        {"--bogus", 2, "--bogus"},
        {"--frames many", 2, "--frames"},
        {"--headless --frames 1 --data-dir " + (_data / "file" / "sub").string(), 1, "Cannot create the data folder"},
        {"--version", 0, "pinroll "},
    };
    for (const Row& row : rows)
    {
        const ProcessRun run = Pinroll(row.Arguments);
        EXPECT_EQ(run.Status, row.Status) << row.Arguments << "\n" << run.Output;
        EXPECT_NE(run.Output.find(row.Says), std::string::npos) << row.Arguments << "\n" << run.Output;
    }
}

TEST_F(PinrollTest, ValidateContentPassesTheShippedContentAndListsEveryProblemOfABrokenCopy)
{
    const ProcessRun shipped = Pinroll("validate-content " PINROLL_SOURCE_DIR "/content");
    EXPECT_EQ(shipped.Status, 0) << shipped.Output;

    fs::create_directories(_data);
    const fs::path broken = _data / "content";
    fs::copy(PINROLL_SOURCE_DIR "/content", broken, fs::copy_options::recursive);
    std::ofstream(broken / "Settings" / "GameSettings.json") << R"({"BallSped": 3})";
    std::ofstream(broken / "Chunks" / "GeneralChunks" / "Broken.json") << R"({"components": [{"type": "Nope"}]})";
    const ProcessRun run = Pinroll("validate-content " + broken.string());
    EXPECT_EQ(run.Status, 1) << run.Output;
    EXPECT_NE(run.Output.find("BallSped"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("unknown component \"Nope\""), std::string::npos) << run.Output;
}
} // namespace
