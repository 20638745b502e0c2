/*
 * Plays background music from one player that survives scene loads. Awake claims the engine's
 * singleton slot or destroys its object when another player holds it; Start then plays a first
 * track, arms the repeating check and subscribes to scene loads. PlayRandom is the single place
 * where a track starts, reached from Start, from a scene load and from Check. Apart from the
 * music, the player keeps a timed mark for advertisements and references to two tagged objects.
 */
#include "bridge/ads/MusicPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace vm {

void MusicPlayer::Describe(TypeBuilder<MusicPlayer>& t) {
    t.field("klipy", &MusicPlayer::klipy)
        .field("reklamy", &MusicPlayer::reklamy)
        .field("Reklama", &MusicPlayer::Reklama);
    t.op("reklama", &MusicPlayer::reklama)
        .op("ReklamaFalse", &MusicPlayer::ReklamaFalse)
        .op("Check", &MusicPlayer::Check)
        .op("PlayRandom", &MusicPlayer::PlayRandom);
}

MusicPlayer* MusicPlayer::Instance() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Singleton<MusicPlayer>().get() : nullptr;
}

void MusicPlayer::Awake() {
    source_ = gameObject().GetComponent<AudioSource>();
    Ref<MusicPlayer>& instance = engine().Singleton<MusicPlayer>();
    if (instance && instance.get() != this) {
        // The first player keeps playing through the scene that brought a second one.
        engine().Destroy(gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
    FindAdObjects();
}

void MusicPlayer::Start() {
    // A duplicate that Awake has sent to be destroyed must neither play nor subscribe, should its
    // Start still run.
    if (engine().Singleton<MusicPlayer>().get() != this) return;
    // The listener volume (the settings' sound switch) is the audio layer's one master volume:
    // this older player is heard through it like everything else.
    PlayRandom();
    InvokeRepeating("Check", kFirstCheck, kCheckEvery);
    engine().sceneLoaded.Subscribe(*this, [this](const Scene& s) { OnSceneLoaded(s); });
}

void MusicPlayer::OnDestroy() {
    Ref<MusicPlayer>& instance = engine().Singleton<MusicPlayer>();
    // A duplicate being destroyed finds the first player in the slot and must leave it there.
    if (instance.get() == this) instance = nullptr;
}

void MusicPlayer::FindAdObjects() {
    // Makes room for the two fixed slots while keeping any further entries set in content.
    reklamy.resize(std::max<std::size_t>(reklamy.size(), 2));
    reklamy[0] = engine().FindWithTag("chartboost");
    reklamy[1] = engine().FindWithTag("applovin");
}

void MusicPlayer::OnSceneLoaded(const Scene&) {
    // The old series is cancelled first, or each scene load would add another one. The first check
    // then counts from this load.
    CancelInvoke("Check");
    InvokeRepeating("Check", kFirstCheck, kCheckEvery);
    PlayRandom();
    FindAdObjects();
}

void MusicPlayer::Check() {
    // The end of a track is noticed by polling, so up to three seconds of silence may pass before
    // the next one.
    if (AudioSource* source = source_.get(); source && !source->isPlaying()) PlayRandom();
}

void MusicPlayer::PlayRandom() {
    AudioSource* source = source_.get();
    if (!source) {
        log().Warning("MusicPlayer: no audio source on " + gameObject().name + ", nothing plays");
        return;
    }
    // With 4 clips the choice is among 4, with 9 it is among the first 6. An empty list is caught
    // below, before an index is drawn.
    const int tracks = std::min<int>(kTracks, static_cast<int>(klipy.size()));
    if (tracks == 0) {
        log().Warning("MusicPlayer: no clips, nothing plays");
        return;
    }
    // The same track may come twice in a row.
    const int pick = engine().random().Range(0, tracks);
    source->Stop();
    source->clip = klipy[static_cast<std::size_t>(pick)];
    source->Play();
}

void MusicPlayer::reklama() {
    // A call while the mark is set does not restart the timer: after calls at 0 s and 100 s the
    // mark still clears at 120 s.
    if (Reklama) return;
    Reklama = true;
    Invoke("ReklamaFalse", kMarkSeconds);
}

void MusicPlayer::ReklamaFalse() { Reklama = false; }

}  // namespace vm
