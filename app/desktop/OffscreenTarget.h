// A framebuffer of its own (colour and depth) to draw frames that no window shows: benchmarks
// and the renderer's tests.
#pragma once

#include <epoxy/gl.h>

namespace vm {

class OffscreenTarget {
public:
    /// Needs a current GL context; check ok().
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return ok_; }
    /// Draws and reads go to this target until Unbind.
    void Bind() const;
    static void Unbind();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_;
    int height_;
    bool ok_ = false;
};

}  // namespace vm
