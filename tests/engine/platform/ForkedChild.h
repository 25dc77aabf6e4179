#pragma once

// Child processes for tests that need a second program on the same files: one that is killed mid-way, or many that
// start at once.
#include <string>
#include <unistd.h>
#include <utility>

// Forks a child that runs `work` with the write end of a pipe and then ends with the status `work` returns; the
// parent gets the child's id and the read end.
template <typename Work>
std::pair<pid_t, int> ForkChild(Work work)
{
    int ends[2];
    if (::pipe(ends) != 0)
    {
        return {-1, -1};
    }
    pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ends[0]);
        // _exit: the child must not run the test framework's or the parent's clean-up.
        ::_exit(work(ends[1]));
    }
    ::close(ends[1]);
    return {child, ends[0]};
}

inline bool SendByte(int pipe)
{
    char byte = 1;
    return ::write(pipe, &byte, 1) == 1;
}

inline bool ReceiveByte(int pipe)
{
    char byte = 0;
    return ::read(pipe, &byte, 1) == 1;
}

inline void SendText(int pipe, const std::string& text)
{
    for (std::size_t sent = 0; sent < text.size();)
    {
        const ssize_t written = ::write(pipe, text.data() + sent, text.size() - sent);
        if (written <= 0)
        {
            return;
        }
        sent += static_cast<std::size_t>(written);
    }
}

inline std::string ReceiveText(int pipe)
{
    std::string text;
    char buffer[512];
    for (ssize_t read; (read = ::read(pipe, buffer, sizeof buffer)) > 0;)
    {
        text.append(buffer, static_cast<std::size_t>(read));
    }
    return text;
}
