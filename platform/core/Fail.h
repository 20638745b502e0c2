// One shape for every refusal of outside input (native answers, content files, operation
// arguments): the log line says what was wrong and what is done instead, and ends with the
// source file and line that refused it; the caller then returns, or skips the loop element.
#pragma once

#include "platform/core/Log.h"

#include <string>
#include <string_view>

namespace vm {

/// " (at platform/content/Content.cpp:42)": `file` relative to the source tree when it lies in it.
std::string RefusalSite(const char* file, int line);

/// Writes `what` and its site to `log` as a warning.
void Refuse(Log& log, const char* file, int line, std::string_view what);

}  // namespace vm

/// Refuses when `cond` holds: logs `msg` (anything a std::string_view takes; built only when
/// refusing) through `to` (a Log&, or a reporter with a `Refuse` overload such as a content
/// build) and returns `ret` from the enclosing function.
#define VM_FAIL_IF(to, cond, ret, msg)                     \
    do {                                                   \
        if (cond) [[unlikely]] {                           \
            ::vm::Refuse((to), __FILE__, __LINE__, (msg)); \
            return ret;                                    \
        }                                                  \
    } while (false)

/// VM_FAIL_IF for functions that return nothing.
#define VM_FAIL_IF_VOID(to, cond, msg)                     \
    do {                                                   \
        if (cond) [[unlikely]] {                           \
            ::vm::Refuse((to), __FILE__, __LINE__, (msg)); \
            return;                                        \
        }                                                  \
    } while (false)

/// VM_FAIL_IF inside a loop: refuses this element and continues with the next one. (No
/// do-while wrapper here: `continue` must reach the caller's loop.)
#define VM_CONTINUE_IF(to, cond, msg)                  \
    if (cond) [[unlikely]] {                           \
        ::vm::Refuse((to), __FILE__, __LINE__, (msg)); \
        continue;                                      \
    } else                                             \
        static_cast<void>(0)
