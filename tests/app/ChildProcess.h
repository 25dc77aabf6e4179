#pragma once

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A program started in the background for a test to drive: its standard output and error are read from one pipe,
// and it is killed if it is still running when the object goes.
class ChildProcess
{
public:
    // arguments[0] is the program: a path, or a name looked up on PATH. Each "NAME=value" of environment is set for the
    // program in place of this process's own NAME ("NAME=" leaves it empty).
    explicit ChildProcess(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
        {
            return;
        }
        std::vector<std::string> variables = environment;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string variable = *entry;
            const std::string name = variable.substr(0, variable.find('=') + 1);
            bool replaced = false;
            for (const std::string& own : environment)
            {
                replaced = replaced || own.compare(0, name.size(), name) == 0;
            }
            if (!replaced)
            {
                variables.push_back(variable);
            }
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : variables)
        {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        if (::posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        {
            _pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        _output = pipeEnds[0];
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess()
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

    // Reads output until it holds the text, the process ends or the time is up.
    bool WaitForOutput(const std::string& text, std::chrono::steady_clock::duration timeout)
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

    // Reads what output comes within that time.
    void ReadFor(std::chrono::steady_clock::duration time)
    {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline && Read())
        {
        }
    }

    // The exit status once the process has ended by itself; nothing when it was ended by a signal or still runs when
    // the time is up.
    std::optional<int> WaitForExit(std::chrono::steady_clock::duration timeout)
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
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        while (_status && Read())
        {
        }
        if (!_status || !WIFEXITED(*_status))
        {
            return std::nullopt;
        }
        return WEXITSTATUS(*_status);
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
