"""The multiplayer map scenes and the templates the room builds for each player: the cat map "SP"
(a park where every player's cat is a networked copy on every client)."""

import copy
import math

from levelgen.cat import cat_template
from levelgen.furniture import furniture_look, surface
from levelgen.layout import Box3
from levelgen.level import Level
from levelgen.objects import box_col, comp, obj, visual
from levelgen.output import emit
from levelgen.palette import BEIGE, DARK, DARKWOOD, GRASS, GREEN, ORANGE, STEEL, WHITE, WOOD, YELLOW
from levelgen.props import BALL_RADIUS
from levelgen.rides import SLIDE_BALLS, SLIDE_TOP, SLIDE_TRIGGER

NET_CAT = "Cat/NetCat"
PLAYER_LINK = "Net/PlayerLink"
SP_SPAWN = (0.0, 0.05, -10.0)
SP_SPAWN_EXTENT = (3.0, 1.5)
# Players' properties the cat map counts in (the score of the cat mode).
SP_COUNTERS = ["Kills"]


def net_cat_template():
    """The level cat made networked: the room component on its root, the pose and score half
    beside the controller. Built from the same tree as the level cat, so both look alike."""
    cat = copy.deepcopy(cat_template())
    cat["name"] = "NetCat"
    cat["components"] = [comp("NetworkedObject")] + cat["components"] + [
        comp("skriptnaMP", kamera="CameraRig", kocka="Model", animator="Model"),
        comp("DrawPlayerName", positionDisplay="TagPoint")]
    cat["children"].append(obj("TagPoint", pos=(0, 0.75, 0)))
    model = next(c for c in cat["children"] if c["name"] == "Model")
    model["components"].append(comp("prenosinfa", kocka="Model", player="."))
    return cat


def player_link_template():
    """What each player keeps in the room while it stays: the scene's chat calls through it."""
    return obj("PlayerLink", comps=[comp("NetworkedObject")])


def chat_canvas():
    """The chat's message list, over the bottom left of the screen above its input row."""
    rect = lambda **f: comp("RectTransform", **f)
    return obj("ChatCanvas", layer=5, comps=[
        rect(anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0], sizeDelta=[0, 0]),
        comp("Canvas", sortingOrder=20),
        comp("CanvasScaler", referenceResolution=[1280, 720], matchWidthOrHeight=1),
    ], children=[obj("ChatText", layer=5, comps=[
        rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0], anchoredPosition=[16, 60], sizeDelta=[620, 190]),
        comp("Text", text="", fontSize=18, alignment=6, color=[1, 1, 1, 1], raycastTarget=False),
    ])])


def room_objects(player_prefab, counters, spawn, extent, scene_comps, show_deaths, board_top=10):
    """The objects every map scene has: the room, its scene logic, the scores and the chat."""
    room = obj("Room", comps=[
        comp("NetworkRoom", playerPrefab=player_prefab, linkPrefab=PLAYER_LINK, prefabs=[player_prefab, PLAYER_LINK],
             spawnCenter=list(spawn), spawnExtent=list(extent), seedCounters=counters),
        *scene_comps,
        comp("ScoreBoard", showDeaths=show_deaths, top=board_top),
        comp("bl_ChatRoom", ChatText="ChatCanvas/ChatText", MsnSound="Sounds/Button"),
    ])
    return [room, chat_canvas()]


def tree(L, name, xz, height=2.2):
    L.block(name, (xz[0], height / 2, xz[1]), [0.3, height, 0.3], DARKWOOD,
            children=[visual("Canopy", "sphere", GREEN, [1.8, 1.6, 1.8], (0, height / 2 + 0.4, 0))])


def gnome(L, name, xz):
    """A garden gnome: touching it scores every time."""
    return L.add(obj(name, pos=(xz[0], 0, xz[1]), tag="gnome", comps=[box_col([0.5, 0.6, 0.5], (0, 0.3, 0), trigger=True)],
                     children=[visual("Body", "capsule", (0.2, 0.35, 0.75), [0.22, 0.36, 0.22], (0, 0.18, 0)),
                               visual("Hat", "capsule", (0.85, 0.15, 0.15), [0.14, 0.2, 0.14], (0, 0.42, 0))]))


def squeaky(L, name, xz, color):
    """A squeaky toy ("Pisk1", "Pisk2"): a reward slot of its own with a cooldown."""
    return L.add(obj(name, pos=(xz[0], 0, xz[1]), comps=[box_col([0.6, 0.5, 0.6], (0, 0.25, 0), trigger=True)],
                     children=[visual("Toy", "sphere", color, [0.25, 0.2, 0.3], (0, 0.1, 0))]))


def food_bowl(L, name, xz):
    """Food the hungry cat eats: refills the meter and goes."""
    return L.add(obj(name, pos=(xz[0], 0, xz[1]), tag="multiItem",
                     comps=[box_col([0.45, 0.4, 0.45], (0, 0.2, 0), trigger=True)],
                     children=[visual("Bowl", "cylinder", (0.8, 0.2, 0.2), [0.3, 0.06, 0.3], (0, 0.03, 0)),
                               visual("Kibble", "sphere", (0.55, 0.35, 0.2), [0.24, 0.06, 0.24], (0, 0.07, 0))]))


def sp_map():
    L = Level("SP", 30, 30, GRASS, (0.25, 0.5, 0.22), wall_height=2.0)
    L.floor_material = surface("Lawn", GRASS, "grass", (0.34, 0.6, 0.27), 1.0)
    L.shell(floor_tag="podlaha")
    L.add(obj("GroundTrigger", pos=(0, 0.075, 0), tag="podlaha", comps=[box_col([30, 0.15, 30], trigger=True)]))
    L.clear("spawn", Box3(SP_SPAWN[0] - SP_SPAWN_EXTENT[0] - 0.5, 0, SP_SPAWN[2] - SP_SPAWN_EXTENT[1] - 0.5,
                          SP_SPAWN[0] + SP_SPAWN_EXTENT[0] + 0.5, 1, SP_SPAWN[2] + SP_SPAWN_EXTENT[1] + 0.5))
    L.add(visual("PathNorthSouth", "box", BEIGE, [2.0, 0.01, 29.0], (0, 0.005, 0)))
    L.add(visual("PathEastWest", "box", BEIGE, [29.0, 0.01, 2.0], (0, 0.006, 0)))
    L.clear("main path", Box3(-1.0, 0, -14.5, 1.0, 2, 14.5))

    # Where a hungry cat is fed, and where a teleport pad sends it.
    L.add(obj("Respawn", pos=(-3.0, 0.05, -13.0), tag="Respawn",
              children=[visual("Mat", "box", (0.9, 0.85, 0.6), [2.0, 0.01, 1.0], (0, -0.04, 0))]))
    L.add(obj("Teleport", pos=(12.0, 0, 12.0), tag="teleport", comps=[box_col([1.0, 0.4, 1.0], (0, 0.2, 0), trigger=True)],
              children=[visual("Pad", "cylinder", (0.5, 0.3, 0.9), [1.0, 0.02, 1.0], (0, 0.01, 0))]))

    # A slide in the west with balls on its tower; balls score on a cooldown.
    L.place("Props/Slide", "Zluta_skluzavka", (-9.0, 0, -7.0), 0, tag="Skluzavka",
            footprint=((0, SLIDE_TOP / 2, 0), [1.2, SLIDE_TOP, 1.2]), trigger=SLIDE_TRIGGER, kind=None)
    for lx, lz in SLIDE_BALLS:
        L.add(obj(L.unique("SlideBall"), pos=(-9.0 + lx, SLIDE_TOP + BALL_RADIUS + 0.002, -7.0 + lz),
                  template="Props/Ball"))
    for i in range(6):
        a = math.radians(30 + 60 * i)
        L.add(obj("LawnBall%d" % (i + 1), pos=(-6.0 + 2.0 * math.sin(a), BALL_RADIUS + 0.002, 6.0 + 2.0 * math.cos(a)),
                  template="Props/Ball"))

    # The carousel (its ride trigger is a slot of its own) and trampolines.
    L.place("Props/Carousel", "Carousel", (8.0, 0, -2.5), 0, footprint=((0, 0.13, 0), [2.3, 0.26, 2.3]))
    L.add(obj("kolotoc", pos=(8.0, 0, -2.5), comps=[box_col([2.8, 0.8, 2.8], (0, 0.4, 0), trigger=True)]))
    for i, (x, z) in enumerate(((4.5, -9.0), (7.5, -11.0), (10.5, -9.0))):
        L.place("Props/Trampoline", "trampolina", (x, 0, z), 0, tag="Trampolina",
                footprint=((0, 0.1, 0), [1.0, 0.2, 1.0]))

    # Things that score: gnomes every time, squeaky toys on a cooldown, vases and a television
    # that break.
    for i, xz in enumerate(((-12.0, -12.0), (12.5, 5.0), (-12.0, 12.0), (3.0, 12.5))):
        gnome(L, "Gnome%d" % (i + 1), xz)
    squeaky(L, "Pisk1", (-4.0, -4.0), (1.0, 0.8, 0.1))
    squeaky(L, "Pisk2", (4.0, 4.0), (0.2, 0.8, 1.0))
    for t, (x, z) in enumerate(((3.0, -3.5), (-4.0, 3.0))):
        L.table("PicnicTable%d" % (t + 1), (x, z), [1.6, 0.7, 0.8], WOOD)
        L.vase("Vase%d" % (t + 1), (x - 0.4, z), 0.7)
    L.table("TvTable", (-8.0, 1.0), [1.2, 0.6, 0.6], WOOD)
    L.add(obj("Television", pos=(-8.0, 0.6 + 0.25, 1.0), template="Props/Television"))

    # Targets by the lawn balls: a ball knocked hard into one pays.
    for i, (x, z, yaw) in enumerate(((-9.5, 6.0, 90), (-6.0, 9.5, 0))):
        L.block("Target%d" % (i + 1), (x, 0.5, z), [1.2, 1.0, 0.2], (0.9, 0.9, 0.9), yaw=yaw,
                children=[visual("Bullseye", "cylinder", (0.85, 0.15, 0.15), [0.6, 0.02, 0.6], (0, 0.1, -0.11),
                                 (90, 0, 0))])
        L.objects[-1]["components"].append(comp("ScoreObject"))

    # Food bowls around the lawn for the hunger meter.
    for i, xz in enumerate(((-2.5, 8.0), (6.0, 8.5), (-10.0, -2.0), (11.0, -6.0), (0.0, -5.0), (-6.0, 11.5))):
        food_bowl(L, "FoodBowl%d" % (i + 1), xz)

    # Two skateboards by the path.
    for i, (x, z, tag) in enumerate(((2.0, -7.5, "skate1"), (-2.0, 6.0, "skate2"))):
        L.trigger_item("Skateboard%d" % (i + 1), (x, 0, z), [0.5, 0.3, 0.8], None, tag=tag,
                       trigger_center=(0, 0.15, 0),
                       parts=[visual("Deck", "box", ORANGE, [0.2, 0.025, 0.52], (0, 0.05, 0))])
    for i, (x, z, yaw) in enumerate(((-2.0, -1.5, 90), (2.0, 11.0, -90))):
        L.block("Bench%d" % (i + 1), (x, 0.22, z), [1.4, 0.44, 0.45], WOOD, yaw=yaw,
                look=furniture_look("Bench", [1.4, 0.44, 0.45], WOOD))
    for i, (x, z) in enumerate(((-13.5, -5.5), (-13.5, 4.5), (13.5, -13.5), (13.5, 13.5), (-6.0, 13.8),
                                (7.0, 13.8))):
        tree(L, "Tree%d" % (i + 1), (x, z))

    L.add_rims()
    scene = room_objects(NET_CAT, SP_COUNTERS, SP_SPAWN, SP_SPAWN_EXTENT, [comp("CatMapScene", speed=30)], False,
                         board_top=140)
    emit("scenes/SP.json", {"objects": scene + L.objects})


# ---------------------------------------------------------------------------------------------
# The combat map "SP2": a walled military yard where every player is an armed fighter.

FIGHTER = "Combat/Fighter"
RAGDOLL = "Combat/Ragdoll"
SP2_SPAWN = (0.0, 0.1, 0.0)
SP2_SPAWN_EXTENT = (12.0, 12.0)
SP2_COUNTERS = ["Kills", "Deaths"]
OLIVE = (0.36, 0.42, 0.24)
SAND = (0.72, 0.66, 0.5)


def fighter_template():
    """A combat player: capsule, body, weapons (a machete and a rifle), hit boxes, aim point and
    the third-person camera that only the local player keeps."""
    weapons = obj("Weapons", pos=(0.32, 1.1, 0.35), children=[
        obj("machete", active=False, comps=[comp("WeaponModel", flash="Weapons/machete/Swish")], children=[
            visual("Blade", "box", STEEL, [0.05, 0.04, 0.6], (0, 0, 0.3)),
            visual("Grip", "box", DARK, [0.05, 0.05, 0.16], (0, 0, -0.05)),
            obj("Swish", active=False, children=[visual("Arc", "box", WHITE, [0.5, 0.02, 0.5], (0, 0, 0.45))])]),
        obj("mp5", active=False, comps=[comp("WeaponModel", flash="Weapons/mp5/Flash")], children=[
            visual("Barrel", "box", DARK, [0.08, 0.1, 0.62], (0, 0, 0.2)),
            visual("Stock", "box", DARK, [0.07, 0.16, 0.2], (0, -0.04, -0.18)),
            obj("Flash", active=False, children=[visual("Fire", "sphere", YELLOW, [0.16, 0.16, 0.2], (0, 0, 0.56))])]),
    ])
    return obj("Fighter", comps=[
        comp("NetworkedObject"),
        comp("CharacterController", radius=0.35, height=1.8, center=[0, 0.9, 0], slopeLimit=45, stepOffset=0.3,
             skinWidth=0.03),
        comp("PlayerNetworkController", lookTarget="LookTarget", thirdPersonWeapons="Weapons",
             remoteObjectsToDeactivate=["Eyes"]),
        comp("PlayerDamage", ragdoll=RAGDOLL, hitBoxes=["HitHead", "HitBody"]),
        comp("FighterControl"),
        comp("DrawPlayerName", positionDisplay="TagPoint"),
    ], children=[
        visual("Body", "capsule", OLIVE, [0.6, 1.3, 0.45], (0, 0.75, 0)),
        visual("Head", "sphere", (0.9, 0.75, 0.6), [0.34, 0.36, 0.34], (0, 1.62, 0)),
        visual("Helmet", "sphere", (0.3, 0.36, 0.2), [0.38, 0.22, 0.38], (0, 1.74, 0)),
        weapons,
        obj("LookTarget", pos=(0, 1.5, 4)),
        obj("HitHead", pos=(0, 1.62, 0), comps=[box_col([0.36, 0.36, 0.36], trigger=True)]),
        obj("HitBody", pos=(0, 0.8, 0), comps=[box_col([0.6, 1.2, 0.45], trigger=True)]),
        obj("TagPoint", pos=(0, 2.15, 0)),
        obj("Eyes", tag="MainCamera", pos=(0, 2.6, -4.2), rot=(14, 0, 0),
            comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.05, farClipPlane=300)]),
    ])


def ragdoll_template():
    """The body left where a fighter fell: loose parts that the physics drops and tumbles."""
    def part(name, shape, color, size, pos, mass):
        col = box_col(size) if shape != "sphere" else comp("SphereCollider", radius=size[0] / 2)
        return obj(name, pos=pos, comps=[comp("Rigidbody", mass=mass, angularDrag=0.5),
                                         col, comp("MeshRenderer", shape=shape, color=list(color) + [1], size=size)])
    return obj("Ragdoll", comps=[comp("RagdollBody", respawnSeconds=3, lifetime=8)], children=[
        part("Torso", "box", OLIVE, [0.55, 0.8, 0.35], (0, 1.0, 0), 30),
        part("Head", "sphere", (0.9, 0.75, 0.6), [0.34, 0.34, 0.34], (0, 1.65, 0), 5),
        part("LegL", "box", OLIVE, [0.2, 0.7, 0.2], (-0.15, 0.35, 0), 8),
        part("LegR", "box", OLIVE, [0.2, 0.7, 0.2], (0.15, 0.35, 0), 8),
    ])


def sp2_map():
    L = Level("SP2", 40, 40, SAND, (0.5, 0.48, 0.4), wall_height=3.0)
    L.shell()
    for i, (x, z, w, d) in enumerate(((-8, -8, 1.2, 1.2), (-6.5, -8, 1.2, 1.2), (8, 6, 1.2, 1.2), (8, 7.5, 1.2, 1.2),
                                      (-10, 9, 1.2, 1.2), (3, -12, 1.2, 1.2), (12, -4, 1.2, 1.2), (-3, 4, 1.2, 1.2))):
        L.block("Crate%d" % (i + 1), (x, 0.6, z), [w, 1.2, d], WOOD)
    for i, (x, z, w, d) in enumerate(((0, 9, 8, 0.5), (-12, -2, 0.5, 7), (12, 12, 0.5, 5), (5, -6, 5, 0.5))):
        L.block("Barrier%d" % (i + 1), (x, 1.0, z), [w, 2.0, d], (0.45, 0.45, 0.42))
    for i, (x, z) in enumerate(((-16, -16), (16, -16), (-16, 16), (16, 16))):
        L.block("Tower%d" % (i + 1), (x, 2.5, z), [2.0, 5.0, 2.0], (0.38, 0.34, 0.28))
    L.add(visual("Helipad", "cylinder", (0.3, 0.3, 0.32), [6, 0.01, 6], (0, 0.005, -2)))
    L.add(visual("HelipadH", "box", YELLOW, [0.5, 0.012, 3], (0, 0.01, -2)))
    L.add_rims()
    network = obj("Network", tag="Network", comps=[comp("CombatRound")])
    scene = room_objects(FIGHTER, SP2_COUNTERS, SP2_SPAWN, SP2_SPAWN_EXTENT, [], True)
    emit("scenes/SP2.json", {"objects": scene + [network] + L.objects})
