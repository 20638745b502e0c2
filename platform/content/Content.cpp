/*
 * Turns JSON scene and resource files into trees of game objects, and serves JSON and pictures
 * from the resources folder through caches. A build has two phases: BuildObject walks the JSON
 * recursively, creating objects, attaching components and queuing links; once the tree stands, the
 * links run and the roots are activated. A Build carries what the construction of one file shares:
 * its roots, nesting depth, queued links and the path of the object at hand for messages. A
 * template placed inside another file gets a Build of its own whose links run at once, while
 * activation waits for the outermost build. Bad values are mostly logged and skipped, so one
 * mistake does not cost the whole tree.
 */
#include "platform/content/Content.h"

#include "platform/audio/Audio.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Fail.h"
#include "platform/core/Fields.h"

#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace fs = std::filesystem;

namespace {

/// "an array", "a string" ... for lines about a value of the wrong kind.
std::string Kind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::null:
            return "null";
        default:
            // The library keeps numbers as three types (signed, unsigned, float), so they are
            // caught together here instead of by a case each.
            return j.is_number() ? "a number" : std::string("a ") + j.type_name();
    }
}

/// A content file's JSON, named in lines as content refers to it ("scenes/Level1.json"). A
/// missing file sets `missing` and is left to the caller, which knows whether a miss matters; a
/// file that is there but unusable is logged here and gives nothing.
std::optional<nlohmann::json> ReadJsonFile(const fs::path& file, const std::string& name, Log& log,
                                           bool* missing = nullptr) {
    const FileBytes read = ReadFile(file);
    // Set before any return, so the caller may read the flag whatever comes back. No value with
    // the flag false means the trouble has already been logged.
    if (missing) *missing = read.missing();
    if (read.missing()) return std::nullopt;
    if (!read) {
        log.Error("content " + name + ": " + read.why + ", ignored");
        return std::nullopt;
    }
    std::string why;
    auto j = ParseJson(read.bytes, &why);
    if (!j) log.Error("content " + name + ": " + why + ", ignored");
    return j;
}

/// Why a field refused a value: a number past the field's range says so, anything else has the
/// wrong form.
std::string Refusal(const FieldInfo& field, const nlohmann::json& value) {
    // With a range of 0 to 1, the number 3 gets the range message; the string "3", or a number
    // inside the range that the field still refused, gets the general one.
    if (field.range && value.is_number()) {
        const double v = value.get<double>();
        // Written as a negated "inside" test so that a NaN, which fails both comparisons, counts
        // as outside.
        if (!(v >= field.range->min && v <= field.range->max))
            return value.dump() +
                   fmt::format(" is outside {}..{}, default kept", field.range->min, field.range->max);
    }
    return "value of the wrong form, default kept";
}

bool ReadVec3(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    glm::vec3 read;  // a bad element leaves `out` as it was
    for (std::size_t i = 0; i < 3; ++i) {
        // The check comes before get, which throws on a value such as a string or an array.
        if (!FitsFloat<float>(j[i])) return false;
        read[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    out = read;
    return true;
}

}  // namespace

/// One file being built: where it came from, how its paths resolve, the links still to make.
struct Content::Build final : FieldContext {
    Content& content;
    std::string origin;
    // A single build gets its root here only after BuildObject has returned, and a scene gets each
    // root when that root's subtree is done. Lookups that need the tree therefore belong in Defer.
    std::vector<GameObject*> roots;
    bool single = false;  // a template: paths start below its one root
    int depth = 0;        // templates placed inside templates
    // The queued functions hold `this`, so a Build must stay in place until they have run. Each
    // function that makes one keeps it as a local and runs its links before returning.
    std::vector<std::function<void()>> links;
    std::string at;  // the object being built, for messages

    Build(Content& c, std::string o) : content(c), origin(std::move(o)) {}

    // In a scene the first part of a path names a root: "UI/Panel/Title" looks for "Panel/Title"
    // below the root "UI". In a template the root goes unnamed, so the same object is just
    // "Panel/Title", and "" or "." means the root itself.
    GameObject* ResolveObject(std::string_view path) override {
        if (single) {
            if (roots.empty()) return nullptr;
            if (path.empty() || path == ".") return roots.front();
            Transform* t = roots.front()->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        // Roots may share a name. A path that is not found below one of them is tried below the
        // next; a bare name takes the first match.
        for (GameObject* r : roots) {
            if (r->name != head) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    void Defer(std::function<void()> link) override {
        // Links run after the whole file is built; their messages name the object that asked.
        links.push_back([this, link = std::move(link), where = at] {
            at = where;
            link();
        });
    }
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name) override {
        return content.engine_.audio().LoadClip(name);
    }
    // Gives lines such as "content scenes/Level1.json: UI/Panel: bad position", so `at` has to be
    // current whenever this is called.
    void Warn(const std::string& what) override {
        content.engine_.log().Warning("content " + origin + ": " + at + ": " + what);
    }
    Picture LoadPicture(const std::string& path) override { return content.LoadPicture(path); }
    const nlohmann::json* LoadJson(const std::string& path) override { return content.LoadJson(path); }
};

Content::Content(Engine& engine, fs::path dir) : engine_(engine), dir_(std::move(dir)) {
    // An empty folder path means there is no content: the build list stays empty without a
    // warning, and HasScene and ResourceFile refuse every name.
    if (dir_.empty()) return;
    Log& log = engine_.log();
    bool missing = false;
    if (auto j = ReadJsonFile(dir_ / "scenes" / "build.json", "scenes/build.json", log, &missing)) {
        // The order matters: operator[] with a key throws on an array, and on an object it would
        // insert a null for an absent key.
        if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
            log.Error(
                "content scenes/build.json: expected an object with a \"scenes\" array, no scenes listed");
            return;
        }
        const auto& scenes = (*j)["scenes"];
        // A skipped entry takes no build index: ["A", 5, "B"] leaves "B" at index 1, not 2.
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i].is_string())
                build_.push_back(scenes[i].get<std::string>());
            else
                log.Warning("content scenes/build.json: scenes[" + std::to_string(i) + "] is " +
                            Kind(scenes[i]) + ", not a scene name; skipped");
        }
    } else if (missing) {
        log.Warning("content: no scenes/build.json under " + dir_.string());
    }
}

std::string Content::SceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) return "";
    return build_[static_cast<std::size_t>(buildIndex)];
}

// A scene listed twice is found at its first index. The -1 for an unlisted scene may be handed to
// SceneName, which answers it with "".
int Content::BuildIndexOf(std::string_view scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

bool Content::SafePath(const std::string& path) const {
    // Resource paths come from content and native answers: they stay inside the content folder.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    // Whole parts are compared, so "UI/../x" is refused while "UI/a..b" passes. Backslashes are
    // turned away earlier because fs::path splits at them only on Windows.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool Content::HasScene(std::string_view scene) const {
    const std::string name(scene);
    // Without the test for an empty dir_, the relative path "scenes/..." would be looked up in the
    // working directory.
    return SafePath(name) && !dir_.empty() && fs::exists(dir_ / "scenes" / (name + ".json"));
}

// A refused path comes back as an empty one, which callers can test for before they touch the
// disk.
fs::path Content::ResourceFile(const std::string& path, std::string_view extension) const {
    if (!SafePath(path) || dir_.empty()) return {};
    // The extension is appended rather than replaced, so "icons/v1.2" becomes "icons/v1.2.png" and
    // keeps its own dot.
    return dir_ / "resources" / (path + std::string(extension));
}

bool Content::HasResource(const std::string& path) const {
    const fs::path f = ResourceFile(path, ".json");
    return !f.empty() && fs::exists(f);
}

// The pointer leads into jsonCache_. Map entries do not move when others are added and nothing
// here erases them, so BuildTemplate can keep walking one file while nested templates load more.
const nlohmann::json* Content::LoadJson(const std::string& path) {
    if (auto it = jsonCache_.find(path); it != jsonCache_.end()) return &it->second;
    if (unreadable_.contains(path)) return nullptr;
    const fs::path file = ResourceFile(path, ".json");
    if (file.empty()) return nullptr;
    // A missing file is not remembered, unlike an unreadable one: the next call looks on disk
    // again and finds it if it has appeared since.
    bool missing = false;
    auto j = ReadJsonFile(file, path + ".json", engine_.log(), &missing);
    if (!j) {
        // Reported once: later uses neither read it again nor call it missing.
        if (!missing) unreadable_.insert(path);
        return nullptr;
    }
    return &jsonCache_.emplace(path, std::move(*j)).first->second;
}

Picture Content::LoadPicture(const std::string& path) {
    if (auto it = pictureCache_.find(path); it != pictureCache_.end()) return it->second;
    // Starts as the name-only picture, which only a successful decode replaces, so every failure
    // below still has something to return.
    Picture picture = Picture::Named(path);
    const fs::path file = ResourceFile(path, ".png");
    const FileBytes read = ReadFile(file, Picture::kMaxEncodedBytes);
    if (read) {
        std::string why;
        if (auto decoded = Picture::FromEncodedImage(read.data(), path, &why))
            picture = *decoded;
        else
            engine_.log().Warning("picture " + path + " unreadable (" + why + "), shown by name only");
    } else if (read.missing()) {
        engine_.log().Debug("picture " + path + " not found, shown by name only");
    } else {
        engine_.log().Warning("picture " + path + ": " + read.error + ", shown by name only");
    }
    // Failures are stored as well, so a file that appears after a miss is not picked up, in
    // contrast to LoadJson.
    pictureCache_.emplace(path, picture);
    return picture;
}

void Content::RegisterObjectKey(std::string key, ObjectKeyReader reader) {
    // Registering a key again replaces its reader. BuildObject tests its built-in keys first, so a
    // reader registered for one of those, such as "tag", is not called.
    objectKeys_[std::move(key)] = std::move(reader);
}

// Works in a fixed order: template, own keys, components, then children by recursion. `at` is the
// parent's path for messages, empty for a root: "UI/Panel" with the name "Title" gives
// "UI/Panel/Title".
GameObject& Content::BuildObject(const nlohmann::json& j, Transform* parent, Build& build,
                                 const std::string& at) {
    const std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    const std::string here = at.empty() ? name : at + "/" + name;
    GameObject* placed = nullptr;
    if (j.contains("template")) {
        build.at = here;
        placed = BuildTemplate(j["template"], parent, build);
        // Without a "name" key the root keeps the name its template gave it; the fallback
        // "GameObject" must not overwrite that.
        if (placed && j.contains("name")) placed->name = name;
    }
    // When the template could not be built, a plain object takes its place, so the keys,
    // components and children given here are still applied.
    GameObject& o = placed ? *placed : engine_.CreateObject(name, parent);
    o.staged_ = true;
    build.at = here;

    // The library's default object type is sorted, so keys arrive alphabetically and not in file
    // order: a reader for "collider" runs before "transform" has been applied.
    for (const auto& [key, value] : j.items()) {
        if (key == "children" || key == "components" || key == "template") continue;
        if (key == "name") {
            // The name was already used when the object was created; only a wrong kind is left to
            // report.
            if (!value.is_string()) build.Warn("bad value for 'name'");
        } else if (key == "tag") {
            if (value.is_string())
                o.tag = value.get<std::string>();
            else
                build.Warn("bad value for 'tag'");
        } else if (key == "layer") {
            // Layers index 32-bit masks.
            if (!value.is_number_integer())
                build.Warn("bad value for 'layer'");
            else if (!FitsInteger<int>(value) || value.get<int>() < 0 || value.get<int>() > 31)
                build.Warn("layer " + value.dump() + " is outside 0..31, default kept");
            else
                o.layer = value.get<int>();
        } else if (key == "active") {
            if (value.is_boolean())
                o.SetActive(value.get<bool>());
            else
                build.Warn("bad value for 'active'");
        } else if (key == "transform") {
            if (!value.is_object()) {
                build.Warn("bad value for 'transform'");
                continue;
            }
            Transform& t = o.transform();
            // ReadVec3 changes nothing on failure, so a bad position leaves the one the object
            // already had, possibly from its template.
            if (value.contains("position") && !ReadVec3(value["position"], t.localPosition))
                build.Warn("bad position");
            glm::vec3 euler{0.0f};
            if (value.contains("rotation")) {
                if (ReadVec3(value["rotation"], euler))
                    t.SetLocalEulerAngles(euler);
                else
                    build.Warn("bad rotation");
            }
            if (value.contains("scale") && !ReadVec3(value["scale"], t.localScale)) build.Warn("bad scale");
        } else if (auto reader = objectKeys_.find(key); reader != objectKeys_.end()) {
            // The Build goes along as the FieldContext, so a reader can warn, load resources or
            // defer links just as component fields do.
            if (!reader->second(o, value, build)) build.Warn("bad value for '" + key + "'");
        } else {
            build.Warn("unknown key '" + key + "'");
        }
    }

    const auto components = j.find("components");
    if (components != j.end() && !components->is_array()) {
        build.Warn("components must be an array, ignored");
    } else if (components != j.end()) {
        for (std::size_t i = 0; i < components->size(); ++i) {
            const auto& cj = (*components)[i];
            build.at = here;
            if (!cj.is_object()) {
                build.Warn("components[" + std::to_string(i) + "] is " + Kind(cj) +
                           ", not an object; skipped");
                continue;
            }
            const std::string type =
                cj.contains("type") && cj["type"].is_string() ? cj["type"].get<std::string>() : "";
            const TypeInfo* info = TypeRegistry::Global().Find(type);
            // A type that is registered but has no create function is treated like an unregistered
            // one; the test also guards the call on the next line.
            VM_CONTINUE_IF(build, !info || !info->create, "unknown component type '" + type + "'");
            Component* c = o.Attach(info->create());
            if (!c) continue;  // refused (and logged): the object is already going
            // Set while the tree is not yet activated, so a component with "enabled": false is
            // already off when Finish activates the roots.
            if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->enabled_ = cj["enabled"].get<bool>();
            if (!cj.contains("fields")) continue;
            VM_CONTINUE_IF(build, !cj["fields"].is_object(), type + ": fields must be an object");
            // Fields are read while later components, the children and later roots do not exist
            // yet; a field that refers to another object has to go through Defer.
            for (const auto& [field, value] : cj["fields"].items()) {
                const FieldInfo* f = info->FindField(field);
                if (!f)
                    build.Warn(type + ": unknown field '" + field + "'");
                else if (!f->read(*c, value, build))
                    build.Warn(type + "." + field + ": " + Refusal(*f, value));
            }
        }
    }
    const auto children = j.find("children");
    if (children == j.end()) return o;
    build.at = here;
    if (!children->is_array()) {
        build.Warn("children must be an array, ignored");
        return o;
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        const auto& child = (*children)[i];
        if (child.is_object()) {
            BuildObject(child, &o.transform(), build, here);
        } else {
            // Building the previous child left a path from its subtree in build.at, so it is set
            // back before the warning.
            build.at = here;
            build.Warn("children[" + std::to_string(i) + "] is " + Kind(child) + ", not an object; skipped");
        }
    }
    return o;
}

GameObject* Content::BuildTemplate(const nlohmann::json& path, Transform* parent, Build& outer) {
    // A placed template is built whole first, its own links resolved inside it; the placing
    // object's keys, components and children then go on top of it.
    constexpr int kMaxDepth = 8;
    VM_FAIL_IF(outer, !path.is_string(), nullptr, "template must be a resource path");
    const std::string p = path.get<std::string>();
    const nlohmann::json* tj = LoadJson(p);
    // An unreadable file has had its line; calling it missing would send the reader astray.
    VM_FAIL_IF(outer, !tj, nullptr,
               "template '" + p + (unreadable_.contains(p) ? "' unreadable, skipped" : "' not found"));
    VM_FAIL_IF(outer, !tj->is_object(), nullptr,
               "template '" + p + "' is " + Kind(*tj) + ", not an object; skipped");
    // Stops a template that places itself, directly or through others. The outermost build has
    // depth 0, so eight templates may sit inside one another; the ninth is refused and BuildObject
    // puts a plain object there.
    VM_FAIL_IF(outer, outer.depth >= kMaxDepth, nullptr, "template '" + p + "' nested too deep, skipped");
    Build inner(*this, p + ".json");
    inner.single = true;
    inner.depth = outer.depth + 1;
    // The root hangs under `parent` from the start, but messages and link paths begin at the
    // template: `at` is empty and the lookups go through inner.roots.
    GameObject& root = BuildObject(*tj, parent, inner, "");
    inner.roots.push_back(&root);
    for (auto& link : inner.links) link();
    return &root;
}

// All links run before the first root is activated, so no object wakes while references in the
// same build are still unset. Roots are activated in file order.
void Content::Finish(Build& build, const std::vector<GameObject*>& roots) {
    for (auto& link : build.links) link();
    for (GameObject* r : roots) engine_.Activate(*r);
}

// False is returned only before any object is created. From there on the answer is true, even when
// "objects" is absent or not an array and the scene stays empty.
bool Content::BuildScene(const std::string& scene) {
    if (!HasScene(scene)) return false;
    const std::string name = "scenes/" + scene + ".json";
    Log& log = engine_.log();
    const auto j = ReadJsonFile(dir_ / "scenes" / (scene + ".json"), name, log);
    if (!j) return false;
    if (!j->is_object()) {
        log.Error("content " + name + ": " + Kind(*j) +
                  ", expected an object with an \"objects\" array; ignored");
        return false;
    }
    Build build(*this, name);
    if (const auto objects = j->find("objects"); objects != j->end()) {
        if (!objects->is_array())
            log.Error("content " + name + ": \"objects\" is " + Kind(*objects) +
                      ", expected an array; no objects built");
        else
            for (std::size_t i = 0; i < objects->size(); ++i) {
                const auto& o = (*objects)[i];
                if (o.is_object())
                    build.roots.push_back(&BuildObject(o, nullptr, build, ""));
                else
                    log.Warning("content " + name + ": objects[" + std::to_string(i) + "] is " + Kind(o) +
                                ", not an object; skipped");
            }
    }
    // build.roots is complete by now, so a link in the first object can name the last one.
    Finish(build, build.roots);
    return true;
}

GameObject* Content::InstantiateJson(const nlohmann::json& object, Transform* parent,
                                     std::string_view origin) {
    // Returns null without logging; Instantiate makes the same check itself so that it can name
    // the file and the kind found.
    if (!object.is_object()) return nullptr;
    Build build(*this, std::string(origin));
    build.single = true;
    GameObject& root = BuildObject(object, parent, build, "");
    // Has to precede Finish, whose links resolve their paths through this entry.
    build.roots.push_back(&root);
    Finish(build, build.roots);
    return &root;
}

GameObject* Content::Instantiate(const std::string& path, Transform* parent) {
    const nlohmann::json* j = LoadJson(path);
    if (!j) {
        // An unreadable file has had its line already.
        if (!unreadable_.contains(path)) engine_.log().Error("resource " + path + " not found");
        return nullptr;
    }
    VM_FAIL_IF(engine_.log(), !j->is_object(), nullptr,
               "content " + path + ".json: " + Kind(*j) + ", expected an object; nothing built");
    return InstantiateJson(*j, parent, path + ".json");
}

}  // namespace vm
