// The reward panels' driver verbs.
#include "app/driver/verbs/RewardVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "app/driver/verbs/Words.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "rewards/luckybag/FDPanel.h"
#include "rewards/luckybag/FDYPanel.h"
#include "rewards/luckybag/GunFDPanel.h"
#include "rewards/luckybag/RainAnime.h"
#include "rewards/ninegrid/GirdItem.h"
#include "rewards/ninegrid/GirdPanel.h"
#include "shell/ui/UIManager.h"

#include <cmath>
#include <fmt/format.h>
#include <ostream>
#include <string>

namespace vm {

namespace {

// Length of one frame at 60 frames a second. The factor 60 in `taps`, which turns seconds into
// frames, has to agree with it.
constexpr float kFrame = 1.0f / 60.0f;

const UIManager& Registry(Engine& engine) { return engine.Service<UIManager>(); }

// Looks the panel up by its type name and checks the class with the cast. The result is null when
// nothing is registered under that name or the object is of another class. Visibility is not
// tested.
template <class T>
T* Live(Engine& engine) {
    return dynamic_cast<T*>(Registry(engine).Find(T::kTypeName));
}

// Resolves the path again on each call, so a panel that goes away between two taps gives an error
// instead of a stale pointer. It steps no frame, which lets the caller place several taps in the
// same one.
std::string TapOnce(Engine& engine, const std::string& path) {
    const LinkedObject link = FindLinkedObject(engine, path);
    if (!link.error.empty()) return link.error;
    if (!link.object) return path + " is not set (or its object is gone)";
    const TapResult tap = EventSystem::Of(engine).Tap(*link.object);
    if (!tap.tapped || !tap.reachedTarget)
        return path + ": nothing was hit: " + (tap.problem.empty() ? "not tapped" : tap.problem);
    return "";
}

/// The open lucky bag's taps, taps needed and bar, or nothing open.
struct Bag {
    // Null means that no bag was found, and the other members then keep their defaults. `bar`
    // points into the panel and is not owned, so a Bag is meant for use within one command and not
    // across frames.
    const char* type = nullptr;
    float taps = 0;
    int needed = 0;
    const Slider* bar = nullptr;
};
// FDPanel is tried first and wins if both are registered. `bagmax` tries them in the same order,
// so it changes the bag that this function reports.
Bag OpenBag(Engine& engine) {
    if (const FDPanel* p = Live<FDPanel>(engine))
        return {FDPanel::kTypeName, p->btnNum, p->btnMax, p->fdSlider.get()};
    if (const GunFDPanel* p = Live<GunFDPanel>(engine))
        return {GunFDPanel::kTypeName, p->btnNum, p->btnMax, p->fdSlider.get()};
    return {};
}

RainAnime* OpenRain(Engine& engine) {
    const FDYPanel* panel = Live<FDYPanel>(engine);
    // Null covers both a missing panel and a panel whose rain is not set.
    return panel ? panel->rainAnime.get() : nullptr;
}

int LiveButtons(const RainAnime& rain) {
    int n = 0;
    // A reference can still be set while its object is being destroyed, and such buttons are not
    // counted. The condition adds 0 or 1.
    for (const Ref<GameObject>& b : rain.buttons) n += b && !b->destroying();
    return n;
}

}  // namespace

void AddRewardVerbs(ScriptDriver& d) {
    d.Add("taps", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto count = a.size() >= 3 && a.size() <= 4 ? WordInt(a[2]) : std::nullopt;
        // Keeps a missing EVERY apart from a bad one: a missing one becomes 0, while a word that
        // does not parse becomes nullopt and leads to the usage message.
        const auto every = a.size() == 4 ? WordFloat(a[3]) : std::optional<float>(0.0f);
        if (!count || *count < 1 || !every || *every < 0 || *every > 3600)
            return "usage: taps PANEL.FIELD[N] COUNT [EVERY] (COUNT from 1, EVERY from 0 to 3600 seconds)";
        for (int i = 0; i < *count; ++i) {
            // Waits before each tap except the first, so 3 taps have 2 gaps. Adding 0.5 rounds to
            // the nearest frame: 0.25 s gives 15.5, cut to 15 frames, and 0.005 s gives 0.8, cut
            // to none. The limit of 3600 s keeps the count at 216000 frames, well within an int.
            if (i > 0 && *every > 0) d.engine().RunFrames(static_cast<int>(*every * 60.0f + 0.5f), kFrame);
            // Stops at the first tap that fails and reports its number counted from 1. The taps
            // before it keep their effect.
            if (std::string failed = TapOnce(d.engine(), a[1]); !failed.empty())
                return fmt::format("tap {} of {}: {}", i + 1, *count, failed);
        }
        d.engine().Step(kFrame);
        return "";
    });
    d.Add("grid", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: grid";
        const KeyValueStore& store = d.engine().store();
        std::string line = "grid stored:";
        // The stored part is printed whether or not the panel is registered; the shown part is
        // added only when it is.
        for (int id = 0; id < GirdPanel::kBoxes; ++id)
            line += fmt::format(" {}", store.GetInt(GirdPanel::BoxKey(id)));
        if (const GirdPanel* panel = Live<GirdPanel>(d.engine())) {
            line += " | shown:";
            for (const Ref<GirdItem>& item : panel->Items) {
                // A box prints as covered only if its cover exists and is active. An empty slot or
                // a missing cover therefore prints as open.
                const GameObject* cover = item ? item->box.get() : nullptr;
                line += cover && cover->activeSelf() ? " covered" : " open";
            }
            const bool video = panel->openBtn && panel->openBtn->gameObject().activeSelf();
            const bool free = panel->freeBtn && panel->freeBtn->gameObject().activeSelf();
            line += fmt::format(" | free draws {} of {} | buttons:{}{}", panel->drawCount,
                                panel->drawLimitCount, free ? " free" : "", video ? " video" : "");
        }
        d.out() << line << "\n";
        return "";
    });
    d.AddExpectation("grid", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto want = a.size() == 3 ? WordInt(a[2]) : std::nullopt;
        if (!want) return "usage: expect grid N";
        const KeyValueStore& store = d.engine().store();
        int drawn = 0;
        // Only a stored value of exactly 1 counts as drawn; the comparison adds 0 or 1.
        for (int id = 0; id < GirdPanel::kBoxes; ++id) drawn += store.GetInt(GirdPanel::BoxKey(id)) == 1;
        if (drawn != *want) return fmt::format("{} prizes are stored as drawn, expected {}", drawn, *want);
        if (const GirdPanel* panel = Live<GirdPanel>(d.engine())) {
            // With the panel present, the screen has to agree with the store as well. Items are
            // matched by their own id and not by their place in the list, and empty slots are
            // skipped.
            for (const Ref<GirdItem>& item : panel->Items) {
                if (!item) continue;
                const GameObject* cover = item->box.get();
                const bool open = !(cover && cover->activeSelf());
                const bool stored = store.GetInt(GirdPanel::BoxKey(item->id)) == 1;
                if (open != stored)
                    return fmt::format("box {} is {} on screen but {} in the store", item->id,
                                       open ? "open" : "covered", stored ? "drawn" : "covered");
            }
        }
        return "";
    });
    d.Add("bag", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: bag";
        const Bag bag = OpenBag(d.engine());
        if (!bag.type) return "bag: no lucky bag is open";
        // A bag without a slider prints its bar as 0.00, whereas `expect bar` reports the missing
        // slider as a failure.
        d.out() << fmt::format("bag {}: taps {:.1f} of {}, bar {:.2f}\n", bag.type, bag.taps, bag.needed,
                               bag.bar ? bag.bar->value() : 0.0f);
        return "";
    });
    d.Add("bagmax", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto n = a.size() == 2 ? WordInt(a[1]) : std::nullopt;
        if (!n || *n < 1) return "usage: bagmax N (from 1)";
        // The first panel found takes the new value and the others are left alone, with the rain
        // tried last. No frame is stepped here.
        if (FDPanel* p = Live<FDPanel>(d.engine()))
            p->btnMax = *n;
        else if (GunFDPanel* g = Live<GunFDPanel>(d.engine()))
            g->btnMax = *n;
        else if (FDYPanel* r = Live<FDYPanel>(d.engine()))
            r->btnMax = *n;
        else
            return "bagmax: no lucky bag or rain is open";
        return "";
    });
    d.AddExpectation("bar", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto want = a.size() == 3 ? WordFloat(a[2]) : std::nullopt;
        if (!want) return "usage: expect bar VALUE";
        const Bag bag = OpenBag(d.engine());
        if (!bag.type) return "no lucky bag is open";
        if (!bag.bar) return std::string(bag.type) + " has no bar";
        const float got = bag.bar->value();
        // The tolerance is absolute: against 0.5, a bar at 0.505 passes and one at 0.52 fails.
        if (std::fabs(got - *want) <= 0.01f) return "";
        return fmt::format("the bar shows {:.3f} (taps {:.2f} of {})", got, bag.taps, bag.needed);
    });
    d.AddExpectation("timescale", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto want = a.size() == 3 ? WordFloat(a[2]) : std::nullopt;
        if (!want) return "usage: expect timescale VALUE";
        const float got = d.engine().time().timeScale;
        // Compared exactly, without the tolerance that `expect bar` uses.
        return got == *want ? "" : fmt::format("the time scale is {}", got);
    });
    d.Add("rain", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: rain";
        const RainAnime* rain = OpenRain(d.engine());
        if (!rain) return "rain: no rain panel is open";
        d.out() << fmt::format("rain: {} s left, {} live buttons, {} created, {} rain\n", rain->time,
                               LiveButtons(*rain), rain->created, rain->DownType ? "slanted" : "vertical");
        return "";
    });
    d.AddExpectation("rain", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const bool created = a.size() >= 4 && a[2] == "created";
        const bool live = a.size() >= 4 && a[2] == "live";
        const auto min = a.size() >= 4 && a.size() <= 5 ? WordInt(a[3]) : std::nullopt;
        // Without MAX the upper limit equals MIN, so "expect rain live 3" asks for exactly 3 and
        // "expect rain live 3 8" for 3 to 8, both ends included. Six or more words leave `min`
        // empty and lead to the usage message.
        const auto max = a.size() == 5 ? WordInt(a[4]) : min;
        if ((!created && !live) || !min || !max) return "usage: expect rain created|live MIN [MAX]";
        const RainAnime* rain = OpenRain(d.engine());
        if (!rain) return "no rain panel is open";
        const int got = created ? rain->created : LiveButtons(*rain);
        if (got >= *min && got <= *max) return "";
        return fmt::format("{} {} rain buttons, expected {} to {}", got, a[2], *min, *max);
    });
    d.Add("raintap", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto n = a.size() == 2 ? WordInt(a[1]) : std::nullopt;
        if (!n || *n < 1) return "usage: raintap N (from 1)";
        for (int i = 0; i < *n; ++i) {
            // Fetched again for each tap, because the frame stepped after the previous one may
            // have closed the panel or changed its buttons.
            RainAnime* rain = OpenRain(d.engine());
            if (!rain) return fmt::format("raintap {} of {}: no rain panel is open", i + 1, *n);
            GameObject* target = nullptr;
            for (const Ref<GameObject>& b : rain->buttons) {
                // Well inside the 1280 x 720 canvas: a tap beside the screen would land on the panel.
                GameObject* o = b.get();
                // Takes the first button in list order that is not being destroyed and lies well
                // inside the canvas. Half of 1280 x 720 is 640 x 360, so these limits leave a
                // margin of 80 at the sides and 60 at the top and bottom.
                if (o && !o->destroying() && std::fabs(o->transform().localPosition.x) < 560.0f &&
                    std::fabs(o->transform().localPosition.y) < 300.0f) {
                    target = o;
                    break;
                }
            }
            if (!target)
                return fmt::format("raintap {} of {}: no rain button on screen can be tapped", i + 1, *n);
            const TapResult tap = EventSystem::Of(d.engine()).Tap(*target);
            if (!tap.tapped || !tap.reachedTarget)
                return fmt::format("raintap {} of {}: {}", i + 1, *n, tap.problem);
            // One frame per tap lets the engine process it before the next search for a button.
            d.engine().Step(kFrame);
        }
        return "";
    });
}

}  // namespace vm
