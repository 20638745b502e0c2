#include "platform/content/Content.h"

#include "platform/core/Engine.h"
#include "platform/core/Fail.h"
#include "platform/core/Fields.h"

#include <fstream>
#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace fs = std::filesystem;

namespace {

std::optional<nlohmann::json> ReadJsonFile(const fs::path& file, Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    VM_FAIL_IF(log, j.is_discarded(), std::nullopt,
               "content " + file.filename().string() + ": not valid JSON, ignored");
    return j;
}

bool ReadVec3(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    glm::vec3 read;  // a bad element leaves `out` as it was
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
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
    std::vector<GameObject*> roots;
    bool single = false;  // a template: paths start below its one root
    int depth = 0;        // templates placed inside templates
    std::vector<std::function<void()>> links;
    std::string at;  // the object being built, for messages

    Build(Content& c, std::string o) : content(c), origin(std::move(o)) {}

    GameObject* ResolveObject(std::string_view path) override {
        if (single) {
            if (roots.empty()) return nullptr;
            if (path.empty() || path == ".") return roots.front();
            Transform* t = roots.front()->transform().Find(path);
            return t ? &t->gameObject() : nullptr;
        }
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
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
    void Warn(const std::string& what) override {
        content.engine_.log().Warning("content " + origin + ": " + at + ": " + what);
    }
    Picture LoadPicture(const std::string& path) override { return content.LoadPicture(path); }
    const nlohmann::json* LoadJson(const std::string& path) override { return content.LoadJson(path); }
};

Content::Content(Engine& engine, fs::path dir) : engine_(engine), dir_(std::move(dir)) {
    if (dir_.empty()) return;
    if (auto j = ReadJsonFile(dir_ / "scenes" / "build.json", engine_.log())) {
        if (j->contains("scenes") && (*j)["scenes"].is_array())
            for (const auto& s : (*j)["scenes"])
                if (s.is_string()) build_.push_back(s.get<std::string>());
    } else {
        engine_.log().Warning("content: no scenes/build.json under " + dir_.string());
    }
}

std::string Content::SceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) return "";
    return build_[static_cast<std::size_t>(buildIndex)];
}

int Content::BuildIndexOf(std::string_view scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

bool Content::SafePath(const std::string& path) const {
    // Resource paths come from content and native answers: they stay inside the content folder.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool Content::HasScene(std::string_view scene) const {
    const std::string name(scene);
    return SafePath(name) && !dir_.empty() && fs::exists(dir_ / "scenes" / (name + ".json"));
}

fs::path Content::ResourceFile(const std::string& path, std::string_view extension) const {
    if (!SafePath(path) || dir_.empty()) return {};
    return dir_ / "resources" / (path + std::string(extension));
}

bool Content::HasResource(const std::string& path) const {
    const fs::path f = ResourceFile(path, ".json");
    return !f.empty() && fs::exists(f);
}

const nlohmann::json* Content::LoadJson(const std::string& path) {
    if (auto it = jsonCache_.find(path); it != jsonCache_.end()) return &it->second;
    const fs::path file = ResourceFile(path, ".json");
    if (file.empty()) return nullptr;
    auto j = ReadJsonFile(file, engine_.log());
    if (!j) return nullptr;
    return &jsonCache_.emplace(path, std::move(*j)).first->second;
}

Picture Content::LoadPicture(const std::string& path) {
    if (auto it = pictureCache_.find(path); it != pictureCache_.end()) return it->second;
    Picture picture = Picture::Named(path);
    const fs::path file = ResourceFile(path, ".png");
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        std::string why;
        if (auto decoded = Picture::FromEncodedImage(bytes, path, &why))
            picture = *decoded;
        else
            engine_.log().Warning("picture " + path + " unreadable (" + why + "), shown by name only");
    } else {
        engine_.log().Debug("picture " + path + " not found, shown by name only");
    }
    pictureCache_.emplace(path, picture);
    return picture;
}

void Content::RegisterObjectKey(std::string key, ObjectKeyReader reader) {
    objectKeys_[std::move(key)] = std::move(reader);
}

GameObject& Content::BuildObject(const nlohmann::json& j, Transform* parent, Build& build,
                                 const std::string& at) {
    const std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    const std::string here = at.empty() ? name : at + "/" + name;
    GameObject* placed = nullptr;
    if (j.contains("template")) {
        build.at = here;
        placed = BuildTemplate(j["template"], parent, build);
        if (placed && j.contains("name")) placed->name = name;
    }
    GameObject& o = placed ? *placed : engine_.CreateObject(name, parent);
    o.staged_ = true;
    build.at = here;

    for (const auto& [key, value] : j.items()) {
        if (key == "name" || key == "children" || key == "components" || key == "template") continue;
        if (key == "tag" && value.is_string())
            o.tag = value.get<std::string>();
        else if (key == "layer" && value.is_number_integer())
            o.layer = value.get<int>();
        else if (key == "active" && value.is_boolean())
            o.SetActive(value.get<bool>());
        else if (key == "transform" && value.is_object()) {
            Transform& t = o.transform();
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
            if (!reader->second(o, value, build)) build.Warn("bad value for '" + key + "'");
        } else {
            build.Warn("unknown key '" + key + "'");
        }
    }

    if (j.contains("components") && j["components"].is_array()) {
        for (const auto& cj : j["components"]) {
            build.at = here;
            const std::string type =
                cj.contains("type") && cj["type"].is_string() ? cj["type"].get<std::string>() : "";
            const TypeInfo* info = TypeRegistry::Global().Find(type);
            VM_CONTINUE_IF(build, !info || !info->create, "unknown component type '" + type + "'");
            Component* c = o.Attach(info->create());
            if (cj.contains("enabled") && cj["enabled"].is_boolean()) c->enabled_ = cj["enabled"].get<bool>();
            if (!cj.contains("fields")) continue;
            VM_CONTINUE_IF(build, !cj["fields"].is_object(), type + ": fields must be an object");
            for (const auto& [field, value] : cj["fields"].items()) {
                const FieldInfo* f = info->FindField(field);
                if (!f)
                    build.Warn(type + ": unknown field '" + field + "'");
                else if (!f->read(*c, value, build))
                    build.Warn(type + "." + field + ": value of the wrong form, default kept");
            }
        }
    }
    if (j.contains("children") && j["children"].is_array())
        for (const auto& child : j["children"])
            if (child.is_object()) BuildObject(child, &o.transform(), build, here);
    return o;
}

GameObject* Content::BuildTemplate(const nlohmann::json& path, Transform* parent, Build& outer) {
    // A placed template is built whole first, its own links resolved inside it; the placing
    // object's keys, components and children then go on top of it.
    constexpr int kMaxDepth = 8;
    VM_FAIL_IF(outer, !path.is_string(), nullptr, "template must be a resource path");
    const std::string p = path.get<std::string>();
    const nlohmann::json* tj = LoadJson(p);
    VM_FAIL_IF(outer, !tj || !tj->is_object(), nullptr, "template '" + p + "' not found");
    VM_FAIL_IF(outer, outer.depth >= kMaxDepth, nullptr, "template '" + p + "' nested too deep, skipped");
    Build inner(*this, p + ".json");
    inner.single = true;
    inner.depth = outer.depth + 1;
    GameObject& root = BuildObject(*tj, parent, inner, "");
    inner.roots.push_back(&root);
    for (auto& link : inner.links) link();
    return &root;
}

void Content::Finish(Build& build, const std::vector<GameObject*>& roots) {
    for (auto& link : build.links) link();
    for (GameObject* r : roots) engine_.Activate(*r);
}

bool Content::BuildScene(const std::string& scene) {
    if (!HasScene(scene)) return false;
    auto j = ReadJsonFile(dir_ / "scenes" / (scene + ".json"), engine_.log());
    if (!j || !j->is_object()) return false;
    Build build(*this, "scenes/" + scene + ".json");
    if (j->contains("objects") && (*j)["objects"].is_array())
        for (const auto& o : (*j)["objects"])
            if (o.is_object()) build.roots.push_back(&BuildObject(o, nullptr, build, ""));
    Finish(build, build.roots);
    return true;
}

GameObject* Content::InstantiateJson(const nlohmann::json& object, Transform* parent,
                                     std::string_view origin) {
    if (!object.is_object()) return nullptr;
    Build build(*this, std::string(origin));
    build.single = true;
    GameObject& root = BuildObject(object, parent, build, "");
    build.roots.push_back(&root);
    Finish(build, build.roots);
    return &root;
}

GameObject* Content::Instantiate(const std::string& path, Transform* parent) {
    const nlohmann::json* j = LoadJson(path);
    VM_FAIL_IF(engine_.log(), !j, nullptr, "resource " + path + " not found");
    return InstantiateJson(*j, parent, path + ".json");
}

}  // namespace vm
