/*
 * Ties each tuning value's name in the content to the struct member that receives it. Describe
 * only registers pairs of name and member pointer with the field set and reads no value itself.
 * The string is what the content file has to use, so renaming a member in C++ leaves existing
 * content valid, while changing a string cuts content off from that value.
 */
#include "game/core/GameSettings.h"

void GameSettings::Describe(FieldSet<GameSettings>& fields)
{
    // A new member needs its own line here as well as a default in the struct; without the line it
    // is not described to the field set and keeps that default.
    fields.Field("CoinsPerLevel", &GameSettings::CoinsPerLevel);
    fields.Field("GameEnablePerfectSpots", &GameSettings::GameEnablePerfectSpots);
    fields.Field("BallSpeed", &GameSettings::BallSpeed);
    fields.Field("BallRotationFactor", &GameSettings::BallRotationFactor);
    fields.Field("BallDisplacementSensitivityX", &GameSettings::BallDisplacementSensitivityX);
    fields.Field("BallHitPinPoints", &GameSettings::BallHitPinPoints);
    fields.Field("BallBarrierMaxDeltaX", &GameSettings::BallBarrierMaxDeltaX);
    fields.Field("BallTargetImpulse", &GameSettings::BallTargetImpulse);
    fields.Field("BallGutterImpulse", &GameSettings::BallGutterImpulse);
    // This and the other three template fields are pointers that start as null, so code that
    // spawns an effect has to allow for its absence.
    fields.Field("BallHitPinEffectTemplate", &GameSettings::BallHitPinEffectTemplate);
    // The sign is part of the value: the default is -9.81, not a magnitude.
    fields.Field("BallGravity", &GameSettings::BallGravity);
    fields.Field("BallStampExplosionForce", &GameSettings::BallStampExplosionForce);
    fields.Field("BallStampExplosionRadius", &GameSettings::BallStampExplosionRadius);
    fields.Field("BallStampEffectTemplate", &GameSettings::BallStampEffectTemplate);
    fields.Field("BallSpeedUpSpeed", &GameSettings::BallSpeedUpSpeed);
    fields.Field("BallSpeedDownSpeed", &GameSettings::BallSpeedDownSpeed);
    fields.Field("BallSpeedChangeDuration", &GameSettings::BallSpeedChangeDuration);
    fields.Field("PinKnockDownThresholdDegree", &GameSettings::PinKnockDownThresholdDegree);
    fields.Field("PinMaxTimeCheckBetweenKnockDowns", &GameSettings::PinMaxTimeCheckBetweenKnockDowns);
    fields.Field("FinalBallSpeed", &GameSettings::FinalBallSpeed);
    fields.Field("FinalBallDrag", &GameSettings::FinalBallDrag);
    fields.Field("FinalBallSpeedToLevelCompleted", &GameSettings::FinalBallSpeedToLevelCompleted);
    fields.Field("FinalBallMaxMultiplierEffectTemplate", &GameSettings::FinalBallMaxMultiplierEffectTemplate);
    fields.Field("CameraGroupPerfectTransitionDuration", &GameSettings::CameraGroupPerfectTransitionDuration);
    fields.Field("CameraGroupPerfectTimeScale", &GameSettings::CameraGroupPerfectTimeScale);
    fields.Field("VictoryEffectTemplate", &GameSettings::VictoryEffectTemplate);
    fields.Field("DefeatDelay", &GameSettings::DefeatDelay);
    fields.Field("TargetFrameRate", &GameSettings::TargetFrameRate);
    fields.Field("MinReplayableLevel", &GameSettings::MinReplayableLevel);
}
