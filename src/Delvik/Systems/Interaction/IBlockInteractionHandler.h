#pragma once
// A link of the block-interaction chain: the pickaxe, the stickmen and the block interactors.
#include "Delvik/Systems/Data/Models/BlockState.h"
#include "Delvik/Systems/Data/Models/BlockTypeTable.h"

#include <memory>

namespace Delvik::Systems::Interaction {

class IBlockInteractionHandler {
public:
    IBlockInteractionHandler() = default;
    IBlockInteractionHandler(const IBlockInteractionHandler&) = delete;
    IBlockInteractionHandler& operator=(const IBlockInteractionHandler&) = delete;
    virtual ~IBlockInteractionHandler() = default;

    // `blockType` is empty for an empty cell. True takes the click and ends the chain.
    virtual bool OnBlockClicked(const Data::Models::BlockTypeTable::Entry& blockType,
                                const Data::Models::BlockState& blockState, int depth, int x, int y) = 0;
    // The type of the block that died (empty for an empty cell). True ends the chain.
    virtual bool OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x,
                                  int y) = 0;

    // Expires with the handler, so the chain never calls one that is gone without unregistering.
    std::weak_ptr<const void> Lifetime() const { return _lifetime; }

private:
    std::shared_ptr<const int> _lifetime = std::make_shared<const int>(0);
};

}  // namespace Delvik::Systems::Interaction
