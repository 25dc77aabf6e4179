#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <array>
#include <string>
#include <string_view>

class AnimatorEventReceiver;
class Label;
struct AnimationEvent;

// The final stage's meter: seven multiplier tiles and a pointer whose swing animation reports, through its events,
// the id of the tile it has just reached. The meter remembers the last id; stopping the pointer makes that tile
// bounce, and its multiplier is the meter's reading.
class MeterUI : public ComponentOf<MeterUI>
{
public:
    // Restores the pointer's authored speed and stops every tile's bounce.
    void StartPointer();
    // Freezes the pointer where it is and bounces the tile it last reached.
    void StopPointer();
    // 2 to 5 for the tile the pointer last reached; 0 (with an error line) for an id that names no tile.
    int CurrentMultiplier() const { return GetMultiplierValueForMultiplierId(_currentMultiplierId); }

    void StartBounceAnimationForSelectedTile();

    // Captures the pointer's authored speed.
    void Awake() override;
    // Listens to the pointer's events.
    void Start() override;

    static void Describe(FieldSet<MeterUI>& fields);

private:
    static constexpr std::string_view Multiplier2xLeftID = "2xLeft";
    static constexpr std::string_view Multiplier3xLeftID = "3xLeft";
    static constexpr std::string_view Multiplier4xLeftID = "4xLeft";
    static constexpr std::string_view Multiplier5xID = "5x";
    static constexpr std::string_view Multiplier4xRightID = "4xRight";
    static constexpr std::string_view Multiplier3xRightID = "3xRight";
    static constexpr std::string_view Multiplier2xRightID = "2xRight";

    // A row of the tile table: the id the swing reports, the tile's multiplier, the tile's field.
    struct TileRow
    {
        std::string_view Id;
        int Value;
        WeakRef<Label> MeterUI::*Tile;
    };

    // Left to right.
    static const std::array<TileRow, 7>& TileRows();
    // The row whose id equals multiplierId exactly; null, with the error "Unexpected multiplier Id: <id>", for any
    // other id.
    static const TileRow* FindRow(std::string_view multiplierId);

    void OnAnimationEventReceived(const AnimationEvent& animationEvent);
    void ResetBoundAnimationForAllTiles();
    void SetBounceAnimationForTile(Label* tile, bool enable);
    Label* GetTileForMultiplierId(std::string_view multiplierId) const;
    int GetMultiplierValueForMultiplierId(std::string_view multiplierId) const;

    WeakRef<AnimatorEventReceiver> _receiver;
    WeakRef<Animator> _pointerAnimator;
    WeakRef<Label> _tiles2xLeft;
    WeakRef<Label> _tiles3xLeft;
    WeakRef<Label> _tiles4xLeft;
    WeakRef<Label> _tiles5x;
    WeakRef<Label> _tiles4xRight;
    WeakRef<Label> _tiles3xRight;
    WeakRef<Label> _tiles2xRight;
    static constexpr int BounceId = Animator::StringToHash("bounce");
    std::string _currentMultiplierId{Multiplier2xLeftID};
    float _originalAnimationSpeed = 0.0f;
};
