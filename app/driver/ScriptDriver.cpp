/*
 * Each script line is trimmed, split into words and handed to the handler stored under its first
 * word. Handlers get the words and also the line itself, from which RestAfter recovers free text
 * with its spacing intact. A result travels back as a string, where empty means passed, and the
 * first non-empty one ends the run. Handlers reach the game through the driver's engine pointer,
 * which a restart replaces, so they must ask for it afresh on each call. Two positions in the
 * native call history, one for printing and one for checking, carry over from line to line and
 * begin again at zero with a restart.
 */
#include "app/driver/ScriptDriver.h"

#include "app/driver/verbs/GuiVerbs.h"
#include "app/driver/verbs/InputVerbs.h"
#include "app/driver/verbs/LanguageVerbs.h"
#include "app/driver/verbs/LevelVerbs.h"
#include "app/driver/verbs/MenuVerbs.h"
#include "app/driver/verbs/MpVerbs.h"
#include "app/driver/verbs/NetVerbs.h"
#include "app/driver/verbs/ShopVerbs.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "app/driver/verbs/ProgressVerbs.h"
#include "app/driver/verbs/RewardVerbs.h"
#include "app/driver/verbs/NpcVerbs.h"
#include "app/driver/verbs/SceneVerbs.h"
#include "app/driver/verbs/SceneUiVerbs.h"
#include "app/driver/verbs/SoundVerbs.h"
#include "app/driver/verbs/WebVerbs.h"
#include "app/driver/verbs/ChannelVerbs.h"
#include "app/driver/verbs/Words.h"
#include "platform/content/Content.h"
#include "platform/content/ReadFile.h"
#include "platform/native/NativeHost.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <fmt/format.h>
#include <iostream>
#include <sstream>
#include <thread>

namespace vm {

namespace {

// Frame length in seconds. `wait` converts seconds to frames with a literal 60, so the two must
// change together.
constexpr float kFrame = 1.0f / 60.0f;

// Carriage returns count as blanks here, so a script with CRLF line ends reads the same as one
// with plain line feeds. A line of nothing but blanks gives "".
std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

/// A finite number; nullopt for anything else, "inf" and "nan" included.
std::optional<double> ParseNumber(const std::string& s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops quietly at the first character it cannot use, so "5x" would pass as 5
    // without the check on `end`. It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

/// "+90s", "+5m", "+2h", "+2d" as seconds; nullopt when malformed.
std::optional<double> ParseOffset(const std::string& s) {
    // The shortest valid offset has three characters: the sign, one digit and the unit.
    if (s.size() < 3 || s[0] != '+') return std::nullopt;
    // Drops the sign in front and the unit behind: "+90s" leaves "90", and "+2h" leaves "2", which
    // becomes 2 * 3600 = 7200 seconds.
    const auto n = ParseNumber(s.substr(1, s.size() - 2));
    // "+-5m" gets this far as -5; an offset only moves the clock forward.
    if (!n || *n < 0) return std::nullopt;
    const double unit = s.back() == 's'   ? 1
                        : s.back() == 'm' ? 60
                        : s.back() == 'h' ? 3600
                        : s.back() == 'd' ? 86400
                                          : 0;
    if (unit == 0) return std::nullopt;
    return *n * unit;
}

/// A float as the store keeps it: any finite float, or an explicit "nan" / "inf" / "-inf" (a
/// script may plant those to see how the game copes); nullopt for what a float cannot hold.
std::optional<float> ParseStoreFloat(const std::string& s) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number beyond a float's range, such as "1e60", comes back with an error code and is
    // refused here. There is deliberately no finiteness test, unlike in ParseNumber.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// Walks the raw line instead of joining split words, so the blanks inside the text survive. With
// `expect pref title "a  b"` and 3 words, it steps over `expect`, `pref` and `title`, trims the
// remainder to `"a  b"` and returns `a  b` with both spaces. When the line has no text after those
// words the result is "".
std::string ScriptDriver::RestAfter(const std::string& line, int words) {
    std::size_t i = 0;
    for (int w = 0; w < words; ++w) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) return "";
        // A word that opens with a quote ends at the closing quote, blanks included. Without a
        // closing quote it takes the rest of the line, which leaves nothing to return.
        if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            i = line.find_first_of(" \t", i);
            if (i == std::string::npos) return "";
        }
    }
    std::string rest = Trim(line.substr(i));
    // The quotes go only when one pair encloses the whole text. In `"a" "b"` the second quote is
    // not the last character, so the text stays as written; `""` becomes empty.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' && rest.find('"', 1) == rest.size() - 1)
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// Quotes toggle a mode in which blanks are ordinary characters, and are themselves dropped, so
// `a"b c"d` is the single word `ab cd`. A quote left open runs to the end of the line.
std::vector<std::string> SplitCommand(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    // Tells whether a word has begun, which the length of `word` cannot: `""` must yield an empty
    // word, while a run of several blanks must yield none.
    bool any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (any) out.push_back(std::exchange(word, {}));
            any = false;
        } else {
            word += ch;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return out;
}

ScriptDriver::ScriptDriver(GameOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    // Done in the body because startProblem_ is declared after engine_: in the initializer list
    // its address would be used before the string exists. The vocabulary is added even if the game
    // refused to start, so that Execute can still tell a known command from an unknown one.
    engine_ = CreateGame(options_, &startProblem_);
    AddBaseVocabulary();
    AddProgressVerbs(*this);
    AddLanguageVerbs(*this);
    AddSoundVerbs(*this);
    AddPanelVerbs(*this);
    AddSceneVerbs(*this);
    AddNpcVerbs(*this);
    AddInputVerbs(*this);
    AddLevelVerbs(*this);
    AddSceneUiVerbs(*this);
    AddMenuVerbs(*this);
    AddShopVerbs(*this);
    AddRewardVerbs(*this);
    AddNetVerbs(*this);
    AddMpVerbs(*this);
    AddGuiVerbs(*this);
    AddWebVerbs(*this);
    AddChannelVerbs(*this);
}

ScriptDriver::~ScriptDriver() = default;

// A verb added twice keeps the later handler. The base vocabulary goes in first, so a verb set
// added after it would replace a base command of the same name.
void ScriptDriver::Add(const std::string& verb, Handler handler) { verbs_[verb] = std::move(handler); }

// Expect tries its built-in words first, so a handler added under one of those, such as "pref" or
// "log", is never reached.
void ScriptDriver::AddExpectation(const std::string& what, Handler handler) {
    expectations_[what] = std::move(handler);
}

int ScriptDriver::Run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank lines and `#` lines count too, so the number matches the line in the script.
        ++number;
        const std::string what = Execute(line);
        if (what.empty()) continue;
        out_ << "FAIL line " << number << ": " << what << "\n";
        // There is no engine, and so no log to show, when the game refused to start or a restart
        // failed.
        if (engine_) {
            // Starts 25 lines before the end: with 100 lines written it asks for those since 75.
            // With 25 or fewer it starts at 0, which keeps the subtraction from going below zero.
            const auto tail =
                engine_->log().Since(engine_->log().Written() > 25 ? engine_->log().Written() - 25 : 0);
            out_ << "last log lines:\n";
            for (const auto& l : tail) out_ << "  " << l << "\n";
        }
        return 1;
    }
    // A read error ends the lines as the end of the script would: it must not pass as one.
    if (script.bad()) {
        // The line whose read failed never entered the loop and was not counted, hence the + 1.
        out_ << "FAIL line " << number + 1 << ": the script could not be read past here\n";
        return 1;
    }
    out_ << "OK\n";
    return 0;
}

int ScriptDriver::RunFile(const std::string& path) {
    // Standard input is read line by line as commands run, while a file is read whole before its
    // first command.
    if (path == "-") return Run(std::cin);
    const FileBytes read = ReadFile(path);
    if (!read) {
        out_ << "FAIL script " << read.error << "\n";
        return 2;
    }
    std::istringstream script(read.bytes);
    return Run(script);
}

std::string ScriptDriver::Execute(const std::string& raw) {
    std::string line = Trim(raw);
    // Only a `#` at the start of the trimmed line makes a comment; later in a line it is ordinary
    // text, as `expect scene #0` needs.
    if (line.empty() || line[0] == '#') return "";
    const Args args = SplitCommand(line);
    if (args.empty()) return "";
    const auto it = verbs_.find(args[0]);
    if (it == verbs_.end()) return "unknown command '" + args[0] + "'";
    // Tested after the lookup, so a misspelt command is reported as unknown even when no game is
    // running.
    if (!engine_) return "the game is not running: " + startProblem_;
    // Echoed before the handler runs, so whatever the handler prints stands below its command.
    out_ << "> " << line << "\n";
    return it->second(args, line);
}

std::string ScriptDriver::Restart() {
    // Like quitting the app and starting it again: what was saved is what the new run sees.
    engine_.reset();
    // The old game has to be gone by now. CreateGame refuses a data folder that a running game
    // still uses, and a plain assignment would build the new game before destroying the old one.
    engine_ = CreateGame(options_, &startProblem_);
    // Both are positions in the call history of the game just ended; kept, they would skip the
    // first calls of the new one.
    callsPrinted_ = callsChecked_ = 0;
    return engine_ ? "" : "restart: " + startProblem_;
}

// Formats by the type the store holds, so checks compare text with text: a stored float 0.5 reads
// "0.5". A missing key reads "(none)", which lets `expect pref KEY (none)` check that a key is
// absent.
std::string ScriptDriver::PrefText(const std::string& key) const {
    KeyValueStore& store = engine_->store();
    switch (store.TypeOf(key)) {
        case StoreType::Int:
            return std::to_string(store.GetInt(key));
        case StoreType::Float:
            return fmt::format("{}", store.GetFloat(key));
        case StoreType::String:
            return store.GetString(key);
        case StoreType::None:
            break;
    }
    return "(none)";
}

// Value and error both come back as text, so `ok` is the only way to tell them apart; callers must
// test it before using the result.
std::string ScriptDriver::FieldText(const std::string& path, bool& ok) const {
    ok = false;
    const auto dot = path.find('.');
    if (dot == std::string::npos) return "expected TYPE.FIELD, got '" + path + "'";
    const std::string type = path.substr(0, dot);
    const std::string field = path.substr(dot + 1);
    Component* c = engine_->FindComponentByName(type);
    if (!c) return "no live " + type;
    const FieldInfo* f = c->Type().FindField(field);
    if (!f) return type + " has no field '" + field + "'";
    ok = true;
    return f->show(*c);
}

void ScriptDriver::AddBaseVocabulary() {
    Add("clock", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: clock 2026-12-22T10:00:00 | clock +90s";
        if (a[1][0] == '+') {
            const auto seconds = ParseOffset(a[1]);
            if (!seconds) return "bad clock offset '" + a[1] + "'";
            // The clock counts nanoseconds since 1970 in 64 bits: it ends in the year 2262.
            const Clock::TimePoint now = engine_->clock().Now();
            // Whole seconds left before the clock's last instant. A time before 1970 is raised to
            // 1970 first, since the distance from a negative time to the maximum would overflow 64
            // bits.
            const auto room = std::chrono::duration_cast<std::chrono::seconds>(
                Clock::TimePoint::max() - std::max(now, Clock::TimePoint{}));
            // Must come before Advance: converting a larger count of seconds to the clock's own
            // unit would overflow. `room` is rounded down, so refusing equality as well stays on
            // the near side of the limit.
            if (*seconds >= static_cast<double>(room.count()))
                return "clock offset '" + a[1] + "' goes past the year 2262, the end of the clock";
            engine_->clock().Advance(
                std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(*seconds)));
        } else {
            const auto t = Clock::ParseLocal(a[1]);
            if (!t) return "bad clock time '" + a[1] + "'";
            engine_->clock().Set(*t);
        }
        out_ << "clock " << Clock::FormatLocal(engine_->clock().Now()) << "\n";
        return "";
    });
    Add("boot", [this](const Args&, const std::string&) -> std::string {
        engine_->LoadScene(0);
        engine_->RunFrames(2, kFrame);  // the frame that loads, then the scene's first frame
        out_ << "scene " << engine_->activeScene().name << "\n";
        return engine_->activeScene().buildIndex == 0 ? "" : "boot did not reach build index 0";
    });
    Add("restart", [this](const Args&, const std::string&) -> std::string { return Restart(); });
    Add("load", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: load SCENE";
        engine_->LoadScene(a[1]);
        engine_->RunFrames(2, kFrame);
        // The scene that is active after the two frames decides, so a name that leads nowhere
        // fails here.
        return engine_->activeScene().name == a[1] ? "" : "scene " + a[1] + " did not load";
    });
    Add("wait", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: wait SECONDS";
        // Frames are counted in an int: about 414 days of them.
        constexpr double kMaxSeconds = (INT_MAX - 0.5) / 60.0;
        const auto s = ParseNumber(a[1]);
        if (!s || *s < 0 || *s > kMaxSeconds)
            return fmt::format("wait: '{}' is not a number of seconds from 0 to {:.0f}", a[1],
                               std::floor(kMaxSeconds));
        // Rounds to the nearest frame: 0.01 s gives 0.6 + 0.5 = 1.1, so one frame, and 0.005 s
        // gives 0.3 + 0.5 = 0.8, so none. The 0.5 taken off in kMaxSeconds leaves room for the one
        // added here, so the cast stays within an int.
        engine_->RunFrames(static_cast<int>(*s * 60.0 + 0.5), kFrame);
        return "";
    });
    Add("frames", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: frames N";
        const auto n = WordInt(a[1]);
        if (!n || *n < 0)
            return fmt::format("frames: '{}' is not a whole number from 0 to {}", a[1], INT_MAX);
        engine_->RunFrames(*n, kFrame);
        return "";
    });
    Add("send", [this](const Args& a, const std::string& line) -> std::string {
        if (a.size() < 3) return "usage: send TYPE OPERATION [ARG]";
        Component* c = engine_->FindComponentByName(a[1]);
        if (!c) return "no live " + a[1];
        const OperationInfo* op = c->Type().FindOperation(a[2]);
        if (!op) return a[1] + " has no operation '" + a[2] + "'";
        const std::string arg = RestAfter(line, 3);
        // With no argument written the operation gets an empty Value; with `""` written the line
        // has four words and it gets an empty string instead.
        op->call(*c, arg.empty() && a.size() == 3 ? Value{} : Value(arg));
        return "";
    });
    Add("native", [this](const Args& a, const std::string& line) -> std::string {
        if (a.size() < 2) return "usage: native MESSAGE [ARG...]";
        // Everything after the message name is one argument: `native NAME a b` posts "a b".
        engine_->native().Post(a[1], RestAfter(line, 2));
        engine_->Step(kFrame);  // delivered between frames, as on the phone
        return "";
    });
    Add("calls", [this](const Args&, const std::string&) -> std::string {
        const History<NativeCall>& calls = engine_->native().callHistory();
        // Positions count every call ever added, but the history lets old ones go. If printing
        // stopped at 10 and the oldest kept call is 40, this reports 30 lost calls and goes on
        // from 40, so that At is asked only for calls still held.
        if (callsPrinted_ < calls.firstKept()) {
            out_ << "(" << calls.firstKept() - callsPrinted_ << " earlier calls are no longer kept)\n";
            callsPrinted_ = calls.firstKept();
        }
        for (; callsPrinted_ < calls.added(); ++callsPrinted_) {
            const NativeCall& call = *calls.At(callsPrinted_);
            out_ << "call " << call.name << " " << call.parameter << "\n";
        }
        return "";
    });
    Add("pref", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: pref KEY";
        out_ << "pref " << a[1] << " = " << PrefText(a[1]) << "\n";
        return "";
    });
    Add("setpref", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 4) return "usage: setpref int|float|string KEY VALUE";
        KeyValueStore& store = engine_->store();
        if (a[1] == "string") {
            // Takes the split word, not the rest of the line, so a value with spaces must be
            // quoted to keep the command at four words.
            store.SetString(a[2], a[3]);
        } else if (a[1] == "int") {
            const auto v = WordInt(a[3]);
            if (!v)
                return fmt::format("setpref int: '{}' is not a whole number from {} to {}", a[3], INT_MIN,
                                   INT_MAX);
            store.SetInt(a[2], *v);
        } else if (a[1] == "float") {
            const auto v = ParseStoreFloat(a[3]);
            if (!v) return "setpref float: '" + a[3] + "' is not a number a float can hold";
            store.SetFloat(a[2], *v);
        } else {
            return "usage: setpref int|float|string KEY VALUE";
        }
        // The value is in memory either way; a script that goes on would check a pref the next
        // start of the game would not see.
        if (!store.Save()) return "setpref " + a[2] + ": the store did not save it (the log says why)";
        return "";
    });
    Add("delpref", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: delpref KEY";
        engine_->store().DeleteKey(a[1]);
        // Saved at once for the same reason as in `setpref`: a key deleted only in memory would be
        // back after a restart.
        if (!engine_->store().Save())
            return "delpref " + a[1] + ": the store did not save it (the log says why)";
        return "";
    });
    Add("get", [this](const Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: get TYPE.FIELD";
        bool ok = false;
        const std::string text = FieldText(a[1], ok);
        if (!ok) return text;
        out_ << a[1] << " = " << text << "\n";
        return "";
    });
    Add("expect", [this](const Args& a, const std::string& line) { return Expect(a, line); });
    Add("await", [this](const Args& a, const std::string& line) { return Await(a, line); });
}

std::string ScriptDriver::Await(const Args& a, const std::string& line) {
    // What a server or another process answers arrives in real time, while `wait` runs its frames
    // at once on the driver's clock: this runs one frame at a time, with a short real pause
    // between, until the expectation holds or the time is up.
    const auto seconds = a.size() >= 3 ? WordFloat(a[1]) : std::nullopt;
    // Put as a negated range so that a NaN, for which both comparisons are false, is refused too.
    if (!seconds || !(*seconds > 0.0f && *seconds <= 120.0f))
        return "usage: await SECONDS WHAT... (an expectation, e.g. await 10 net players 2; at most 120 s)";
    // Rebuilds the line an ordinary check would have: `await 10 net players 2` becomes `expect net
    // players 2`, so Expect and its handlers find their words in the usual places.
    const std::string check = "expect " + RestAfter(line, 2);
    const Args checkArgs = SplitCommand(check);
    // Measured on the real clock, because Step moves the game ahead by a fixed 1/60 s however
    // little real time has passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(*seconds);
    for (;;) {
        // Checked before the first step, so an expectation that already holds costs no frame, and
        // before the deadline test, so the last step is still followed by a check.
        const std::string failure = Expect(checkArgs, check);
        if (failure.empty()) return "";
        if (std::chrono::steady_clock::now() >= deadline) return "after " + a[1] + " s: " + failure;
        engine_->Step(kFrame);
        // With at least 5 ms a round, `await 10` runs at most about 2000 frames, or some 33
        // seconds of game frames, so game time can run well ahead of the real time allowed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ScriptDriver::Expect(const Args& a, const std::string& line) {
    if (a.size() < 2) return "usage: expect call|pref|scene|log|field ...";
    const std::string& what = a[1];
    if (what == "call") {
        if (a.size() < 3) return "usage: expect call NAME [PARAM]";
        // Decided by the word count, not by the text: `expect call NAME` accepts any parameter,
        // while `expect call NAME ""` insists on an empty one.
        const bool withParam = a.size() > 3;
        const std::string param = RestAfter(line, 3);
        const History<NativeCall>& calls = engine_->native().callHistory();
        // Calls dropped from the history can no longer be examined, so the search starts at the
        // oldest one kept if that is later.
        const std::size_t from = std::max(callsChecked_, calls.firstKept());
        for (std::size_t i = from; i < calls.added(); ++i) {
            const NativeCall& call = *calls.At(i);
            if (call.name != a[2] || (withParam && call.parameter != param)) continue;
            // Uses up the match and every call before it, so checks must follow the order of
            // sending. After calls A, B, C, `expect call B` moves the position to 2; a check for A
            // then fails, and one for C passes. A failed check leaves the position alone, which
            // lets Await repeat it until the call turns up.
            callsChecked_ = i + 1;
            return "";
        }
        std::string sent;
        for (std::size_t i = from; i < calls.added(); ++i)
            sent += " " + calls.At(i)->name + "(" + calls.At(i)->parameter + ")";
        const std::string lost =
            from > callsChecked_ ? " (and " + std::to_string(from - callsChecked_) + " no longer kept)" : "";
        return "no call " + a[2] + (withParam ? " " + param : "") +
               " since the last check; sent:" + (sent.empty() ? " none" : sent) + lost;
    }
    if (what == "pref") {
        if (a.size() < 4) return "usage: expect pref KEY VALUE";
        const std::string want = RestAfter(line, 3);
        const std::string got = PrefText(a[2]);
        return got == want ? "" : "pref " + a[2] + " is '" + got + "', expected '" + want + "'";
    }
    if (what == "scene") {
        if (a.size() != 3) return "usage: expect scene NAME|#INDEX";
        const Scene& s = engine_->activeScene();
        // `#0` compares the build index as text; anything without the `#` is taken as a scene
        // name.
        const bool ok = a[2][0] == '#' ? "#" + std::to_string(s.buildIndex) == a[2] : s.name == a[2];
        return ok ? "" : "scene is " + s.name + " (#" + std::to_string(s.buildIndex) + "), expected " + a[2];
    }
    if (what == "log") {
        const std::string text = RestAfter(line, 2);
        if (text.empty()) return "usage: expect log TEXT";
        // No position is kept for the log, so a line from before the previous command satisfies
        // the check as well, and may do so repeatedly.
        return engine_->log().Contains(text) ? "" : "no log line contains '" + text + "'";
    }
    if (what == "field") {
        if (a.size() < 4) return "usage: expect field TYPE.FIELD VALUE";
        bool ok = false;
        const std::string got = FieldText(a[2], ok);
        if (!ok) return got;
        const std::string want = RestAfter(line, 3);
        return got == want ? "" : a[2] + " is '" + got + "', expected '" + want + "'";
    }
    if (what == "active") {
        if (a.size() != 4 || (a[3] != "true" && a[3] != "false"))
            return "usage: expect active TYPE.FIELD[N] true|false";
        const LinkedObject link = FindLinkedObject(*engine_, a[2]);
        if (!link.error.empty()) return link.error;
        // A link that resolves without an error but holds no object counts as not active, so
        // `false` passes for it.
        const bool active = link.object && link.object->activeInHierarchy();
        return active == (a[3] == "true") ? "" : a[2] + (active ? " is active" : " is not active");
    }
    // The handler gets the complete words, `expect` and the check's name included, so its own
    // arguments begin at index 2.
    if (auto it = expectations_.find(what); it != expectations_.end()) return it->second(a, line);
    return "unknown expectation '" + what + "'";
}

}  // namespace vm
