// What a 3D object looks like: one primitive shape with a colour or a material. The desktop
// renderer draws every enabled renderer of an active object; headless runs only keep the data.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vm {

/// Every shape fills the box `size` centred on `offset` in the object's local space (before the
/// transform's scale): a capsule or cylinder stands along y with diameter min(size.x, size.z);
/// a plane is the x-z square at the box's centre.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

const char* MeshShapeName(MeshShape s);

template <>
struct FieldTraits<MeshShape> {
    static bool Read(MeshShape& f, const nlohmann::json& j, FieldContext&);
    static std::string Show(MeshShape f) { return MeshShapeName(f); }
};

class MeshRenderer : public Component {
    VM_COMPONENT(MeshRenderer, Component)
public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    MeshShape shape = MeshShape::Box;
    glm::vec4 color{1, 1, 1, 1};
    Material material;  ///< when set, its colour is drawn instead of `color`
    glm::vec3 size{1, 1, 1};
    glm::vec3 offset{0, 0, 0};
    /// When set, this part wears that renderer's look instead of its own: a cat's head, tail and
    /// legs follow whatever skin its body is given.
    Ref<MeshRenderer> skinOf;

    /// The colour drawn: the material's, else `color`; through `skinOf` when it is set.
    glm::vec4 DrawColor() const;
    /// The material drawn (its pattern), through `skinOf` when it is set.
    const Material& DrawMaterial() const;
};

}  // namespace vm
