/*
 * Asks the game's own rules about each level number and tallies its description's segments against
 * the registered track pieces.
 */
#include "bench/support/LevelCatalogue.h"

#include "content/track/TrackItem.h"
#include "content/track/TrackPieces.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/flow/GameManager.h"
#include "game/level/LevelData.h"
#include "game/race/LevelManager.h"

namespace LevelCatalogue {

std::vector<LevelFacts> Levels(int last) {
    std::vector<LevelFacts> levels;
    for (int level = 1; level <= last; ++level) {
        LevelFacts facts;
        facts.level = level;
        facts.description = GameManager::LevelDataPathFor(level);
        facts.scene = GameManager::SceneNumberFor(level);
        // The player rides too: 3 bots make 4 riders, which crowd() does not yet count as a crowd.
        facts.riders = LevelManager::BotCountFor(level) + 1;
        const auto data = Resources::Load<LevelData>(facts.description);
        // A skipped level shifts the later ones, so go by `level`, not the index.
        if (!data) continue;
        for (const SegmentData& segment : data->Segments) {
            ++facts.pieces;
            if (segment.singleLane) ++facts.singleLanePieces;
            const TrackPieceData* piece = segment.segment ? TrackPieces::Find(segment.segment->name) : nullptr;
            // A segment without a registered piece still counts in pieces and singleLanePieces,
            // but adds no boxes.
            if (!piece) continue;
            for (const TrackItemData& item : piece->items)
                if (item.kind == TrackItemKind::Box) ++facts.boxes;
        }
        levels.push_back(facts);
    }
    return levels;
}

}  // namespace LevelCatalogue
