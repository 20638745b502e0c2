/*
 * Plays music on one lasting source, and effects and voices on short-lived objects that share
 * kTempTag. Awake has to run before Instance returns a player, since it fills the engine's
 * singleton slot. Path effects and the voice loop both end in PlayEffect, which lets ClaerVoice
 * find their objects by tag. Volumes are read from BrawnManager when a sound starts, so the store
 * is the state shared with the settings panel.
 */
#include "shell/sound/BKMusic.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/progress/BrawnManager.h"

namespace vm {

void BKMusic::Describe(TypeBuilder<BKMusic>& t) {
    t.field("bgmSource", &BKMusic::bgmSource)
        .field("BtnSources", &BKMusic::BtnSources)
        .field("talkVoiceRes", &BKMusic::talkVoiceRes)
        .field("isStopVoice", &BKMusic::isStopVoice);
    // By name PlaySound takes a resource path, or an int for the index of a pre-placed source.
    t.op("PlayMusic", &BKMusic::PlayMusic)
        .op("PlaySound", &BKMusic::PlaySoundOp)
        .op("StopSounds", &BKMusic::StopSounds)
        .op("OpenSounds", &BKMusic::OpenSounds)
        .op("ClaerVoice", &BKMusic::ClaerVoice)
        .op("StopMusic", &BKMusic::StopMusic)
        .op("PlayVoice", static_cast<void (BKMusic::*)()>(&BKMusic::PlayVoice));
}

// Null without a running engine as well as before the first Awake, so callers check the result.
BKMusic* BKMusic::Instance() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Singleton<BKMusic>().get() : nullptr;
}

void BKMusic::Awake() {
    // The start scene is entered again after the privacy policy scene: its player would play the
    // music a second time over the first one's, and turn sound back on that the player switched
    // off. The first player stays the game's only one.
    if (BKMusic* first = engine().Singleton<BKMusic>().get(); first && first != this) {
        log().Debug("BKMusic: the game has its player already; this one is removed");
        engine().Destroy(gameObject());
        return;
    }
    engine().Singleton<BKMusic>() = this;
    // Every start turns sound and music back on, whatever the player chose last time.
    BrawnManager::Instance().SetSoundValue(1.0f);
    BrawnManager::Instance().SetMusicValue(1.0f);
    // The singleton slot must keep pointing to a living player, so the object has to survive scene
    // loads.
    engine().DontDestroyOnLoad(gameObject());
}

void BKMusic::PlayMusic(const std::string& res) {
    AudioSource* source = bgmSource.get();
    if (!source) {
        log().Warning("BKMusic: no bgmSource, music " + res + " not played");
        return;
    }
    source->Pause();
    source->SetTime(0);
    // Volume and mute are both set again because StopMusic leaves the source at 0 and muted;
    // otherwise music started after it would stay silent.
    source->volume = BrawnManager::Instance().MusicValue();
    source->mute = false;
    source->clip = engine().audio().LoadClip(res);  // a miss leaves the music silent
    source->Play();
    if (source->clip) log().Debug("播放音乐" + source->clip->name);
}

void BKMusic::PlaySound(const std::string& res) { PlaySound(res, kEffectSeconds); }

void BKMusic::PlaySound(const std::string& res, float desTime) {
    // A clip that fails to load ends here, before any temporary object is created.
    if (auto clip = engine().audio().LoadClip(res)) PlayEffect(std::move(clip), desTime);
}

void BKMusic::PlaySound(int num) {
    // With three sources, 0 to 2 reach an entry while -1 and 3 give null; an entry that is itself
    // unset ends in the same warning.
    AudioSource* source = num >= 0 && static_cast<std::size_t>(num) < BtnSources.size()
                              ? BtnSources[static_cast<std::size_t>(num)].get()
                              : nullptr;
    if (!source) {
        log().Warning("BKMusic: no effect source at index " + std::to_string(num) + ", nothing played");
        return;
    }
    source->volume = BrawnManager::Instance().SoundValue();
    source->Play();
}

void BKMusic::PlaySoundOp(Value arg) {
    // Only a real int counts as an index. Any other value is turned into text and used as a path,
    // so the string "2" is not source 2.
    if (const int* index = std::get_if<int>(&arg))
        PlaySound(*index);
    else
        PlaySound(ValueText(arg));
}

// The lifetime cuts the sound as well: a 3 s clip played with kEffectSeconds ends after 1 s, which
// is why VoiceLoop passes the full clip length instead.
void BKMusic::PlayEffect(std::shared_ptr<const AudioClip> clip, float lifetime) {
    GameObject& object = engine().CreateObject(kTempObjectName);
    object.tag = kTempTag;
    AudioSource* source = object.AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = BrawnManager::Instance().SoundValue();
    source->Play();
    engine().Destroy(object, lifetime);
}

void BKMusic::StopSounds() {
    // The listener volume silences what is already playing, while the stored zeros apply to sounds
    // started later and tell the settings panel which button to show.
    engine().audio().listenerVolume = 0;
    BrawnManager::Instance().SetSoundValue(0);
    BrawnManager::Instance().SetMusicValue(0);
    ClaerVoice();
}

void BKMusic::OpenSounds() {
    engine().audio().listenerVolume = 1;
    BrawnManager::Instance().SetSoundValue(1.0f);
    BrawnManager::Instance().SetMusicValue(1.0f);
}

void BKMusic::ClaerVoice() {
    isStopVoice = true;
    // Ending the coroutines keeps VoiceLoop from starting another voice after its wait; destroying
    // the tagged objects then cuts off what still sounds, ahead of its timed removal.
    StopAllCoroutines();
    for (GameObject* o : engine().FindGameObjectsWithTag(kTempTag)) engine().Destroy(*o);
}

void BKMusic::StopMusic() {
    AudioSource* source = bgmSource.get();
    if (!source) {
        log().Warning("BKMusic: no bgmSource to stop");
        return;
    }
    source->Pause();
    source->SetTime(0);
    source->volume = 0;
    source->mute = true;
    source->Stop();
}

void BKMusic::PlayVoice() {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // A name that fails to load adds a null entry, which the overload below removes.
    for (const std::string& res : talkVoiceRes) clips.push_back(engine().audio().LoadClip("Sounds/" + res));
    PlayVoice(std::move(clips));
}

void BKMusic::PlayVoice(std::vector<std::shared_ptr<const AudioClip>> audioClips) {
    // A voice without length would be replaced every frame, forever: such clips are left out.
    std::erase_if(audioClips, [](const auto& clip) { return !clip || clip->length() <= 0; });
    // VoiceLoop needs at least one clip, as an empty list has no index to pick. The check follows
    // the filter because filtering can empty the list.
    if (audioClips.empty()) {
        log().Warning("BKMusic: no voice clip to play");
        return;
    }
    StartCoroutine(VoiceLoop(std::move(audioClips)));
}

// The list is taken by value so that it lives in the coroutine across its waits, after PlayVoice
// has returned.
Coroutine BKMusic::VoiceLoop(std::vector<std::shared_ptr<const AudioClip>> clips) {
    while (true) {
        // The upper bound is exclusive: three clips give 0, 1 or 2. Picks are independent, so the
        // same voice can come twice in a row.
        const int pick = engine().random().Range(0, static_cast<int>(clips.size()));
        const std::shared_ptr<const AudioClip> clip = clips[static_cast<std::size_t>(pick)];
        PlayEffect(clip, clip->length());
        // The wait equals the lifetime given to PlayEffect, so a 2.5 s voice is followed by the
        // next one after 2.5 s.
        co_await WaitForSeconds(clip->length());
    }
}

}  // namespace vm
