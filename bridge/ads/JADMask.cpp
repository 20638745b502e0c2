/*
 * Keeps View inactive: Start hides it, and Show logs the text it receives and hides it again.
 */
#include "bridge/ads/JADMask.h"

#include "platform/core/Fields.h"

namespace vm {

void JADMask::Describe(TypeBuilder<JADMask>& t) {
    t.field("View", &JADMask::View);
    t.op("Show", &JADMask::Show);
}

void JADMask::Start() {
    if (View) View->SetActive(false);
}

void JADMask::Show(const std::string& val) {
    log().Debug("abMask " + val);
    if (View) View->SetActive(false);
}

}  // namespace vm
