// A television that shows its broken look once it has fallen ("rozbitá TV": broken TV).
#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace vm {

class rozbitaTV : public Component {
    VM_COMPONENT(rozbitaTV, Component)
public:
    static void Describe(TypeBuilder<rozbitaTV>& t);

    std::vector<Ref<GameObject>> Objekty;  ///< "objects": [0] intact, [1] broken

    /// Received as a message from the falling object on the same object.
    void rozbitaTVevent();
};

}  // namespace vm
