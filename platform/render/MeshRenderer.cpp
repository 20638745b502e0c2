#include "platform/render/MeshRenderer.h"

namespace vm {

namespace {
constexpr const char* kShapeNames[] = {"box", "sphere", "capsule", "cylinder", "plane"};
}

const char* MeshShapeName(MeshShape s) { return kShapeNames[static_cast<int>(s)]; }

bool FieldTraits<MeshShape>::Read(MeshShape& f, const nlohmann::json& j, FieldContext&) {
    if (!j.is_string()) return false;
    const std::string name = j.get<std::string>();
    for (int i = 0; i < 5; ++i)
        if (name == kShapeNames[i]) {
            f = static_cast<MeshShape>(i);
            return true;
        }
    return false;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("material", &MeshRenderer::material)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("skinOf", &MeshRenderer::skinOf);
}

namespace {

/// The renderer whose look `r` wears: itself, or the end of its `skinOf` links (a link back to
/// one already passed stops the walk, so a loop in content draws rather than hangs).
const MeshRenderer& LookSource(const MeshRenderer& r) {
    const MeshRenderer* at = &r;
    for (int hops = 0; hops < 4; ++hops) {
        const MeshRenderer* next = at->skinOf.get();
        if (!next || next == &r) break;
        at = next;
    }
    return *at;
}

}  // namespace

glm::vec4 MeshRenderer::DrawColor() const {
    const MeshRenderer& s = LookSource(*this);
    return s.material ? s.material.color : s.color;
}

const Material& MeshRenderer::DrawMaterial() const { return LookSource(*this).material; }

}  // namespace vm
