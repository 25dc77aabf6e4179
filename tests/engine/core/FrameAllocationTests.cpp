#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every heap allocation of this test program, so a test can see what a steady frame allocates.
namespace
{
std::atomic<long> Allocations{0};
}

void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
    {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace
{
struct Busy : ComponentOf<Busy>
{
    int Steps = 0;
    int Laps = 0;
    const WaitForSeconds _lap{0.05f};

    void Start() override { StartRoutine(Lapping()); }
    void FixedUpdate() override { ++Steps; }
    void Update() override { GetTransform().SetPosition(GetTransform().Position() + Vector3(0, 0, Time::DeltaTime())); }

    Routine Lapping()
    {
        while (true)
        {
            co_await _lap;
            ++Laps;
        }
    }
};

TEST(FrameAllocation, SteadyFramesAllocateNothing)
{
    Engine engine;
    engine.LoadScene(
        [](Scene& scene)
        {
            for (int i = 0; i < 20; ++i)
            {
                GameObject& object = scene.CreateObject("Busy");
                object.AddComponent<Busy>();
                scene.CreateObject("Child", &object.GetTransform()).AddComponent<Busy>();
            }
        });
    engine.RunFrames(10, 1.0 / 60.0);
    const long before = Allocations.load();
    engine.RunFrames(300, 1.0 / 60.0);
    EXPECT_EQ(Allocations.load() - before, 0);
    EXPECT_GT(engine.ActiveScene().FindFirst<Busy>()->Laps, 90);
}
} // namespace
