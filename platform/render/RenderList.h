// What the 3D view shows this frame, read from the scene without any graphics API: the camera's
// view and projection, and one instance per drawn mesh renderer with its matrix and colour. The
// desktop renderer uploads these; tests and benchmarks read them as they are.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace vm {

class Camera;
class Engine;
class Transform;

/// One mesh renderer to draw: its unit mesh (MeshGeometry) through `model`.
struct DrawInstance {
    MeshShape shape = MeshShape::Box;
    glm::mat4 model{1.0f};   ///< unit mesh to world: the object's world matrix, offset and size
    glm::mat3 normal{1.0f};  ///< inverse transpose of model's upper 3 x 3 (for lighting)
    glm::vec4 color{1.0f};
    SurfacePattern pattern = SurfacePattern::None;
    glm::vec4 color2{0.0f, 0.0f, 0.0f, 1.0f};  ///< the pattern's second colour
    float patternScale = 1;                    ///< world units of one repeat
    const Transform* transform = nullptr;      ///< the drawn object's; null for what the frame adds
    /// Capsule: how far each round half moves out along the mesh's y, in unit-mesh units, so that
    /// the ends stay round whatever the renderer's size.
    float capsuleStretch = 0;
    bool transparent() const { return color.a < 0.999f; }
    glm::vec3 centre() const { return glm::vec3(model[3]); }
    /// Radius of a sphere about centre() that holds everything drawn (a stretched capsule's ends too).
    float BoundingRadius() const;
    /// Radius in world units of the round outline of a sphere, capsule or cylinder (the widest of
    /// the axes it is round about); 0 for a box or plane.
    float RoundRadius() const;
};

/// The camera's matrices (left-handed world, +z forward; clip space of OpenGL, depth -1..1).
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::mat4 viewProjection() const { return projection * view; }

    /// False only when the sphere lies wholly outside one side of the view (it cannot show).
    bool MaySee(glm::vec3 centre, float radius) const;
    /// The largest on-screen radius, in pixels of a viewport `height` pixels tall, that a circle of
    /// `radius` world units can have anywhere within `bound` of `centre`: infinite when that
    /// sphere reaches the camera's plane.
    float PixelRadius(glm::vec3 centre, float bound, float radius, int height) const;
};

/// Which camera the view follows. The game switches cameras by enabling one (a close-up) and
/// disabling or deactivating another; a camera that has just become live takes the view, and
/// when the one followed goes, the main camera (tagged "MainCamera") or else any live one does.
class CameraPicker {
public:
    /// The camera to draw from this frame; null when the scene has no live camera.
    Camera* Pick(Engine& engine);

private:
    Ref<Camera> current_;
    std::vector<Ref<Camera>> liveLastFrame_;
};

class RenderList {
public:
    /// The matrices of `camera` for a viewport of `width` x `height` pixels.
    static CameraView ViewOf(const Camera& camera, int width, int height);
    /// The model matrix, normal matrix and capsule stretch of one renderer.
    static DrawInstance InstanceOf(const MeshRenderer& renderer);
    /// Every enabled mesh renderer on an active object, in creation order. A renderer with a size
    /// or scale that is not finite is skipped (the matrix would poison the whole draw).
    static void Gather(Engine& engine, std::vector<DrawInstance>& out);

    /// Instances that stand between `eye` and any of `targets` (the segment passes through
    /// their box, the eye outside it) become see-through at `alpha`, so walls and furniture never
    /// hide the cat; those whose bounding radius reaches `cutAwayRadius` (walls, tall shelves) are
    /// cut away instead (alpha 0: not drawn), as blending a wall over the screen costs a software
    /// renderer more than the rest of the frame. `clearance` is kept free around each target: the
    /// cat's own parts and what it stands on are not in the way. Instances of `keep`'s tree (the
    /// cat itself) are never faded. Returns how many were faded or cut away.
    static int FadeOccluders(glm::vec3 eye, const std::vector<glm::vec3>& targets, float clearance,
                             float alpha, float cutAwayRadius, const Transform* keep,
                             std::vector<DrawInstance>& instances);

    /// Soft round shadows on whatever lies below each moving thing: the object tagged "Player"
    /// and every rigid body that is not kinematic, nearest `eye` first, at most `limit`. Each is a
    /// pair of thin dark discs (a wide faint one round a smaller darker one) sized to the object's
    /// footprint and fading with its height above the ground.
    static int AddBlobShadows(Engine& engine, glm::vec3 eye, int limit, std::vector<DrawInstance>& out);
};

}  // namespace vm
