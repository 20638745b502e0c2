// The multiplayer map scenes' driver verbs.
#include "app/driver/verbs/MpVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "gameplay/cat/CatControl.h"
#include "multiplayer/cat/prenosinfa.h"
#include "multiplayer/combat/CombatParts.h"
#include "multiplayer/combat/PlayerDamage.h"
#include "multiplayer/combat/PlayerNetworkController.h"
#include "multiplayer/cat/skriptnaMP.h"
#include "multiplayer/net/NetworkRoom.h"
#include "multiplayer/ui/bl_ChatRoom.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetService.h"
#include "platform/physics/CharacterController.h"

#include <fmt/format.h>

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <vector>
#include <string>

namespace vm {

namespace {

// Gives scripts a "mp" command that acts in a multiplayer map and an "expect mp" check that reads
// the result. Each picks its branch by a word and the number of words, finds the room, the chat or
// a player's object through the current scene, and returns "" for success or a message. Commands
// that act on the game run one frame before they return, so the next script line sees its effects;
// "remember" and "stats" only read. "remember" and the checks "changed" and "unchanged" share one
// map of property texts, so a value has to be remembered before it can be compared.
constexpr float kFrame = 1.0f / 60.0f;

NetworkedObject* LocalPlayerObject(Engine& engine) {
    NetworkRoom* room = NetworkRoom::Find(engine);
    if (!room) return nullptr;
    // Being local is not enough: the prefab test passes over other networked objects of this
    // client. The result is null without a room and while the local player has no object in it, so
    // callers test it before use.
    for (NetworkedObject* v : room->Objects())
        if (v->isLocal && v->prefab == room->playerPrefab) return v;
    return nullptr;
}

/// The cat of the player called `name` as this client has it (its copy, or its own cat).
CatControl* CatOf(Engine& engine, const std::string& name) {
    NetworkRoom* room = NetworkRoom::Find(engine);
    if (!room) return nullptr;
    // The first player object with that owner name decides. If it holds no CatControl, for
    // instance because it is a fighter, the result is null and the search does not go on.
    for (NetworkedObject* v : room->Objects())
        if (v->prefab == room->playerPrefab && v->ownerName() == name)
            return v->gameObject().GetComponentInChildren<CatControl>(true);
    return nullptr;
}

/// The fighter of the player called `name` as this client has it.
GameObject* FighterOf(Engine& engine, const std::string& name) {
    NetworkRoom* room = NetworkRoom::Find(engine);
    if (!room) return nullptr;
    // Here the PlayerDamage component is part of the match, so a player object without one is
    // skipped and the search continues. Callers rely on this: they use the component of the
    // returned object without a null test.
    for (NetworkedObject* v : room->Objects())
        if (v->prefab == room->playerPrefab && v->ownerName() == name &&
            v->gameObject().GetComponent<PlayerDamage>())
            return &v->gameObject();
    return nullptr;
}

// Looks in the service's player list, not among the map's objects, so a player who has no object
// in the map is found as well. With equal names the first one listed wins.
std::optional<net::PlayerRef> PlayerNamed(Engine& engine, const std::string& name) {
    for (const net::Player& p : NetService::Of(engine).service().players())
        if (p.name == name) return p.ref;
    return std::nullopt;
}

// Property values are remembered and compared as this text, so the format is part of what a script
// writes: the integer 7 is "7", the float 0.5 is "0.5", a bool is "true" or "false". A type not
// handled here becomes "?".
std::string ShowScalar(const net::NetScalar& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return "?";
}

}  // namespace

void AddMpVerbs(ScriptDriver& d) {
    // Both lambdas outlive this function, so they share ownership of the map instead of capturing
    // a local by reference. Its keys are the player's name and the property key with a line break
    // between them, which keeps a name with spaces apart from the key.
    auto remembered = std::make_shared<std::map<std::string, std::string>>();
    d.Add("mp", [&d, remembered](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        Engine& engine = d.engine();
        if (a.size() >= 3 && a[1] == "say") {
            auto* chat = engine.FindObjectOfType<bl_ChatRoom>();
            if (!chat) return "mp say: this scene has no chat";
            // The message is cut from the raw line rather than put together again from the split
            // words.
            chat->Send(ScriptDriver::RestAfter(line, 2));
            engine.Step(kFrame);
            return "";
        }
        if (a.size() >= 4 && a[1] == "remember") {
            // mp remember NAME KEY: the value of a player's property now, for `unchanged`/`changed`.
            std::string name;
            // The last word is the key and everything between is the name: "mp remember Grey Cat
            // score" gives the name "Grey Cat" and the key "score". The words are joined with
            // single spaces.
            for (std::size_t i = 2; i + 1 < a.size(); ++i) name += (name.empty() ? "" : " ") + a[i];
            for (const net::Player& p : NetService::Of(engine).service().players())
                if (p.name == name) {
                    // A property that is not set is remembered as "", so a later "changed" also
                    // notices that it has been set since. Remembering the same pair again replaces
                    // the older value.
                    const auto it = p.properties.find(a.back());
                    (*remembered)[name + "\n" + a.back()] =
                        it == p.properties.end() ? "" : ShowScalar(it->second);
                    return "";
                }
            return "mp remember: no player \"" + name + "\" in the room";
        }
        if (a.size() == 2 && a[1] == "stats") {
            NetworkRoom* room = NetworkRoom::Find(engine);
            if (!room) return "mp stats: this scene has no room";
            // The lower bound keeps the rates below from dividing by zero when no stream time has
            // passed yet. With 50 updates in 5 s the line shows 10.0/s.
            const float s = std::max(room->streamSeconds(), 1e-3f);
            d.out() << fmt::format(
                "stream: {} updates sent in {:.1f} s ({:.1f}/s), {} bytes ({:.0f} B/s); {} received "
                "({:.1f}/s)\n",
                room->streamUpdatesSent(), s, static_cast<double>(room->streamUpdatesSent()) / s,
                room->streamBytesSent(), static_cast<double>(room->streamBytesSent()) / s,
                room->streamUpdatesReceived(), static_cast<double>(room->streamUpdatesReceived()) / s);
            return "";
        }
        if (a.size() == 4 && a[1] == "hit") {
            // mp hit NAME DAMAGE: the local player reports damage on NAME's fighter.
            GameObject* victim = FighterOf(engine, a[2]);
            const auto damage = WordFloat(a[3]);
            if (!victim || !damage) return "mp hit: no fighter of " + a[2] + " (or not a damage)";
            // This goes through the victim's own TotalDamage, which is given only the amount;
            // "forge" below sends the report itself in order to choose the dealer.
            victim->GetComponent<PlayerDamage>()->TotalDamage(*damage);
            engine.Step(kFrame);
            return "";
        }
        if (a.size() == 5 && a[1] == "forge") {
            // mp forge NAME DAMAGE DEALER: a report that names DEALER as the one who dealt it.
            GameObject* victim = FighterOf(engine, a[2]);
            const auto damage = WordFloat(a[3]);
            const auto dealer = PlayerNamed(engine, a[4]);
            // All three lookups must succeed before any is dereferenced. The dealer only has to be
            // in the room's player list, while the victim needs a fighter in the map.
            if (!victim || !damage || !dealer) return "usage: mp forge NAME DAMAGE DEALER (all in the room)";
            // The call goes out directly as "DoDamage" to all, with the dealer as an explicit
            // argument, because TotalDamage as used by "hit" takes no dealer. The victim was found
            // through its NetworkedObject, so that component is present.
            victim->GetComponent<NetworkedObject>()->Rpc("DoDamage", net::RpcTarget::All, {*damage, *dealer});
            engine.Step(kFrame);
            return "";
        }
        if (a.size() == 5 && a[1] == "at") {
            // mp at X Z YAW: the local player's object (cat or fighter) stands there, facing YAW.
            NetworkedObject* me = LocalPlayerObject(engine);
            const auto x = WordFloat(a[2]);
            const auto z = WordFloat(a[3]);
            const auto yaw = WordFloat(a[4]);
            if (!me || !x || !z || !yaw) return "usage: mp at X Z YAW (with a player object in the map)";
            // The height is fixed and not taken from the floor at that point, so X and Z should
            // name a place where the ground is near zero. The rotation is replaced as a whole,
            // which also removes any tilt.
            me->transform().SetPosition({*x, 0.1f, *z});
            me->transform().SetEulerAngles({0, *yaw, 0});
            engine.Step(kFrame);
            return "";
        }
        if (a.size() == 2 && (a[1] == "fire" || a[1] == "switch")) {
            NetworkedObject* me = LocalPlayerObject(engine);
            // FighterControl is looked for on the player's own object, so the command refuses both
            // when there is no object and when the player is a cat at the moment.
            auto* fighter = me ? me->gameObject().GetComponent<FighterControl>() : nullptr;
            if (!fighter) return "mp " + a[1] + ": the local player has no fighter now";
            if (a[1] == "fire")
                fighter->Fire();
            else
                fighter->SwitchWeapon();
            engine.Step(kFrame);
            return "";
        }
        if (a.size() >= 3 && a[1] == "cat") {
            NetworkedObject* me = LocalPlayerObject(engine);
            CatControl* cat = me ? me->gameObject().GetComponentInChildren<CatControl>(true) : nullptr;
            if (!cat) return "mp cat: the local player has no cat yet";
            // This branch steps and returns by itself; the three actions below share the step
            // after the chain. A known word with the wrong number of words ends in the usage text,
            // before any frame runs.
            if (a[2] == "at" && a.size() == 5) {
                const auto x = WordFloat(a[3]);
                const auto z = WordFloat(a[4]);
                if (!x || !z) return "usage: mp cat at X Z";
                // The networked root is moved, not the child that carries CatControl, so the whole
                // player object goes along and the cat keeps its place within it.
                GameObject& root = me->gameObject();
                root.transform().SetPosition({*x, 0.05f, *z});
                engine.Step(kFrame);
                return "";
            }
            if (a[2] == "jump" && a.size() == 3) {
                cat->skok();
            } else if (a[2] == "board" && a.size() == 3) {
                cat->nasednoutNaSkate();
            } else if (a[2] == "getoff" && a.size() == 3) {
                cat->sesednoutZeSkate();
            } else {
                return "usage: mp cat at X Z | jump | board | getoff";
            }
            engine.Step(kFrame);
            return "";
        }
        return "usage: mp say TEXT | mp cat ... | mp stats";
    });

    d.AddExpectation(
        "mp", [&d, remembered](const ScriptDriver::Args& a, const std::string& line) -> std::string {
            Engine& engine = d.engine();
            // Four words are the least that any form needs, so a[2] and a[3] can be read below
            // without further tests. Longer forms check their own count.
            if (a.size() < 4) return "usage: expect mp objects|chat|player|cat ...";
            NetworkRoom* room = NetworkRoom::Find(engine);
            if (!room) return "expect mp: this scene has no room";
            const std::string& what = a[2];
            if (what == "objects" && a.size() == 4) {
                const auto n = WordInt(a[3]);
                if (!n) return "usage: expect mp objects N";
                int count = 0;
                // Only objects made from the player prefab count, the local player's own among
                // them; other networked objects in the room are left out.
                for (NetworkedObject* v : room->Objects()) count += v->prefab == room->playerPrefab ? 1 : 0;
                return count == *n ? "" : fmt::format("the map has {} player objects", count);
            }
            if (what == "chat") {
                auto* chat = engine.FindObjectOfType<bl_ChatRoom>();
                if (!chat) return "expect mp chat: this scene has no chat";
                // Five words with "count" in this place are taken as the number form, so the text
                // "count 3" can't be looked for as a message.
                if (a.size() == 5 && a[3] == "count") {
                    const auto n = WordInt(a[4]);
                    if (!n) return "usage: expect mp chat count N";
                    return static_cast<int>(chat->messages.size()) == *n
                               ? ""
                               : fmt::format("the chat keeps {} messages", chat->messages.size());
                }
                // The text must equal a whole kept message, not a part of one. On failure the
                // messages gathered on the way are listed, which shows a near miss at once.
                const std::string want = ScriptDriver::RestAfter(line, 3);
                std::string kept;
                for (const std::string& m : chat->messages) {
                    if (m == want) return "";
                    kept += "\n  " + m;
                }
                return "no chat message \"" + want + "\"; kept:" + (kept.empty() ? " none" : kept);
            }
            if (what == "player") {
                // expect mp player NAME prop KEY VALUE | between LO HI | unchanged | changed; the name
                // may hold spaces (everything up to the last "prop").
                std::size_t at = 0;
                // Starting at 4 leaves at least one word for the name, and the upper bound leaves
                // a key and one more word after "prop". In "expect mp player Grey Cat prop score
                // 5" the match is word 5, the name is words 3 and 4, the key is "score" and the
                // rest is "5". Later matches overwrite earlier ones, so a name may itself contain
                // "prop". As no match can be at 0, that value means none was found.
                for (std::size_t i = 4; i + 2 < a.size(); ++i)
                    if (a[i] == "prop") at = i;
                if (at == 0)
                    return "usage: expect mp player NAME prop KEY VALUE|between LO HI|unchanged|changed";
                std::string name;
                for (std::size_t i = 3; i < at; ++i) name += (name.empty() ? "" : " ") + a[i];
                const std::string& key = a[at + 1];
                const std::vector<std::string> rest(a.begin() + static_cast<std::ptrdiff_t>(at + 2), a.end());
                for (const net::Player& p : NetService::Of(engine).service().players()) {
                    if (p.name != name) continue;
                    const auto it = p.properties.find(key);
                    const std::string shown = it == p.properties.end() ? "" : ShowScalar(it->second);
                    const std::string is = name + "'s " + key + " is " + (shown.empty() ? "not set" : shown);
                    // These two words are tested before the plain comparison, so a property whose
                    // text is "changed" or "unchanged" can't be checked as a VALUE.
                    if (rest.size() == 1 && (rest[0] == "unchanged" || rest[0] == "changed")) {
                        const auto was = remembered->find(name + "\n" + key);
                        if (was == remembered->end())
                            return "mp remember " + name + " " + key + " came first";
                        // Two yes-or-no answers are compared: are the texts equal, and should they
                        // be. With "5" remembered and "7" now, "changed" makes both false, so the
                        // check passes; "unchanged" makes them differ, and the message shows both
                        // values.
                        return (shown == was->second) == (rest[0] == "unchanged")
                                   ? ""
                                   : is + ", was " + was->second;
                    }
                    if (rest.size() == 3 && rest[0] == "between") {
                        const auto lo = WordInt(rest[1]);
                        const auto hi = WordInt(rest[2]);
                        // The property goes through the same integer parser as the bounds. When
                        // that yields no number the check fails with the present value instead of
                        // a usage text. Both bounds are inclusive: 5 passes "between 5 9".
                        const auto v = WordInt(shown);
                        if (!lo || !hi) return "usage: expect mp player NAME prop KEY between LO HI";
                        return v && *v >= *lo && *v <= *hi ? "" : is;
                    }
                    if (rest.size() != 1) return "usage: expect mp player NAME prop KEY VALUE";
                    // The comparison is of texts, not numbers: an integer 5 matches "5" but not
                    // "05".
                    return shown == rest[0] ? "" : is;
                }
                return "no player \"" + name + "\" in the room";
            }
            if (what == "fighter" && a.size() >= 5) {
                GameObject* f = FighterOf(engine, a[3]);
                if (!f) return "no fighter of " + a[3] + " in the map";
                const auto& damage = *f->GetComponent<PlayerDamage>();
                const auto& net = *f->GetComponent<PlayerNetworkController>();
                const std::string& state = a[4];
                if (state == "hp" && a.size() == 6) {
                    const auto hp = WordInt(a[5]);
                    // The cast drops any fraction, so 79.6 would pass as 79, while the message
                    // prints the value uncut. A fighter marked as killed fails here whatever its
                    // points are; "dead" is the check for that state.
                    return hp && static_cast<int>(damage.currentHp) == *hp && !damage.weKilled
                               ? ""
                               : fmt::format("{} has {} hit points{}", a[3], damage.currentHp,
                                             damage.weKilled ? ", dead" : "");
                }
                if (state == "dead" && a.size() == 5) return damage.weKilled ? "" : a[3] + " is alive";
                if (state == "weapon" && a.size() == 6) {
                    const GameObject* shown = net.currentActiveWeapon.get();
                    // Our own fighter is judged by the weapon name its controller holds, another
                    // player's by the name of the weapon object active on this client. That makes
                    // the check on a remote fighter one of what is really shown here.
                    const std::string have =
                        net.playerIsOurs ? net.currentWeaponName : (shown ? shown->name : "none");
                    return have == a[5] ? "" : a[3] + " shows " + have;
                }
                if (state == "effects" && a.size() == 5) {
                    const GameObject* shown = net.currentActiveWeapon.get();
                    // The count is read from the weapon shown now, so after a switch it is the new
                    // model that must have shown an effect.
                    const auto* model = shown ? shown->GetComponent<WeaponModel>() : nullptr;
                    return model && model->effects > 0 ? "" : a[3] + "'s weapon showed no effect";
                }
                return "usage: expect mp fighter NAME hp N|dead|weapon W|effects";
            }
            if (what == "feed") {
                auto* round = engine.FindObjectOfType<CombatRound>();
                if (!round) return "expect mp feed: this map has no round";
                const std::string want = ScriptDriver::RestAfter(line, 3);
                // As with chat, the whole line must match exactly; any line still in the feed will
                // do, not just the newest.
                for (const std::string& l : round->feed)
                    if (l == want) return "";
                return "no line \"" + want + "\" in the kill feed";
            }
            if (what == "cat" && a.size() >= 5) {
                CatControl* cat = CatOf(engine, a[3]);
                if (!cat) return "no cat of " + a[3] + " in the map";
                const std::string& state = a[4];
                Animator* animator = cat->gameObject().GetComponent<Animator>();
                // Without an Animator on the cat's object this is false, so "still" passes and
                // "moving" fails.
                const bool walking = animator && animator->GetBool("pohyb");
                if (state == "moving" || state == "still") {
                    return walking == (state == "moving")
                               ? ""
                               : a[3] + "'s cat is " + (walking ? "moving" : "still");
                }
                if (state == "jumped") {
                    // The component is looked for on the object of the cat's controller, not on
                    // the cat's own. The check asks whether any jump has been counted, not whether
                    // the cat is in the air now, so it can follow some frames after the jump.
                    const auto* mp =
                        cat->controller ? cat->controller->gameObject().GetComponent<skriptnaMP>() : nullptr;
                    return mp && mp->jumpsSeen > 0 ? "" : a[3] + "'s cat has not been seen jumping";
                }
                if (state == "skating" || state == "walking")
                    return cat->naSkatu == (state == "skating")
                               ? ""
                               : a[3] + "'s cat is " + (cat->naSkatu ? "skating" : "on foot");
                if (state == "near" && a.size() == 8) {
                    const auto x = WordFloat(a[5]);
                    const auto z = WordFloat(a[6]);
                    const auto r = WordFloat(a[7]);
                    if (!x || !z || !r) return "usage: expect mp cat NAME near X Z R";
                    // The controller's object gives the position when there is one, because that
                    // is the body that moves; the cat's own object is the fallback.
                    const GameObject* root =
                        cat->controller ? &cat->controller->gameObject() : &cat->gameObject();
                    const glm::vec3 p = root->transform().position();
                    // Only X and Z count, so a cat high above the point is still near it. For a
                    // cat at 3, 4 and the point 0, 0 the distance is 5, which passes with R 5
                    // because the limit is inclusive.
                    const float dist = glm::distance(glm::vec2(p.x, p.z), glm::vec2(*x, *z));
                    return dist <= *r ? ""
                                      : fmt::format("{}'s cat is at {:.2f} {:.2f}, {:.2f} away", a[3], p.x,
                                                    p.z, dist);
                }
                if (state == "cosmetics" && a.size() == 9) {
                    const auto* mp =
                        cat->controller ? cat->controller->gameObject().GetComponent<skriptnaMP>() : nullptr;
                    if (!mp) return a[3] + "'s cat has no skriptnaMP";
                    // The four values are joined in this fixed order and compared as one text, so
                    // the script must give them in the same order and written just as they print,
                    // without leading zeros.
                    const std::string have =
                        fmt::format("{} {} {} {}", mp->skinn, mp->hat, mp->obojky, mp->brejle);
                    const std::string want = a[5] + " " + a[6] + " " + a[7] + " " + a[8];
                    return have == want ? "" : a[3] + "'s cat shows " + have;
                }
                return "usage: expect mp cat NAME moving|still|jumped|skating|walking|near X Z R|cosmetics S "
                       "H "
                       "C G";
            }
            // Reached by an unknown word and also by a known one with the wrong number of words,
            // such as "expect mp objects 2 3", since the counts are part of the branch conditions.
            return "expect mp: unknown '" + what + "' or wrong arguments";
        });
}

}  // namespace vm
