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
        .field("offset", &MeshRenderer::offset);
}

}  // namespace vm
