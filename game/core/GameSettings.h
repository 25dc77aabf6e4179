#pragma once

#include "engine/core/FieldSet.h"

#include <cstdint>

class Template;

// The game's tuning values: a shared record loaded from content ("Settings/GameSettings") and reached through
// Services. Fields left out of the content file keep the defaults below. An effect template may be absent, which
// skips its effect.
struct GameSettings
{
    std::int32_t CoinsPerLevel = 10;
    bool GameEnablePerfectSpots = true;
    float BallSpeed = 1.0f;
    float BallRotationFactor = 1.0f;
    float BallDisplacementSensitivityX = 1.0f;
    std::int32_t BallHitPinPoints = 10;
    float BallBarrierMaxDeltaX = 1.0f;
    float BallTargetImpulse = 2.0f;
    float BallGutterImpulse = 2.0f;
    const Template* BallHitPinEffectTemplate = nullptr;
    float BallGravity = -9.81f;
    float BallStampExplosionForce = 10.0f;
    float BallStampExplosionRadius = 2.0f;
    const Template* BallStampEffectTemplate = nullptr;
    float BallSpeedUpSpeed = 6.0f;
    float BallSpeedDownSpeed = 2.0f;
    float BallSpeedChangeDuration = 3.0f;
    float PinKnockDownThresholdDegree = 45.0f;
    float PinMaxTimeCheckBetweenKnockDowns = 0.5f;
    float FinalBallSpeed = 1.0f;
    float FinalBallDrag = 1.3f;
    float FinalBallSpeedToLevelCompleted = 0.01f;
    const Template* FinalBallMaxMultiplierEffectTemplate = nullptr;
    float CameraGroupPerfectTransitionDuration = 2.0f;
    float CameraGroupPerfectTimeScale = 0.4f;
    const Template* VictoryEffectTemplate = nullptr;
    float DefeatDelay = 1.0f;
    std::int32_t TargetFrameRate = 60;
    std::int32_t MinReplayableLevel = 5;

    static void Describe(FieldSet<GameSettings>& fields);
};
