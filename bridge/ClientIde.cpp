/*
 * Turns audio command numbers 1 to 8 into native call names; 0 and numbers out of range give an
 * empty name.
 */
#include "bridge/ClientIde.h"

namespace vm {

std::string ClientIde::AudioCallName(int command) {
    static constexpr const char* kNames[] = {"",          "PlayMusic", "PlaySound",  "OpenMusic", "OpenSound",
                                             "StopMusic", "StopSound", "PauseMusic", "PauseSound"};
    if (command < 0 || command > 8) return "";
    return kNames[command];
}

}  // namespace vm
