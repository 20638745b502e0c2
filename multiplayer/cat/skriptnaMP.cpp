#include "multiplayer/cat/skriptnaMP.h"

#include "gameplay/cat/CatControl.h"
#include "multiplayer/cat/prenosinfa.h"
#include "multiplayer/net/NetworkedObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "shell/scenes/CosmeticSelection.h"

#include <sstream>

namespace vm {

namespace {
// The wardrobe's selection keys (the shop writes them; the level cat reads them too).
constexpr const char* kWardrobeSkin = "VelmoraCurrentSkinNum";
constexpr const char* kWardrobeHat = "VelmoraCurrentHatNum";
constexpr const char* kWardrobeGlasses = "VelmoraCurrentGlassesNum";
constexpr const char* kWardrobeWear = "VelmoraCurrentWearNum";

void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void skriptnaMP::Describe(TypeBuilder<skriptnaMP>& t) {
    t.field("kamera", &skriptnaMP::kamera)
        .field("easy", &skriptnaMP::easy)
        .field("ngui", &skriptnaMP::ngui)
        .field("animator", &skriptnaMP::animator)
        .field("kocka", &skriptnaMP::kocka)
        .field("skinn", &skriptnaMP::skinn)
        .field("hat", &skriptnaMP::hat)
        .field("obojky", &skriptnaMP::obojky)
        .field("privesky", &skriptnaMP::privesky)
        .field("brejle", &skriptnaMP::brejle)
        .field("skateName", &skriptnaMP::skateName)
        .field("PoziceSkatuVector", &skriptnaMP::PoziceSkatuVector)
        .field("yRotaceSkate", &skriptnaMP::yRotaceSkate);
    t.op("SkatePozice", &skriptnaMP::SkatePozice)
        .op("SkateRotace", &skriptnaMP::SkateRotace)
        .op("SkateName", &skriptnaMP::SkateName);
}

void skriptnaMP::StoreWardrobeChoices(KeyValueStore& store) {
    // The wardrobe's skin, hat and glasses are the cat's own keys; its wear slot (round the neck)
    // is the collar. Nothing in the wardrobe is a pendant, so that key is left as it is.
    store.SetInt("skin", cosmetics::Selection(store, kWardrobeSkin));
    store.SetInt("cepice", cosmetics::Selection(store, kWardrobeHat));
    store.SetInt("brejle", cosmetics::Selection(store, kWardrobeGlasses));
    store.SetInt("collar", cosmetics::Selection(store, kWardrobeWear));
}

void skriptnaMP::Awake() {
    NetworkedObject* view = NetworkedObject::Of(gameObject());
    // Outside a room (a test scene) the cat is the player's own.
    const bool local = !view || view->isLocal;
    if (local) {
        Show(easy, true);
        Show(kamera, true);
        Show(ngui, true);
    } else {
        Show(easy, false);
        Show(ngui, false);
        Show(kamera, false);
        if (CatControl* cat = kocka.get()) {
            // Before its first frame, so the copy never takes the player's joystick.
            cat->SetEnabled(false);
            if (auto* p = cat->gameObject().GetComponent<prenosinfa>()) p->SetEnabled(false);
            cat->gameObject().layer = 0;
            // Only the local cat answers to "Player" (the props and score objects look it up).
            cat->gameObject().tag = "Remote";
        }
    }
    if (view)
        if (const std::string owner = view->ownerName(); !owner.empty()) gameObject().name = owner;

    KeyValueStore& store = engine().store();
    if (local) StoreWardrobeChoices(store);
    skinn = store.GetInt("skin");
    hat = store.GetInt("cepice");
    obojky = store.GetInt("collar");
    brejle = store.GetInt("brejle");
    privesky = obojky != 0 ? store.GetInt("pendant") : 0;
    if (CatControl* cat = kocka.get()) skinrenderer = cat->skinnedMesh;
}

void skriptnaMP::SkatePozice(std::string position) {
    std::istringstream in(position);
    glm::vec3 p;
    if (!(in >> p.x >> p.y >> p.z)) {
        log().Warning("skriptnaMP: skate position '" + position + "' is not three numbers; ignored");
        return;
    }
    PoziceSkatuVector = p;
}

void skriptnaMP::SkateRotace(float y) { yRotaceSkate = y; }
void skriptnaMP::SkateName(std::string name) { skateName = std::move(name); }

std::vector<NetKind> skriptnaMP::StreamLayout() const {
    using K = NetKind;
    return {K::Bool, K::Bool, K::Bool, K::Int, K::Int, K::Int, K::Int, K::Int, K::String, K::Vec3, K::Float};
}

void skriptnaMP::WriteStream(NetStreamWriter& out) {
    CatControl* cat = kocka.get();
    // The controller knows which skate tag its cat took; a copy needs it to mount the same one.
    if (cat) skateName = cat->SkateName;
    out.Write(cat && cat->movement);
    out.Write(cat && cat->skakani);
    out.Write(animator ? animator->GetBool("JumpDown") : false);
    out.Write(static_cast<std::int32_t>(skinn));
    out.Write(static_cast<std::int32_t>(hat));
    out.Write(static_cast<std::int32_t>(obojky));
    out.Write(static_cast<std::int32_t>(privesky));
    out.Write(static_cast<std::int32_t>(brejle));
    out.Write(skateName);
    out.Write(PoziceSkatuVector);
    out.Write(yRotaceSkate);
}

void skriptnaMP::ReadStream(NetStreamReader& in) {
    const bool pohyb = in.ReadBool();  // walking
    const bool skok = in.ReadBool();   // jumping
    const bool jumpDown = in.ReadBool();
    skinn = in.ReadInt();
    hat = in.ReadInt();
    obojky = in.ReadInt();
    privesky = in.ReadInt();
    brejle = in.ReadInt();
    skateName = in.ReadString();
    PoziceSkatuVector = in.ReadVec3();
    yRotaceSkate = in.ReadFloat();
    CatControl* cat = kocka.get();
    if (Animator* a = animator.get()) {
        a->SetBool("pohyb", pohyb);
        if (skok && !a->GetBool("skok")) ++jumpsSeen;
        a->SetBool("skok", skok);
        if (a->GetBool("skok") && cat) cat->skok();
        a->SetBool("JumpDown", jumpDown);
    }
    ApplyCosmetics(skinn, hat, obojky, brejle);
    if (cat) {
        cat->SkateName = skateName;
        cat->PoziceSkatuVector = PoziceSkatuVector;
        cat->yRotaceSkate = yRotaceSkate;
    }
}

void skriptnaMP::ApplyCosmetics(int skin, int hatIndex, int collar, int glasses) {
    CatControl* cat = kocka.get();
    if (!cat) return;
    // Only a change is applied: an index past a list is then reported once, not ten times a second.
    const int now[4] = {skin, hatIndex, collar, glasses};
    if (std::equal(std::begin(now), std::end(now), std::begin(shown_))) return;
    std::copy(std::begin(now), std::end(now), std::begin(shown_));
    Log& out = log();
    cosmetics::WearSkin(skinrenderer.get(), cat->skins, skin, out);
    // The copy was dressed from this client's wardrobe when it was built: the owner's choices
    // replace it, each list cleared before its entry is shown.
    cosmetics::HideAll(cat->hats);
    cosmetics::ShowEntry(cat->hats, hatIndex, "hat", out);
    cosmetics::HideAll(cat->wears);
    cosmetics::ShowEntry(cat->wears, collar, "collar", out);
    cosmetics::HideAll(cat->glasss);
    cosmetics::ShowEntry(cat->glasss, glasses, "glasses", out);
}

}  // namespace vm
