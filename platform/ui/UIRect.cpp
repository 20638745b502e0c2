/*
 * Formats a rectangle as readable text showing position and size.
 */
#include "platform/ui/UIRect.h"

#include <fmt/format.h>

namespace vm {

std::string UIRect::ToString() const {
    return fmt::format("(x:{}, y:{}, width:{}, height:{})", x, y, width, height);
}

}  // namespace vm
