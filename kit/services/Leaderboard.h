#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/FieldSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/ListenerEvent.h"
#include "engine/core/Result.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "kit/services/LeaderboardItem.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Template;

namespace GorvoGameKitUI::Leaderboards
{
// A leaderboard screen that needs no server: it ranks the player's score, kept in the persistent store under
// "LEADERBOARD_POINTS" (20 when absent), among made-up names read from the resource "Json/leaderboard" (an object
// whose "Items" array holds the names) and shuffled once per screen object. With N names, the name at index i has
// rank i + 1 and N - i points, and a score p ranks N - p + 1. The screen shows the rows from _topOffset ranks above
// the player's to _bottomOffset - 1 below it, with the player's own row laid over the named row of the same rank.
//
// Rows are copies of the _item template under _scrollContent, one row height apart (the height of the player's row),
// so that the named row of the player's rank lies under the player's row; near the top, where the player's row moves
// up into the first or second slot, the list starts at the first slot. The scene lines these up: the player's row
// sits _topOffset rows below the top edge of _scrollContent as CenterScrollPosition places it (_topOffset - 2 rows
// up), which is two rows below that edge's place in the scene.
class Leaderboard : public ComponentOf<Leaderboard>
{
public:
    // Raised when the close button is clicked; whoever listens decides whether to Close.
    ListenerEvent<> onClose;

    // Generates the rows, centres the list on the player and shows the panel. When the names cannot be loaded the
    // error is logged and the call ends there, returning false: the old rows are gone and the panel is not shown.
    bool ShowLeaderBoard();
    // Adds _pointsIncrement to the stored score (the store is not forced to disk), then shows the board as
    // ShowLeaderBoard does and, when the player's rank before the increment was 2 or more, sets the animator's
    // "scroll" trigger. The increment stays stored when the names cannot be loaded.
    bool ShowLeaderBoardIncrement();
    // Hides the panel; onClose is not raised.
    void Close();

    // The "Items" of a JSON object, read as a list of T; a failure names what is wrong and where.
    template <typename T>
    static Result<std::vector<T>> FromJsonArray(const std::string& json);

    // The shuffled names, top rank first; empty until they were loaded.
    const std::vector<std::string>& LeaderboardsNames() const { return _leaderboardsNames; }
    // The generated rows in ascending rank; rows already destroyed by a later generation are left out.
    std::vector<LeaderboardItem*> Rows() const;
    LeaderboardItem* PlayerItem() const { return _playerItem.Get(); }

    void Awake() override;
    void Start() override;

    static void Describe(FieldSet<Leaderboard>& fields);

private:
    template <typename T>
    struct Wrapper
    {
        std::vector<T> Items;

        friend void from_json(const nlohmann::json& json, Wrapper& wrapper) { json.at("Items").get_to(wrapper.Items); }
    };

    static constexpr const char* POINTS = "LEADERBOARD_POINTS";
    static constexpr const char* NamesResource = "Json/leaderboard";
    static constexpr int DefaultPoints = 20;
    static constexpr int ScrollTrigger = Animator::StringToHash("scroll");

    // 64 bits: a score near the limits of the store's integers must not overflow the arithmetic.
    std::int64_t GetPosition(std::int64_t points) const;
    static int StoredPoints();
    float RowHeight() const;
    // The error that ended the generation, if any.
    std::optional<std::string> GenerateLeaderboard();
    void CenterScrollPosition();
    void ClearSrollView();
    // The error when the names were still missing and could not be loaded.
    std::optional<std::string> LoadNamesWhenEmpty();
    Result<std::vector<std::string>> LoadLeaderboardNamesJson() const;

    WeakRef<GameObject> _content;
    WeakRef<RectLayout> _scrollContent;
    WeakRef<LeaderboardItem> _playerItem;
    const Template* _item = nullptr;
    WeakRef<Animator> _animator;
    WeakRef<Button> _closeButton;
    int _topOffset = 10;
    int _bottomOffset = 10;
    int _pointsIncrement = 10;
    std::vector<std::string> _leaderboardsNames;
    // Where the scene put the player's row: every generation moves it from there.
    float _playerItemSceneY = 0.0f;
};

template <typename T>
Result<std::vector<T>> Leaderboard::FromJsonArray(const std::string& json)
{
    try
    {
        const nlohmann::json document = nlohmann::json::parse(json);
        if (!document.is_object() || !document.contains("Items") || !document["Items"].is_array())
        {
            return Result<std::vector<T>>::Failure("expected an object with an \"Items\" array");
        }
        return document.get<Wrapper<T>>().Items;
    }
    catch (const nlohmann::json::exception& error)
    {
        // The library's messages start with its own tag ("[json.exception.parse_error.101] "); the rest says where.
        const std::string message = error.what();
        const std::size_t tagEnd = message.find("] ");
        return Result<std::vector<T>>::Failure(tagEnd == std::string::npos ? message : message.substr(tagEnd + 2));
    }
}
} // namespace GorvoGameKitUI::Leaderboards
