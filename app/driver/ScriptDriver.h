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
    /// Runs the script in the file `path` ("-" reads standard input). A path that is no readable
    /// file (missing, a directory, too large) prints "FAIL script PATH: why" and returns 2.
    int RunFile(const std::string& path);
    /// Runs one command line; an empty string when it passed, else what failed.
    std::string Execute(const std::string& line);

    /// False when the game refused to start (another game runs on the data folder); every
    /// command then fails with startProblem().
    bool started() const { return engine_ != nullptr; }
    const std::string& startProblem() const { return startProblem_; }
    /// Only while started().
    Engine& engine() { return *engine_; }
    std::ostream& out() { return out_; }

    using Args = std::vector<std::string>;
    /// Runs a command: `args` are its words, `line` the whole line. Returns "" when it passed,
    /// else what failed.
    using Handler = std::function<std::string(const Args& args, const std::string& line)>;
    /// Adds a command word; subsystems add their own vocabulary (app/driver/verbs/).
    void Add(const std::string& verb, Handler handler);
    /// Adds a check: `expect WHAT ...` runs `handler` with the expectation's words.
    void AddExpectation(const std::string& what, Handler handler);
    /// The text after the first `words` words of a line; one pair of surrounding quotes removed.
    static std::string RestAfter(const std::string& line, int words);

private:
    void AddBaseVocabulary();
    std::string Restart();
    std::string Expect(const Args& args, const std::string& rest);
    std::string Await(const Args& args, const std::string& rest);
    std::string PrefText(const std::string& key) const;
    /// "TYPE.FIELD" of the live component of that type: the field's text, or an error.
    std::string FieldText(const std::string& path, bool& ok) const;

    GameOptions options_;
    std::ostream& out_;
    std::unique_ptr<Engine> engine_;  // null when the game refused to start
    std::string startProblem_;
    std::map<std::string, Handler> verbs_;
    std::map<std::string, Handler> expectations_;
    std::size_t callsPrinted_ = 0;  // `calls` prints from here
    std::size_t callsChecked_ = 0;  // `expect call` searches from here
};

/// Splits a command line into words; double quotes group words with spaces.
std::vector<std::string> SplitCommand(const std::string& line);

}  // namespace vm
