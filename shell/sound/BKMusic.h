// The game's audio player: the looping background music on one source and short effects, each on
// a temporary object of its own, at the volumes of the progress store. Created in the start
// scene, it lives to the end of the game.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

class AudioSource;

class BKMusic : public Component {
    VM_COMPONENT(BKMusic, Component)
public:
    static void Describe(TypeBuilder<BKMusic>& t);
    static constexpr const char* kTempObjectName = "SoundTempObj";
    static constexpr const char* kTempTag = "TempSounds";
    /// How long an effect object lives, and so the longest an effect sounds.
    static constexpr float kEffectSeconds = 1.0f;

    /// The player of the running engine: the first one created; null before that.
    static BKMusic* Instance();

    Ref<AudioSource> bgmSource;                ///< the music source (set in the scene)
    std::vector<Ref<AudioSource>> BtnSources;  ///< pre-placed effect sources addressed by index
    std::vector<std::string> talkVoiceRes;     ///< voice clip names under "Sounds/"
    bool isStopVoice = false;                  ///< set by ClaerVoice; nothing reads it

    /// Rewinds the music source and plays the clip at `res` on it at MusicValue, unmuted.
    void PlayMusic(const std::string& res);
    /// Plays the clip at `res` at SoundValue on a new "SoundTempObj" that is destroyed after 1 s.
    void PlaySound(const std::string& res);
    /// Plays BtnSources[num] again at SoundValue; an index without a source is logged and ignored.
    void PlaySound(int num);
    /// As PlaySound(res), with the effect object destroyed after `desTime` seconds.
    void PlaySound(const std::string& res, float desTime);
    /// Sound off: listener volume 0, both stored volumes 0, voices and effects cleared.
    void StopSounds();
    /// Sound on: listener volume 1, both stored volumes 1.
    void OpenSounds();
    /// Stops the voice routine and destroys every effect object.
    void ClaerVoice();
    /// Silences the music source: rewound, volume 0, muted, stopped.
    void StopMusic();
    /// Plays random voices of talkVoiceRes one after another, without end, until ClaerVoice.
    void PlayVoice();
    /// The same with the given clips; missing and empty clips are left out.
    void PlayVoice(std::vector<std::shared_ptr<const AudioClip>> audioClips);

protected:
    /// Becomes the instance, turns music and sound back on in the store, and stays across scenes;
    /// a second player removes itself and changes nothing.
    void Awake() override;

private:
    void PlaySoundOp(Value arg);
    void PlayEffect(std::shared_ptr<const AudioClip> clip, float lifetime);
    Coroutine VoiceLoop(std::vector<std::shared_ptr<const AudioClip>> clips);
};

}  // namespace vm
