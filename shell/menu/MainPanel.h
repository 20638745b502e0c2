// The hub of the menu scene: coin balance, brawns with their regeneration timer, the customised
// background picture and one button per feature panel. It runs the first start and, every frame
// while it exists, the brawn regeneration tick.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Clock.h"
#include "shell/ui/BasePanel.h"

#include <functional>
#include <string>

namespace vm {

class Button;
class Image;
class Text;

class MainPanel : public BasePanel {
    VM_COMPONENT(MainPanel, BasePanel)
public:
    static void Describe(TypeBuilder<MainPanel>& t);
    /// The customised picture the native side knows the menu background by.
    static constexpr int kPictureNumber = 3;
    static constexpr float kBackgroundFadeSeconds = 1.0f;
    static constexpr const char* kLobbyScene = "Lobby";

    Ref<Text> coins;
    Ref<Text> brawns;      ///< "count/maximum"
    Ref<Text> brawnsTime;  ///< regeneration timer; its object shows only below the maximum
    Ref<Button> playBtn;
    Ref<Button> privacyBtn;  ///< shown when the channel has a privacy button
    Ref<Button> moveBtn;     ///< more games; shown when the channel has them
    Ref<Button> settingBtn;
    Ref<Button> coinsBtn;
    Ref<Button> brawnBtn;
    Ref<Button> signBtn;
    Ref<Button> shopBtn;
    Ref<Button> turnBtn;
    Ref<Button> packBtn;
    Ref<Button> girdBtn;
    Ref<Button> multiplayerBtn;  ///< leads to the multiplayer lobby
    Ref<Button> debugBtn;        ///< does nothing
    Ref<Image> bgImg;

    /// The coin label from the progress store. Every change of coins while the menu may be open
    /// refreshes it through UIManager::GetPanel<MainPanel>().
    void ChangeCoins();
    /// The brawn label ("7/10"); the timer shows only while brawns are below the maximum.
    void ChangeBrawn();
    /// Both labels of the registered main menu, if there is one: what a reward notice runs once
    /// the player has confirmed it.
    static void RefreshCounters(Engine& engine);
    /// One regeneration tick: the timer text, and the brawn label when an interval has passed.
    void GetBrawn();

    /// First start, channel-dependent buttons, button wiring, then both labels.
    void Init() override;
    /// Shows at once (no fade-in) over a transparent background, then asks for the background
    /// picture and the home ad.
    void ShowPanel() override;
    /// Gone from the screen at once; the fade-out still runs before `cellBack`.
    void HidePanel(std::function<void()> cellBack) override;

protected:
    void Update() override;

private:
    void ShowBackground(const Picture& picture);
    /// A button that opens the panel `type`, with the button sound.
    void WireOpener(const Ref<Button>& button, const char* field, const char* type);
    /// Leaves the menu for the multiplayer lobby.
    void OpenLobby();

    Clock::Duration timeSpan{};  // the last elapsed regeneration time
};

}  // namespace vm
