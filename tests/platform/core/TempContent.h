// Test helper: a content folder of its own under the system temporary directory, removed when the
// test ends, with scenes and resources written from JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace vm::test {

class TempContent {
public:
    TempContent() {
        static std::atomic<int> counter{0};
        const std::string leaf = "velmora-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(std::random_device{}());
        dir_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::create_directories(dir_);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    ~TempContent() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::filesystem::path& dir() const { return dir_; }

    /// Writes `text` to `relative` below the folder, creating folders on the way.
    void WriteText(const std::string& relative, const std::string& text) const {
        const auto file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void Write(const std::string& relative, const nlohmann::json& j) const { WriteText(relative, j.dump(2)); }

    void Build(const std::vector<std::string>& scenes) const {
        Write("scenes/build.json", {{"scenes", scenes}});
    }
    void Scene(const std::string& name, const nlohmann::json& objects) const {
        Write("scenes/" + name + ".json", {{"objects", objects}});
    }

private:
    std::filesystem::path dir_;
};

}  // namespace vm::test
