#include "tests/app/PinrollProcess.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace
{
// The real executable started in the background, its standard output and error read from one pipe.
class RunningPinroll
{
public:
    explicit RunningPinroll(std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        arguments.insert(arguments.begin(), PINROLL_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&_pid, PINROLL_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0)
        {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        _output = pipeEnds[0];
    }

    RunningPinroll(const RunningPinroll&) = delete;
    RunningPinroll& operator=(const RunningPinroll&) = delete;

    ~RunningPinroll()
    {
        if (_pid > 0 && !_status)
        {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_output >= 0)
        {
            ::close(_output);
        }
    }

    bool Started() const { return _pid > 0; }
    const std::string& Output() const { return _text; }
    void Signal(int signal) const { ::kill(_pid, signal); }

    // Reads output until it holds the text or the process ends or the time is up.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (_text.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            if (!Read())
            {
                break;
            }
        }
        return _text.find(text) != std::string::npos;
    }

    // The wait status once the process has ended, or nothing when it is still running when the time is up.
    std::optional<int> WaitForExit(std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!_status && std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid)
            {
                _status = status;
            }
            else if (!Read())
            {
                std::this_thread::sleep_for(10ms);
            }
        }
        while (_status && Read())
        {
        }
        return _status;
    }

private:
    // Reads what is there within a short while; false at the end of the output.
    bool Read()
    {
        pollfd ready{_output, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
        {
            return !_status;
        }
        char buffer[4096];
        const ssize_t count = ::read(_output, buffer, sizeof buffer);
        if (count <= 0)
        {
            return false;
        }
        _text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    pid_t _pid = -1;
    int _output = -1;
    std::string _text;
    std::optional<int> _status;
};

// A data folder of its own for one run, removed however the test ends.
struct DataFolder
{
    explicit DataFolder(const std::string& name) : Path(fs::temp_directory_path() / name) { fs::remove_all(Path); }
    ~DataFolder() { fs::remove_all(Path); }
    fs::path Path;
};

TEST(QuitSignal, SigtermAndSigintEndAnEndlessRunAfterItsFrameWithProgressSaved)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const DataFolder folder("pinroll-quit-" + std::to_string(::getpid()) + "-" + std::to_string(signal));
        const fs::path& data = folder.Path;
        {
            RunningPinroll run({"--headless", "--frames", "2147483647", "--data-dir", data.string()});
            ASSERT_TRUE(run.Started()) << name;
            // The menu state means the scene is up and frames are running.
            ASSERT_TRUE(run.WaitForOutput("New Game State: Menu", 60s)) << name << "\n" << run.Output();
            run.Signal(signal);
            const std::optional<int> status = run.WaitForExit(60s);
            ASSERT_TRUE(status) << name << ": still running\n" << run.Output();
            ASSERT_TRUE(WIFEXITED(*status)) << name << ": ended by a signal\n" << run.Output();
            EXPECT_EQ(WEXITSTATUS(*status), 0) << name << "\n" << run.Output();
            EXPECT_NE(run.Output().find("Quit requested: stopping after frame "), std::string::npos) << name << "\n"
                                                                                                     << run.Output();
        }
        // Both stores were closed in order: nothing is left in their write-ahead logs, and what the run recorded
        // is there.
        for (const char* leftover : {"prefs.db-wal", "analytics.db-wal"})
        {
            EXPECT_FALSE(fs::exists(data / leftover)) << name << ": " << leftover;
        }
        const PinrollRun listing = RunPinroll("analytics --data-dir '" + data.string() + "'");
        EXPECT_EQ(listing.Status, 0) << name;
        const std::string& events = listing.Output;
        EXPECT_NE(events.find(" level_started_0\n"), std::string::npos) << name << "\n" << events;
    }
}
} // namespace
