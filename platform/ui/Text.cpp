/*
 * Binds a label's string, font size and alignment to content fields.
 */
#include "platform/ui/Text.h"

#include "platform/core/Fields.h"

namespace vm {

void Text::Describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("alignment", &Text::alignment);
}

}  // namespace vm
