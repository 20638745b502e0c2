/*
 * Turns typed lines into remote calls and received calls into a bounded list of text. OnGUI reads
 * the Return key and the button and hands inputLine to Send, which passes it to the room. Delivery
 * runs Chat, which names the sender, cleans the text, stores it through Keep and rewrites ChatText
 * through Refresh. Start registers the call with the room. m_alpha links the two sides: a new line
 * sets it, and OnGUI lets it run down while the input is closed.
 */
#include "multiplayer/ui/bl_ChatRoom.h"

#include "gameplay/props/PropLinks.h"
#include "multiplayer/net/NetworkRoom.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/NetService.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vm {

namespace {

constexpr const char* kInputName = "MyChatInput";
constexpr float kOpenAlpha = 10;
// Values above 1 act as a holding time, because OnGUI clamps what it draws. From 7, at 0.5 per
// second, a line stays opaque for (7 - 1) / 0.5 = 12 seconds and is gone after 14.
constexpr float kMessageAlpha = 7;
constexpr float kFadePerSecond = 0.5f;

/// Length of the UTF-8 sequence that starts at `s[i]`, or 0 when it is not a valid one.
std::size_t SequenceAt(const std::string& s, std::size_t i) {
    // Where char is signed, bytes from 0x80 up would be negative and the shifts below would not
    // match.
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 0xC3 0xA9 is read as one
    // sequence of two bytes. A continuation byte in this place gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the string is invalid; this also keeps the next loop inside
    // `s`.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    if (n == 2 && b < 0xC2) return 0;  // overlong
    return n;
}

}  // namespace

void bl_ChatRoom::Describe(TypeBuilder<bl_ChatRoom>& t) {
    t.field("m_Skin", &bl_ChatRoom::m_Skin)
        .field("ChatText", &bl_ChatRoom::ChatText)
        .field("IsVisible", &bl_ChatRoom::IsVisible)
        .field("WithSound", &bl_ChatRoom::WithSound)
        .field("MaxMsn", &bl_ChatRoom::MaxMsn, FieldRange{1, 100})
        .field("messages", &bl_ChatRoom::messages)
        .field("inputLine", &bl_ChatRoom::inputLine)
        .field("MsnSound", &bl_ChatRoom::MsnSound)
        .field("m_alpha", &bl_ChatRoom::m_alpha)
        .field("isChat", &bl_ChatRoom::isChat);
    t.op("Chat", &bl_ChatRoom::Chat)
        .op("AddLine", &bl_ChatRoom::AddLine)
        .op("Closet", &bl_ChatRoom::Closet)
        .op("Refresh", &bl_ChatRoom::Refresh);
}

void bl_ChatRoom::Start() {
    if (NetworkRoom* room = NetworkRoom::Find(engine())) room->AddSceneCall(ChatRPC, *this);
    Refresh();
}

void bl_ChatRoom::Send(const std::string& typed) {
    // Every client cuts a long line anyway, and the room refuses a call past its size: a line
    // pasted in whole still goes, cut where the others would cut it.
    std::string line = typed;
    std::size_t chars = 0;
    // Counts characters, not bytes, and counts an invalid byte as one, the same measure Chat uses.
    // `i` always stands at the start of a character, so the resize cannot split one.
    for (std::size_t i = 0; i < line.size(); ++chars) {
        if (chars == kMaxLineChars) {
            log().Warning("bl_ChatRoom: the line is longer than " + std::to_string(kMaxLineChars) +
                          " characters; sent cut");
            line.resize(i);
            break;
        }
        const std::size_t n = SequenceAt(line, i);
        i += n == 0 ? 1 : n;
    }
    NetworkRoom* room = NetworkRoom::Find(engine());
    // Nothing is added to `messages` here: the sender's own line appears when the call to All is
    // delivered to Chat.
    if (!room || !room->SceneRpc(ChatRPC, net::RpcTarget::All, {line}))
        log().Warning("bl_ChatRoom: not in a room yet; the line is not sent");
}

void bl_ChatRoom::Chat(std::string newLine) {
    m_alpha = kMessageAlpha;
    std::string sender = "anonymous";
    NetworkRoom* room = NetworkRoom::Find(engine());
    const net::PlayerRef from = room ? room->currentSceneCallSender() : net::PlayerRef{};
    // Actor number 0 stands for no sender and keeps "anonymous". A player without a name, or no
    // longer in the list, is shown by number.
    if (from.actorNumber != 0) {
        sender = "Player " + std::to_string(from.actorNumber);
        for (const net::Player& p : NetService::Of(engine()).service().players())
            if (p.ref == from && !p.name.empty()) sender = p.name;
    }
    // What a peer typed is shown as text: broken UTF-8 would break the text drawing, and a line
    // of any length would push the others off the screen.
    std::string clean;
    std::size_t chars = 0;
    bool broken = false;
    for (std::size_t i = 0; i < newLine.size() && chars < kMaxLineChars;) {
        const std::size_t n = SequenceAt(newLine, i);
        if (n == 0) {
            // Steps over a single byte, so decoding picks up again at the next valid character.
            broken = true;
            clean += "?";
            ++i;
        } else {
            clean.append(newLine, i, n);
            i += n;
        }
        ++chars;
    }
    // A line of exactly 200 characters also ends the loop with chars at the limit. The sizes tell
    // it from a cut one, since "?" replaces one byte with one byte.
    if (broken || (chars == kMaxLineChars && clean.size() < newLine.size()))
        log().Warning(
            "bl_ChatRoom: a line from " + sender + " was " +
            (broken ? "not valid UTF-8" : "longer than " + std::to_string(kMaxLineChars) + " characters") +
            "; shown " + (broken ? "with ? for the broken bytes" : "cut"));
    Keep("[" + sender + "]: " + clean);
    if (MsnSound && WithSound) PlayClipAt(engine(), MsnSound, transform().position());
    Refresh();
}

void bl_ChatRoom::Keep(std::string line) {
    messages.push_back(std::move(line));
    // At least one line is kept even if code sets MaxMsn to 0 or below; the field range covers
    // only described values.
    const auto keep = static_cast<std::size_t>(std::max(MaxMsn, 1));
    // Drops from the front, oldest first: with 8 lines and a limit of 7, the first one goes.
    if (messages.size() > keep)
        messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(keep));
}

void bl_ChatRoom::AddLine(std::string newLine) {
    m_alpha = kMessageAlpha;
    Keep(std::move(newLine));
}

void bl_ChatRoom::Closet() {
    isChat = false;
    Gui::Of(engine()).FocusControl("");
}

void bl_ChatRoom::Refresh() {
    if (!ChatText) return;
    std::string shown;
    for (const std::string& m : messages) shown += m + "\n";
    ChatText->text = shown;
}

void bl_ChatRoom::OnGUI() {
    Text* text = ChatText.get();
    if (!text) return;
    if (isChat)
        m_alpha = kOpenAlpha;
    else if (m_alpha > 0)
        m_alpha = std::max(0.0f, m_alpha - kFadePerSecond * engine().time().deltaTime);
    // The fade runs before the room check below, so the text keeps fading outside a room or with
    // IsVisible off.
    text->color.a = std::clamp(m_alpha, 0.0f, 1.0f);
    Gui& gui = Gui::Of(engine());
    gui.color = {1, 1, 1, std::clamp(m_alpha, 0.0f, 1.0f)};
    gui.SetSkin(m_Skin);
    if (!IsVisible || !NetService::Of(engine()).service().inRoom()) return;

    const Input& input = Input::Of(engine());
    if (input.GetKeyDown(KeyCode::Return)) {
        // Return closes an open, empty input, opens a closed one, and sends only when the input is
        // open and holds text. Text left in a closed input therefore takes one press to open and
        // another to send.
        if (inputLine.empty()) {
            if (isChat) {
                Closet();
            } else {
                gui.FocusControl(kInputName);
                isChat = true;
            }
        } else if (!isChat) {
            gui.FocusControl(kInputName);
            isChat = true;
        } else {
            Send(inputLine);
            inputLine.clear();
            gui.FocusControl("");
            return;
        }
    }

    const auto w = static_cast<float>(engine().screen().width);
    const auto h = static_cast<float>(engine().screen().height);
    gui.BeginArea({w / 2 - 150, h - 35, 300, 50});
    gui.BeginHorizontal();
    gui.SetNextControlName(kInputName);
    inputLine = gui.TextField(inputLine, -1, {.width = 240});
    if (gui.Button("Send", {.expandWidth = false}, &gui.skin().box)) {
        Send(inputLine);
        inputLine.clear();
        gui.FocusControl("");
    }
    gui.EndHorizontal();
    gui.EndArea();
}

}  // namespace vm
