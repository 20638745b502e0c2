/*
 * Connects the settings buttons to the sound player, the exit and logout panels and the ads. Init
 * picks the first state of the music pair from the store, and from then on the two music handlers
 * swap the pair themselves while BKMusic changes volumes and store. The logout button and the mail
 * text wait for the channel record, which sets both from its own flags.
 */
#include "shell/settings/SettingPanel.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"
#include "shell/menu/MenuButtons.h"
#include "shell/progress/BrawnManager.h"
#include "shell/settings/ExitPanel.h"
#include "shell/settings/LogoutPanel.h"
#include "shell/sound/BKMusic.h"
#include "shell/ui/UIManager.h"

#include <utility>

namespace vm {

namespace {

// Buttons that content left unset are skipped, so Init and the handlers can call this without
// checking first.
void Show(const Ref<Button>& button, bool show) {
    if (button) button->gameObject().SetActive(show);
}

}  // namespace

void SettingPanel::Describe(TypeBuilder<SettingPanel>& t) {
    t.field("closeBtn", &SettingPanel::closeBtn)
        .field("musicOpenBtn", &SettingPanel::musicOpenBtn)
        .field("musicCloseBtn", &SettingPanel::musicCloseBtn)
        .field("soundOpenBtn", &SettingPanel::soundOpenBtn)
        .field("soundCloseBtn", &SettingPanel::soundCloseBtn)
        .field("exitBtn", &SettingPanel::exitBtn)
        .field("logoutBtn", &SettingPanel::logoutBtn)
        .field("email", &SettingPanel::email);
}

// MusicValue alone decides for music and effects, because StopSounds and OpenSounds write both
// stored volumes together. After StopSounds it is 0, so soundOn is false and musicOpenBtn is the
// one shown.
void SettingPanel::Init() {
    // The pair follows what is stored: a panel opened again after the player silenced the game
    // must offer to turn it back on, not show it as still playing.
    const bool soundOn = BrawnManager::Instance().MusicValue() > 0;
    Show(musicOpenBtn, !soundOn);
    Show(musicCloseBtn, soundOn);
    // Until the record is delivered, the logout button and the mail text keep the state they have
    // in the scene.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](SettingPanel& self, const ChannelObj& c) {
                                 Show(self.logoutBtn, c.showLogout);
                                 if (Text* mail = self.email.get()) {
                                     mail->gameObject().SetActive(c.showMail);
                                     mail->text = AdShow::AdFanYi("客服邮箱:", "Email:") + c.mail;
                                 }
                             }));
    WireMenuButton(*this, closeBtn, "closeBtn", Weak(this, [](SettingPanel& self) {
        PlayButtonSound();
        UIManager::Of(self.engine()).HidePanel<SettingPanel>();
    }));
    WireMenuButton(*this, exitBtn, "exitBtn", Weak(this, [](SettingPanel& self) {
        PlayButtonSound();
        // The exit panel's own ShowPanel is called because it decides whether a confirmation
        // appears at all or ExitGame runs at once.
        if (ExitPanel* exit = UIManager::Of(self.engine()).GetPanel<ExitPanel>()) exit->ShowPanel();
    }));
    WireMenuButton(*this, logoutBtn, "logoutBtn", Weak(this, [](SettingPanel& self) {
        PlayButtonSound();
        UIManager::Of(self.engine()).ShowPanel<LogoutPanel>();
    }));
    WireMenuButton(*this, musicOpenBtn, "musicOpenBtn", Weak(this, [](SettingPanel& self) {
        PlayButtonSound();
        Show(self.musicOpenBtn, false);
        Show(self.musicCloseBtn, true);
        if (BKMusic* music = BKMusic::Instance()) music->OpenSounds();
    }));
    WireMenuButton(*this, musicCloseBtn, "musicCloseBtn", Weak(this, [](SettingPanel& self) {
        PlayButtonSound();
        Show(self.musicOpenBtn, true);
        Show(self.musicCloseBtn, false);
        if (BKMusic* music = BKMusic::Instance()) music->StopSounds();
    }));
}

void SettingPanel::ShowPanel() {
    BasePanel::ShowPanel();
    ClientIdeSystem::Control(ClientIde::Native, "101", true);
}

// The ad request does not wait for the fade-out: the base call starts the animation and returns,
// and cellBack runs when the animation completes.
void SettingPanel::HidePanel(std::function<void()> cellBack) {
    BasePanel::HidePanel(std::move(cellBack));
    AdShow::AdHome();
}

}  // namespace vm
