// The lucky-bag rain: tappable bag buttons created one after another at spawn points above the
// screen and falling through it on real time, while a countdown of seconds runs; at its end the
// rain panel closes.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace vm {

class Text;

class RainAnime : public Component {
    VM_COMPONENT(RainAnime, Component)
public:
    static void Describe(TypeBuilder<RainAnime>& t);
    static constexpr const char* kButtonTemplate = "UI/Btn/FDBtn";

    /// Spawn points in canvas units from the canvas centre.
    std::vector<glm::vec3> downPostions;    ///< vertical rain
    std::vector<glm::vec3> italicPostions;  ///< slanted rain
    Ref<Text> timeText;                     ///< seconds left
    float minDownSpeed = 1.0f;              ///< range of a button's fall time, seconds
    float maxDownSpeed = 4.0f;
    float createSpeed = 0.4f;              ///< seconds between two buttons
    int time = 20;                         ///< seconds of rain left
    int index = 0;                         ///< next spawn point
    glm::vec3 DownLine{0.0f};              ///< where the button being created falls to
    float DidLine = 1400;                  ///< fall distance, canvas units
    bool DownType = false;                 ///< true: slanted rain; false: vertical
    std::vector<Ref<GameObject>> buttons;  ///< live rain buttons
    int created = 0;                       ///< buttons created since the rain began

    /// Creates one rain button at the next spawn point; null when its template is missing.
    GameObject* InitBtn();
    void DieBtn(GameObject* button);
    /// Destroys every listed button and empties the list.
    void ClearBtn();
    /// Stops creating buttons and counting down, and clears the rain.
    void StopRain();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine Rain(bool slanted);
    Coroutine Countdown();
    const std::vector<glm::vec3>& Spawns() const { return DownType ? italicPostions : downPostions; }
};

}  // namespace vm
