/*
 * Keeps the multiplier by events and not by position: the receiver passes on each animation event,
 * its string is stored as the current id, and a fixed table turns that id into a tile to bounce or
 * a value to return. Awake has to run before StartPointer, because it captures the speed that
 * StartPointer restores. Stopping sets the speed to 0 and leaves the stored id alone, so the
 * reading stays valid afterwards.
 */
#include "game/presentation/MeterUI.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/presentation/AnimatorEventReceiver.h"
#include "game/presentation/AuthoringError.h"

namespace
{
constexpr std::string_view Kind = "MeterUI";
} // namespace

void MeterUI::StartPointer()
{
    if (_pointerAnimator)
    {
        // Before Awake has captured the speed this would write 0 and leave the pointer still.
        _pointerAnimator->Speed = _originalAnimationSpeed;
    }
    ResetBoundAnimationForAllTiles();
}

void MeterUI::StopPointer()
{
    if (_pointerAnimator)
    {
        _pointerAnimator->Speed = 0.0f;
    }
    // The id starts as "2xLeft", so a stop before the first event bounces the leftmost tile.
    SetBounceAnimationForTile(GetTileForMultiplierId(_currentMultiplierId), true);
}

void MeterUI::StartBounceAnimationForSelectedTile()
{
    // Leaves the pointer's speed as it is, and a tile that already bounces goes on bouncing until
    // StartPointer clears it.
    SetBounceAnimationForTile(GetTileForMultiplierId(_currentMultiplierId), true);
}

void MeterUI::Awake()
{
    if (AuthoringError::CheckSet(_pointerAnimator, *this, Kind, "_pointerAnimator"))
    {
        // Taken before StopPointer can overwrite the speed with 0; a later capture could store
        // that 0 as the speed to restore.
        _originalAnimationSpeed = _pointerAnimator->Speed;
    }
    // A tile is optional, but one that cannot bounce is an authoring mistake worth one line.
    for (const TileRow& row : TileRows())
    {
        // The table holds pointers to members, so this picks the row's tile field out of this
        // particular meter.
        const Label* tile = (this->*row.Tile).Get();
        if (tile && !tile->GetGameObject().GetComponent<Animator>())
        {
            AuthoringError::Report(
                *this, Kind,
                fmt::format("the tile \"{}\" has no Animator; it cannot bounce", tile->GetGameObject().Name()));
        }
    }
}

void MeterUI::Start()
{
    if (AuthoringError::CheckSet(_receiver, *this, Kind, "_receiver"))
    {
        _receiver->OnAnimationEventReceived.AddListener(
            [self = WeakRef<MeterUI>(this)](const AnimationEvent& animationEvent)
            {
                if (self)
                {
                    self->OnAnimationEventReceived(animationEvent);
                }
            });
    }
}

void MeterUI::OnAnimationEventReceived(const AnimationEvent& animationEvent)
{
    // Stored unchecked: an id that no row has comes to light only when a lookup uses it.
    _currentMultiplierId = animationEvent.StringParameter;
}

void MeterUI::ResetBoundAnimationForAllTiles()
{
    for (const TileRow& row : TileRows())
    {
        SetBounceAnimationForTile((this->*row.Tile).Get(), false);
    }
}

void MeterUI::SetBounceAnimationForTile(Label* tile, bool enable)
{
    // Null comes from a tile field left unset as well as from an unknown id.
    if (!tile)
    {
        return;
    }
    if (Animator* animator = tile->GetGameObject().GetComponent<Animator>())
    {
        animator->SetBool(BounceId, enable);
    }
}

const std::array<MeterUI::TileRow, 7>& MeterUI::TileRows()
{
    // Built on the first call and shared by all meters. Left and right tiles of equal value need
    // ids of their own: "4xLeft" and "4xRight" both give 4 but bounce different tiles.
    static const std::array<TileRow, 7> rows{{{Multiplier2xLeftID, 2, &MeterUI::_tiles2xLeft},
                                              {Multiplier3xLeftID, 3, &MeterUI::_tiles3xLeft},
                                              {Multiplier4xLeftID, 4, &MeterUI::_tiles4xLeft},
                                              {Multiplier5xID, 5, &MeterUI::_tiles5x},
                                              {Multiplier4xRightID, 4, &MeterUI::_tiles4xRight},
                                              {Multiplier3xRightID, 3, &MeterUI::_tiles3xRight},
                                              {Multiplier2xRightID, 2, &MeterUI::_tiles2xRight}}};
    return rows;
}

const MeterUI::TileRow* MeterUI::FindRow(std::string_view multiplierId)
{
    for (const TileRow& row : TileRows())
    {
        if (row.Id == multiplierId)
        {
            return &row;
        }
    }
    // Logged on each failed lookup, so reading CurrentMultiplier every frame with an unknown id
    // writes a line every frame.
    Log::Error("Unexpected multiplier Id: {}", multiplierId);
    return nullptr;
}

Label* MeterUI::GetTileForMultiplierId(std::string_view multiplierId) const
{
    const TileRow* row = FindRow(multiplierId);
    return row ? (this->*row->Tile).Get() : nullptr;
}

int MeterUI::GetMultiplierValueForMultiplierId(std::string_view multiplierId) const
{
    const TileRow* row = FindRow(multiplierId);
    // "3xRight" gives 3, while "3x" matches no row and gives 0, a value no row uses.
    return row ? row->Value : 0;
}

void MeterUI::Describe(FieldSet<MeterUI>& fields)
{
    fields.Field("_receiver", &MeterUI::_receiver);
    fields.Field("_pointerAnimator", &MeterUI::_pointerAnimator);
    fields.Field("_tiles2xLeft", &MeterUI::_tiles2xLeft);
    fields.Field("_tiles3xLeft", &MeterUI::_tiles3xLeft);
    fields.Field("_tiles4xLeft", &MeterUI::_tiles4xLeft);
    fields.Field("_tiles5x", &MeterUI::_tiles5x);
    fields.Field("_tiles4xRight", &MeterUI::_tiles4xRight);
    fields.Field("_tiles3xRight", &MeterUI::_tiles3xRight);
    fields.Field("_tiles2xRight", &MeterUI::_tiles2xRight);
}
