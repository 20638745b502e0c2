// The automation driver: runs a command script against the real game (taps, waits, native
// answers, checks) and reports the first failure with its line number.
#pragma once

#include "app/driver/GameSetup.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class ScriptDriver {
public:
    ScriptDriver(GameOptions options, std::ostream& out);
    ~ScriptDriver();

    /// Runs every line; prints "OK" and returns 0, or prints "FAIL line N: ..." and returns 1.
    int Run(std::istream& script);
    /// Runs one command line; an empty string when it passed, else what failed.
    std::string Execute(const std::string& line);

    Engine& engine() { return *engine_; }

private:
    using Args = std::vector<std::string>;
    using Handler = std::function<std::string(const Args& args, const std::string& rest)>;

    void Add(const std::string& verb, Handler handler);
    void AddBaseVocabulary();
    void Restart();
    std::string Expect(const Args& args, const std::string& rest);
    std::string PrefText(const std::string& key) const;
    /// "TYPE.FIELD" of the live component of that type: the field's text, or an error.
    std::string FieldText(const std::string& path, bool& ok) const;

    GameOptions options_;
    std::ostream& out_;
    std::unique_ptr<Engine> engine_;
    std::map<std::string, Handler> verbs_;
    std::size_t callsPrinted_ = 0;  // `calls` prints from here
    std::size_t callsChecked_ = 0;  // `expect call` searches from here
};

/// Splits a command line into words; double quotes group words with spaces.
std::vector<std::string> SplitCommand(const std::string& line);

}  // namespace vm
