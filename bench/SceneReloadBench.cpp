// Cost of a retry: the game scene of a shipped level torn down, built again and started up to its menu (the road laid),
// in frames that last no time, so that no physics step of the new scene is counted with it.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/AnalyticsBackend.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/RecordingAnalyticsBackend.h"
#include "game/core/CacheManager.h"
#include "game/scene/GameComponents.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double FrameSeconds = 1.0 / 60.0;

void Retry(benchmark::State& state)
{
    Log::SetQuiet(true);
    MemoryStore store;
    Prefs::Use(&store);
    CacheManager::ReloadCoins();
    Resources::SetRoot(PINROLL_SOURCE_DIR "/content");
    GameComponents::Register();
    TemplateLibrary templates;
    Result<std::unique_ptr<GameContent>> content = GameContent::Load(templates);
    if (!content)
    {
        state.SkipWithError(content.Error().c_str());
        return;
    }
    RecordingAnalyticsBackend backend;
    AnalyticsBackend::Use(&backend);
    Engine engine;
    engine.LoadScene(GameScene::Definition(*content.Value()));
    backend.CompleteCheck(AnalyticsDependencyStatus::Available);
    engine.RunFrames(3, FrameSeconds);
    for (auto _ : state)
    {
        engine.RequestSceneReload();
        engine.RunFrames(2, 0.0);
    }
    state.counters["objects"] = static_cast<double>(engine.ActiveScene().ObjectCount());
    AnalyticsBackend::Use(nullptr);
    Prefs::Use(nullptr);
}

BENCHMARK(Retry)->Unit(benchmark::kMicrosecond);
} // namespace
