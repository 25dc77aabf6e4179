/*
 * Enters the component kinds that content files can name into the engine's ComponentRegistry. The
 * groups of the engine and the kit are registered through their own functions, then each game
 * class is entered under the string that a file gives as its "type". GameContent and
 * ContentValidator build their templates from these kinds.
 */
#include "game/scene/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/gameplay/Ball.h"
#include "game/gameplay/BallTarget.h"
#include "game/gameplay/InputManager.h"
#include "game/gameplay/Patrol.h"
#include "game/gameplay/Pin.h"
#include "game/gameplay/PinGroup.h"
#include "game/gameplay/TriggerRemover.h"
#include "game/level/FinalChunk.h"
#include "game/level/Floor.h"
#include "game/level/RoadChunk.h"
#include "game/presentation/AnimatorEventReceiver.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraTarget.h"
#include "game/presentation/CoinFlight.h"
#include "game/presentation/CoinTextHandler.h"
#include "game/presentation/DebugUI.h"
#include "game/presentation/FPSCounter.h"
#include "game/presentation/FPSDisplay.h"
#include "game/presentation/FailureText.h"
#include "game/presentation/FinalUI.h"
#include "game/presentation/GuideHints.h"
#include "game/presentation/LevelCompleted.h"
#include "game/presentation/LinearRoulette.h"
#include "game/presentation/MeterUI.h"
#include "game/presentation/PauseMenu.h"
#include "game/presentation/PerfectSpotMarker.h"
#include "game/presentation/PointsPopup.h"
#include "game/presentation/RoadsideScenery.h"
#include "game/presentation/BestScoreText.h"
#include "game/presentation/LevelProgressBar.h"
#include "game/presentation/SafeArea.h"
#include "game/presentation/StrikeImpact.h"
#include "game/presentation/SettingsScreen.h"
#include "game/presentation/SaveFailureText.h"
#include "game/presentation/UI.h"
#include "game/presentation/UIFeedbackHandler.h"
#include "game/presentation/VerticalBackgroundGradient.h"
#include "kit/services/KitComponents.h"

// A new kind needs its header included above and one line here. The template argument picks the
// class and the string is what files spell; the two are independent, so a class can be renamed
// without touching content as long as its string stays.
void GameComponents::Register()
{
    CoreComponents::Register();
    PhysicsComponents::Register();
    AnimationComponents::Register();
    UiComponents::Register();
    GorvoGameKit::KitComponents::Register();
    // ContentValidator compares a component's "type" with the literal strings "RoadChunk" and
    // "FinalChunk" to find a chunk's markers. If either name changes here alone, that check no
    // longer finds them and falls back to measuring the floor.
    ComponentRegistry::Register<RoadChunk>("RoadChunk");
    ComponentRegistry::Register<FinalChunk>("FinalChunk");
    ComponentRegistry::Register<Floor>("Floor");
    // LoadBallRig looks for this class at the root of the ball rig and refuses a rig without it.
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::Register<InputManager>("InputManager");
    ComponentRegistry::Register<Pin>("Pin");
    ComponentRegistry::Register<PinGroup>("PinGroup");
    ComponentRegistry::Register<BallTarget>("BallTarget");
    ComponentRegistry::Register<Patrol>("Patrol");
    ComponentRegistry::Register<TriggerRemover>("TriggerRemover");
    // LoadCameraRig makes the same demand of the camera rig's root.
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<CameraTarget>("CameraTarget");
    ComponentRegistry::Register<FailureText>("FailureText");
    ComponentRegistry::Register<VerticalBackgroundGradient>("VerticalBackgroundGradient");
    ComponentRegistry::Register<SafeArea>("SafeArea");
    ComponentRegistry::Register<FPSCounter>("FPSCounter");
    ComponentRegistry::Register<FPSDisplay>("FPSDisplay");
    ComponentRegistry::Register<DebugUI>("DebugUI");
    // The screens file, when there is one, must have this class at its root for LoadScreens to
    // accept it.
    ComponentRegistry::Register<UI>("UI");
    ComponentRegistry::Register<UIFeedbackHandler>("UIFeedbackHandler");
    ComponentRegistry::Register<CoinTextHandler>("CoinTextHandler");
    ComponentRegistry::Register<CoinFlight>("CoinFlight");
    ComponentRegistry::Register<RoadsideScenery>("RoadsideScenery");
    ComponentRegistry::Register<StrikeImpact>("StrikeImpact");
    ComponentRegistry::Register<LevelProgressBar>("LevelProgressBar");
    ComponentRegistry::Register<BestScoreText>("BestScoreText");
    ComponentRegistry::Register<SaveFailureText>("SaveFailureText");
    ComponentRegistry::Register<MeterUI>("MeterUI");
    ComponentRegistry::Register<FinalUI>("FinalUI");
    ComponentRegistry::Register<AnimatorEventReceiver>("AnimatorEventReceiver");
    // This is the component class. UI has a Canvas member of the same name, and therefore writes
    // ::LevelCompleted when it means this one.
    ComponentRegistry::Register<LevelCompleted>("LevelCompleted");
    ComponentRegistry::Register<LinearRoulette>("LinearRoulette");
    ComponentRegistry::Register<PauseMenu>("PauseMenu");
    ComponentRegistry::Register<SettingsScreen>("SettingsScreen");
    ComponentRegistry::Register<GuideHints>("GuideHints");
    ComponentRegistry::Register<PerfectSpotMarker>("PerfectSpotMarker");
    ComponentRegistry::Register<PointsPopup>("PointsPopup");
}
