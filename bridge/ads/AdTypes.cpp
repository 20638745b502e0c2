/*
 * Registers the advertising components with the type system in one call, which is what lets
 * content refer to them by name.
 */
#include "bridge/ads/AdTypes.h"

#include "bridge/ads/ADCanvasIconInfo.h"
#include "bridge/ads/ADCanvasInfo.h"
#include "bridge/ads/AdBtnAnime.h"
#include "bridge/ads/AdShow.h"
#include "bridge/ads/AdShowIcon.h"
#include "bridge/ads/AdShowNotBtnView.h"
#include "bridge/ads/AdShowSideBar.h"
#include "bridge/ads/AdShowTurn.h"
#include "bridge/ads/AdShowView.h"
#include "bridge/ads/JADMask.h"
#include "bridge/ads/MusicPlayer.h"
#include "bridge/ads/Poutac.h"

namespace vm {

void RegisterAdTypes() {
    // A new advertising component needs its own entry in this list; its Describe alone does not
    // register it.
    RegisterTypes<AdShow, AdShowView, AdShowIcon, AdShowSideBar, AdShowTurn, AdShowNotBtnView, AdBtnAnime,
                  NativeAdView, ADCanvasInfo, ADCanvasIconInfo, JADMask, Poutac, poutacID, ChartBoostC,
                  MusicPlayer>();
}

}  // namespace vm
