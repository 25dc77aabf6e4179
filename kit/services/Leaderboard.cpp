/*
 * Ranks the stored score among the shuffled names and builds the rows around it. Awake notes where
 * the scene put the player's row, Start wires the close button and loads the names, and each show
 * generates the rows, resets the scroll and then activates the panel. Row placement, the player's
 * shift and the scroll offset share one geometry, so a change to one has to be matched in the
 * others. Errors travel up as text and are logged by ShowLeaderBoard or Start.
 */
#include "kit/services/Leaderboard.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/PersistentStore.h"
#include "engine/platform/Prefs.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace GorvoGameKitUI::Leaderboards
{
bool Leaderboard::ShowLeaderBoard()
{
    if (const std::optional<std::string> error = GenerateLeaderboard())
    {
        Log::Error("{}", *error);
        return false;
    }
    // Puts the list back on the player at each show, wherever it was scrolled before.
    CenterScrollPosition();
    if (GameObject* content = _content.Get())
    {
        content->SetActive(true);
    }
    return true;
}

bool Leaderboard::ShowLeaderBoardIncrement()
{
    // Taken before the store is written, because StoredPoints reads the store afresh and would
    // give the new score afterwards.
    const std::int64_t oldPosition = GetPosition(StoredPoints());
    // The sum is kept within the store's integers rather than wrapping round to a negative score.
    const std::int64_t raised = static_cast<std::int64_t>(StoredPoints()) + _pointsIncrement;
    // With an increment of 10, a stored 2147483640 becomes 2147483647.
    Prefs::Store().SetInt(POINTS, static_cast<int>(std::clamp<std::int64_t>(raised, std::numeric_limits<int>::min(),
                                                                            std::numeric_limits<int>::max())));
    if (!ShowLeaderBoard())
    {
        return false;
    }
    // A player who already stood at rank 1 or above the list has no climb to show, so the board
    // just appears.
    if (oldPosition >= 2)
    {
        if (Animator* animator = _animator.Get())
        {
            animator->SetTrigger(ScrollTrigger);
        }
    }
    return true;
}

void Leaderboard::Close()
{
    if (GameObject* content = _content.Get())
    {
        content->SetActive(false);
    }
}

std::vector<LeaderboardItem*> Leaderboard::Rows() const
{
    std::vector<LeaderboardItem*> rows;
    if (const RectLayout* scrollContent = _scrollContent.Get())
    {
        for (const Transform* child : scrollContent->GetGameObject().GetTransform().Children())
        {
            const GameObject& row = child->GetGameObject();
            LeaderboardItem* item = row.GetComponent<LeaderboardItem>();
            // Rows cleared by a newer generation can still be among the children, marked for
            // destruction; counting them would mix old rows with new ones.
            if (item != nullptr && !row.IsMarkedForDestroy())
            {
                rows.push_back(item);
            }
        }
    }
    return rows;
}

void Leaderboard::Awake()
{
    if (const LeaderboardItem* player = _playerItem.Get())
    {
        if (const RectLayout* layout = player->GetGameObject().GetComponent<RectLayout>())
        {
            // Has to be read before the first generation moves the row. Each generation starts
            // again from this height, so shifts do not add up.
            _playerItemSceneY = layout->AnchoredPosition.y;
        }
    }
    Close();
}

void Leaderboard::Start()
{
    if (Button* closeButton = _closeButton.Get())
    {
        WeakRef<Leaderboard> self(this);
        closeButton->OnClick.AddListener(
            [self]
            {
                if (const Leaderboard* leaderboard = self.Get())
                {
                    // Only raises the event; the panel stays up until a listener calls Close.
                    leaderboard->onClose.Invoke();
                }
            });
    }
    // A failure here is not final: GenerateLeaderboard tries the load again at the next show.
    if (const std::optional<std::string> error = LoadNamesWhenEmpty())
    {
        Log::Error("{}", *error);
    }
}

std::int64_t Leaderboard::GetPosition(std::int64_t points) const
{
    // With 100 names, 100 points give rank 1, 20 points rank 81 and 0 points rank 101, just below
    // the last name. A score of 105 gives -4.
    return static_cast<std::int64_t>(_leaderboardsNames.size()) - points + 1;
}

int Leaderboard::StoredPoints()
{
    return Prefs::Store().GetInt(POINTS, DefaultPoints);
}

float Leaderboard::RowHeight() const
{
    const LeaderboardItem* player = _playerItem.Get();
    const RectLayout* layout = player ? player->GetGameObject().GetComponent<RectLayout>() : nullptr;
    // A height of 0 lays all rows on top of each other and switches off the scroll offset.
    return layout ? layout->Size().y : 0.0f;
}

std::optional<std::string> Leaderboard::GenerateLeaderboard()
{
    RectLayout* scrollContent = _scrollContent.Get();
    LeaderboardItem* player = _playerItem.Get();
    // Checked before anything is cleared, since ClearSrollView uses _scrollContent without a check
    // of its own.
    if (scrollContent == nullptr || player == nullptr || _item == nullptr)
    {
        return "Leaderboard: the screen needs its _scrollContent, _playerItem and _item";
    }
    ClearSrollView();
    if (std::optional<std::string> error = LoadNamesWhenEmpty())
    {
        return error;
    }

    const std::int64_t count = static_cast<std::int64_t>(_leaderboardsNames.size());
    const int points = StoredPoints();
    const std::int64_t position = GetPosition(points);
    player->SetPosition(position);
    player->SetPoints(points);

    const float height = RowHeight();
    // The player's rank less one; negative when the score exceeds the number of names.
    const std::int64_t playerIndex = count - points;
    // With 100 names, 20 points and both offsets at 10, playerIndex is 80 and the loop runs from
    // 70 to 89, which are ranks 71 to 90. A score far outside the list leaves the range empty, and
    // no rows are made.
    const std::int64_t first = std::max<std::int64_t>(0, playerIndex - _topOffset);
    const std::int64_t end = std::min<std::int64_t>(count, playerIndex + _bottomOffset);
    // The index whose row lies in the player's slot: the player's own, or the third near the top, where the player's
    // row moves up into the first or second slot.
    const std::int64_t slotIndex = std::max<std::int64_t>(playerIndex, 2);
    for (std::int64_t index = first; index < end; ++index)
    {
        GameObject& row = GameObject::Instantiate(*_item, scrollContent->GetGameObject().GetTransform());
        LeaderboardItem* item = row.GetComponent<LeaderboardItem>();
        if (item == nullptr)
        {
            GameObject::Destroy(row);
            return fmt::format("Leaderboard: the row template \"{}\" has no LeaderboardItem", _item->Name());
        }
        item->SetPosition(index + 1);
        item->SetName(_leaderboardsNames[static_cast<std::size_t>(index)]);
        // Index 80 of 100 gets 20 points, the same score that puts the player at that rank.
        item->SetPoints(static_cast<int>(count - index));
        if (RectLayout* layout = row.GetComponent<RectLayout>())
        {
            // Lower rows have a smaller y. In the example above index 70 stays at the template's
            // height and index 80 goes 10 rows down, into the player's slot. At rank 1 slotIndex
            // is 2, so index 0 goes 8 rows down.
            layout->AnchoredPosition.y -= static_cast<float>(index - slotIndex + _topOffset) * height;
        }
    }

    if (RectLayout* layout = player->GetGameObject().GetComponent<RectLayout>())
    {
        layout->AnchoredPosition.y = _playerItemSceneY;
        // Rank 1 moves up two rows and rank 2 one row, to meet the named rows placed from
        // slotIndex; rank 3 and below stay at the scene's height.
        if (position <= 2)
        {
            layout->AnchoredPosition.y += height * static_cast<float>(3 - position);
        }
    }
    return std::nullopt;
}

void Leaderboard::CenterScrollPosition()
{
    if (RectLayout* scrollContent = _scrollContent.Get())
    {
        // A _topOffset of 10 moves the content up 8 rows, leaving two rows visible above the
        // player's slot.
        scrollContent->AnchoredPosition.y = RowHeight() * static_cast<float>(_topOffset - 2);
    }
}

void Leaderboard::ClearSrollView()
{
    for (Transform* child : _scrollContent->GetGameObject().GetTransform().Children())
    {
        GameObject::Destroy(child->GetGameObject());
    }
}

std::optional<std::string> Leaderboard::LoadNamesWhenEmpty()
{
    // Keeps the shuffled order the same from one show to the next. A file with an empty list loads
    // without error but leaves this empty, so the next call reads it again.
    if (!_leaderboardsNames.empty())
    {
        return std::nullopt;
    }
    Result<std::vector<std::string>> names = LoadLeaderboardNamesJson();
    if (!names)
    {
        return names.Error();
    }
    _leaderboardsNames = std::move(names.Value());
    return std::nullopt;
}

Result<std::vector<std::string>> Leaderboard::LoadLeaderboardNamesJson() const
{
    using Names = Result<std::vector<std::string>>;
    Result<std::string> text = Resources::LoadText(NamesResource);
    if (!text)
    {
        return Names::Failure(text.Error());
    }
    Names names = FromJsonArray<std::string>(text.Value());
    if (!names)
    {
        return Names::Failure(fmt::format("{}: {}", Resources::Resolve(NamesResource).Value().string(), names.Error()));
    }

    // A shuffle by random keys from the engine's generator (so --seed repeats it); the stable sort keeps names with
    // equal keys in the file's order.
    std::vector<std::pair<int, std::string*>> keyed;
    keyed.reserve(names.Value().size());
    for (std::string& name : names.Value())
    {
        // The pointers refer into names, which must not grow or shrink until the strings have been
        // moved out below.
        keyed.emplace_back(Random::Range(0, std::numeric_limits<int>::max()), &name);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::string> shuffled;
    shuffled.reserve(keyed.size());
    for (const auto& [key, name] : keyed)
    {
        shuffled.push_back(std::move(*name));
    }
    return shuffled;
}

// The shuffled names and the scene height are left out because they are worked out at run time.
void Leaderboard::Describe(FieldSet<Leaderboard>& fields)
{
    fields.Field("_content", &Leaderboard::_content);
    fields.Field("_scrollContent", &Leaderboard::_scrollContent);
    fields.Field("_playerItem", &Leaderboard::_playerItem);
    fields.Field("_item", &Leaderboard::_item);
    fields.Field("_animator", &Leaderboard::_animator);
    fields.Field("_closeButton", &Leaderboard::_closeButton);
    fields.Field("_topOffset", &Leaderboard::_topOffset);
    fields.Field("_bottomOffset", &Leaderboard::_bottomOffset);
    fields.Field("_pointsIncrement", &Leaderboard::_pointsIncrement);
}
} // namespace GorvoGameKitUI::Leaderboards
