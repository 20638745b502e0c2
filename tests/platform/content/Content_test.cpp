// Building objects from content: field binding of each bindable type, links by path, reports of
// bad content with file and path, inactive objects, templates by resource path.
#include "platform/content/Content.h"

#include "platform/content/ReadFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;
using test::TempContent;
using Json = nlohmann::json;

// Has no fields: it only gives links something to find by component type, so that "object exists
// but lacks the component" can be told from "no such object".
class ProbeTarget : public Component {
    VM_COMPONENT(ProbeTarget, Component)
};

// Holds one member for each kind of value that content can bind, plus `delay`, which is a float
// with a limited range.
class FieldProbe : public Component {
    VM_COMPONENT(FieldProbe, Component)
public:
    // The names given here are the keys used under "fields" in the JSON. `delay` carries kSeconds,
    // which the range test below sees as 0..86400 with both ends allowed.
    static void Describe(TypeBuilder<FieldProbe>& t) {
        t.field("flag", &FieldProbe::flag)
            .field("count", &FieldProbe::count)
            .field("speed", &FieldProbe::speed)
            .field("title", &FieldProbe::title)
            .field("offset", &FieldProbe::offset)
            .field("levels", &FieldProbe::levels)
            .field("target", &FieldProbe::target)
            .field("probe", &FieldProbe::probe)
            .field("route", &FieldProbe::route)
            .field("probes", &FieldProbe::probes)
            .field("delay", &FieldProbe::delay, kSeconds);
    }

    // The defaults of the plain values are mostly neither zero nor empty, so a failed binding that
    // cleared a field would show up as a change.
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    std::string title = "none";
    glm::vec3 offset{1, 2, 3};
    std::vector<int> levels{4, 5};
    Ref<GameObject> target;
    Ref<ProbeTarget> probe;
    std::vector<Ref<GameObject>> route;
    std::vector<Ref<ProbeTarget>> probes;
    float delay = 2;
};

/// The text of every bound field, as the driver reads it.
std::map<std::string, std::string> Shown(const Component& c) {
    // Goes through the registered field list instead of naming members, so a field added to
    // Describe is compared in the tests below without further work. Keyed by name, two results can
    // be compared with ==.
    std::map<std::string, std::string> out;
    for (const FieldInfo& f : c.Type().fields) out[f.name] = f.show(c);
    return out;
}

// Writes "components" and "children" even when they are empty. Tests that need a key to be absent,
// or an extra one, build or extend the JSON by hand. In nlohmann's brace syntax a list made only
// of pairs that start with a string becomes an object; other lists become arrays.
Json Object(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Common setup: a content folder with the probe types registered. A test writes its files into
// `content`, then calls Start(). The Files object must outlive the engine, so it is declared first
// in each test.
class Files {
public:
    // Runs for each Files made, in one test even once per case, so registering the same types
    // again has to be harmless.
    Files() {
        RegisterTypes<Recorder, FieldProbe, ProbeTarget>();
        content.Build({"Level"});
    }
    std::unique_ptr<Engine> Start() {
        return std::make_unique<Engine>(EngineDef{.contentDir = content.dir()});
    }
    TempContent content;
};

TEST(Content, BindsEveryFieldTypeAndResolvesLinksInTheScene) {
    Files files;
    // Scene paths start with the name of a root object, as in "Root/Arm/Hand". "Other" comes after
    // Root in the file, so links can only be resolved once the whole scene has been built. `speed`
    // is written as an integer on purpose: a whole number is a valid float value.
    const Json fields = {
        {"flag", true},
        {"count", -3},
        {"speed", 2},
        {"title", "Cat"},
        {"offset", {0.5, -1, 4}},
        {"levels", {3, 1, 2}},
        {"target", "Root/Arm/Hand"},
        {"probe", "Other"},
        {"route", {"Other", "Root/Arm", "Root"}},
        {"probes", {"Root/Arm", "Other"}},
    };
    files.content.Scene("Level",
                        Json::array({Object("Root", {{{"type", "FieldProbe"}, {"fields", fields}}},
                                            {Object("Arm", {{{"type", "ProbeTarget"}}}, {Object("Hand")})}),
                                     Object("Other", {{{"type", "ProbeTarget"}}})}));
    auto engine = files.Start();
    // No frame is stepped in this test, so the values and links must be in place when BuildScene
    // returns.
    ASSERT_TRUE(engine->content().BuildScene("Level"));

    GameObject* root = engine->Find("Root");
    ASSERT_NE(root, nullptr);
    const FieldProbe* p = root->GetComponent<FieldProbe>();
    ASSERT_NE(p, nullptr);
    GameObject* arm = engine->Find("Arm");
    GameObject* other = engine->Find("Other");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -3);
    EXPECT_EQ(p->speed, 2.0f);
    EXPECT_EQ(p->title, "Cat");
    EXPECT_EQ(p->offset, glm::vec3(0.5f, -1, 4));
    EXPECT_EQ(p->levels, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->target.get(), engine->Find("Hand"));
    EXPECT_EQ(p->probe.get(), other->GetComponent<ProbeTarget>());
    // The list keeps the order of the file, not that of the tree, and may contain the object that
    // owns the link.
    EXPECT_EQ(p->route, (std::vector<Ref<GameObject>>{other, arm, root}));
    EXPECT_EQ(p->probes, (std::vector<Ref<ProbeTarget>>{arm->GetComponent<ProbeTarget>(),
                                                        other->GetComponent<ProbeTarget>()}));
    // Reports of bad content carry the word "content", so its absence means that nothing was
    // complained about.
    EXPECT_FALSE(engine->log().Contains("content"));
}

TEST(Content, TemplateLinksStartBelowItsRootAndPointIntoEachInstance) {
    Files files;
    // Unlike scene paths, paths in a template leave out the root's name: "Lid/Knob" starts below
    // Box and "." is Box itself. That keeps them valid whatever the instance is called and
    // wherever it is placed.
    files.content.Write(
        "resources/Props/Box.json",
        Object("Box",
               {{{"type", "ProbeTarget"}},
                {{"type", "FieldProbe"},
                 {"fields", {{"target", "Lid/Knob"}, {"probe", "."}, {"route", {".", "Lid"}}}}}},
               {Object("Lid", Json::array(), {Object("Knob")})}));
    auto engine = files.Start();
    GameObject& shelf = engine->CreateObject("Shelf");

    // One instance goes under a parent and one at the top level, because the parent must make no
    // difference to the links.
    GameObject* first = engine->content().Instantiate("Props/Box", &shelf.transform());
    GameObject* second = engine->content().Instantiate("Props/Box");

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->transform().parent(), &shelf.transform());
    // Both boxes have children of the same names, so each expected target is looked up from the
    // instance itself; a link into the other copy would fail.
    for (GameObject* box : {first, second}) {
        const FieldProbe* p = box->GetComponent<FieldProbe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->target.get(), &box->transform().Find("Lid/Knob")->gameObject());
        EXPECT_EQ(p->probe.get(), box->GetComponent<ProbeTarget>());
        EXPECT_EQ(p->route, (std::vector<Ref<GameObject>>{box, &box->transform().Find("Lid")->gameObject()}));
    }
    EXPECT_FALSE(engine->log().Contains("content"));
}

TEST(Content, PlacesTemplatesInAScene) {
    // Links inside a placed template stay inside that copy; the scene's keys, components and
    // children go on top, and the scene links into the copy by the name it gave it.
    Files files;
    files.content.Write("resources/Props/Box.json",
                        Object("Box", {{{"type", "FieldProbe"}, {"fields", {{"target", "Lid"}}}}},
                               {Object("Lid", {{{"type", "ProbeTarget"}}})}));
    // Object() also writes an empty "components" list here. It adds nothing and does not remove
    // the template's FieldProbe, which is read further down. Sticker joins the template's Lid
    // instead of replacing it.
    Json left = Object("Left", Json::array(), {Object("Sticker")});
    left["template"] = "Props/Box";
    left["tag"] = "crate";
    left["transform"] = {{"position", {2, 0, 0}}};
    // Gives no name, so the placed object keeps the template's own, and both Find and the scene
    // link reach it as "Box".
    Json right = {{"template", "Props/Box"}};
    Json missing = Object("Ghost");
    missing["template"] = "Props/Nope";
    // The first copy was renamed, so its Lid is found under "Left/Lid"; "Box/Lid" then means only
    // the second copy.
    Json linker =
        Object("Linker", {{{"type", "FieldProbe"}, {"fields", {{"probes", {"Left/Lid", "Box/Lid"}}}}}});
    files.content.Scene("Level", Json::array({left, right, missing, linker}));
    auto engine = files.Start();
    ASSERT_TRUE(engine->content().BuildScene("Level"));

    GameObject* l = engine->Find("Left");
    GameObject* r = engine->Find("Box");
    ASSERT_NE(l, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(l->tag, "crate");
    EXPECT_EQ(l->transform().localPosition, glm::vec3(2, 0, 0));
    EXPECT_NE(l->transform().Find("Sticker"), nullptr);
    // The template's link "Lid" is the same text in both copies but has to lead to a different
    // object in each.
    EXPECT_EQ(l->GetComponent<FieldProbe>()->target.get(), &l->transform().Find("Lid")->gameObject());
    EXPECT_EQ(r->GetComponent<FieldProbe>()->target.get(), &r->transform().Find("Lid")->gameObject());
    const auto& probes = engine->Find("Linker")->GetComponent<FieldProbe>()->probes;
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].get(), l->transform().Find("Lid")->gameObject().GetComponent<ProbeTarget>());
    EXPECT_EQ(probes[1].get(), r->transform().Find("Lid")->gameObject().GetComponent<ProbeTarget>());
    // A missing template still leaves the placed object, with a line naming it.
    EXPECT_NE(engine->Find("Ghost"), nullptr);
    EXPECT_TRUE(engine->log().Contains("content scenes/Level.json: Ghost: template 'Props/Nope' not found"));
}

TEST(Content, WakesABuiltTreeWholeAndInFileOrder) {
    Files files;
    const Json recorder = Json::array({{{"type", "Recorder"}}});
    files.content.Write(
        "resources/Props/Rack.json",
        Object("Rack", recorder, {Object("A", recorder, {Object("A1", recorder)}), Object("B", recorder)}));
    // The per-frame callbacks are named here to keep them out of the journal; what remains is
    // Awake, OnEnable and Start.
    Journal::Reset({"FixedUpdate", "Update", "LateUpdate", "OnGUI"});
    auto engine = files.Start();

    ASSERT_NE(engine->content().Instantiate("Props/Rack"), nullptr);
    engine->Step(1.0f / 60);

    // Each phase finishes for the whole tree before the next one begins, so an object's OnEnable
    // can rely on all the others being awake. Within a phase the order is depth first: A1 comes
    // before B.
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"Rack.Awake", "A.Awake", "A1.Awake", "B.Awake", "Rack.OnEnable", "A.OnEnable",
                     "A1.OnEnable", "B.OnEnable", "Rack.Start", "A.Start", "A1.Start", "B.Start"}));
}

TEST(Content, ReportsUnknownTypesFieldsAndLinksWithFileAndPathAndStillBuilds) {
    Files files;
    // Each fault sits beside something valid: the unknown type beside a FieldProbe, the unknown
    // field beside `count`. The path "Root" does exist but has no ProbeTarget, which gives a
    // different line from a path that leads nowhere. Tail has no "components" or "children" at
    // all, which is allowed.
    files.content.Scene(
        "Level",
        Json::array(
            {Object("Root",
                    {{{"type", "Nope"}}, {{"type", "FieldProbe"}, {"fields", {{"zzz", 1}, {"count", 4}}}}},
                    {Object("Arm", {{{"type", "FieldProbe"},
                                     {"fields", {{"target", "Nowhere"}, {"probe", "Root"}}}}})}),
             {{"name", "Tail"}, {"colour", "red"}, {"transform", {{"position", {1, "x", 3}}}}}}));
    auto engine = files.Start();
    ASSERT_TRUE(engine->content().BuildScene("Level"));

    for (const char* line : {
             "content scenes/Level.json: Root: unknown component type 'Nope'",
             "content scenes/Level.json: Root: FieldProbe: unknown field 'zzz'",
             "content scenes/Level.json: Root/Arm: no object at path 'Nowhere'",
             "content scenes/Level.json: Root/Arm: no ProbeTarget at path 'Root'",
             "content scenes/Level.json: Tail: unknown key 'colour'",
             "content scenes/Level.json: Tail: bad position",
         }) {
        EXPECT_TRUE(engine->log().Contains(line)) << line;
    }
    GameObject* root = engine->Find("Root");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetComponent<FieldProbe>(), nullptr);
    // The unknown field does not stop the good one next to it from being bound.
    EXPECT_EQ(root->GetComponent<FieldProbe>()->count, 4);
    // The unknown type leaves no empty component behind.
    EXPECT_EQ(root->components().size(), 1u);
    ASSERT_NE(engine->Find("Arm"), nullptr);
    ASSERT_NE(engine->Find("Tail"), nullptr);
    // One bad element rejects the whole position; the 1 and the 3 are not applied on their own.
    EXPECT_EQ(engine->Find("Tail")->transform().localPosition, glm::vec3(0));
}

TEST(Content, ValueOfTheWrongFormIsReportedAndTheDefaultKept) {
    struct Case {
        const char* field;
        Json value;
    };
    // Nothing is converted: 2.5 is not cut to 2, "3" is not parsed, and a lone string is not taken
    // as a list of one. The offset {9, "x", 3} would leave a 9 behind if elements were stored as
    // they were read. The doubled braces in {{"a", 1}} make an object, not a list.
    const Case cases[] = {
        {"flag", "yes"},   {"count", 2.5},         {"count", "3"},          {"speed", "fast"},
        {"title", 12},     {"offset", {1, 2}},     {"offset", {9, "x", 3}}, {"offset", 1},
        {"levels", 3},     {"levels", {{"a", 1}}}, {"target", 5},           {"probe", true},
        {"route", "Root"}, {"probes", {{"x", 1}}},
    };
    Files files;
    auto engine = files.Start();
    // Made without an engine, only to read the default values from it.
    const FieldProbe fresh;
    const auto defaults = Shown(fresh);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // All cases share one engine and one log; the mark limits the check to the lines of this
        // case.
        const std::size_t mark = engine->log().Written();
        const Json box = Object("Box", {{{"type", "FieldProbe"}, {"fields", {{c.field, c.value}}}}});

        // "Bad.json" is no file here, only the name under which the reports list this JSON.
        GameObject* built = engine->content().InstantiateJson(box, nullptr, "Bad.json");

        ASSERT_NE(built, nullptr);
        const FieldProbe* p = built->GetComponent<FieldProbe>();
        ASSERT_NE(p, nullptr);
        // Compares every bound field, so a bad value that spilled over into another field is
        // caught too.
        EXPECT_EQ(Shown(*p), defaults);
        EXPECT_EQ(engine->log().Since(mark),
                  std::vector<std::string>{"content Bad.json: Box: FieldProbe." + std::string(c.field) +
                                           ": value of the wrong form, default kept"});
    }
}

TEST(Content, InactiveObjectsAndDisabledComponentsWaitForActivation) {
    Files files;
    // Three ways to wait: Door is inactive itself, Hinge is active but sits below an inactive
    // parent, and Lamp is active with a disabled component.
    files.content.Scene("Level", Json::array({{{"name", "Door"},
                                               {"active", false},
                                               {"components", {{{"type", "Recorder"}}}},
                                               {"children", {Object("Hinge", {{{"type", "Recorder"}}})}}},
                                              Object("Lamp", {{{"type", "Recorder"}, {"enabled", false}}})}));
    Journal::Reset({"FixedUpdate", "Update", "LateUpdate", "OnGUI"});
    auto engine = files.Start();
    ASSERT_TRUE(engine->content().BuildScene("Level"));
    engine->RunFrames(2);
    // Find passes over inactive objects, including Hinge, whose own flag was never cleared.
    EXPECT_EQ(engine->Find("Door"), nullptr);
    EXPECT_EQ(engine->Find("Hinge"), nullptr);
    // The argument true includes inactive objects. The results are used by position below: 0 is
    // Door, 1 is Hinge and 2 is Lamp.
    const auto all = engine->FindObjectsOfType<Recorder>(true);
    ASSERT_EQ(all.size(), 3u);
    // Separates what happened during the two frames from what the activation causes.
    Journal::Mark("|");

    all[0]->gameObject().SetActive(true);
    all[2]->SetEnabled(true);
    engine->Step(1.0f / 60);

    // Before the mark only Lamp has woken, since a disabled component still gets Awake. Activating
    // a tree later runs Awake and OnEnable object by object, unlike a freshly built tree, where
    // each phase covers all objects first. Start follows the order of waking, so Lamp comes first
    // although it was enabled last.
    EXPECT_EQ(Journal::Get().lines,
              (Lines{"Lamp.Awake", "|", "Door.Awake", "Door.OnEnable", "Hinge.Awake", "Hinge.OnEnable",
                     "Lamp.OnEnable", "Lamp.Start", "Door.Start", "Hinge.Start"}));
}

TEST(Content, MissingOrEscapingTemplatePathIsLoggedAndGivesNull) {
    Files files;
    const Json box = Object("Secret");
    files.content.Write("secret.json", box);  // outside resources/: never reachable by path
    files.content.Write("resources/UI/Panel.json", box);
    // Written without ".json", like every resource path, so that with the extension added it would
    // name the file that exists.
    const std::string absolute = (files.content.dir() / "secret").string();
    // The relative paths with ".." lead from resources/ to the secret.json written above, so they
    // must fail because of where they point, not because the file is missing.
    const std::string cases[] = {"UI/Missing", "../secret",          "UI/../../secret",
                                 absolute,     "UI\\..\\..\\secret", ""};
    auto engine = files.Start();
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(engine->content().Instantiate(path), nullptr);
        EXPECT_TRUE(engine->log().Contains("resource " + path + " not found"));
    }
    EXPECT_EQ(engine->Find("Secret"), nullptr);
    // The control: a proper path still works on the same engine after all the refusals.
    EXPECT_NE(engine->content().Instantiate("UI/Panel"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Outside content that is broken, hostile or out of range: refused with a line naming the file,
// never a crash.

/// The text of an object whose children nest `depth` objects deep (written by hand: building it
/// as JSON would recurse as deep).
std::string NestedChildren(int depth) {
    // Each step opens an object and an array, so `depth` steps and the leaf make 2 * depth + 1
    // levels of JSON. A depth of 1 gives {"name":"N","children":[{"name":"Leaf"}]}.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name":"N","children":[)";
    text += R"({"name":"Leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST(Content, DeepNestingAndOversizedFilesAreRefusedWithALine) {
    Files files;
    // 20,000 levels in 500 KB once overflowed the stack of the recursive builder.
    files.content.WriteText("resources/UI/Deep.json", NestedChildren(20000));
    files.content.WriteText("scenes/Level.json", R"({"objects":[)" + NestedChildren(20000) + "]}");
    // The deepest a file may nest: 31 objects below the root take 63 levels of JSON.
    files.content.WriteText("resources/UI/Deepest.json", NestedChildren(31));
    // Two characters plus kMaxFileBytes - 1 spaces is one byte over the limit. The text is valid
    // JSON, so only its size can be the reason for refusing it.
    files.content.WriteText("resources/UI/Huge.json", "{}" + std::string(kMaxFileBytes - 1, ' '));
    auto engine = files.Start();

    EXPECT_EQ(engine->content().Instantiate("UI/Deep"), nullptr);
    EXPECT_FALSE(engine->content().BuildScene("Level"));
    EXPECT_EQ(engine->content().Instantiate("UI/Huge"), nullptr);
    // Counts components of every type, inactive ones included: a refused file must not leave a
    // half-built tree.
    EXPECT_EQ(engine->FindObjectsOfType<Component>(true).size(), 0u);
    for (const char* line : {
             "content UI/Deep.json: nested deeper than 64 levels, ignored",
             "content scenes/Level.json: nested deeper than 64 levels, ignored",
             "content UI/Huge.json: 16777217 bytes, more than the 16777216 allowed, ignored",
         }) {
        EXPECT_EQ(engine->log().Count(line), 1u) << line;
    }
    // A file that exists but was refused must not be reported as missing as well.
    EXPECT_FALSE(engine->log().Contains("not found"));

    // 63 levels are within the 64 allowed; one more nested object would make 65.
    GameObject* deepest = engine->content().Instantiate("UI/Deepest");
    ASSERT_NE(deepest, nullptr);
    EXPECT_NE(engine->Find("Leaf"), nullptr);
}

TEST(Content, DirectoriesWhereFilesBelongAreRefusedNamingThem) {
    Files files;
    for (const char* dir : {"scenes/Dir.json", "resources/UI/Dir.json", "resources/Pictures/Dir.png"})
        std::filesystem::create_directories(files.content.dir() / dir);
    files.content.Scene("Level", Json::array({{{"name", "Shelf"}, {"template", "UI/Dir"}}}));
    auto engine = files.Start();

    EXPECT_FALSE(engine->content().BuildScene("Dir"));
    EXPECT_EQ(engine->content().Instantiate("UI/Dir"), nullptr);
    // Asked for twice on purpose: the check below expects the line about UI/Dir.json only once.
    EXPECT_EQ(engine->content().Instantiate("UI/Dir"), nullptr);
    ASSERT_TRUE(engine->content().BuildScene("Level"));
    // A picture that cannot be read still comes back as a value with its name, so the caller has
    // something to show.
    const Picture picture = engine->content().LoadPicture("Pictures/Dir");
    EXPECT_FALSE(picture.loaded());
    EXPECT_EQ(picture.name, "Pictures/Dir");

    const std::string picturePath = (files.content.dir() / "resources/Pictures/Dir.png").string();
    for (const std::string& line : {
             std::string("content scenes/Dir.json: is a directory, not a file, ignored"),
             std::string("content UI/Dir.json: is a directory, not a file, ignored"),
             std::string("content scenes/Level.json: Shelf: template 'UI/Dir' unreadable, skipped"),
             "picture Pictures/Dir: " + picturePath + ": is a directory, not a file, shown by name only",
         }) {
        EXPECT_EQ(engine->log().Count(line), 1u) << line;
    }
    EXPECT_FALSE(engine->log().Contains("not found"));
    EXPECT_NE(engine->Find("Shelf"), nullptr);

    // The build list itself.
    TempContent listless;
    // Here the directory takes the place of the build list itself. The engine must still start,
    // with an empty list and a line in the log.
    std::filesystem::create_directories(listless.dir() / "scenes/build.json");
    Engine bare(EngineDef{.contentDir = listless.dir()});
    EXPECT_TRUE(bare.content().buildScenes().empty());
    EXPECT_TRUE(bare.log().Contains("content scenes/build.json: is a directory, not a file, ignored"));
}

TEST(Content, ContentOfTheWrongShapeIsReportedWithFileAndPlace) {
    struct Case {
        const char* what;
        const char* scene;     // text of scenes/Level.json
        const char* resource;  // text of resources/UI/Item.json, built after the scene
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a template that is not an object",
         R"({"objects":[{"name":"Shelf","template":"UI/Item"}]})",
         "[1, 2]",
         {"content scenes/Level.json: Shelf: template 'UI/Item' is an array, not an object; skipped",
          "content UI/Item.json: an array, expected an object; nothing built"}},
        {"objects that are not an array",
         R"({"objects":"Cat"})",
         "{}",
         {"content scenes/Level.json: \"objects\" is a string, expected an array; no objects built"}},
        {"a scene that is not an object",
         "[]",
         "{}",
         {"content scenes/Level.json: an array, expected an object with an \"objects\" array; ignored"}},
        {"malformed JSON",
         R"({"objects":[{"name":"Shelf","template":"UI/Item"}]})",
         "{\n  \"name\": \"Box\"\n  \"tag\": \"x\"\n}",
         {"content UI/Item.json: not valid JSON at line 3, column 7: syntax error while parsing object",
          "content scenes/Level.json: Shelf: template 'UI/Item' unreadable, skipped"}},
        {"entries that are not objects",
         R"({"objects":[7, {"name":"Box","components":["FieldProbe"],"children":[null],"tag":5,"active":1}]})",
         "{\"children\": {}, \"components\": 3}",
         {"content scenes/Level.json: objects[0] is a number, not an object; skipped",
          "content scenes/Level.json: Box: components[0] is a string, not an object; skipped",
          "content scenes/Level.json: Box: children[0] is null, not an object; skipped",
          "content scenes/Level.json: Box: bad value for 'tag'",
          "content scenes/Level.json: Box: bad value for 'active'",
          "content UI/Item.json: GameObject: children must be an array, ignored",
          "content UI/Item.json: GameObject: components must be an array, ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New files and a new engine for each case, so a count of 1 cannot include lines from an
        // earlier case.
        Files files;
        files.content.WriteText("scenes/Level.json", c.scene);
        files.content.WriteText("resources/UI/Item.json", c.resource);
        auto engine = files.Start();
        // The results are not checked, since some cases build something and others do not. Both
        // calls may read Item.json, yet each expected line must appear exactly once.
        engine->content().BuildScene("Level");
        engine->content().Instantiate("UI/Item");
        for (const std::string& line : c.lines) EXPECT_EQ(engine->log().Count(line), 1u) << line;
        EXPECT_FALSE(engine->log().Contains("not found"));
    }
}

TEST(Content, NumbersOutOfRangeAreRefusedWithALine) {
    struct Case {
        const char* key;  // a FieldProbe field, or an object key
        Json value;
        const char* line;  // "" when the value is taken
    };
    // Limits are tried from both sides: 2147483647, 0, 86400 and layer 31 are taken, while values
    // beyond them are refused. 1e300 and -1e39 are valid JSON numbers but do not fit a float;
    // -3e38 does. Layer 2.0 is refused for its form, because it is not written as an integer.
    const Case cases[] = {
        {"count", 3000000000LL,
         "FieldProbe.count: 3000000000 is outside -2147483648..2147483647, default kept"},
        {"count", -99999999999LL,
         "FieldProbe.count: -99999999999 is outside -2147483648..2147483647, default kept"},
        {"count", 2147483647, ""},
        {"speed", 1e300,
         "FieldProbe.speed: 1e+300 is outside -3.4028234663852886e+38..3.4028234663852886e+38"},
        {"speed", -3e38, ""},
        {"delay", -1, "FieldProbe.delay: -1 is outside 0..86400, default kept"},
        {"delay", -0.5, "FieldProbe.delay: -0.5 is outside 0..86400, default kept"},
        {"delay", 1e300, "FieldProbe.delay: 1e+300 is outside 0..86400, default kept"},
        {"delay", 0, ""},
        {"delay", 86400, ""},
        {"delay", "soon", "FieldProbe.delay: value of the wrong form, default kept"},
        {"offset", {1e300, 0, 0}, "FieldProbe.offset: value of the wrong form, default kept"},
        {"levels", {1, 3000000000LL}, "FieldProbe.levels: value of the wrong form, default kept"},
        {"layer", 99999999999LL, "Box: layer 99999999999 is outside 0..31, default kept"},
        {"layer", -1, "Box: layer -1 is outside 0..31, default kept"},
        {"layer", 31, ""},
        {"layer", 2.0, "Box: bad value for 'layer'"},
        {"transform", {{"position", {1e300, 0, 0}}}, "Box: bad position"},
        {"transform", {{"scale", {1, -1e39, 1}}}, "Box: bad scale"},
    };
    Files files;
    auto engine = files.Start();
    const FieldProbe fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        const std::size_t mark = engine->log().Written();
        Json box = Object("Box", {{{"type", "FieldProbe"}}});
        // Layer and transform belong to the object itself; any other key is put under the
        // component's "fields". A case for another object key has to be added to this test as
        // well.
        const bool objectKey = std::string(c.key) == "layer" || std::string(c.key) == "transform";
        if (objectKey)
            box[c.key] = c.value;
        else
            box["components"][0]["fields"] = {{c.key, c.value}};

        GameObject* built = engine->content().InstantiateJson(box, nullptr, "Bad.json");

        ASSERT_NE(built, nullptr);
        const std::vector<std::string> lines = engine->log().Since(mark);
        if (!*c.line) {
            // GoogleTest evaluates the streamed message only on failure, so front() is never
            // called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can only match at the start, so this checks the prefix. The case's
        // own text is then searched for anywhere in the line, which lets a case give only part of
        // the message.
        EXPECT_EQ(lines[0].rfind("content Bad.json: Box: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(Shown(*built->GetComponent<FieldProbe>()), Shown(fresh));
        // Shown covers only the component's fields, so the object's own layer and transform are
        // checked separately. A refused position or scale must leave all three numbers at their
        // defaults.
        EXPECT_EQ(built->layer, 0);
        EXPECT_EQ(built->transform().localPosition, glm::vec3(0));
        EXPECT_EQ(built->transform().localScale, glm::vec3(1));
    }
}

}  // namespace
}  // namespace vm
