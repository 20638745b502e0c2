// The rewards the networked cat pays in a multiplayer map when props break or fall and slides end. The
// networked cat sits beside CatControl on the cat object and implements this; props look it up there.
#pragma once

namespace vm {

class NetworkedCatRewards {
public:
    virtual ~NetworkedCatRewards() = default;
    /// "Reward": a breakable prop broke; a small random award to the local player.
    virtual void odmena() = 0;
    /// A falling prop marked as a television landed; a larger random award.
    virtual void odmenaTV() = 0;
    /// "Transfer": a slide ride's score `amount`, paid to the local player in a multiplayer map.
    virtual void prenos(int amount) = 0;
};

}  // namespace vm
