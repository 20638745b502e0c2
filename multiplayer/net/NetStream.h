// One state-stream update of a networked object: the owner's observed components append their
// values in order, and each reader takes them back in the same order. A reader declares the kinds
// it takes, so an update of the wrong shape is refused whole before any component reads from it.
#pragma once

#include "platform/net/NetValue.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vm {

/// The kinds of value a stream carries (the same as the room service's scalars).
enum class NetKind { Int, Float, Bool, String, Vec3, Quat, Player };

const char* NetKindName(NetKind kind);
/// The kind a value holds; false for an empty value or a table (streams carry neither).
bool NetKindOf(const net::NetValue& value, NetKind& kind);
/// Empty when `values` has exactly the kinds of `layout` in order, else what is wrong with it.
std::string NetLayoutMismatch(const net::NetValues& values, const std::vector<NetKind>& layout);

class NetStreamWriter {
public:
    void Write(std::int32_t v) { values_.emplace_back(v); }
    void Write(int64_t) = delete;  // a stream's whole numbers are 32-bit
    void Write(float v) { values_.emplace_back(v); }
    void Write(bool v) { values_.emplace_back(v); }
    void Write(const std::string& v) { values_.emplace_back(v); }
    void Write(const char* v) { values_.emplace_back(std::string(v)); }
    void Write(const glm::vec3& v) { values_.emplace_back(v); }
    void Write(const glm::quat& v) { values_.emplace_back(v); }
    void Write(net::PlayerRef v) { values_.emplace_back(v); }

    const net::NetValues& values() const { return values_; }
    net::NetValues Take() { return std::move(values_); }

private:
    net::NetValues values_;
};

/// Reads an update that has already matched the readers' layout, so every read finds its kind.
class NetStreamReader {
public:
    explicit NetStreamReader(const net::NetValues& values) : values_(values) {}

    std::int32_t ReadInt() { return Next<std::int32_t>(); }
    float ReadFloat() { return Next<float>(); }
    bool ReadBool() { return Next<bool>(); }
    std::string ReadString() { return Next<std::string>(); }
    glm::vec3 ReadVec3() { return Next<glm::vec3>(); }
    glm::quat ReadQuat() { return Next<glm::quat>(); }
    net::PlayerRef ReadPlayer() { return Next<net::PlayerRef>(); }
    std::size_t position() const { return next_; }

private:
    template <class T>
    T Next() {
        // The layout check ran first; a mismatch here is our own fault, and reads as a default.
        if (next_ >= values_.size()) return T{};
        const T* v = std::get_if<T>(&values_[next_++]);
        return v ? *v : T{};
    }
    const net::NetValues& values_;
    std::size_t next_ = 0;
};

/// A component whose state a networked object streams: the owner writes, every copy reads.
class NetObserved {
public:
    virtual ~NetObserved() = default;
    /// The kinds this component writes and reads, in order.
    virtual std::vector<NetKind> StreamLayout() const = 0;
    virtual void WriteStream(NetStreamWriter& out) = 0;
    virtual void ReadStream(NetStreamReader& in) = 0;
};

}  // namespace vm
