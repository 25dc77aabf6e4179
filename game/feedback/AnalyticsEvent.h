#pragma once

#include <memory>
#include <string>

// An analytics event of a level attempt. The level number is part of the name; the events carry no parameters.
// Building one sends nothing: Log() does.
class AnalyticsEvent
{
public:
    class LevelStarted;
    class LevelFailed;
    class LevelCompleted;

    virtual ~AnalyticsEvent() = default;

    virtual std::string Name() const = 0;

    // Hands the event to the kit's analytics logger and returns at once; it never reports success or failure.
    void Log() const;

protected:
    AnalyticsEvent() = default;
};

class AnalyticsEvent::LevelStarted final : public AnalyticsEvent
{
public:
    explicit LevelStarted(int level) : _level(level) {}
    static std::unique_ptr<LevelStarted> Build(int level) { return std::make_unique<LevelStarted>(level); }

    // "level_started_" followed by the level in plain decimal.
    std::string Name() const override { return "level_started_" + std::to_string(_level); }

private:
    int _level;
};

class AnalyticsEvent::LevelFailed final : public AnalyticsEvent
{
public:
    explicit LevelFailed(int level) : _level(level) {}
    static std::unique_ptr<LevelFailed> Build(int level) { return std::make_unique<LevelFailed>(level); }

    // "level_failed_" followed by the level in plain decimal.
    std::string Name() const override { return "level_failed_" + std::to_string(_level); }

private:
    int _level;
};

class AnalyticsEvent::LevelCompleted final : public AnalyticsEvent
{
public:
    explicit LevelCompleted(int level) : _level(level) {}
    static std::unique_ptr<LevelCompleted> Build(int level) { return std::make_unique<LevelCompleted>(level); }

    // "level_completed_" followed by the level in plain decimal.
    std::string Name() const override { return "level_completed_" + std::to_string(_level); }

private:
    int _level;
};
