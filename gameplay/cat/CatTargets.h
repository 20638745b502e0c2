// What the cat does to the props it touches: it hits spiders, bursts or releases balloons, runs a
// printer's or a water dispenser's effect and marks food it has eaten. Props sit above the cat in
// gameplay (they count into its tasks and link to it), so the cat names none of their types: each
// prop implements the part it answers to, and the cat finds it among the touched object's
// components.
#pragma once

namespace vm {

/// A spider (PavoukLife).
class CatSpiderTarget {
public:
    virtual ~CatSpiderTarget() = default;
    /// One hit. True when this hit killed the spider; a dead spider takes no more hits.
    virtual bool Damage() = 0;
};

/// A balloon on a string (balonekBum), on the grandparent of the touched body or string.
class CatBalloonTarget {
public:
    virtual ~CatBalloonTarget() = default;
    /// The body was touched: the balloon bursts for good.
    virtual void vybuchh() = 0;
    /// The string was touched: the balloon flies away.
    virtual void uleti() = 0;
};

/// The effect of a printer or a water dispenser (vodaNadrz), on the touched object or below it.
class CatTankTarget {
public:
    virtual ~CatTankTarget() = default;
    /// Smoke from a scratched printer, a leak from an opened dispenser.
    virtual void funkce() = 0;
};

/// Food that can break (Destructible).
class CatFoodTarget {
public:
    virtual ~CatFoodTarget() = default;
    /// The cat has eaten it: breaking it later does not count as food again.
    virtual void MarkFoodCounted() = 0;
};

}  // namespace vm
