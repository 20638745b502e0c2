// The wardrobe's driver verbs.
#include "app/driver/verbs/ShopVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "rewards/shop/ShopPanel.h"
#include "rewards/shop/WardrobeKeys.h"
#include "shell/scenes/MenuScene.h"
#include "shell/ui/UIManager.h"

#include <optional>
#include <ostream>
#include <string>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An unknown word gives nullopt, which the commands answer with their usage message.
std::optional<WardrobeKind> KindOf(const std::string& word) {
    if (word == "skin") return WardrobeKind::Skin;
    if (word == "hat") return WardrobeKind::Hat;
    if (word == "glasses") return WardrobeKind::Glasses;
    if (word == "wear") return WardrobeKind::Wear;
    return std::nullopt;
}

// Its own flag: an entry of a list on another sub-tab still shows what it would show.
bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeSelf(); }

}  // namespace

void AddShopVerbs(ScriptDriver& d) {
    // Both commands share one handler and differ in the button they tap. The name is copied into a
    // std::string that the handler owns, which also lets the messages be built with +.
    for (const char* verb : {"buy", "use"}) {
        d.Add(verb,
              [&d, verb = std::string(verb)](const ScriptDriver::Args& a, const std::string&) -> std::string {
                  // The size test guards the access to a[1] and a[2], so a line with too few words
                  // never reads past the arguments.
                  const auto kind = a.size() == 3 ? KindOf(a[1]) : std::nullopt;
                  const auto id = a.size() == 3 ? WordInt(a[2]) : std::nullopt;
                  if (!kind || !id) return "usage: " + verb + " skin|hat|glasses|wear ID";
                  // The cast gives null both when no shop is registered and when the registered
                  // panel is of another class.
                  auto* shop = dynamic_cast<ShopPanel*>(UIManager::Of(d.engine()).Find(ShopPanel::kTypeName));
                  if (!shop) return verb + ": the shop is not open";
                  ShopItem* item = shop->Item(*kind, *id);
                  if (!item) return verb + ": the catalogue has no " + a[1] + " " + a[2];
                  // The command presses the item's own button and writes nothing to the store
                  // itself, so what happens next is up to the shop's click handling.
                  Button* button = (verb == "buy" ? item->buyBtn : item->UseBtn).get();
                  if (!button) return verb + ": the item has no button for it";
                  const TapResult tap = EventSystem::Of(d.engine()).Tap(button->gameObject());
                  // Success means that the tap reached the button, not that the item was bought or
                  // put on. A script checks that with `expect owned` or `expect worn`.
                  if (!tap.tapped || !tap.reachedTarget)
                      return verb + " " + a[1] + " " + a[2] +
                             ": nothing was hit: " + (tap.problem.empty() ? "not tapped" : tap.problem);
                  d.engine().Step(kFrame);
                  return "";
              });
    }
    d.AddExpectation("owned", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto kind = a.size() == 5 ? KindOf(a[2]) : std::nullopt;
        const auto id = a.size() == 5 ? WordInt(a[3]) : std::nullopt;
        const auto want = a.size() == 5 ? WordInt(a[4]) : std::nullopt;
        if (!kind || !id || !want) return "usage: expect owned skin|hat|glasses|wear ID VALUE";
        // Read straight from the store, so the shop does not have to be open.
        const int got = d.engine().store().GetInt(OwnershipKey(*kind, *id));
        return got == *want ? "" : a[2] + " " + a[3] + " has ownership value " + std::to_string(got);
    });
    d.AddExpectation("worn", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto kind = a.size() == 4 ? KindOf(a[2]) : std::nullopt;
        const auto id = a.size() == 4 ? WordInt(a[3]) : std::nullopt;
        if (!kind || !id) return "usage: expect worn skin|hat|glasses|wear ID";
        const KeyValueStore& store = d.engine().store();
        const int selected = store.GetInt(SelectionKey(*kind));
        const int state = store.GetInt(OwnershipKey(*kind, *id));
        // Two stored values have to agree: the selection for this kind must name the item, and the
        // item's own state must be kItemInUse. If item 3 is selected but has another state, the
        // check fails, and the message gives both values.
        if (selected == *id && state == kItemInUse) return "";
        return "the worn " + a[2] + " is " + std::to_string(selected) + " and " + a[2] + " " + a[3] +
               " has ownership value " + std::to_string(state);
    });
    d.AddExpectation("shows", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto kind = a.size() == 5 ? KindOf(a[2]) : std::nullopt;
        const auto id = a.size() == 5 ? WordInt(a[3]) : std::nullopt;
        if (!kind || !id || (a[4] != "buy" && a[4] != "use" && a[4] != "inuse"))
            return "usage: expect shows skin|hat|glasses|wear ID buy|use|inuse";
        auto* shop = dynamic_cast<ShopPanel*>(UIManager::Of(d.engine()).Find(ShopPanel::kTypeName));
        if (!shop) return "the shop is not open";
        ShopItem* item = shop->Item(*kind, *id);
        if (!item) return "the catalogue has no " + a[2] + " " + a[3];
        const bool buy = Shown(item->buyBtn), use = Shown(item->UseBtn), inUse = Shown(item->UsedBtn);
        // An answer of buy, use or inuse needs exactly one of the three buttons to be active. If
        // buy and use are both on, the result is "a mix (buy 1, use 1, in use 0)"; with none on it
        // is a mix of zeros. A mix matches no accepted word, so it always fails.
        const std::string got = buy && !use && !inUse   ? "buy"
                                : use && !buy && !inUse ? "use"
                                : inUse && !buy && !use
                                    ? "inuse"
                                    : "a mix (buy " + std::to_string(buy) + ", use " + std::to_string(use) +
                                          ", in use " + std::to_string(inUse) + ")";
        return got == a[4] ? "" : a[2] + " " + a[3] + " shows " + got;
    });
    d.AddExpectation("menucat", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto kind = a.size() == 4 ? KindOf(a[2]) : std::nullopt;
        const auto id = a.size() == 4 ? WordInt(a[3]) : std::nullopt;
        if (!kind || !id) return "usage: expect menucat skin|hat|glasses|wear ID";
        const auto* scene = d.engine().FindObjectOfType<MenuScene>();
        if (!scene) return "there is no menu cat";
        // A negative id wraps to a huge number in this cast, so the checks below test *id < 0 as
        // well before n is used as an index.
        const auto n = static_cast<std::size_t>(*id);
        // A skin is a material on the one body mesh, while the other kinds are lists of separate
        // objects, so it is checked on its own and returns here.
        if (*kind == WardrobeKind::Skin) {
            if (*id < 0 || n >= scene->skins.size()) return "the menu cat has no skin " + a[3];
            const MeshRenderer* mesh = scene->skinMesh.get();
            if (!mesh) return "the menu cat has no body";
            return mesh->material == scene->skins[n] ? "" : "the menu cat wears another skin";
        }
        // Skin has already returned, so the last branch stands for Wear.
        const auto& list = *kind == WardrobeKind::Hat       ? scene->hats
                           : *kind == WardrobeKind::Glasses ? scene->glasss
                                                            : scene->wears;
        if (*id < 0 || n >= list.size()) return "the menu cat has no " + a[2] + " " + a[3];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Unlike Shown(), this also takes the parents into account, because the question is
            // what the cat visibly has on. An empty list entry counts as not shown.
            const bool shown = list[i] && list[i]->activeInHierarchy();
            // The wanted object must show and the rest must not: for id 1 in a list of 3 the
            // pattern is off, on, off. The first entry that differs is reported, so a second hat
            // left on fails too.
            if (shown != (i == n))
                return "the menu cat's " + a[2] + " " + std::to_string(i) + (shown ? " shows" : " is hidden");
        }
        return "";
    });
}

}  // namespace vm
