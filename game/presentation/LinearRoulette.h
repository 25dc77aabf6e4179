#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

class Label;
class RectLayout;

// The reward roulette: a pointer sweeps over a row of tiles that show multipliers ("x3"), and the roulette reads the
// multiplier of the tile whose on-screen rectangle holds the pointer, every frame, swept or stopped.
class LinearRoulette : public ComponentOf<LinearRoulette>
{
public:
    // The multiplier of the tile last under the pointer; 0 until the pointer first lies on a tile.
    int currentValue = 0;

    // Sweeps at speed 1 with no tile bouncing.
    void StartPointer();
    // Freezes the sweep; the tile under the pointer, if any, bounces and gives the value. For a button.
    void StopPointer();

    // Reports tiles that name nothing or cannot bounce, once.
    void Start() override;
    void Update() override;

    static void Describe(FieldSet<LinearRoulette>& fields);

private:
    // The first tile, in array order, whose rectangle contains the pointer's pivot point on the screen; null when
    // none does.
    Label* FindPointedTile() const;
    // The tile's text with everything but digits and full stops removed, read as a decimal integer; a text that
    // cannot be read is reported and leaves currentValue as it is.
    void UpdateCurrentValue(const Label& pointedText);
    void SetBounce(Label& tile, bool enable);

    WeakRef<Animator> pointerAnimator;
    std::vector<WeakRef<Label>> tiles;
    WeakRef<RectLayout> pointerRectTransform;
    static constexpr int BounceId = Animator::StringToHash("bounce");
    // Kept between frames so that reading a tile allocates nothing.
    std::string _filteredText;
    // The last text that could not be read, while _unreadableReported: a pointer resting on a broken tile reports it
    // once, not every frame. A flag beside the text, since an empty text is itself unreadable.
    std::string _unreadableText;
    bool _unreadableReported = false;
};
