/*
 * Receives the native side's answers and hands them to whoever asked. ClientIdeSystem leaves
 * callbacks in this component: video, privacy text and bundle paths have one slot each, while
 * channel, picture and shortcut requests queue and are matched to answers purely by arrival order.
 * A callback is taken out of its slot or queue before it runs, so it may send a new request at
 * once. Ad, privacy and operation calls are forwarded by name to scene components. Scene loads
 * trigger a refit of the camera and the canvas scalers.
 */
#include "bridge/ClientIdeMessage.h"

#include "bridge/ClientIde.h"
#include "platform/content/Base64.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fail.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

#include <charconv>
#include <fmt/format.h>

namespace vm {

namespace {

constexpr std::string_view kPictureSeparator = "_TVK_";

// Accepts the text only if the number uses all of it: "12" gives 12, while "12a", "+12", " 12", an
// empty string and a value too large for int give nullopt. Negative numbers pass, so callers check
// the range themselves.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

// Registers fields and operations under string names. Forward finds operations by such names at
// run time, so renaming a string here goes unnoticed by the compiler.
void ClientIdeMessage::Describe(TypeBuilder<ClientIdeMessage>& t) {
    t.field("initChannel", &ClientIdeMessage::initChannel)
        .field("mail", &ClientIdeMessage::mail)
        .field("moreGames", &ClientIdeMessage::moreGames)
        .field("ysclBtn", &ClientIdeMessage::ysclBtn)
        .field("showMail", &ClientIdeMessage::showMail)
        .field("showAdIcon", &ClientIdeMessage::showAdIcon)
        .field("showLogout", &ClientIdeMessage::showLogout)
        .field("showExit", &ClientIdeMessage::showExit)
        .field("showSideCard", &ClientIdeMessage::showSideCard)
        .field("platform", &ClientIdeMessage::platform)
        .field("entranceArr", &ClientIdeMessage::entranceArr)
        .field("SCIauthor", &ClientIdeMessage::SCIauthor)
        .field("SCInumber", &ClientIdeMessage::SCInumber)
        .field("AGE", &ClientIdeMessage::AGE)
        .field("safeSize", &ClientIdeMessage::safeSize)
        .field("customizeImgArr", &ClientIdeMessage::customizeImgArr)
        .field("width", &ClientIdeMessage::width)
        .field("height", &ClientIdeMessage::height)
        .field("lastWidth", &ClientIdeMessage::lastWidth)
        .field("lastHeight", &ClientIdeMessage::lastHeight)
        .field("OldorthographicSize", &ClientIdeMessage::OldorthographicSize);
    t.op("callMsg", &ClientIdeMessage::callMsg)
        .op("callFail", &ClientIdeMessage::callFail)
        .op("callChannel", &ClientIdeMessage::callChannel)
        .op("callImgArr", &ClientIdeMessage::callImgArr)
        .op("callBool", &ClientIdeMessage::callBool)
        .op("callYSVal", &ClientIdeMessage::callYSVal)
        .op("abMask", &ClientIdeMessage::abMask)
        .op("callAcceptOperate", &ClientIdeMessage::callAcceptOperate)
        .op("callNaviteData", &ClientIdeMessage::callNaviteData)
        .op("callIconNaviteData", &ClientIdeMessage::callIconNaviteData)
        .op("hideNavite", &ClientIdeMessage::hideNavite)
        .op("hideIconNavite", &ClientIdeMessage::hideIconNavite)
        .op("IconSetActive", &ClientIdeMessage::IconSetActive)
        .op("callSHowPP", &ClientIdeMessage::callSHowPP)
        .op("OpenPrivacyPolicy", &ClientIdeMessage::OpenPrivacyPolicy)
        .op("AdjustCanvasScalers", &ClientIdeMessage::AdjustCanvasScalers);
}

ClientIdeMessage* ClientIdeMessage::Instance() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Singleton<ClientIdeMessage>().get() : nullptr;
}

// The first receiver to wake takes the engine's singleton slot and survives scene loads; a later
// one destroys its own object and leaves the slot, the stored configuration and the waiting
// callbacks of the first alone.
void ClientIdeMessage::Awake() {
    Ref<ClientIdeMessage>& instance = engine().Singleton<ClientIdeMessage>();
    if (instance && instance.get() != this) {
        log().Debug("销毁自身");
        engine().Destroy(gameObject());
        return;
    }
    log().Debug("赋值自身instance");
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
    // Starts from the ChannelObj defaults, so fields not copied below, such as mail and platform,
    // lose any value set in the scene.
    ChannelObj reset;
    reset.showExit = showExit;  // these keep the values the scene gave them
    reset.entranceArr = entranceArr;
    reset.SCIauthor = SCIauthor;
    reset.SCInumber = SCInumber;
    reset.AGE = AGE;
    SetChannel(reset);
    // Sent last: an answer that arrives during this call already finds the singleton set and the
    // fields reset.
    ClientIdeSystem::Control(ClientIde::Ready, "");
}

void ClientIdeMessage::Start() {
    // A duplicate must not subscribe, or one scene load would be handled twice.
    if (engine().Singleton<ClientIdeMessage>().get() != this) return;
    engine().sceneLoaded.Subscribe(*this, [this](const Scene& s) { OnSceneLoaded(s); });
}

void ClientIdeMessage::OnDestroy() {
    Ref<ClientIdeMessage>& instance = engine().Singleton<ClientIdeMessage>();
    // Only the owner clears the slot; without the test, a dying duplicate would unregister the
    // live receiver.
    if (instance.get() == this) instance = nullptr;
}

// Builds a copy by position. Many neighbouring arguments are bools, so two swapped ones would
// still compile; the order must follow the ChannelObj constructor, not the field order.
ChannelObj ClientIdeMessage::channel() const {
    return ChannelObj(initChannel, platform, mail, moreGames, ysclBtn, showMail, showAdIcon, showLogout,
                      showExit, showSideCard, safeSize, entranceArr, SCIauthor, SCInumber, AGE);
}

// Counterpart of channel(): a field added to ChannelObj has to be added in both, or a parsed value
// is lost on its way back to the receiver.
void ClientIdeMessage::SetChannel(const ChannelObj& c) {
    initChannel = c.initChannel;
    mail = c.mail;
    moreGames = c.moreGames;
    ysclBtn = c.ysclBtn;
    showMail = c.showMail;
    showAdIcon = c.showAdIcon;
    showLogout = c.showLogout;
    showExit = c.showExit;
    showSideCard = c.showSideCard;
    platform = c.platform;
    entranceArr = c.entranceArr;
    SCIauthor = c.SCIauthor;
    SCInumber = c.SCInumber;
    AGE = c.AGE;
    safeSize = c.safeSize;
}

void ClientIdeMessage::callMsg(const std::string& msg) {
    log().Debug("接收成功");
    if (msg.empty() || !Action) return;  // an empty answer leaves the video waiting
    // Emptying the slot first means a video is answered once: a later callMsg or callFail finds
    // nothing, and a new video requested inside the callback is not wiped out afterwards.
    auto callback = std::exchange(Action, nullptr);
    callback(true);
}

// Any error text, even an empty one, ends the pending video with false.
void ClientIdeMessage::callFail(const std::string& error) {
    log().Debug("err：" + error);
    if (!Action) return;
    auto callback = std::exchange(Action, nullptr);
    callback(false);
}

void ClientIdeMessage::callChannel(const std::string& info) {
    // Parsing works on a copy of the stored values, which an empty answer hands back unchanged.
    // The result is stored even when no request is waiting.
    ChannelObj fields = channel();
    if (ParseChannelAnswer(info, fields, log()))
        SetChannel(fields);
    else
        log().Warning("channel answer unreadable: serving the stored configuration");
    // An unreadable answer still answers the oldest request, so later answers stay matched.
    if (ActionCh.empty()) return;
    // Popped before the call, so a callback that asks again appends behind the requests still
    // waiting. An empty callback also uses up its answer, which keeps the others in step.
    auto callback = std::move(ActionCh.front());
    ActionCh.pop_front();
    if (callback) callback(channel());
}

void ClientIdeMessage::callImgArr(const std::string& answer) {
    // front() on an empty deque is undefined, hence the guard. The number inside the answer plays
    // no part in choosing the callback; the oldest request gets it.
    VM_FAIL_IF_VOID(log(), ActionIMG.empty(), "callImgArr dropped: no picture request is waiting");
    auto callback = std::move(ActionIMG.front());
    ActionIMG.pop_front();

    // "3_TVK_" followed by base64 splits into number "3" and the encoded image. Without the
    // separator the whole answer counts as the number and the data is empty, so a plain "3" leads
    // to built-in picture 3.
    const auto sep = answer.find(kPictureSeparator);
    const std::string number = answer.substr(0, sep);
    const std::string data = sep == std::string::npos ? "" : answer.substr(sep + kPictureSeparator.size());
    if (sep == std::string::npos)
        log().Warning("callImgArr answer without \"_TVK_\": using the built-in picture");

    Picture picture;
    bool decoded = false;
    if (!data.empty()) {
        if (auto bytes = DecodeBase64(data)) {
            std::string why;
            if (auto p = Picture::FromEncodedImage(*bytes, "CustomizeImg" + number, &why)) {
                picture = *p;
                decoded = true;
            } else {
                log().Warning("callImgArr picture " + number + " is not an image (" + why +
                              "): using the built-in picture");
            }
        } else {
            log().Warning("callImgArr picture " + number + " is not base64: using the built-in picture");
        }
    }
    if (!decoded) {
        if (data.empty()) log().Debug("没有自定义图片使用默认参数");
        // Picture numbers start at 1: "3" reads customizeImgArr[2]. For "0", a number past the end
        // or text that is not a number, the default-constructed Picture is served, so the request
        // still gets its answer.
        const auto n = ParseInt(number);
        if (n && *n >= 1 && *n <= static_cast<int>(customizeImgArr.size()))
            picture = customizeImgArr[static_cast<std::size_t>(*n - 1)];
        else
            log().Warning("callImgArr picture number '" + number + "' has no built-in picture: serving none");
    }
    if (callback) callback(picture);
}

void ClientIdeMessage::callBool(const std::string& value) {
    VM_FAIL_IF_VOID(log(), ActionBool.empty(), "callBool dropped: no shortcut request is waiting");
    auto callback = std::move(ActionBool.front());
    ActionBool.pop_front();
    // Only the exact text "true" counts as success; "True" or "1" gives false.
    if (callback) callback(value == "true");
}

void ClientIdeMessage::callYSVal(const std::string& text) {
    // Unlike callMsg, an empty text is only logged and still reaches the callback.
    if (text.empty()) log().Debug("没有接收到参数");
    if (!ActionString) return;
    auto callback = std::exchange(ActionString, nullptr);
    callback(text);
}

void ClientIdeMessage::callAbPath(std::vector<std::string> paths) {
    if (!ActionAb) return;
    auto callback = std::exchange(ActionAb, nullptr);
    callback(std::move(paths));
}

// Looks up component and operation by name, so this code needs no header of the target types. It
// is also false when the component exists but has no such operation; callers then log or fall
// back.
bool ClientIdeMessage::Forward(const char* type, const char* op, const std::string& arg) {
    Component* target = engine().FindComponentByName(type, true);
    if (!target) return false;
    const OperationInfo* info = target->Type().FindOperation(op);
    if (!info) return false;
    info->call(*target, Value(arg));
    return true;
}

void ClientIdeMessage::abMask(const std::string& value) {
    if (!Forward("JADMask", "Show", value)) log().Debug("abMask: no ad mask in the scene");
}

void ClientIdeMessage::callAcceptOperate(const std::string& type) {
    if (!Forward("JOperateFunction", "AcceptOperate", type))
        log().Debug("callAcceptOperate: no operation receiver in the scene");
}

void ClientIdeMessage::callNaviteData(const std::string& record) {
    log().Debug("接受到调用命令================>");
    if (!Forward("ADCanvasInfo", "showNativeADJson", record)) {
        log().Debug("原生加载失败");
        log().Debug("请添加广告预制体");
    }
}

void ClientIdeMessage::callIconNaviteData(const std::string& record) {
    if (!Forward("ADCanvasIconInfo", "showNativeADJson", record)) {
        log().Debug("原生ICON加载失败");
        log().Debug("请添加广告预制体");
    }
}

void ClientIdeMessage::hideNavite() {
    if (!Forward("ADCanvasInfo", "onCallNativeClose", "")) log().Debug("请添加广告预制体");
}

void ClientIdeMessage::hideIconNavite() {
    if (!Forward("ADCanvasIconInfo", "onCallNativeClose", "")) log().Debug("请添加ICON广告预制体");
}

void ClientIdeMessage::IconSetActive(const std::string& value) {
    // Anything but "true" is passed on as "false", so the target sees just these two values.
    if (!Forward("ADCanvasIconInfo", "setIconShow", value == "true" ? "true" : "false"))
        log().Debug("请添加ICON广告预制体");
}

void ClientIdeMessage::callSHowPP(const std::string& value) {
    const char* op = value == "jump" ? "openGame" : "showPPScene";
    if (Forward("JPrivacyPolicy", op, "")) return;
    // Without the privacy scene's component, do what it would have done.
    if (value == "jump")
        engine().LoadScene(1);
    else
        engine().LoadScene("JPrivacyPolicy");
}

void ClientIdeMessage::OpenPrivacyPolicy(const std::string&) { engine().LoadScene("JPrivacyPolicy"); }

void ClientIdeMessage::OnSceneLoaded(const Scene&) {
    // Must run before the adjustment, which computes from this stored size. Without a main
    // orthographic camera the previous value stays.
    if (Camera* cam = Camera::main(engine()); cam && cam->orthographic)
        OldorthographicSize = cam->orthographicSize;
    AdjustCanvasScalers("");
}

void ClientIdeMessage::AdjustCanvasScalers(const std::string& size) {
    int w = engine().screen().width;
    int h = engine().screen().height;
    if (!size.empty()) {
        // Takes "1920_1080" as width 1920 and height 1080. Both halves must be whole positive
        // numbers: "1920", "1920_" and "1920_1080_2" fall back to the screen size, the last
        // because "1080_2" is not a number.
        const auto sep = size.find('_');
        const auto aw =
            sep == std::string::npos ? std::nullopt : ParseInt(std::string_view(size).substr(0, sep));
        const auto ah =
            sep == std::string::npos ? std::nullopt : ParseInt(std::string_view(size).substr(sep + 1));
        if (aw && ah && *aw > 0 && *ah > 0) {
            w = *aw;
            h = *ah;
        } else {
            log().Warning("AdjustCanvasScalers: '" + size + "' is not width_height: using the screen size");
        }
    }
    // Keeps zero out of the divisions below; the design size is checked too, since it is a
    // registered field.
    VM_FAIL_IF_VOID(log(), w <= 0 || h <= 0 || width <= 0 || height <= 0,
                    "AdjustCanvasScalers: no usable size, canvases left as they are");
    const float screenAspect = static_cast<float>(w) / static_cast<float>(h);
    const float designAspect = static_cast<float>(width) / static_cast<float>(height);
    // With the 1280x720 design (1.78), a 2400x1080 screen (2.22) gives 1 and a 1024x768 screen
    // (1.33) gives 0. Equal aspects give 1.
    const float match = designAspect <= screenAspect ? 1.0f : 0.0f;
    // On screens narrower than the design the camera size grows so that the design width stays
    // visible: size 5 at 1024x768 becomes 1.78 * 5 / 1.33, about 6.67. At 2400x1080 the formula
    // gives 4 and max keeps 5. Starting from the stored size stops repeated calls from adding up.
    if (Camera* cam = Camera::main(engine()); cam && cam->orthographic)
        cam->orthographicSize =
            std::max(designAspect * OldorthographicSize / screenAspect, OldorthographicSize);
    for (CanvasScaler* scaler : engine().FindObjectsOfType<CanvasScaler>(true)) {
        if (!scaler->gameObject().GetComponent<Canvas>()) continue;
        scaler->matchWidthOrHeight = match;
        log().Debug(fmt::format("Canvas ReferenceResolution: ({:.1f}, {:.1f})", scaler->referenceResolution.x,
                                scaler->referenceResolution.y));
    }
}

}  // namespace vm
