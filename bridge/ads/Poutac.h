// The in-house teasers ("poutač", a banner): one of them advertised per start of the scene that
// holds them, moving on over successive starts; a teaser the player dismissed stays dismissed,
// and every third start shows none. The rotation lives in the store ("poutac", "index",
// "indexNahoda", "vypnout" + i).
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace vm {

class Poutac : public Component {
    VM_COMPONENT(Poutac, Component)
public:
    static void Describe(TypeBuilder<Poutac>& t);

    std::vector<Ref<GameObject>> poutac;  ///< the teasers; a dismissed one's slot is emptied
    std::vector<std::string> ID_hry;      ///< game ("hra") identifier of each teaser
    int Index = 0;                        ///< the current teaser
    int Index2 = 0;                       ///< this start's place in the three-start cycle
    int PocetPoutacu = 0;                 ///< number ("počet") of teasers
    int PoutacIndex = 0;                  ///< the stored "poutac" read at start
    int cislo = 0;                        ///< dismissed teasers counted ("číslo", number)
    bool amazon = false;                  ///< true: the component does nothing
    bool reset = false;                   ///< true on the very first start of the game
    /// Shows the current teaser (and hides the others) once the start has chosen it. Which one
    /// shows is otherwise left to the scene.
    bool showCurrent = false;

    /// The player dismissed ("odkliknuto", clicked away) the current teaser: for good, and the
    /// teaser area goes 1 s later.
    void Odkliknuto();
    /// Moves on to the next teaser that is not dismissed (also the device's back key).
    void NextReklama();
    /// Hides the whole teaser area.
    void invisible();
    /// Stores "poutac" = 1: a second after the first start the rotation begins.
    void poutacRandom();

protected:
    void Awake() override;
    void Update() override;

private:
    static std::string VypnoutKey(int i) { return "vypnout" + std::to_string(i); }
    /// Counts dismissed teasers into cislo; true (and the area hidden) when all are.
    bool AllDismissed();
    void EmptyDismissed();
    /// Skips dismissed teasers ("kontrola", check) and stores the result as "index".
    void Kontrola();
    /// The stored "index", or the last teaser when the store holds one out of range.
    int StoredIndex();
    void ShowCurrent();
};

/// The game identifier ("ID hry") of one teaser.
class poutacID : public Component {
    VM_COMPONENT(poutacID, Component)
public:
    static void Describe(TypeBuilder<poutacID>& t);
    std::string ID_hry;
};

/// The remains of an advertising network's hooks: both do nothing.
class ChartBoostC : public Component {
    VM_COMPONENT(ChartBoostC, Component)
public:
    static void Describe(TypeBuilder<ChartBoostC>& t);
    void reklamaChar() {}
    void reward() {}
};

}  // namespace vm
