// Time from process start to the first frame shown in a window: `pinroll` against a bare SDL2 + OpenGL program
// (BareWindowSwap) that opens the same window and swaps once. Each round starts both, in turns (which goes first
// alternates), and times each from just before it is spawned to the line it writes once its first frame is swapped
// ("First frame shown" from pinroll's log, "Frame shown" from the bare program); then lets it end. The game plays on
// a data folder that an earlier untimed run has made, as a returning player's does. Prints the median and the fastest
// time of each and their ratios. Needs a display (scripts/bench starts Xvfb when there is none); the machine may be
// busy: read the ratios, not the times.
//
//   FirstFrameBench [--rounds R] [--pinroll PATH] [--bare PATH] [--content DIR]
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* GameMarker = "First frame shown";
constexpr const char* BareMarker = "Frame shown";
// A run that has not shown its frame by then is broken, not slow.
constexpr int TimeoutMilliseconds = 60000;

// Starts the program with its standard output and error on one pipe and returns the seconds until its output holds
// the marker, or nothing when it ends or times out first (its output is printed then). Waits for it to end either way.
std::optional<double> TimeToMarker(const std::vector<std::string>& arguments, const char* marker)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
    {
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::optional<double> seconds;
    std::string output;
    while (spawned == 0 && !seconds)
    {
        pollfd ready{ends[0], POLLIN, 0};
        char buffer[4096];
        const ssize_t count = ::poll(&ready, 1, TimeoutMilliseconds) > 0 ? ::read(ends[0], buffer, sizeof buffer) : 0;
        if (count <= 0)
        {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
        if (output.find(marker) != std::string::npos)
        {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    ::close(ends[0]);
    if (spawned == 0)
    {
        if (!seconds)
        {
            ::kill(pid, SIGKILL);
        }
        ::waitpid(pid, nullptr, 0);
    }
    if (!seconds)
    {
        std::fprintf(stderr, "%s showed no frame:\n%s\n", arguments[0].c_str(), output.c_str());
    }
    return seconds;
}

struct Figures
{
    double Median;
    double Fastest;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    const double median = times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2.0;
    return {median, times.front()};
}

std::string Option(int argc, char** argv, const char* name, std::string fallback)
{
    for (int index = 1; index + 1 < argc; ++index)
    {
        if (std::strcmp(argv[index], name) == 0)
        {
            return argv[index + 1];
        }
    }
    return fallback;
}
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        std::fprintf(stderr, "FirstFrameBench needs a display: run it under xvfb-run\n");
        return 1;
    }
    const int rounds = std::max(1, std::atoi(Option(argc, argv, "--rounds", "15").c_str()));
    const std::string pinroll = Option(argc, argv, "--pinroll", PINROLL_EXECUTABLE);
    const std::string bare = Option(argc, argv, "--bare", BARE_WINDOW_EXECUTABLE);
    const std::string content = Option(argc, argv, "--content", PINROLL_SOURCE_DIR "/content");

    char folderTemplate[] = "/tmp/pinroll-first-frame-XXXXXX";
    if (!::mkdtemp(folderTemplate))
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dataFolder = folderTemplate;
    const std::vector<std::string> game = {pinroll, "--frames", "1", "--data-dir", dataFolder, "--content", content};
    const std::vector<std::string> floor = {bare};

    // Untimed: the game makes its saved progress, and both programs and the driver reach the disk cache.
    bool ok = TimeToMarker(game, GameMarker) && TimeToMarker(floor, BareMarker);
    std::vector<double> gameTimes;
    std::vector<double> floorTimes;
    for (int round = 0; ok && round < rounds; ++round)
    {
        const bool gameFirst = round % 2 == 0;
        for (int turn = 0; ok && turn < 2; ++turn)
        {
            const bool isGame = (turn == 0) == gameFirst;
            const std::optional<double> seconds =
                isGame ? TimeToMarker(game, GameMarker) : TimeToMarker(floor, BareMarker);
            ok = seconds.has_value();
            (isGame ? gameTimes : floorTimes).push_back(seconds.value_or(0.0));
        }
    }
    std::filesystem::remove_all(dataFolder);
    if (!ok)
    {
        return 1;
    }
    const Figures gameFigures = Summarise(gameTimes);
    const Figures floorFigures = Summarise(floorTimes);
    std::printf("first frame shown, %d rounds  median      fastest\n", rounds);
    std::printf("pinroll                   %8.1f ms  %8.1f ms\n", gameFigures.Median * 1e3, gameFigures.Fastest * 1e3);
    std::printf("bare SDL + GL             %8.1f ms  %8.1f ms\n", floorFigures.Median * 1e3,
                floorFigures.Fastest * 1e3);
    std::printf("ratio                     %8.2f     %8.2f\n", gameFigures.Median / floorFigures.Median,
                gameFigures.Fastest / floorFigures.Fastest);
    return 0;
}
