#pragma once

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The engine's info and error logs. Lines go to standard error through spdlog; a LogCapture also keeps them so that
// tests can read exactly what was written.
class Log
{
public:
    // Lines are formatted into a buffer on the stack: a line that fits allocates nothing.
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
        Write(false, std::string_view(line.data(), line.size()));
    }

    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
        Write(true, std::string_view(line.data(), line.size()));
    }

    static void Write(bool isError, std::string_view line);

    // Silences standard error while tests run many scenes; captures still receive every line.
    static void SetQuiet(bool quiet);
};

// While alive, records every log line (newest last). Captures nest; each sees the lines written during its life.
class LogCapture
{
public:
    struct Line
    {
        bool IsError;
        std::string Text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    bool Contains(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<Line> _lines;
};
