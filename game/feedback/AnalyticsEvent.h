#pragma once

#include <string>

// An analytics event of a level attempt. The level number is part of the name; the events carry no parameters.
// Building one sends nothing: Log() does. Events are small values: building and logging one writes nothing on the heap.
class AnalyticsEvent
{
public:
    class LevelStarted;
    class LevelFailed;
    class LevelCompleted;

    virtual ~AnalyticsEvent() = default;

    // The kind's prefix followed by the level in plain decimal.
    std::string Name() const;

    // Hands the event to the kit's analytics logger and returns at once; it never reports success or failure.
    void Log() const;

protected:
    AnalyticsEvent() = default;

    // Appends the name to text.
    virtual void WriteName(std::string& text) const = 0;
};

class AnalyticsEvent::LevelStarted final : public AnalyticsEvent
{
public:
    explicit LevelStarted(int level) : _level(level) {}
    static LevelStarted Build(int level) { return LevelStarted(level); }

private:
    // "level_started_" and the level.
    void WriteName(std::string& text) const override;

    int _level;
};

class AnalyticsEvent::LevelFailed final : public AnalyticsEvent
{
public:
    explicit LevelFailed(int level) : _level(level) {}
    static LevelFailed Build(int level) { return LevelFailed(level); }

private:
    // "level_failed_" and the level.
    void WriteName(std::string& text) const override;

    int _level;
};

class AnalyticsEvent::LevelCompleted final : public AnalyticsEvent
{
public:
    explicit LevelCompleted(int level) : _level(level) {}
    static LevelCompleted Build(int level) { return LevelCompleted(level); }

private:
    // "level_completed_" and the level.
    void WriteName(std::string& text) const override;

    int _level;
};
