// The older music player: one for the whole game, kept across scene loads, that keeps playing
// tracks chosen at random from its first six clips and starts a new one on every scene load.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace vm {

class AudioSource;
struct Scene;

class MusicPlayer : public Component {
    VM_COMPONENT(MusicPlayer, Component)
public:
    static void Describe(TypeBuilder<MusicPlayer>& t);

    static constexpr int kTracks = 6;           ///< tracks chosen from: the first six clips
    static constexpr float kFirstCheck = 1.0f;  ///< seconds to the first "still playing?" check
    static constexpr float kCheckEvery = 3.0f;
    static constexpr float kMarkSeconds = 120.0f;

    std::vector<std::shared_ptr<const AudioClip>> klipy;  ///< the clips ("klip")
    /// The advertising objects ("reklama", advertisement): [0] tagged "chartboost", [1] "applovin".
    std::vector<Ref<GameObject>> reklamy;
    bool Reklama = false;  ///< an advertisement was shown in the last 120 s

    /// The live player of the running engine, or null.
    static MusicPlayer* Instance();

    /// Marks that an advertisement was shown; the mark clears 120 s later.
    void reklama();
    void ReklamaFalse();
    /// Plays another random track when nothing plays.
    void Check();
    /// Cuts the running track and plays a random one.
    void PlayRandom();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FindAdObjects();
    void OnSceneLoaded(const Scene& scene);
    Ref<AudioSource> source_;
};

}  // namespace vm
