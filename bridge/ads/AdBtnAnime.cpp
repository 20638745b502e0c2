#include "bridge/ads/AdBtnAnime.h"

#include "platform/core/Fields.h"

namespace vm {

void AdBtnAnime::Describe(TypeBuilder<AdBtnAnime>& t) { t.field("fadeTime", &AdBtnAnime::fadeTime); }

}  // namespace vm
