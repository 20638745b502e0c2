// The channel record of a "callChannel" answer, as the native side sends it: any bytes.
// Promise checked: an answer that is refused leaves the stored configuration as it was.
#include "bridge/ChannelObj.h"
#include "fuzz/FuzzCheck.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vm::Log log;  // one per input: a log that grew across inputs would look like a leak
    const std::string info(reinterpret_cast<const char*>(data), size);
    // A configuration that differs from the defaults everywhere, so a refused answer that
    // touched anything shows.
    vm::ChannelObj fields;
    fields.mail = "stored@example.org";
    fields.moreGames = true;
    fields.safeSize = 7;
    fields.AGE = 12;
    fields.entranceArr = {true, false, true};
    const vm::ChannelObj before = fields;
    if (!vm::ParseChannelAnswer(info, fields, log))
        FUZZ_CHECK(fields == before, "a refused answer changed the fields");
    return 0;
}
