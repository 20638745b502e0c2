// Driver vocabulary of the language: `language` prints the current one, `expect language` checks it.
#pragma once

namespace vm {

class ScriptDriver;

/// language                          prints "language English" or "language Chinese"
/// expect language English|Chinese   the current language is that one
void AddLanguageVerbs(ScriptDriver& d);

}  // namespace vm
