/*
 * Registers a print and a check of the current language, both read from the state LanguageManager
 * gives for the driver's engine. The check takes exact spellings only, so "english" gets the usage
 * text and not a failed comparison.
 */
#include "app/driver/verbs/LanguageVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "shell/language/LanguageManager.h"

#include <ostream>

namespace vm {

void AddLanguageVerbs(ScriptDriver& d) {
    d.Add("language", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: language";
        d.out() << "language " << LanguageName(LanguageManager::State(d.engine()).mLanguage) << "\n";
        return "";
    });
    d.AddExpectation("language", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || (a[2] != "English" && a[2] != "Chinese"))
            return "usage: expect language English|Chinese";
        const char* current = LanguageName(LanguageManager::State(d.engine()).mLanguage);
        // The left side is a std::string, so the text is compared, not the pointers.
        return a[2] == current ? "" : std::string("language is ") + current + ", expected " + a[2];
    });
}

}  // namespace vm
