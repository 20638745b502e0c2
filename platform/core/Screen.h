// The host's screen: its size in pixels. The desktop window, the phone or the driver set it.
#pragma once

namespace vm {

struct Screen {
    int width = 1280;
    int height = 720;
};

}  // namespace vm
