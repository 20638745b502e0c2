// The receiver of the native side's answers: one per process, kept across scene loads. It holds
// the callbacks that wait for answers and the last channel configuration, and adapts the canvas
// scalers to the screen after every scene load.
#pragma once

#include "bridge/ChannelObj.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/content/Picture.h"
#include "platform/core/Component.h"

#include <deque>
#include <string>
#include <vector>

namespace vm {

struct Scene;

class ClientIdeMessage : public Component {
    VM_COMPONENT(ClientIdeMessage, Component)
public:
    static void Describe(TypeBuilder<ClientIdeMessage>& t);
    /// The live receiver of the running engine, or null.
    static ClientIdeMessage* Instance();

    ClientIdeSystem::BoolCallback Action;                    ///< the one pending rewarded video
    std::deque<ClientIdeSystem::PictureCallback> ActionIMG;  ///< pending customised pictures, oldest first
    std::deque<ClientIdeSystem::ChannelCallback> ActionCh;   ///< pending channel requests, oldest first
    std::deque<ClientIdeSystem::BoolCallback> ActionBool;    ///< pending shortcut requests, oldest first
    ClientIdeSystem::StringCallback ActionString;            ///< the one pending privacy text
    ClientIdeSystem::StringArrayCallback ActionAb;           ///< the one pending bundle-path request

    // The last channel configuration received.
    Channel initChannel = Channel::Null;
    std::string mail;
    bool moreGames = false;
    bool ysclBtn = false;
    bool showMail = false;
    bool showAdIcon = false;
    bool showLogout = false;
    bool showExit = false;
    bool showSideCard = false;
    Platform platform = Platform::Null;
    std::vector<bool> entranceArr;
    std::string SCIauthor;
    std::string SCInumber;
    int AGE = 0;
    int safeSize = 0;

    /// Built-in pictures for when the native side has none; entry N - 1 is picture N.
    std::vector<Picture> customizeImgArr;
    int width = 1280;  ///< design resolution of the interface
    int height = 720;
    int lastWidth = 0;
    int lastHeight = 0;
    /// The main orthographic camera's size as the scene was loaded (one receiver per game).
    float OldorthographicSize = 5;

    ChannelObj channel() const;

    // Answers of the native side.
    void callMsg(const std::string& msg);
    void callFail(const std::string& error);
    void callChannel(const std::string& info);
    void callImgArr(const std::string& answer);
    void callBool(const std::string& value);
    void callYSVal(const std::string& text);
    void callAbPath(std::vector<std::string> paths);
    void abMask(const std::string& value);
    void callAcceptOperate(const std::string& type);
    void callNaviteData(const std::string& record);
    void callIconNaviteData(const std::string& record);
    void hideNavite();
    void hideIconNavite();
    void IconSetActive(const std::string& value);
    void callSHowPP(const std::string& value);
    void OpenPrivacyPolicy(const std::string& ignored);
    void AdjustCanvasScalers(const std::string& size);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetChannel(const ChannelObj& c);
    void OnSceneLoaded(const Scene& scene);
    /// Calls `op` of the first live component of type `type`; false when there is none.
    bool Forward(const char* type, const char* op, const std::string& arg);
};

}  // namespace vm
