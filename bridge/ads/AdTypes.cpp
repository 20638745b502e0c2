#include "bridge/ads/AdTypes.h"

#include "bridge/ads/AdBtnAnime.h"
#include "bridge/ads/AdShow.h"
#include "bridge/ads/AdShowIcon.h"
#include "bridge/ads/AdShowNotBtnView.h"
#include "bridge/ads/AdShowSideBar.h"
#include "bridge/ads/AdShowTurn.h"
#include "bridge/ads/AdShowView.h"

namespace vm {

void RegisterAdTypes() {
    RegisterTypes<AdShow, AdShowView, AdShowIcon, AdShowSideBar, AdShowTurn, AdShowNotBtnView, AdBtnAnime>();
}

}  // namespace vm
