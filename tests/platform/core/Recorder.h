// Test helpers of the engine tests: a component that writes every callback and named operation it
// gets into one journal, so that tests compare whole call orders.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vm::test {

/// Lines "<object>.<what>" in the order they happened; `ignored` callbacks are not written.
struct Journal {
    std::vector<std::string> lines;
    std::set<std::string> ignored;

    static Journal& Get() {
        static Journal journal;
        return journal;
    }
    static void Reset(std::set<std::string> ignore = {}) {
        Get().lines.clear();
        Get().ignored = std::move(ignore);
    }
    static void Mark(std::string line) { Get().lines.push_back(std::move(line)); }
};

class Recorder : public Component {
    VM_COMPONENT(Recorder, Component)
public:
    static void Describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .op("Ping", &Recorder::Ping)
            .op("Say", &Recorder::Say)
            .op("Count", &Recorder::Count);
    }

    /// Runs after the journal line of callback or operation `what` ("Update", "Ping" ...).
    std::map<std::string, std::function<void(Recorder&)>> on;
    std::string label;

    void Note(const std::string& what) {
        if (!Journal::Get().ignored.contains(what)) Journal::Mark(name() + "." + what);
        if (auto it = on.find(what); it != on.end()) {
            auto hook = it->second;  // a hook may replace itself
            hook(*this);
        }
    }

    void Ping() { Note("Ping"); }
    void Say(std::string text) { Note("Say:" + text); }
    void Count(int n) { Note("Count:" + std::to_string(n)); }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

using Lines = std::vector<std::string>;

}  // namespace vm::test
