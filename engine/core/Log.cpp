/*
 * Hands each line to the live captures first and then, unless output is silenced, to a spdlog
 * logger on standard error. Log and LogCapture meet in one list of capture pointers: a capture
 * adds itself when built and removes itself when destroyed. That list, the quiet flag and the
 * logger are function-local statics, made on first use.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace
{
std::vector<LogCapture*>& Captures()
{
    static std::vector<LogCapture*> captures;
    return captures;
}

bool& Quiet()
{
    static bool quiet = false;
    return quiet;
}

spdlog::logger& Logger()
{
    static std::shared_ptr<spdlog::logger> logger = []
    {
        auto created = spdlog::stderr_color_mt("pinroll");
        created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return created;
    }();
    return *logger;
}
} // namespace

void Log::Write(bool isError, std::string_view line)
{
    for (LogCapture* capture : Captures())
    {
        // Each capture keeps its own copy, since the view may point into a buffer that ends with
        // the caller.
        capture->_lines.push_back({isError, std::string(line)});
    }
    if (Quiet())
    {
        return;
    }
    if (isError)
    {
        Logger().error("{}", line);
    }
    else
    {
        Logger().info("{}", line);
    }
}

void Log::SetQuiet(bool quiet)
{
    Quiet() = quiet;
}

LogCapture::LogCapture()
{
    Captures().push_back(this);
}

LogCapture::~LogCapture()
{
    // Removal goes by address, so captures may end in any order.
    std::erase(Captures(), this);
}

std::vector<std::string> LogCapture::Errors() const
{
    std::vector<std::string> errors;
    for (const Line& line : _lines)
    {
        if (line.IsError)
        {
            errors.push_back(line.Text);
        }
    }
    return errors;
}

std::vector<std::string> LogCapture::Infos() const
{
    std::vector<std::string> infos;
    for (const Line& line : _lines)
    {
        if (!line.IsError)
        {
            infos.push_back(line.Text);
        }
    }
    return infos;
}

bool LogCapture::Contains(std::string_view text) const
{
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& line) { return line.Text.find(text) != std::string::npos; });
}
