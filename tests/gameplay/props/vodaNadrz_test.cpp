// Water tanks: a scratched printer ("xx...") smokes, turns burnt and is renamed for 20 s; a
// dispenser leaks for 7 s and closes its collider; the burnt look goes where it is asked for.
#include "gameplay/props/vodaNadrz.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

using vm::Engine;
using vm::GameObject;
using vm::Material;
using vm::MeshRenderer;

// Recognised by comparison with ==, so it has to differ from the material a new renderer starts
// with, or the rows expecting no burnt look would fail.
const Material kBurnt{"Materials/Burnt", {0.1f, 0.1f, 0.1f, 1}};

TEST(vodaNadrz, PrintersSmokeAndDispensersLeakForTheirTime) {
    struct Case {
        const char* name;
        const char* objectName;
        bool withBottle;
        bool withBurnMat;
        const char* nameAfter;
        bool ownBurnt;     // the object's own renderer takes burnMat
        bool bottleBurnt;  // the bottle takes burnMat
        bool colliderOn;
        float seconds;  // how long the effect shows
    };
    // The object's name picks the effect: exactly "xx" gives the printer's 20 s and the new name,
    // and any other name here, even an unscratched printer's, gives the 7 s leak. A linked bottle
    // takes the burnt look in place of the object's own renderer; without one, only the scratched
    // printer burns itself.
    const Case cases[] = {
        {"scratched printer", "xx", false, true, "tiskarnaKonec", true, false, true, 20},
        {"scratched printer with its tank", "xx", true, true, "tiskarnaKonec", false, true, true, 20},
        {"scratched printer without a burnt look", "xx", false, false, "tiskarnaKonec", false, false, true,
         20},
        {"water dispenser", "mesh_cooler_01", true, true, "mesh_cooler_01", false, true, false, 7},
        {"water dispenser without a bottle", "mesh_cooler_01", false, true, "mesh_cooler_01", false, false,
         false, 7},
        {"printer not scratched yet", "PREF_office_printer_02", false, true, "PREF_office_printer_02", false,
         false, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& o = engine.CreateObject(c.objectName);
        auto* own = o.AddComponent<MeshRenderer>();
        auto* box = o.AddComponent<vm::BoxCollider>();
        GameObject& smoke = engine.CreateObject("Smoke", &o.transform());
        smoke.SetActive(false);
        auto* tank = o.AddComponent<vm::vodaNadrz>();
        tank->partikly = &smoke;
        MeshRenderer* bottle = nullptr;
        if (c.withBottle) {
            bottle = engine.CreateObject("Bottle", &o.transform()).AddComponent<MeshRenderer>();
            tank->bottle = bottle;
        }
        // Left unset, no renderer may change, yet the smoke and the new name must still come.
        if (c.withBurnMat) tank->burnMat = kBurnt;

        // No frame runs before the checks below, so name, look, smoke and collider must all change
        // within the call.
        tank->funkce();
        EXPECT_EQ(o.name, c.nameAfter);
        EXPECT_TRUE(smoke.activeSelf());
        EXPECT_EQ(own->material == kBurnt, c.ownBurnt);
        if (bottle) {
            EXPECT_EQ(bottle->material == kBurnt, c.bottleBurnt);
        }
        EXPECT_EQ(box->enabled(), c.colliderOn);
        // Brackets the end by 0.2 s on each side: 19.8 and 20.2 s for a scratched printer, 6.8 and
        // 7.2 s for the others.
        engine.RunFor(c.seconds - 0.2f);
        EXPECT_TRUE(smoke.activeSelf());
        engine.RunFor(0.4f);
        EXPECT_FALSE(smoke.activeSelf());
    }
}

}  // namespace
