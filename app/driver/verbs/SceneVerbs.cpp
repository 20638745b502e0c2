/*
 * Adds a command that stores a level number in the BrawnManager of the driver's current engine.
 */
#include "app/driver/verbs/SceneVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "shell/progress/BrawnManager.h"

#include <charconv>
#include <ostream>
#include <string>

namespace vm {

void AddSceneVerbs(ScriptDriver& d) {
    d.Add("setlevel", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        int level = 0;
        // A wrong word count becomes an empty word, so it shares the usage message below.
        const std::string word = a.size() == 2 ? a[1] : "";
        const char* end = word.data() + word.size();
        // Parsing has to reach the end of the word: "12" is accepted, while "3x" stops at the x
        // and is refused.
        if (word.empty() || std::from_chars(word.data(), end, level).ptr != end) return "usage: setlevel N";
        d.engine().MakeCurrent();  // a restart makes a new engine, and with it a new manager
        BrawnManager::Instance().tempLevelId = level;
        d.out() << "tempLevelId " << level << "\n";
        return "";
    });
}

}  // namespace vm
