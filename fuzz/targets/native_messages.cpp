// Answers of the native side: requests of every kind queued first, then any sequence of messages
// with any arguments delivered to the receiver between frames, as the phone delivers them.
// Promises checked: an answer serves only a callback of the table its message names, the oldest
// one first, and no callback more than once.
//
// The input is text, one message a line: "METHOD ARGUMENT" (the argument is the rest of the line,
// any bytes). A line "? KINDS" queues requests first: v a video, p a picture (p0..p9 its number),
// c a channel record, b a shortcut answer, s the privacy text. A METHOD ending in "*" sends its
// argument repeated to a MiB, as a misbehaving SDK might (the first three such lines).
#include "bridge/ClientIde.h"
#include "bridge/ClientIdeMessage.h"
#include "bridge/ClientIdeSystem.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Table { None, Video, Picture, Channel, Bool, String };

struct Method {
    const char* name;
    Table serves;
};

// The receiver's operations that serve a waiting request; any other name serves none.
constexpr std::array kMethods = {
    Method{"callMsg", Table::Video},      Method{"callFail", Table::Video},
    Method{"callImgArr", Table::Picture}, Method{"callChannel", Table::Channel},
    Method{"callBool", Table::Bool},      Method{"callYSVal", Table::String},
};

constexpr int kMaxLongTexts = 3;

struct Journal {
    Table delivering = Table::None;   // the table of the message being delivered
    std::map<Table, int> nextServed;  // per table, the number of the oldest request not yet served
    std::vector<int> served;          // times each request was served, by request id

    void Serve(Table table, int id, int order) {
        FUZZ_CHECK(delivering == table, "an answer served a callback of another table");
        FUZZ_CHECK(served[static_cast<std::size_t>(id)] == 0, "a callback served twice");
        ++served[static_cast<std::size_t>(id)];
        if (order >= 0) {  // the tables that queue their requests serve the oldest first
            FUZZ_CHECK(order == nextServed[table], "a queued request served out of order");
            ++nextServed[table];
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One engine for every input (building one is most of an input's time); each input gets a
    // receiver of its own, so no request or answer of an earlier input reaches it.
    static vm::Engine engine;
    engine.MakeCurrent();
    auto* receiver = engine.CreateObject(vm::NativeHost::kReceiver).AddComponent<vm::ClientIdeMessage>();
    // A built-in picture, so an answer without one of its own can serve one.
    vm::Texture texture{.width = 1, .height = 1, .pixels = {1, 2, 3, 4}, .name = "builtin"};
    receiver->customizeImgArr.push_back(vm::Picture::FromTexture(std::make_shared<vm::Texture>(texture)));
    engine.RunFrames(1);

    Journal journal;
    std::map<Table, int> queued;
    auto request = [&](char kind, int number) {
        const int id = static_cast<int>(journal.served.size());
        journal.served.push_back(0);
        switch (kind) {
            case 'v':  // one video waits at a time: a new request takes the place of the last
                vm::ClientIdeSystem::Control(vm::ClientIde::Video, "fuzz", false,
                                             [&journal, id](bool) { journal.Serve(Table::Video, id, -1); });
                break;
            case 'p': {
                const int order = queued[Table::Picture]++;
                vm::ClientIdeSystem::Control(vm::ClientIde::Img, number, [&journal, id, order](vm::Picture) {
                    journal.Serve(Table::Picture, id, order);
                });
                break;
            }
            case 'c': {
                const int order = queued[Table::Channel]++;
                vm::ClientIdeSystem::Control(
                    vm::ClientIde::ChannelInfo,
                    [&journal, id, order](vm::ChannelObj) { journal.Serve(Table::Channel, id, order); });
                break;
            }
            case 'b': {
                const int order = queued[Table::Bool]++;
                vm::ClientIdeSystem::Control(vm::ClientIde::hasShortcut, "", [&journal, id, order](bool) {
                    journal.Serve(Table::Bool, id, order);
                });
                break;
            }
            case 's':
                vm::ClientIdeSystem::Control(vm::ClientIde::YsclVal, [&journal, id](std::string) {
                    journal.Serve(Table::String, id, -1);
                });
                break;
            default:
                journal.served.pop_back();
                break;
        }
    };

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    int longTexts = 0;  // a few show what one does; many only cost time
    for (std::size_t at = 0; at < text.size() && lines < 256; ++lines) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t space = line.find(' ');
        std::string method(line.substr(0, space));
        std::string argument(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
        if (method == "?") {
            for (std::size_t i = 0; i < argument.size(); ++i) {
                const bool numbered =
                    i + 1 < argument.size() && argument[i + 1] >= '0' && argument[i + 1] <= '9';
                request(argument[i], numbered ? argument[i + 1] - '0' : 1);
                if (numbered) ++i;
            }
            continue;
        }
        if (!method.empty() && method.back() == '*' && longTexts < kMaxLongTexts) {
            ++longTexts;
            method.pop_back();
            const std::string unit = argument.empty() ? std::string("x") : argument;
            while (argument.size() < (std::size_t{1} << 20)) argument += unit;
        }
        Table serves = Table::None;
        for (const Method& m : kMethods)
            if (method == m.name) serves = m.serves;
        engine.native().Post(method, std::move(argument));
        journal.delivering = serves;
        engine.Step(1.0f / 60.0f);
        journal.delivering = Table::None;
    }
    // Callbacks still waiting hold this input's journal: they go with the receiver.
    engine.Destroy(receiver->gameObject());
    engine.Step(1.0f / 60.0f);
    engine.native().TakeMessages();
    return 0;
}
