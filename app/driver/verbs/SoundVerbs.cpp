/*
 * Lets a script list and check the clips that the null audio backend recorded as started. Both
 * verbs read the same play history by absolute index, but each advances its own mark, so printing
 * sounds does not use them up for a check. The marks are kept with the engine, and both verbs
 * report failure when another backend is in use. A handler returns an empty string on success and
 * the problem otherwise.
 */
#include "app/driver/verbs/SoundVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cmath>
#include <fmt/format.h>
#include <ostream>

namespace vm {

namespace {

constexpr float kVolumeTolerance = 1e-3f;

/// Where `sounds` and `expect sound` continue, per engine so that a restart starts afresh.
struct SoundMarks {
    std::size_t printed = 0;
    std::size_t checked = 0;
};

// Null when the engine plays through another backend, so callers must test the result before
// reading the history.
const NullAudioBackend* Recording(Engine& engine) {
    return dynamic_cast<const NullAudioBackend*>(&engine.audio().backend());
}

std::string Line(const NullAudioBackend::PlayRecord& p) {
    std::string s = fmt::format("sound {} volume {} listener {}", p.clip, p.volume, p.listenerVolume);
    if (p.mute) s += " muted";
    if (p.loop) s += " loop";
    if (p.time > 0) s += fmt::format(" from {} s", p.time);
    return s;
}

}  // namespace

void AddSoundVerbs(ScriptDriver& d) {
    d.Add("sounds", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: sounds";
        const NullAudioBackend* rec = Recording(d.engine());
        if (!rec) return "the audio backend does not record what plays";
        SoundMarks& marks = d.engine().Service<SoundMarks>();
        const History<NullAudioBackend::PlayRecord>& plays = rec->playHistory();
        // The history drops old entries. With printed at 3 and firstKept at 10, this reports 7
        // lost sounds and resumes at 10, so At is not asked for a dropped index.
        if (marks.printed < plays.firstKept()) {
            d.out() << "(" << plays.firstKept() - marks.printed << " earlier sounds are no longer kept)\n";
            marks.printed = plays.firstKept();
        }
        for (; marks.printed < plays.added(); ++marks.printed)
            d.out() << Line(*plays.At(marks.printed)) << "\n";
        return "";
    });
    d.AddExpectation("sound", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 && a.size() != 4) return "usage: expect sound CLIP [VOLUME]";
        std::optional<float> want;
        if (a.size() == 4) {
            float v = 0;
            const auto [end, ec] = std::from_chars(a[3].data(), a[3].data() + a[3].size(), v);
            // Parsing must consume the whole word, so "0.5x" is refused rather than read as 0.5.
            if (ec != std::errc() || end != a[3].data() + a[3].size()) return "not a volume: '" + a[3] + "'";
            want = v;
        }
        const NullAudioBackend* rec = Recording(d.engine());
        if (!rec) return "the audio backend does not record what plays";
        SoundMarks& marks = d.engine().Service<SoundMarks>();
        const History<NullAudioBackend::PlayRecord>& plays = rec->playHistory();
        const std::size_t from = std::max(marks.checked, plays.firstKept());
        for (std::size_t i = from; i < plays.added(); ++i) {
            const auto& p = *plays.At(i);
            // Without VOLUME the clip name alone decides, so a muted start matches too.
            if (p.clip != a[2] || (want && std::fabs(p.effectiveVolume() - *want) > kVolumeTolerance))
                continue;
            // Moves past the match and everything before it: if the check began at 2 and matched
            // 4, the next begins at 5. A failed check leaves the mark alone.
            marks.checked = i + 1;
            d.out() << Line(p) << "\n";
            return "";
        }
        std::string played;
        for (std::size_t i = from; i < plays.added(); ++i)
            played += fmt::format(" {}({})", plays.At(i)->clip, plays.At(i)->effectiveVolume());
        if (from > marks.checked) played += fmt::format(" (and {} no longer kept)", from - marks.checked);
        return "no sound " + a[2] + (want ? fmt::format(" at volume {}", *want) : "") +
               " since the last check; played:" + (played.empty() ? " none" : played);
    });
}

}  // namespace vm
