// The calendar's day index, its entry states and markers, the two kinds of sign-in and the rewards.
#include "rewards/signin/SignPanel.h"

#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Weak.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "rewards/shop/WardrobeKeys.h"
#include "rewards/signin/ShortDate.h"
#include "shell/language/LanguageManager.h"
#include "shell/menu/MainPanel.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/ui/TipsPanel.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vm {

namespace {

// Runs the calendar from three stored things: a sign-in count, a start date and one state per day.
// Refresh turns them into today's index in diffDay and a working copy in checkInRecords, then sets
// the markers of the day entries. Sign and BuSign change that working copy, pay through GetReward,
// write the states back and refresh again. Days are numbered from 1 in the button operations but
// from 0 in the records, in diffDay and in GetReward.
constexpr const char* kCountKey = "checkDayCount";
constexpr const char* kStartKey = "checkDay";
constexpr int kDayOneCoins = 500;
constexpr int kDayTwoBrawns = 50;

/// The item rewards of days 3 to 7, in `itemSprite` order.
struct ItemReward {
    WardrobeKind kind;
    int id;
    const char* chinese;
    const char* english;
};
constexpr ItemReward kItemRewards[] = {
    {WardrobeKind::Hat, 3, "毛线帽", "Wool hat"},
    {WardrobeKind::Glasses, 1, "太阳眼镜", "Sunglasses"},
    {WardrobeKind::Hat, 1, "牛仔帽", "Cowboy hat"},
    {WardrobeKind::Wear, 6, "小粉花", "Pink flower"},
    {WardrobeKind::Glasses, 5, "猫猫眼镜", "Cat glasses"},
};
// Zero-based entry of the first item reward: entry 2 (day 3) takes row 0 of the table and entry 6
// (day 7) takes row 4.
constexpr int kFirstItemDay = 2;

}  // namespace

void SignPanel::Describe(TypeBuilder<SignPanel>& t) {
    t.field("closeBtn", &SignPanel::closeBtn)
        .field("checkInButtons", &SignPanel::checkInButtons)
        .field("itemSprite", &SignPanel::itemSprite)
        .field("diffDay", &SignPanel::diffDay)
        .field("signId", &SignPanel::signId)
        .field("rewardDay", &SignPanel::rewardDay)
        .op("Sign", &SignPanel::Sign)
        .op("BuSign", &SignPanel::BuSign);
}

std::string SignPanel::RecordKey(int index) { return "CheckInRecord" + std::to_string(index); }

void SignPanel::Init() {
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](SignPanel& self) {
        UIManager::Of(self.engine()).HidePanel<SignPanel>();
        PlayButtonSound();
    }));
    Refresh();
}

void SignPanel::ShowPanel() {
    BasePanel::ShowPanel();
    AdShow::AdCom();
}

void SignPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

// The order matters: LoadRecords compares each entry with diffDay, and DrawEntries reads both
// diffDay and the loaded states.
void SignPanel::Refresh() {
    ComputeDiffDay();
    LoadRecords();
    DrawEntries();
}

namespace {

// A negative count would make every visit a first sign-in, paying day 1 again each time.
int ReadCount(const Component& panel, const KeyValueStore& store) {
    const int count = store.GetInt(kCountKey);
    if (count < 0) {
        panel.log().Warning("SignPanel: checkDayCount " + std::to_string(count) + " is negative; read as 0");
        return 0;
    }
    return count;
}

}  // namespace

// Derives today's entry from the stored start date rather than from the number of sign-ins, so a
// missed day still moves the calendar on. With a count of 0 there is no start date to read, and
// diffDay stays 0.
void SignPanel::ComputeDiffDay() {
    KeyValueStore& store = engine().store();
    const int count = ReadCount(*this, store);
    diffDay = 0;
    if (count >= 1) {
        const auto today = Clock::LocalDate(engine().clock().Now());
        const std::string start = store.GetString(kStartKey);
        if (const auto first = ParseShortDate(start)) {
            // Going through sys_days counts calendar days across month ends: 30 January to 2
            // February gives 3. A clock set before the start date gives a negative number, which
            // is kept; Sign turns it away.
            const auto days = (std::chrono::sys_days{today} - std::chrono::sys_days{*first}).count();
            // Ten days after the start becomes 7 with the default cap. That is one past the last
            // index, so no entry counts as today's.
            diffDay = static_cast<int>(std::min<decltype(days)>(days, rewardDay));
        } else {
            // The calendar goes on from today rather than standing still for good: the states of the
            // entries are kept, and tomorrow is the next entry's day.
            log().Warning("SignPanel: checkDay '" + start +
                          "' is not a date; the calendar counts from today");
            // Storing today lets the next opening parse the date. diffDay is 0 until then, so Sign
            // answers that today is already signed.
            store.SetString(kStartKey, ShortDateText(today));
            store.Save();
        }
    }
    log().Debug(std::to_string(diffDay));
}

void SignPanel::LoadRecords() {
    const KeyValueStore& store = engine().store();
    for (int i = 0; i < kDays; ++i) {
        int state = store.GetInt(RecordKey(i));
        if (state < kNotSigned || state > kSigned) {
            // Out-of-range states go to the nearer end: -1 is read as not signed, 7 as signed.
            // Only the working copy changes here; the store keeps the odd value until SaveRecords
            // runs.
            const int read = state < kNotSigned ? kNotSigned : kSigned;
            log().Warning("SignPanel: " + RecordKey(i) + " holds " + std::to_string(state) + "; read as " +
                          std::to_string(read));
            state = read;
        }
        // Entries after today become pending unless a video has already signed them. With diffDay
        // 2, entries 3 to 6 are affected, while entries 0 to 2 keep what was stored, which may
        // itself be pending from an earlier save.
        if (i > diffDay && state != kSigned) state = kPending;
        checkInRecords[static_cast<std::size_t>(i)] = state;
    }
}

void SignPanel::DrawEntries() {
    const int entries = std::min<int>(kDays, static_cast<int>(checkInButtons.size()));
    if (entries < kDays)
        log().Warning("SignPanel: the template has " + std::to_string(checkInButtons.size()) +
                      " day entries; only those are drawn");
    for (int i = 0; i < entries; ++i) {
        GameObject* entry = checkInButtons[static_cast<std::size_t>(i)].get();
        // The signed marker has the highest child index used, 5, so an entry needs at least six
        // children before the markers can be fetched.
        if (!entry || entry->transform().childCount() <= kSignedMarker) {
            log().Warning("SignPanel: day entry " + std::to_string(i + 1) +
                          " lacks its markers; left as it is");
            continue;
        }
        auto marker = [entry](int child, bool shown) {
            entry->transform().GetChild(child)->gameObject().SetActive(shown);
        };
        const int state = checkInRecords[static_cast<std::size_t>(i)];
        const bool today = i == diffDay;
        // Signed is tested first, so today's entry loses its today marker once it has been signed.
        if (state == kSigned) {
            marker(kPendingMarker, false);
            marker(kTodayMarker, false);
            marker(kSignedMarker, true);
        } else if (state == kPending || today) {
            // Today's entry may still carry the pending state saved on an earlier day. The today
            // marker wins then, and the pending marker is hidden.
            marker(kPendingMarker, state == kPending && !today);
            marker(kTodayMarker, today);
            marker(kSignedMarker, false);
        }
        // Not signed and not today: left as laid out.
    }
}

// Writes all seven states, including the pending ones LoadRecords worked out. An entry saved as
// pending and then missed therefore still shows as pending after its day has passed.
void SignPanel::SaveRecords() {
    KeyValueStore& store = engine().store();
    for (int i = 0; i < kDays; ++i) store.SetInt(RecordKey(i), checkInRecords[static_cast<std::size_t>(i)]);
    store.Save();
}

void SignPanel::Sign(int id) {
    // The pressed day is only remembered; the entry signed below is the one at diffDay.
    signId = id - 1;
    KeyValueStore& store = engine().store();
    const int count = ReadCount(*this, store);
    // After the first sign-in, diffDay 0 means it is still the start day. A negative diffDay, from
    // a clock set back, ends here too and so never reaches the array index below.
    if (count >= 1 && diffDay <= 0) {
        AdShow::AdAlert("今日已签到!", "Signed in!");
        return;
    }
    if (diffDay >= kDays) {
        // Seven days after the start there is no entry left for today; pending days can still be
        // claimed by video.
        log().Debug("SignPanel: the calendar has run its seven days");
        AdShow::AdAlert("签到已结束!", "The sign-in calendar is complete!");
        return;
    }
    // A reference into the working copy, so the assignment below is what SaveRecords later writes.
    auto& today = checkInRecords[static_cast<std::size_t>(diffDay)];
    if (today >= kSigned) {
        log().Debug("今日已签到");
    } else {
        today = kSigned;
        const auto unsigned_ = std::count(checkInRecords.begin(), checkInRecords.end(), kNotSigned);
        log().Debug("今日签到成功，未签到天数为" + std::to_string(unsigned_));
        store.SetInt(kCountKey, count + 1);
        // Only signing entry 0 sets the start date. Later sign-ins must leave it alone, because
        // ComputeDiffDay measures every following day from it.
        if (diffDay == 0) store.SetString(kStartKey, ShortDateText(Clock::LocalDate(engine().clock().Now())));
        GetReward(diffDay);
    }
    // Saving has to come before Refresh, which reloads checkInRecords from the store and would
    // otherwise overwrite the new mark with the old state.
    SaveRecords();
    Refresh();
}

void SignPanel::BuSign(int id) {
    signId = id - 1;
    log().Debug("补签" + std::to_string(signId));
    // Ids outside 1 to 7 stop here, before a video is asked for, because the day later indexes
    // checkInRecords.
    if (signId < 0 || signId >= kDays) {
        log().Warning("SignPanel: BuSign " + std::to_string(id) + " names no day; nothing asked");
        return;
    }
    // The day travels with the request: a sign-in pressed while the video plays moves signId, and
    // the video must still pay the day it was watched for.
    const int day = signId;
    AdShow::rewardedVideo(VideoPurpose::sign, Weak(this, [day](SignPanel& self, bool watched) {
                              if (!watched) {
                                  AdShow::AdAlert("观看完整视频才能补签成功!",
                                                  "Only by watching the complete video can the "
                                                  "endorsement be successful!");
                                  return;
                              }
                              self.checkInRecords[static_cast<std::size_t>(day)] = kSigned;
                              self.GetReward(day);
                              self.SaveRecords();
                              self.Refresh();
                          }));
}

// Entry 0 pays coins, entry 1 pays brawns and entries 2 to 6 grant a wardrobe item. It does not
// look at the entry's state, so the caller decides whether a reward is due.
void SignPanel::GetReward(int today) {
    BrawnManager& progress = BrawnManager::Of(engine());
    KeyValueStore& store = engine().store();
    UIManager& ui = UIManager::Of(engine());
    if (today == 0 || today == 1) {
        const int kind = today == 0 ? TipsPanel::kCoins : TipsPanel::kBrawns;
        const int amount = today == 0 ? kDayOneCoins : kDayTwoBrawns;
        if (today == 0)
            progress.AddCoins(amount);
        else
            progress.AddBrawns(amount);
        store.Save();
        // The callback holds the engine and not this panel, so it does not depend on the calendar
        // still being there. Without a notice the counters are refreshed at once.
        if (TipsPanel* tips = ui.ShowPanel<TipsPanel>())
            tips->UpdateContext(kind, amount, [engine = &engine()] { MainPanel::RefreshCounters(*engine); });
        else
            MainPanel::RefreshCounters(engine());
        return;
    }
    const int item = today - kFirstItemDay;
    std::string name;
    Picture icon;
    // An entry with no row in the table grants nothing, and its notice gets an empty name and a
    // default picture.
    if (item >= 0 && item < static_cast<int>(std::size(kItemRewards))) {
        const ItemReward& reward = kItemRewards[item];
        GrantWardrobeItem(store, reward.kind, reward.id);
        // GrantWardrobeItem only writes the key, so the save is made here. The item stays granted
        // even when no notice can be shown below.
        store.Save();
        name = LanguageManager::mLanguage() == Language::Chinese ? reward.chinese : reward.english;
        if (static_cast<std::size_t>(item) < itemSprite.size())
            icon = itemSprite[static_cast<std::size_t>(item)];
        else
            log().Warning("SignPanel: no itemSprite " + std::to_string(item) +
                          "; the notice shows no picture");
    }
    if (TipsPanel* tips = ui.ShowPanel<TipsPanel>()) tips->UpdateContext(name, icon);
}

}  // namespace vm
