/*
 * Reads the saved best score once, at Start, so a score saved later leaves the text as it was.
 */
#include "game/presentation/BestScoreText.h"

#include "engine/ui/Label.h"
#include "game/core/CacheManager.h"

#include <fmt/format.h>

void BestScoreText::Start()
{
    if (Label* label = GetGameObject().GetComponent<Label>())
    {
        const std::int32_t best = CacheManager::GetBestScore();
        label->Text = best > 0 ? fmt::format("BEST {}", best) : "";
    }
}
