// The room's chat: a one-line input at the bottom of the screen and a fading list of the last
// messages. Lines go to every client as the remote call "Chat" on the player's room link; the
// sender's name comes from the server's stamp. Draws in the GUI pass.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

class Text;

class bl_ChatRoom : public Component {
    VM_COMPONENT(bl_ChatRoom, Component)
public:
    static void Describe(TypeBuilder<bl_ChatRoom>& t);
    static inline const std::string ChatRPC = "Chat";
    /// A received line longer than this many characters is cut there.
    static constexpr std::size_t kMaxLineChars = 200;

    GuiSkin m_Skin = GuiSkin::Default();
    Ref<Text> ChatText;
    bool IsVisible = true;
    bool WithSound = true;
    int MaxMsn = 7;
    std::vector<std::string> messages;
    std::string inputLine;
    std::shared_ptr<const AudioClip> MsnSound;
    float m_alpha = 2;
    bool isChat = true;

    /// Receives the remote call: the sender is the server's stamp of the call being delivered.
    void Chat(std::string newLine);
    /// Adds a line here only: nothing is sent.
    void AddLine(std::string newLine);
    void Closet();
    void Refresh();
    /// Sends `line` to every client (the "Send" button).
    void Send(const std::string& line);

protected:
    void Start() override;
    void OnGUI() override;

private:
    void Keep(std::string line);
};

}  // namespace vm
