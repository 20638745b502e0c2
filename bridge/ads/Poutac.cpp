/*
 * Picks the current teaser at each start and keeps the rotation and the dismissals in the engine's
 * key-value store, so they carry over. Awake stops if all are dismissed; otherwise it advances the
 * index, then runs EmptyDismissed, Kontrola and ShowCurrent in that order. NextReklama repeats
 * that sequence when the escape key is pressed. Odkliknuto only writes a flag, which the next such
 * pass turns into an emptied slot.
 */
#include "bridge/ads/Poutac.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"

namespace vm {

void Poutac::Describe(TypeBuilder<Poutac>& t) {
    t.field("poutac", &Poutac::poutac)
        .field("ID_hry", &Poutac::ID_hry)
        .field("Index", &Poutac::Index)
        .field("Index2", &Poutac::Index2)
        .field("PocetPoutacu", &Poutac::PocetPoutacu)
        .field("PoutacIndex", &Poutac::PoutacIndex)
        .field("cislo", &Poutac::cislo)
        .field("amazon", &Poutac::amazon)
        .field("reset", &Poutac::reset)
        .field("showCurrent", &Poutac::showCurrent);
    t.op("Odkliknuto", &Poutac::Odkliknuto)
        .op("NextReklama", &Poutac::NextReklama)
        .op("invisible", &Poutac::invisible)
        .op("poutacRandom", &Poutac::poutacRandom);
}

void poutacID::Describe(TypeBuilder<poutacID>& t) { t.field("ID_hry", &poutacID::ID_hry); }

void ChartBoostC::Describe(TypeBuilder<ChartBoostC>& t) {
    t.op("reklamaChar", &ChartBoostC::reklamaChar).op("reward", &ChartBoostC::reward);
}

void Poutac::Awake() {
    if (amazon) return;
    KeyValueStore& store = engine().store();
    PocetPoutacu = static_cast<int>(poutac.size());
    if (store.GetInt("FirstStart") == 0) {
        reset = true;
        store.SetInt("FirstStart", 1);
        store.DeleteKey("FirstStartGame");
        for (int i = 0; i < PocetPoutacu; ++i) store.SetInt(VypnoutKey(i), 0);
        store.SetInt("poutac", 0);
        store.SetInt("index", 0);
        store.SetInt("indexNahoda", 0);
        store.Save();
    } else {
        reset = false;
    }
    if (AllDismissed()) return;
    // The delayed write lands after "poutac" is read below, so this start still sees the old
    // value.
    Invoke("poutacRandom", 1.0f);

    PoutacIndex = store.GetInt("poutac");
    if (PoutacIndex == 0) {
        Index = 0;
        store.SetInt("index", 0);
    } else if (PoutacIndex == 1) {
        int cycle = store.GetInt("indexNahoda");
        if (cycle < 0 || cycle > 2) {
            log().Warning("Poutac: stored indexNahoda " + std::to_string(cycle) +
                          " is not 0, 1 or 2: 0 used");
            cycle = 0;
        }
        // A stored 0 gives 1, 1 gives 2 (the hidden start) and 2 gives 0. The hidden start returns
        // before "index" moves, so the next one goes on from the same place.
        Index2 = cycle + 1 == 3 ? 0 : cycle + 1;
        store.SetInt("indexNahoda", Index2);
        if (Index2 == 2) {
            store.Save();
            invisible();  // every third start shows no teaser
            return;
        }
        const int next = StoredIndex() + 1;
        Index = next == PocetPoutacu ? 0 : next;
        store.SetInt("index", Index);
    }
    // Kontrola looks for empty slots, not at the store, so dismissed teasers must be emptied
    // first.
    EmptyDismissed();
    Kontrola();
    store.Save();
    ShowCurrent();
}

void Poutac::Update() {
    if (Input::Of(engine()).GetKeyDown(KeyCode::Escape)) NextReklama();
}

// Falling back to the last slot makes the callers' step of one wrap to the first: with 5 teasers a
// stored 9 becomes 4, and 4 + 1 turns into 0.
int Poutac::StoredIndex() {
    const int stored = engine().store().GetInt("index");
    if (stored >= 0 && stored < PocetPoutacu) return stored;
    log().Warning("Poutac: stored index " + std::to_string(stored) + " names no teaser: the last one used");
    return PocetPoutacu - 1;
}

// With no teasers the count 0 equals PocetPoutacu, so an empty list also counts as all dismissed
// and hides the area.
bool Poutac::AllDismissed() {
    KeyValueStore& store = engine().store();
    cislo = 0;
    for (int i = 0; i < PocetPoutacu; ++i) {
        if (store.GetInt(VypnoutKey(i)) == 1) ++cislo;
        if (cislo == PocetPoutacu) break;
    }
    if (cislo != PocetPoutacu) return false;
    invisible();
    log().Debug("vypnuto");
    return true;
}

void Poutac::EmptyDismissed() {
    KeyValueStore& store = engine().store();
    for (int i = 0; i < PocetPoutacu; ++i)
        if (store.GetInt(VypnoutKey(i)) == 1) poutac[static_cast<std::size_t>(i)] = nullptr;
}

// With 4 teasers, slots 1 and 2 emptied and Index 1, Index becomes 2 at i = 1 and 3 at i = 2, then
// stays because slot 3 is filled.
void Poutac::Kontrola() {
    // One walk: a run of dismissed teasers right after the current one is skipped as a whole.
    for (int i = 0; i < PocetPoutacu; ++i)
        if (!poutac[static_cast<std::size_t>(i)] && i == Index) ++Index;
    // Past the end it starts over; a dismissed first teaser is not skipped after the wrap.
    if (Index >= PocetPoutacu) Index = 0;
    engine().store().SetInt("index", Index);
}

void Poutac::ShowCurrent() {
    if (!showCurrent) return;
    for (int i = 0; i < PocetPoutacu; ++i)
        if (GameObject* teaser = poutac[static_cast<std::size_t>(i)].get()) teaser->SetActive(i == Index);
}

void Poutac::NextReklama() {
    if (amazon) return;
    CancelInvoke("NextReklama");
    cislo = 0;
    PocetPoutacu = static_cast<int>(poutac.size());
    // The old teaser is switched off while its slot still holds it: EmptyDismissed may clear that
    // slot, and ShowCurrent passes over empty ones.
    if (Index >= 0 && Index < PocetPoutacu)
        if (GameObject* teaser = poutac[static_cast<std::size_t>(Index)].get()) teaser->SetActive(false);
    if (AllDismissed()) return;
    const int next = StoredIndex() + 1;
    Index = next == PocetPoutacu ? 0 : next;
    engine().store().SetInt("index", Index);
    EmptyDismissed();
    Kontrola();
    engine().store().Save();
    ShowCurrent();
}

// The flag is stored at once, not with the delayed hide; the slot stays filled until
// EmptyDismissed next runs.
void Poutac::Odkliknuto() {
    Invoke("invisible", 1.0f);
    engine().store().SetInt(VypnoutKey(Index), 1);
    engine().store().Save();
}

void Poutac::invisible() {
    log().Debug("invisible");
    CancelInvoke("NextReklama");
    gameObject().SetActive(false);
}

void Poutac::poutacRandom() {
    engine().store().SetInt("poutac", 1);
    engine().store().Save();
}

}  // namespace vm
