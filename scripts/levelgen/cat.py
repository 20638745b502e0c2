"""The cat: its model of parts, cosmetics, colliders, clips and animator."""

import math

from levelgen.objects import box_col, comp, mesh, obj, visual
from levelgen.rides import SLIDE_RIDES, slide_path
from levelgen.palette import BLUE, BROWN, CREAM, DARK, GOLD, ORANGE, PINK, PURPLE, RED, WHITE, YELLOW

# ---------------------------------------------------------------------------------------------
# The cat
#
# The model sits on the root's character capsule; its feet are at the root's origin (the capsule
# reaches 2.5 cm below, inside the skin the capsule keeps off the ground). One solid box on the
# model reports both kinds of contact: collisions with moving props, and trigger contacts with
# every trigger it enters. A second, trigger collider would report each trigger twice.

CAT_SKINS = [
    ("CatSkin0", (0.95, 0.6, 0.25)),   # ginger
    ("CatSkin1", (0.5, 0.52, 0.56)),   # grey tabby
    ("CatSkin2", (0.12, 0.12, 0.14)),  # black
    ("CatSkin3", (0.97, 0.96, 0.93)),  # white
    ("CatSkin4", (0.55, 0.38, 0.25)),  # chocolate
]

CAT_CAPSULE = dict(radius=0.14, height=0.45, center=[0, 0.2, 0.02], slopeLimit=65, stepOffset=0.12,
                   skinWidth=0.02)
CAT_CONTACT_SIZE = [0.22, 0.3, 0.52]
CAT_CONTACT_CENTER = [0, 0.2, 0.03]
# Gravity strength of the cat's own integration: a jump (12-13 units/s) rises about 1.6 units,
# high enough for counters and tables, and lands within half a second.
CAT_GRAVITY = 40


def hat_items():
    return [
        obj("HatNone"),
        obj("HatCowboy", children=[
            visual("Brim", "cylinder", BROWN, [0.26, 0.012, 0.22], (0, 0.0, 0)),
            visual("Crown", "cylinder", BROWN, [0.12, 0.08, 0.11], (0, 0.045, 0)),
            visual("Band", "cylinder", DARK, [0.125, 0.018, 0.115], (0, 0.015, 0)),
        ]),
        obj("HatCrown", children=[
            visual("Band", "cylinder", GOLD, [0.13, 0.07, 0.13], (0, 0.03, 0)),
            visual("Jewel", "sphere", RED, [0.03, 0.03, 0.03], (0, 0.04, 0.065)),
        ]),
        obj("HatBeanie", children=[
            visual("Wool", "sphere", BLUE, [0.17, 0.1, 0.17], (0, 0.015, 0)),
            visual("Pompom", "sphere", WHITE, [0.04, 0.04, 0.04], (0, 0.07, 0)),
        ]),
        obj("HatTopHat", children=[
            visual("Brim", "cylinder", DARK, [0.19, 0.012, 0.19], (0, 0.0, 0)),
            visual("Tube", "cylinder", DARK, [0.11, 0.14, 0.11], (0, 0.075, 0)),
        ]),
        obj("HatParty", children=[
            visual("Cone", "cylinder", PINK, [0.05, 0.15, 0.05], (0, 0.075, 0)),
            visual("Tip", "sphere", YELLOW, [0.035, 0.035, 0.035], (0, 0.16, 0)),
        ]),
    ]


def glasses_items():
    def pair(name, shape, color, size):
        return obj(name, children=[
            visual("Left", shape, color, size, (-0.04, 0, 0)),
            visual("Right", shape, color, size, (0.04, 0, 0)),
            visual("Bridge", "box", color, [0.03, 0.008, 0.008], (0, 0.005, 0)),
        ])

    return [
        obj("GlassesNone"),
        obj("GlassesSun", children=[visual("Shade", "box", DARK, [0.14, 0.035, 0.012])]),
        pair("GlassesRound", "cylinder", DARK, [0.05, 0.01, 0.05]),
        pair("GlassesHeart", "sphere", PINK, [0.05, 0.04, 0.012]),
        pair("GlassesStar", "box", YELLOW, [0.045, 0.045, 0.012]),
        # Cat-eye frames: wide lenses with a pointed tip at each outer upper corner.
        obj("GlassesCat", children=[
            visual("Left", "sphere", PINK, [0.06, 0.035, 0.012], (-0.042, 0, 0)),
            visual("Right", "sphere", PINK, [0.06, 0.035, 0.012], (0.042, 0, 0)),
            visual("LeftTip", "box", PINK, [0.022, 0.022, 0.01], (-0.07, 0.02, 0)),
            visual("RightTip", "box", PINK, [0.022, 0.022, 0.01], (0.07, 0.02, 0)),
            visual("Bridge", "box", PINK, [0.03, 0.008, 0.008], (0, 0.005, 0)),
        ]),
    ]


def wear_items():
    return [
        obj("WearNone"),
        obj("WearBell", children=[
            visual("Collar", "cylinder", RED, [0.15, 0.025, 0.15]),
            visual("Bell", "sphere", GOLD, [0.04, 0.04, 0.04], (0, -0.025, 0.07)),
        ]),
        obj("WearScarf", children=[
            visual("Wrap", "cylinder", (0.2, 0.55, 0.35), [0.16, 0.04, 0.16]),
            visual("Tail", "box", (0.2, 0.55, 0.35), [0.04, 0.1, 0.015], (0.04, -0.05, 0.07)),
        ]),
        obj("WearBowtie", children=[
            visual("Left", "box", PURPLE, [0.045, 0.035, 0.015], (-0.028, 0, 0.075)),
            visual("Right", "box", PURPLE, [0.045, 0.035, 0.015], (0.028, 0, 0.075)),
            visual("Knot", "sphere", PURPLE, [0.02, 0.02, 0.02], (0, 0, 0.08)),
        ]),
        obj("WearNecklace", children=[
            visual("String", "cylinder", WHITE, [0.15, 0.012, 0.15]),
            visual("Pearl", "sphere", WHITE, [0.03, 0.03, 0.03], (0, -0.02, 0.075)),
        ]),
        obj("WearCape", children=[
            visual("Cloth", "box", RED, [0.2, 0.012, 0.3], (0, 0.02, -0.18)),
        ]),
        obj("WearFlower", children=[
            visual("Petals", "sphere", PINK, [0.07, 0.02, 0.07], (0.06, 0.13, 0.02)),
            visual("Heart", "sphere", YELLOW, [0.03, 0.025, 0.03], (0.06, 0.14, 0.02)),
        ]),
    ]


def skin_part(name, shape, size, skin, pos=(0, 0, 0), rot=None, offset=None):
    """A part in the cat's skin: it draws whatever look the body wears (`skin` is the body's path)."""
    m = mesh(shape, CREAM, size, offset)
    m["fields"]["skinOf"] = skin
    return obj(name, pos=pos, rot=rot, comps=[m])


# Where the cat's limbs turn: each leg hangs from its hip, the tail grows from its root. The
# animator's clips turn these pivots; the shapes hang below them.
CAT_HIP_Y = 0.15
CAT_LEGS = (("FL", -0.055, 0.13), ("FR", 0.055, 0.13), ("BL", -0.06, -0.13), ("BR", 0.06, -0.13))


def cat_look(root):
    """The parts every cat shows: body (wearing the skin), head with ears, face, hats and glasses,
    a tail of two pieces, four legs and the wear slot; with the lists of hats, glasses and wears in
    item-id order. `root` is the path from the template's root to the model ("Model/" or "")."""
    hats = hat_items()
    glasses = glasses_items()
    wears = wear_items()
    skin = root + "Body"
    head = obj("Head", pos=(0, 0.29, 0.2), children=[
        skin_part("Skull", "sphere", [0.17, 0.15, 0.155], skin),
        skin_part("Cheeks", "sphere", [0.19, 0.09, 0.12], skin, (0, -0.035, 0.01)),
        visual("Muzzle", "sphere", WHITE, [0.085, 0.055, 0.05], (0, -0.035, 0.066)),
        visual("Chin", "sphere", WHITE, [0.05, 0.03, 0.04], (0, -0.06, 0.05)),
        visual("Nose", "sphere", PINK, [0.024, 0.016, 0.016], (0, -0.014, 0.092)),
        # Ears: a box turned on its corner, half sunk in the skull, reads as a triangle.
        obj("EarL", pos=(-0.048, 0.062, -0.005), rot=(0, 0, 20), children=[
            skin_part("Outer", "box", [0.05, 0.05, 0.022], skin, (0, 0.012, 0), (0, 0, 45)),
            visual("Inner", "box", PINK, [0.032, 0.032, 0.01], (0, 0.01, 0.008), (0, 0, 45)),
        ]),
        obj("EarR", pos=(0.048, 0.062, -0.005), rot=(0, 0, -20), children=[
            skin_part("Outer", "box", [0.05, 0.05, 0.022], skin, (0, 0.012, 0), (0, 0, 45)),
            visual("Inner", "box", PINK, [0.032, 0.032, 0.01], (0, 0.01, 0.008), (0, 0, 45)),
        ]),
        visual("EyeL", "sphere", (0.35, 0.75, 0.3), [0.03, 0.036, 0.02], (-0.036, 0.012, 0.07)),
        visual("EyeR", "sphere", (0.35, 0.75, 0.3), [0.03, 0.036, 0.02], (0.036, 0.012, 0.07)),
        visual("PupilL", "sphere", DARK, [0.012, 0.03, 0.01], (-0.036, 0.012, 0.079)),
        visual("PupilR", "sphere", DARK, [0.012, 0.03, 0.01], (0.036, 0.012, 0.079)),
        visual("ShineL", "sphere", WHITE, [0.008, 0.008, 0.006], (-0.031, 0.02, 0.083)),
        visual("ShineR", "sphere", WHITE, [0.008, 0.008, 0.006], (0.041, 0.02, 0.083)),
        *[visual("Whisker%s%d" % (side, k), "box", WHITE, [0.07, 0.003, 0.003],
                 (sx * 0.065, -0.03 - 0.01 * k, 0.07), (0, -sx * 12, sx * (8 - 14 * k)))
          for side, sx in (("L", -1), ("R", 1)) for k in (0, 1)],
        obj("Hats", pos=(0, 0.075, 0), children=hats),
        obj("Glasses", pos=(0, 0.015, 0.085), children=glasses),
    ])
    legs = [obj("Leg" + n, pos=(x, CAT_HIP_Y, z), children=[
        skin_part("Upper", "capsule", [0.055, 0.15, 0.055], skin, (0, -0.06, 0)),
        visual("Paw", "sphere", WHITE, [0.052, 0.035, 0.065], (0, -CAT_HIP_Y + 0.016, 0.01)),
    ]) for n, x, z in CAT_LEGS]
    parts = [
        # Lying along z: a capsule stands along its y, turned a quarter round x.
        obj("Body", pos=(0, 0.2, -0.01), rot=(90, 0, 0),
            comps=[mesh("capsule", size=[0.19, 0.44, 0.19], material="Materials/CatSkin0")]),
        visual("Belly", "sphere", WHITE, [0.14, 0.1, 0.3], (0, 0.145, 0.03)),
        visual("Chest", "sphere", WHITE, [0.12, 0.13, 0.08], (0, 0.22, 0.17)),
        head,
        obj("Tail", pos=(0, 0.25, -0.22), rot=(-40, 0, 0), children=[
            skin_part("Base", "capsule", [0.042, 0.17, 0.042], skin, (0, 0.07, 0)),
            obj("Tip", pos=(0, 0.15, 0), rot=(22, 0, 0), children=[
                skin_part("End", "capsule", [0.038, 0.15, 0.038], skin, (0, 0.06, 0)),
            ]),
        ]),
        *legs,
        obj("Wears", pos=(0, 0.24, 0.15), children=wears),
    ]
    return parts, hats, glasses, wears


def menu_cat_template():
    """The cat standing in the menu: the same look, no controller."""
    parts, _, _, _ = cat_look("")
    return obj("MenuCat", comps=[comp("Animator", controller="MenuCat")], children=parts)


# The follow camera, below the rig (0.3 above the cat's feet): far and high enough that the cat is a
# fifth of the screen tall in its lower third, looking down on its back but far enough ahead to see
# where it goes (60 degrees of view: the cat's middle lies 16 degrees below the view's centre).
CAT_FOLLOW = (0, 0.95, -1.75)
CAT_FOLLOW_PITCH = round(math.degrees(math.atan2(0.3 + 0.95 - 0.2, 1.75)) - 16.1, 1)
# In the shop it pulls in when something stands between it and the rig: the limits keep the
# proportions of a camera 0.6 out that may come to 0.55 (0.35 by shelves), scaled to this framing.
CAT_FOLLOW_SCALE = math.hypot(*CAT_FOLLOW) / 0.6
CAT_FOLLOW_PULL = dict(maxDistance=round(0.6 * CAT_FOLLOW_SCALE, 3), minDistance=round(0.55 * CAT_FOLLOW_SCALE, 3),
                       shelfMinDistance=round(0.35 * CAT_FOLLOW_SCALE, 3))
# The close-up: where it stands and the point it looks at, in the model's space.
CAT_CLOSE_UP = (0.95, 1.0, 0.0)
CAT_CLOSE_UP_AIM = (0.0, 0.7, 0.6)


def look_rotation(eye, aim):
    """Euler degrees (pitch down, yaw) that turn +z from `eye` towards `aim`."""
    dx, dy, dz = (aim[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (round(pitch, 1), round(yaw, 1), 0)


def cat_template():
    parts, hats, glasses, wears = cat_look("Model/")
    model = obj(
        "Model", tag="Player",
        comps=[
            comp("CatControl",
                 kamery=["CameraRig/FollowCamera", "Model/CloseUpCamera"],
                 skateObjekty=["Model/Skate", None],
                 skins=["Materials/" + n for n, _ in CAT_SKINS],
                 hats=["Model/Head/Hats/" + h["name"] for h in hats],
                 glasss=["Model/Head/Glasses/" + g["name"] for g in glasses],
                 wears=["Model/Wears/" + w["name"] for w in wears],
                 skinnedMesh="Model/Body",
                 parentObj="Model", kocka=".", rootKocka=".",
                 gravity=CAT_GRAVITY),
            comp("Animator", controller="Cat"),
            box_col(CAT_CONTACT_SIZE, CAT_CONTACT_CENTER),
        ],
        children=[
            *parts,
            obj("Skate", pos=(0, -0.01, 0), active=False, children=[
                visual("Deck", "box", ORANGE, [0.2, 0.025, 0.52]),
                *[visual("Wheel" + str(i), "cylinder", DARK, [0.04, 0.03, 0.04], (x, -0.02, z),
                         (0, 0, 90))
                  for i, (x, z) in enumerate(((-0.08, 0.17), (0.08, 0.17), (-0.08, -0.17),
                                              (0.08, -0.17)))],
            ]),
            # Up at the cat's side, looking past its head at what it is busy with (the till on
            # the counter, the sofa): the object fills the middle, the cat's face the corner.
            obj("CloseUpCamera", tag="MainCamera", pos=CAT_CLOSE_UP, rot=look_rotation(CAT_CLOSE_UP, CAT_CLOSE_UP_AIM),
                active=False,
                comps=[comp("Camera", fieldOfView=50, nearClipPlane=0.02, farClipPlane=200)]),
        ])
    rig = obj("CameraRig", pos=(0, 0.3, 0), children=[
        obj("FollowCamera", tag="MainCamera", pos=CAT_FOLLOW, rot=(CAT_FOLLOW_PITCH, 0, 0),
            comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.02, farClipPlane=200),
                   comp("kamera", **CAT_FOLLOW_PULL)]),
    ])
    return obj("Cat", comps=[comp("CharacterController", **CAT_CAPSULE)], children=[model, rig])


def pose_key(t, pos=None, rot=None, scale=None):
    k = {"t": t}
    if pos is not None:
        k["position"] = list(pos)
    if rot is not None:
        k["rotation"] = list(rot)
    if scale is not None:
        k["scale"] = list(scale)
    return k


def pose_track(part, keys):
    return {"part": part, "keys": keys}


# The parts that ride on the cat's back as it bobs: the body, what is drawn over it, the head and
# the wear slot round its neck.
CAT_TORSO = ("Body", "Belly", "Chest", "Head", "Wears")


def torso(ys, extra=None):
    """Tracks that lift the torso parts together: `ys` is [(t, dy)]; `extra` adds keys per part."""
    extra = extra or {}
    return [pose_track(part, extra.get(part) or [pose_key(t, (0, dy, 0)) for t, dy in ys]) for part in CAT_TORSO]


def swing(part, t_angles, axis=0, pos=None):
    """A track turning `part` about one axis through [(t, degrees)]."""
    keys = []
    for t, a in t_angles:
        r = [0, 0, 0]
        r[axis] = a
        keys.append(pose_key(t, pos, r))
    return pose_track(part, keys)


def cat_clips():
    """Part poses of the cat's states. Legs swing about their hips (negative: forward), the tail
    about its root; the run cycle is a trot, diagonal legs together, bobbing twice a stride."""
    def loop3(a, b):
        return [(0, a), (0.5, b), (1, a)]

    idle = [
        pose_track("Body", [pose_key(0), pose_key(0.5, scale=(1.045, 1, 1.045)), pose_key(1)]),
        pose_track("Belly", [pose_key(0), pose_key(0.5, scale=(1.05, 1.08, 1)), pose_key(1)]),
        pose_track("Chest", [pose_key(0), pose_key(0.5, (0, 0.004, 0.002)), pose_key(1)]),
        pose_track("Wears", [pose_key(0), pose_key(0.5, (0, 0.004, 0.002)), pose_key(1)]),
        pose_track("Head", [pose_key(0), pose_key(0.25, (0, 0.003, 0), (-2, 9, 0)),
                            pose_key(0.5, (0, 0.005, 0), (-4, 0, 0)), pose_key(0.75, (0, 0.003, 0), (-2, -9, 0)),
                            pose_key(1)]),
        swing("Tail", [(0, -10), (0.5, 10), (1, -10)], axis=2),
        swing("Tail/Tip", [(0, -5), (0.15, -16), (0.65, 16), (1, -5)], axis=2),
        swing("Head/EarL", [(0, 0), (0.78, 0), (0.82, -16), (0.88, 0), (1, 0)], axis=2),
    ]
    bob = [(0, 0), (0.25, 0.024), (0.5, 0), (0.75, 0.024), (1, 0)]
    run = torso(bob, {"Head": [pose_key(t, (0, dy * 0.6, 0), (5 - dy * 120, 0, 0)) for t, dy in bob],
                      "Body": [pose_key(t, (0, dy, 0), (3 - dy * 150, 0, 0)) for t, dy in bob]}) + [
        swing("LegFL", loop3(-40, 34)), swing("LegBR", loop3(-30, 40)),
        swing("LegFR", loop3(34, -40)), swing("LegBL", loop3(40, -30)),
        pose_track("Tail", [pose_key(0, rot=(-18, 0, -6)), pose_key(0.5, rot=(-18, 0, 6)),
                            pose_key(1, rot=(-18, 0, -6))]),
        swing("Tail/Tip", loop3(-8, 4)),
        swing("Head/EarL", [(0, -12), (1, -12)]), swing("Head/EarR", [(0, -12), (1, -12)]),
    ]
    # Take-off: a crouch, the spring (hind legs kicking back, forelegs reaching), legs gathering
    # as it rises.
    crouch, spring, rise = 0, 0.35, 1
    jump_start = torso([(crouch, -0.04), (spring, 0.015), (rise, 0.01)],
                       {"Body": [pose_key(crouch, (0, -0.04, 0), (8, 0, 0)),
                                 pose_key(spring, (0, 0.015, 0), (-12, 0, 0), (0.96, 1.1, 0.96)),
                                 pose_key(rise, (0, 0.01, 0), (-6, 0, 0))],
                        "Head": [pose_key(crouch, (0, -0.045, 0.01), (10, 0, 0)),
                                 pose_key(spring, (0, 0.02, 0.02), (-10, 0, 0)),
                                 pose_key(rise, (0, 0.01, 0), (-6, 0, 0))]}) + [
        swing("LegFL", [(crouch, 20), (spring, -55), (rise, -35)]),
        swing("LegFR", [(crouch, 20), (spring, -50), (rise, -30)]),
        swing("LegBL", [(crouch, -25), (spring, 55), (rise, 30)]),
        swing("LegBR", [(crouch, -25), (spring, 50), (rise, 25)]),
        swing("Tail", [(crouch, 20), (spring, -30), (rise, -20)]),
    ]
    # In the air, coming down: forelegs reach for the ground, hind legs tuck under, head down.
    fall = torso([(0, 0.01), (0.5, 0.016), (1, 0.01)],
                 {"Head": [pose_key(0, (0, 0.01, 0), (10, 0, 0)), pose_key(0.5, (0, 0.014, 0), (13, 0, 0)),
                           pose_key(1, (0, 0.01, 0), (10, 0, 0))],
                  "Body": [pose_key(0, (0, 0.01, 0), (6, 0, 0)), pose_key(1, (0, 0.01, 0), (6, 0, 0))]}) + [
        swing("LegFL", loop3(-32, -26)), swing("LegFR", loop3(-28, -34)),
        swing("LegBL", loop3(-22, -16)), swing("LegBR", loop3(-18, -24)),
        swing("Tail", loop3(24, 30)), swing("Tail/Tip", loop3(-20, -10)),
        swing("Head/EarL", [(0, 10), (1, 10)], axis=2), swing("Head/EarR", [(0, -10), (1, -10)], axis=2),
    ]
    # Scratching: reared up on the hind legs, forepaws raking in turn.
    rear = (0, 0.045, 0)
    scratch = [
        pose_track("Body", [pose_key(0, (0, 0.03, 0), (-20, 0, 0)), pose_key(1, (0, 0.03, 0), (-20, 0, 0))]),
        pose_track("Belly", [pose_key(0, (0, 0.035, 0.01)), pose_key(1, (0, 0.035, 0.01))]),
        pose_track("Chest", [pose_key(0, (0, 0.075, 0.0)), pose_key(1, (0, 0.075, 0.0))]),
        pose_track("Wears", [pose_key(0, (0, 0.08, -0.005)), pose_key(1, (0, 0.08, -0.005))]),
        pose_track("Head", [pose_key(0, (0, 0.1, -0.01), (-12, 0, 0)), pose_key(0.5, (0, 0.105, -0.01), (-8, 0, 6)),
                            pose_key(1, (0, 0.1, -0.01), (-12, 0, 0))]),
        pose_track("LegFL", [pose_key(t, (0, 0.1, -0.01), (a, 0, 0)) for t, a in
                             ((0, -95), (0.25, -55), (0.5, -95), (0.75, -55), (1, -95))]),
        pose_track("LegFR", [pose_key(t, (0, 0.1, -0.01), (a, 0, 0)) for t, a in
                             ((0, -55), (0.25, -95), (0.5, -55), (0.75, -95), (1, -55))]),
        swing("LegBL", [(0, 12), (1, 12)]), swing("LegBR", [(0, 12), (1, 12)]),
        swing("Tail", [(0, -14), (0.25, 14), (0.5, -14), (0.75, 14), (1, -14)], axis=2),
    ]
    # Taking: sitting back, one forepaw reaching out and in for the thing in front.
    take = [
        pose_track("Body", [pose_key(0, (0, 0.0, -0.01), (-14, 0, 0)), pose_key(1, (0, 0.0, -0.01), (-14, 0, 0))]),
        pose_track("Chest", [pose_key(0, (0, 0.03, 0)), pose_key(1, (0, 0.03, 0))]),
        pose_track("Wears", [pose_key(0, (0, 0.03, 0)), pose_key(1, (0, 0.03, 0))]),
        pose_track("Head", [pose_key(0, (0, 0.04, 0), (-6, 0, 12)), pose_key(0.5, (0, 0.045, 0), (-2, 0, 6)),
                            pose_key(1, (0, 0.04, 0), (-6, 0, 12))]),
        pose_track("LegFR", [pose_key(0, rear, (-85, 0, 0)), pose_key(0.5, (0, 0.03, 0.02), (-60, 0, 0)),
                             pose_key(1, rear, (-85, 0, 0))]),
        swing("LegBL", [(0, -20), (1, -20)]), swing("LegBR", [(0, -20), (1, -20)]),
        swing("Tail", [(0, -10), (0.5, 10), (1, -10)], axis=2),
    ]
    # Sliding: sat back on the haunches, forelegs braced out in front, hind legs stretched along
    # the chute, tail streaming behind, ears back in the wind.
    sit = [
        pose_track("Body", [pose_key(0, (0, -0.03, -0.02), (-18, 0, 0)), pose_key(1, (0, -0.03, -0.02), (-18, 0, 0))]),
        pose_track("Belly", [pose_key(0, (0, -0.02, 0)), pose_key(1, (0, -0.02, 0))]),
        pose_track("Chest", [pose_key(0, (0, 0.01, -0.01)), pose_key(1, (0, 0.01, -0.01))]),
        pose_track("Wears", [pose_key(0, (0, 0.01, -0.01)), pose_key(1, (0, 0.01, -0.01))]),
        pose_track("Head", [pose_key(0, (0, 0.02, -0.02), (-8, 0, 0)), pose_key(0.5, (0, 0.025, -0.02), (-12, 0, 3)),
                            pose_key(1, (0, 0.02, -0.02), (-8, 0, 0))]),
        swing("LegFL", [(0, -50), (1, -50)]), swing("LegFR", [(0, -50), (1, -50)]),
        swing("LegBL", [(0, -75), (1, -75)], pos=(0, -0.06, 0.02)),
        swing("LegBR", [(0, -75), (1, -75)], pos=(0, -0.06, 0.02)),
        swing("Tail", [(0, 60), (0.5, 66), (1, 60)]), swing("Tail/Tip", [(0, 10), (0.5, 4), (1, 10)]),
        swing("Head/EarL", [(0, 30), (1, 30)]), swing("Head/EarR", [(0, 30), (1, 30)]),
    ]
    clips = {"A_idle": idle, "A_run": run, "A_jump_start": jump_start, "A_jump_idle": fall,
             "A_eat": scratch, "D_chodai": take}
    for name, _ in SLIDE_RIDES:
        clips[name] = sit
    return clips


def cat_animator():
    clips = cat_clips()

    def state(name, length, loop, root_motion=None):
        st = {"name": name, "length": length, "loop": loop}
        if name in clips:
            st["pose"] = clips[name]
        if root_motion:
            st["rootMotion"] = root_motion
        return st

    def go(a, b, conds=(), exit_time=None, duration=0.1):
        t = {"from": a, "to": b, "duration": duration}
        if conds:
            t["conditions"] = [{"param": p, "mode": m} for p, m in conds]
        if exit_time is not None:
            t["hasExitTime"] = True
            t["exitTime"] = exit_time
        return t

    # "pohyb" walk, "skok" jump under way (or rising on a trampoline), "JumpDown" coming down.
    # A landing clears "skok", which always ends the jump; "JumpDown" may stay set after it, so no
    # way into the jump depends on it alone.
    return {
        "parameters": [{"name": "pohyb", "type": "Bool"}, {"name": "skok", "type": "Bool"},
                       {"name": "JumpDown", "type": "Bool"}],
        "layers": [{
            "name": "Base Layer",
            "defaultState": "A_idle",
            "states": [state("A_idle", 2.0, True), state("A_run", 0.6, True), state("A_eat", 1.2, True),
                       state("D_chodai", 1.0, True), state("A_jump_start", 0.25, False),
                       state("A_jump_idle", 0.6, True),
                       # The slide rides: each state lasts as long as its ride and carries the cat
                       # down the chute while the controller has root motion on.
                       *[state(name, seconds, False, slide_path()) for name, seconds in SLIDE_RIDES]],
            "transitions": [
                go("A_idle", "A_run", [("pohyb", "If")]),
                go("A_run", "A_idle", [("pohyb", "IfNot")], duration=0.15),
                go("A_idle", "A_jump_idle", [("skok", "If")]),
                go("A_run", "A_jump_idle", [("skok", "If")]),
                go("A_jump_start", "A_jump_idle", exit_time=1, duration=0.05),
                go("A_jump_start", "A_jump_idle", [("JumpDown", "If")], duration=0.05),
                go("A_jump_idle", "A_run", [("skok", "IfNot"), ("pohyb", "If")]),
                go("A_jump_idle", "A_idle", [("skok", "IfNot"), ("pohyb", "IfNot")]),
                *[t for name, _ in SLIDE_RIDES for t in (
                    go(name, "A_jump_idle", [("skok", "If")]),
                    go(name, "A_idle", exit_time=1, duration=0.2))],
            ],
        }],
    }
