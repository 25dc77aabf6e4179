/*
 * Reads a multiplier by geometry: the pointer's screen position is tested against the tiles'
 * rectangles, and the text of the tile that holds it is parsed into currentValue. Update repeats
 * this every frame whether or not the pointer moves, while StartPointer and StopPointer change
 * only the animator's speed and the tiles' bounce, apart from one extra reading at the stop. Where
 * no tile is hit or its text cannot be read, the previous value stands.
 */
#include "game/presentation/LinearRoulette.h"

#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/presentation/AuthoringError.h"

#include <charconv>

namespace
{
constexpr std::string_view Kind = "LinearRoulette";
} // namespace

void LinearRoulette::StartPointer()
{
    if (pointerAnimator)
    {
        pointerAnimator->Speed = 1.0f;
    }
    // Which tile bounced last is not remembered, so the flag is cleared on all of them.
    for (const WeakRef<Label>& tile : tiles)
    {
        if (tile)
        {
            SetBounce(*tile, false);
        }
    }
}

void LinearRoulette::StopPointer()
{
    if (pointerAnimator)
    {
        pointerAnimator->Speed = 0.0f;
    }
    if (Label* tile = FindPointedTile())
    {
        SetBounce(*tile, true);
        // Read at once, so that a caller using currentValue right after the stop gets the bouncing
        // tile's value and not the one from the last Update.
        UpdateCurrentValue(*tile);
    }
}

void LinearRoulette::Start()
{
    AuthoringError::CheckSet(pointerAnimator, *this, Kind, "pointerAnimator");
    AuthoringError::CheckSet(pointerRectTransform, *this, Kind, "pointerRectTransform");
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        if (!tiles[i])
        {
            AuthoringError::ReportUnset(*this, Kind, fmt::format("tiles/{}", i));
        }
        else if (!tiles[i]->GetGameObject().GetComponent<Animator>())
        {
            AuthoringError::Report(
                *this, Kind,
                fmt::format("the tile \"{}\" has no Animator; it cannot bounce", tiles[i]->GetGameObject().Name()));
        }
    }
}

void LinearRoulette::Update()
{
    // In a gap between tiles nothing is pointed at, and currentValue keeps the last tile's number.
    if (const Label* tile = FindPointedTile())
    {
        UpdateCurrentValue(*tile);
    }
}

Label* LinearRoulette::FindPointedTile() const
{
    if (!pointerRectTransform)
    {
        return nullptr;
    }
    // The roulette sits on an overlay screen, so the pointer's screen position is used as it is.
    const Vector2 point = pointerRectTransform->ScreenPosition();
    for (const WeakRef<Label>& tile : tiles)
    {
        if (tile && RectLayout::Contains(RectLayout::PixelRectOf(tile->GetGameObject()), point))
        {
            return tile.Get();
        }
    }
    return nullptr;
}

void LinearRoulette::UpdateCurrentValue(const Label& pointedText)
{
    // The filter of the regular expression "[^0-9.]" replaced by nothing, without building a regex every frame.
    _filteredText.clear();
    for (const char c : pointedText.Text)
    {
        // "x3" becomes "3". A minus sign is dropped too, so "-2" reads as 2.
        if ((c >= '0' && c <= '9') || c == '.')
        {
            _filteredText += c;
        }
    }
    int value = 0;
    const char* end = _filteredText.data() + _filteredText.size();
    const auto [stop, error] = std::from_chars(_filteredText.data(), end, value);
    // Both tests are needed: "x1.5" filters to "1.5", which parses as 1 without an error but stops
    // at the full stop. An empty text or a number too large for int sets the error.
    if (error != std::errc() || stop != end)
    {
        if (!_unreadableReported || _unreadableText != pointedText.Text)
        {
            _unreadableReported = true;
            _unreadableText = pointedText.Text;
            AuthoringError::Report(*this, Kind,
                                   fmt::format("the tile \"{}\" shows \"{}\": \"{}\" is not a whole number; the "
                                               "value stays {}",
                                               pointedText.GetGameObject().Name(), pointedText.Text, _filteredText,
                                               currentValue));
        }
        return;
    }
    // A readable tile arms the report again, so a later return to the same unreadable text is
    // reported anew.
    _unreadableReported = false;
    currentValue = value;
}

void LinearRoulette::SetBounce(Label& tile, bool enable)
{
    // A tile without an Animator is passed over here; Start has already reported it.
    if (Animator* animator = tile.GetGameObject().GetComponent<Animator>())
    {
        animator->SetBool(BounceId, enable);
    }
}

void LinearRoulette::Describe(FieldSet<LinearRoulette>& fields)
{
    fields.Field("pointerAnimator", &LinearRoulette::pointerAnimator);
    fields.Field("tiles", &LinearRoulette::tiles);
    fields.Field("pointerRectTransform", &LinearRoulette::pointerRectTransform);
    fields.Method("StopPointer", &LinearRoulette::StopPointer);
}
