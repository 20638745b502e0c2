// The game's content on disk: the build list and scenes under scenes/, templates, pictures and
// other resources by path under resources/. Builds object trees from their JSON form.
#pragma once

#include "platform/content/Picture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Engine;
class FieldContext;
class GameObject;
class Transform;

class Content {
public:
    /// Reads an object key that a later engine part understands ("shape", "collider" ...).
    using ObjectKeyReader = std::function<bool(GameObject&, const nlohmann::json&, FieldContext&)>;

    Content(Engine& engine, std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<std::string>& buildScenes() const { return build_; }
    /// Scene name at a build index, or "" when there is none.
    std::string SceneName(int buildIndex) const;
    int BuildIndexOf(std::string_view scene) const;
    bool HasScene(std::string_view scene) const;

    /// Builds every object of the scene and wakes them. Returns false when the file is missing
    /// or unreadable (logged).
    bool BuildScene(const std::string& scene);
    /// Builds the template at resource path `path` ("UI/Canvas") under `parent`; null when missing.
    GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    /// Builds an object tree from its JSON form; `origin` names it in log lines.
    GameObject* InstantiateJson(const nlohmann::json& object, Transform* parent, std::string_view origin);

    /// A resource file's JSON ("UI/Canvas" reads resources/UI/Canvas.json), cached; null when missing.
    const nlohmann::json* LoadJson(const std::string& path);
    bool HasResource(const std::string& path) const;
    std::filesystem::path ResourceFile(const std::string& path, std::string_view extension) const;
    /// The picture at a resource path (a PNG file); a miss is logged once and yields a picture
    /// known by name only.
    Picture LoadPicture(const std::string& path);

    void RegisterObjectKey(std::string key, ObjectKeyReader reader);

private:
    struct Build;
    GameObject& BuildObject(const nlohmann::json& j, Transform* parent, Build& build, const std::string& at);
    GameObject* BuildTemplate(const nlohmann::json& path, Transform* parent, Build& outer);
    void Finish(Build& build, const std::vector<GameObject*>& roots);
    bool SafePath(const std::string& path) const;

    Engine& engine_;
    std::filesystem::path dir_;
    std::vector<std::string> build_;
    std::map<std::string, nlohmann::json, std::less<>> jsonCache_;
    std::set<std::string, std::less<>> unreadable_;  // resource files there but not usable, already logged
    std::map<std::string, Picture, std::less<>> pictureCache_;
    std::map<std::string, ObjectKeyReader, std::less<>> objectKeys_;
};

}  // namespace vm
