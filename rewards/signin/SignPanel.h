// The seven-day sign-in calendar of the menu. The first sign-in fixes the start date; each later
// calendar day makes the next entry today's. Today's entry is signed for free; any other entry
// can be claimed by watching a rewarded video. The calendar runs once and never restarts.
#pragma once

#include "platform/content/Picture.h"
#include "shell/ui/BasePanel.h"

#include <array>
#include <functional>
#include <vector>

namespace vm {

class Button;

class SignPanel : public BasePanel {
    VM_COMPONENT(SignPanel, BasePanel)
public:
    static void Describe(TypeBuilder<SignPanel>& t);

    static constexpr int kDays = 7;
    /// Day entry states, as stored under "CheckInRecord" + index.
    static constexpr int kNotSigned = 0;
    static constexpr int kPending = 1;
    static constexpr int kSigned = 2;
    /// Children of a day entry that mark its state.
    static constexpr int kPendingMarker = 3;
    static constexpr int kTodayMarker = 4;
    static constexpr int kSignedMarker = 5;

    Ref<Button> closeBtn;
    std::vector<Ref<GameObject>> checkInButtons;  ///< the day entries, day 1 first
    std::array<int, kDays> checkInRecords{};      ///< working copy of the day states
    std::vector<Picture> itemSprite;              ///< icons of the item rewards of days 3 to 7
    int diffDay = 0;                              ///< today's entry; 0 until the first sign-in
    int signId = 0;                               ///< the entry of the last Sign or BuSign
    int rewardDay = 7;                            ///< cap of diffDay

    void Init() override;
    /// Signs today's entry, whichever day `id` (1 to 7) was pressed.
    void Sign(int id);
    /// Signs day `id` (1 to 7) for a watched rewarded video.
    void BuSign(int id);
    /// Grants the reward of entry `today` and shows its notice.
    void GetReward(int today);
    /// Fade-in, then the general native ad.
    void ShowPanel() override;
    /// Fade-out, then the home ad.
    void HidePanel(std::function<void()> cellBack) override;

    /// The store key of entry `index`'s state: "CheckInRecord" + index.
    static std::string RecordKey(int index);

private:
    /// Today's index, the states and the markers: what Init does after wiring the close button.
    void Refresh();
    void ComputeDiffDay();
    void LoadRecords();
    void DrawEntries();
    void SaveRecords();
};

}  // namespace vm
