"""The menu's display cats and their poses: the animator the pose buttons play (one state per
button) and the kitten that poses beside the wardrobe's cat."""

from levelgen.cat import cat_clips, cat_look, pose_key, pose_track, swing, torso
from levelgen.objects import comp, obj

# The states the pose buttons play, in the order the buttons stand.
POSES = ("Idle", "Walk", "Run", "Sit", "Eat", "Sleep", "Barking", "Play", "Jump")


def pose_clips():
    c = cat_clips()
    # Sitting up: haunches down, forelegs straight, tail curled round to one side.
    sit = [
        pose_track("Body", [pose_key(0, (0, -0.03, -0.02), (-30, 0, 0)), pose_key(1, (0, -0.03, -0.02), (-30, 0, 0))]),
        pose_track("Belly", [pose_key(0, (0, -0.01, -0.02)), pose_key(1, (0, -0.01, -0.02))]),
        pose_track("Chest", [pose_key(0, (0, 0.04, -0.03)), pose_key(0.5, (0, 0.044, -0.03)), pose_key(1, (0, 0.04, -0.03))]),
        pose_track("Wears", [pose_key(0, (0, 0.04, -0.03)), pose_key(1, (0, 0.04, -0.03))]),
        pose_track("Head", [pose_key(0, (0, 0.05, -0.04), (-8, 0, 0)), pose_key(0.5, (0, 0.052, -0.04), (-8, 12, 0)),
                            pose_key(1, (0, 0.05, -0.04), (-8, 0, 0))]),
        swing("LegBL", [(0, -80), (1, -80)], pos=(0, -0.07, 0.03)),
        swing("LegBR", [(0, -80), (1, -80)], pos=(0, -0.07, 0.03)),
        swing("Tail", [(0, 75), (1, 75)]), swing("Tail/Tip", [(0, 20), (0.5, 30), (1, 20)]),
    ]
    # Curled up asleep, breathing slowly.
    sleep = torso([(0, -0.1), (0.5, -0.095), (1, -0.1)],
                  {"Head": [pose_key(0, (0, -0.16, 0.0), (30, -40, 0)), pose_key(1, (0, -0.16, 0.0), (30, -40, 0))]}) + [
        swing("LegFL", [(0, -85), (1, -85)], pos=(0, -0.09, 0)), swing("LegFR", [(0, -85), (1, -85)], pos=(0, -0.09, 0)),
        swing("LegBL", [(0, -85), (1, -85)], pos=(0, -0.09, 0)), swing("LegBR", [(0, -85), (1, -85)], pos=(0, -0.09, 0)),
        pose_track("Tail", [pose_key(0, (0, -0.12, 0), (80, 0, 60)), pose_key(1, (0, -0.12, 0), (80, 0, 60))]),
        swing("Head/EarL", [(0, 20), (1, 20)], axis=2), swing("Head/EarR", [(0, -20), (1, -20)], axis=2),
    ]
    # Head down at a bowl.
    eat = [
        pose_track("Head", [pose_key(0, (0, -0.07, 0.03), (35, 0, 0)), pose_key(0.5, (0, -0.08, 0.035), (40, 0, 0)),
                            pose_key(1, (0, -0.07, 0.03), (35, 0, 0))]),
        swing("LegFL", [(0, 10), (1, 10)]), swing("LegFR", [(0, 10), (1, 10)]),
        swing("Tail", [(0, -10), (0.5, 10), (1, -10)], axis=2),
    ]
    # Calling out: head thrown up and back in time with the call.
    barking = [
        pose_track("Head", [pose_key(0, (0, 0.01, 0), (-5, 0, 0)), pose_key(0.3, (0, 0.03, -0.01), (-28, 0, 0)),
                            pose_key(0.6, (0, 0.01, 0), (-5, 0, 0)), pose_key(1, (0, 0.01, 0), (-5, 0, 0))]),
        swing("Tail", [(0, -30), (0.3, -45), (1, -30)]),
        swing("Head/EarL", [(0, -15), (1, -15)]), swing("Head/EarR", [(0, -15), (1, -15)]),
    ]
    # Walking is the trot at half its pace (the state is twice as long).
    return {"Idle": c["A_idle"], "Walk": c["A_run"], "Run": c["A_run"], "Sit": sit, "Eat": eat, "Sleep": sleep,
            "Barking": barking, "Play": c["D_chodai"], "Jump": c["A_jump_idle"]}


def menu_cat_animator():
    clips = pose_clips()
    lengths = {"Idle": 2.0, "Walk": 1.2, "Run": 0.6, "Sit": 3.0, "Eat": 1.0, "Sleep": 4.0, "Barking": 1.2,
               "Play": 1.0, "Jump": 0.6}
    # Every pose loops: the buttons start all but Idle at normalised time 3, which is where a
    # looping state's cycle begins again.
    states = [{"name": p, "length": lengths[p], "loop": True, "pose": clips[p]} for p in POSES]
    return {"layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states}]}


def _strip(o, names):
    o["children"] = [_strip(c, names) for c in o.get("children", []) if c["name"] not in names]
    if not o["children"]:
        del o["children"]
    return o


def menu_kitten_template():
    """A smaller grey tabby beside the wardrobe's cat: the same body, no wardrobe items."""
    parts, _, _, _ = cat_look("")
    kitten = obj("MenuKitten", comps=[comp("Animator", controller="MenuCat")], children=parts)
    kitten = _strip(kitten, {"Hats", "Glasses", "Wears"})
    for part in kitten["children"]:
        if part["name"] == "Body":
            part["components"][0]["fields"]["material"] = "Materials/CatSkin1"
    return kitten
