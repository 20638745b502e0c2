"""People that react to the cat: office workers at their desks, someone on the sofa in front of the
television in each house, a walker circling a picnic table and a reader on a park bench, and the
spiders' wake-up zones. Each person is built from shapes (head, body, arms, legs) whose parts the
legacy clips pose: sitting, looking around, working at the computer, ducking, cheering, walking."""

import math

from levelgen.objects import box_col, body, comp, mesh, obj, visual
from levelgen.palette import CREAM, DARK

SKIN = CREAM
HIP = 0.9        # hip height of a standing person; the legs hang from it
THIGH = 0.45
SHIN = 0.45
SEAT = 0.47      # where a seated person's hips rest

# Part paths below the person, as the clips name them.
HIPS, HEAD = "Hips", "Hips/Head"
ARM_L, ARM_R = "Hips/ArmL", "Hips/ArmR"
LEG_L, LEG_R = "Hips/LegL", "Hips/LegR"
SHIN_L, SHIN_R = "Hips/LegL/ShinL", "Hips/LegR/ShinR"


def key(t, position=None, rotation=None):
    k = {"t": t}
    if position:
        k["position"] = list(position)
    if rotation:
        k["rotation"] = list(rotation)
    return k


def held(part, position=None, rotation=None):
    """A part held in one pose through the clip."""
    return {"part": part, "keys": [key(0, position, rotation)]}


def swing(part, a, b, position=None):
    """A part turned about x from `a` to `b` degrees at mid-cycle and back."""
    return {"part": part, "keys": [key(0, position, (a, 0, 0)), key(0.5, position, (b, 0, 0)),
                                   key(1, position, (a, 0, 0))]}


SEATED = [held(HIPS, (0, SEAT - HIP, -0.05)), held(LEG_L, None, (-90, 0, 0)), held(LEG_R, None, (-90, 0, 0)),
          held(SHIN_L, None, (90, 0, 0)), held(SHIN_R, None, (90, 0, 0))]


def clip(name, length, tracks):
    return {"name": name, "length": length, "wrapMode": "Loop", "pose": tracks}


def person_clips():
    sit_arms = [held(ARM_L, None, (-25, 0, 0)), held(ARM_R, None, (-25, 0, 0))]
    return [
        clip("Sitidle", 3.0, SEATED + sit_arms + [
            {"part": HEAD, "keys": [key(0), key(0.5, None, (6, 0, 0)), key(1)]}]),
        clip("Lookaround", 4.0, SEATED + sit_arms + [
            {"part": HEAD, "keys": [key(0), key(0.25, None, (0, 55, 0)), key(0.75, None, (0, -55, 0)), key(1)]}]),
        clip("Work_computer", 0.6, SEATED + [
            swing(ARM_L, -62, -72), swing(ARM_R, -72, -62), held(HEAD, None, (12, 0, 0))]),
        # The reactions happen in the seat: cowering under raised arms, or cheering with them.
        clip("Duck", 1.2, SEATED[1:] + [
            held(HIPS, (0, SEAT - HIP - 0.08, 0.02), (30, 0, 0)),
            {"part": ARM_L, "keys": [key(0, None, (-150, 0, -25)), key(0.5, None, (-160, 0, -12)),
                                     key(1, None, (-150, 0, -25))]},
            {"part": ARM_R, "keys": [key(0, None, (-150, 0, 25)), key(0.5, None, (-160, 0, 12)),
                                     key(1, None, (-150, 0, 25))]},
            held(HEAD, None, (40, 0, 0))]),
        clip("Cheer", 0.7, SEATED[1:] + [
            {"part": HIPS, "keys": [key(0, (0, SEAT - HIP - 0.05, -0.05)), key(0.5, (0, SEAT - HIP + 0.06, -0.05)),
                                    key(1, (0, SEAT - HIP - 0.05, -0.05))]},
            {"part": ARM_L, "keys": [key(0, None, (0, 0, -150)), key(0.5, None, (0, 0, -175)),
                                     key(1, None, (0, 0, -150))]},
            {"part": ARM_R, "keys": [key(0, None, (0, 0, 150)), key(0.5, None, (0, 0, 175)),
                                     key(1, None, (0, 0, 150))]},
            {"part": HEAD, "keys": [key(0, None, (0, -12, 0)), key(0.5, None, (0, 12, 0)), key(1, None, (0, -12, 0))]}]),
        clip("MOVE", 1.0, [
            swing(LEG_L, -28, 28), swing(LEG_R, 28, -28),
            {"part": SHIN_L, "keys": [key(0, None, (35, 0, 0)), key(0.5), key(1, None, (35, 0, 0))]},
            {"part": SHIN_R, "keys": [key(0), key(0.5, None, (35, 0, 0)), key(1)]},
            swing(ARM_L, 22, -22), swing(ARM_R, -22, 22),
            {"part": HIPS, "keys": [key(0), key(0.25, (0, 0.03, 0)), key(0.5), key(0.75, (0, 0.03, 0)), key(1)]}]),
        clip("Idle1", 3.0, [
            {"part": HEAD, "keys": [key(0), key(0.5, None, (0, 20, 0)), key(1)]},
            {"part": ARM_L, "keys": [key(0, None, (0, 0, -6)), key(0.5, None, (0, 0, -10)), key(1, None, (0, 0, -6))]},
            {"part": ARM_R, "keys": [key(0, None, (0, 0, 6)), key(0.5, None, (0, 0, 10)), key(1, None, (0, 0, 6))]}]),
    ]


def limb(name, pos, color, length, width, child=None):
    """A limb hanging from its joint at `pos`: the part turns about the joint."""
    children = [visual("Look", "box", color, [width, length, width], (0, -length / 2, 0))]
    if child:
        children.append(child)
    return obj(name, pos=pos, children=children)


def person(name, shirt, trousers, hair, states, initial, extra=(), tag="male"):
    """A person standing on its origin, facing +z, with its clips, state machine and agent."""
    legs = []
    for side, x in (("L", -0.1), ("R", 0.1)):
        shin = limb("Shin" + side, (0, -THIGH, 0), trousers, SHIN, 0.13,
                    child=visual("Shoe", "box", DARK, [0.13, 0.07, 0.22], (0, -SHIN + 0.035, 0.04)))
        legs.append(limb("Leg" + side, (x, 0, 0), trousers, THIGH, 0.15, child=shin))
    arms = [limb("Arm" + side, (x, 0.5, 0), shirt, 0.58, 0.1,
                 child=visual("Hand", "sphere", SKIN, [0.09, 0.1, 0.09], (0, -0.62, 0)))
            for side, x in (("L", -0.25), ("R", 0.25))]
    head = obj("Head", pos=(0, 0.58, 0), children=[
        visual("Face", "sphere", SKIN, [0.24, 0.27, 0.24], (0, 0.13, 0)),
        visual("Hair", "sphere", hair, [0.26, 0.17, 0.24], (0, 0.21, -0.045)),
        visual("EyeL", "box", DARK, [0.035, 0.03, 0.01], (-0.05, 0.15, 0.117)),
        visual("EyeR", "box", DARK, [0.035, 0.03, 0.01], (0.05, 0.15, 0.117)),
        visual("Nose", "box", SKIN, [0.04, 0.05, 0.05], (0, 0.11, 0.125))])
    hips = obj("Hips", pos=(0, HIP, 0), children=[
        visual("Body", "box", shirt, [0.42, 0.56, 0.24], (0, 0.28, 0)),
        visual("Belt", "box", trousers, [0.4, 0.1, 0.23], (0, 0.0, 0)),
        head, *arms, *legs])
    comps = [
        comp("Animation", clips=person_clips(), clip=states_clip(states, initial), playAutomatically=True),
        comp("NavMeshAgent", speed=1.3, acceleration=6, radius=0.28, height=1.7, stoppingDistance=0.15),
        comp("NpcStateMachine", states=states, initialState=initial, tags=["Player"]),
        body(70, isKinematic=True, useGravity=False),
        box_col([0.45, 1.6, 0.35], (0, 0.8, 0)),
        *extra,
    ]
    return obj(name, tag=tag, comps=comps, children=[hips])


def states_clip(states, initial):
    for s in states:
        if s["name"] == initial and s.get("clips"):
            return s["clips"][0]
    return "Idle1"


def worker_states():
    """Seated at work; the cat's arrival (or a falling television) makes it duck or cheer, then it
    goes after the cat for a few seconds and walks back to its seat."""
    return [
        {"name": "Idle", "kind": "Idle", "clips": ["Work_computer", "Sitidle", "Lookaround", "Work_computer"],
         "clipEvery": 3},
        {"name": "Duck", "kind": "Play", "clips": ["Duck"], "duration": 3, "next": "Seek"},
        {"name": "Cheer", "kind": "Play", "clips": ["Cheer"], "duration": 3, "next": "Seek"},
        {"name": "Seek", "kind": "Seek", "clips": ["Idle1"], "walkClip": "MOVE", "chase": 4, "next": "Idle"},
    ]


def seated(L, name, xz, yaw, colors, zone, states=None, extra=()):
    """A person sitting at `xz` facing `yaw`: the seat (where CurrentPosition puts it back), the
    person on it, the zone where the cat makes it react and the seat's own trigger."""
    shirt, trousers, hair = colors
    who = person(name, shirt, trousers, hair, states or worker_states(), "Idle", extra=[comp("CurrentPosition")])
    seat_zone = obj("SeatZone", comps=[box_col([0.5, 1.0, 0.5], (0, 0.5, 0), trigger=True),
                                       comp("CurrentPTrigger", Currpos="%s_Seat/%s" % (name, name))])
    reaction = obj(name + "_Zone", comps=[box_col(zone, (0, zone[1] / 2, 0), trigger=True),
                                  comp("SwichStateAi", fsm="%s_Seat/%s" % (name, name)), *extra])
    return L.add(obj(name + "_Seat", pos=(xz[0], 0, xz[1]), rot=(0, yaw, 0), children=[who, seat_zone, reaction]))


WORKER_LOOKS = [((0.3, 0.45, 0.7), (0.2, 0.22, 0.3), (0.25, 0.15, 0.1)),
                ((0.85, 0.85, 0.82), (0.3, 0.3, 0.32), (0.1, 0.08, 0.06)),
                ((0.7, 0.3, 0.3), (0.25, 0.25, 0.35), (0.6, 0.45, 0.2)),
                ((0.35, 0.6, 0.45), (0.2, 0.2, 0.2), (0.15, 0.1, 0.08)),
                ((0.8, 0.6, 0.3), (0.3, 0.25, 0.2), (0.35, 0.2, 0.1)),
                ((0.5, 0.4, 0.7), (0.22, 0.22, 0.28), (0.05, 0.05, 0.05))]


def office_workers(L, desks):
    """Workers on the chairs of `desks` [(desk number, (x, z))], facing their desks."""
    for i, (n, xz) in enumerate(desks):
        seated(L, "Worker%02d" % n, xz, 0, WORKER_LOOKS[i % len(WORKER_LOOKS)], [2.0, 1.6, 2.0])


def setup(L):
    """Caches the tagged objects for every machine once the scene's objects exist (placed last)."""
    L.add(obj("NpcSetup", comps=[comp("CachePlayerTagsOnAwake")]))


def find(L, name):
    for o in L.objects:
        if o.get("name") == name:
            return o
    raise KeyError("%s: no %s" % (L.name, name))


def sofa_sitter(L, tag, colors):
    """Someone on the sofa facing the television; the television falling makes them react."""
    sofa = find(L, "couch_" + tag)
    x, _, z = sofa["transform"]["position"]
    yaw = sofa["transform"].get("rotation", [0, 0, 0])[1]
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    # Off the sofa's middle and towards its front edge, where the legs reach the floor.
    at = (x + 0.5 * c + 0.12 * s, z - 0.5 * s + 0.12 * c)
    name = "Sitter" + tag
    seated(L, name, at, yaw, colors, [1.6, 1.4, 1.6],
           states=[{"name": "Idle", "kind": "Idle", "clips": ["Sitidle", "Lookaround"], "clipEvery": 4},
                   {"name": "Duck", "kind": "Play", "clips": ["Duck"], "duration": 3, "next": "Seek"},
                   {"name": "Cheer", "kind": "Play", "clips": ["Cheer"], "duration": 3, "next": "Seek"},
                   {"name": "Seek", "kind": "Seek", "clips": ["Idle1"], "walkClip": "MOVE", "chase": 3,
                    "next": "Idle"}])
    tv = find(L, "Television_" + tag)
    tv.setdefault("components", []).append(comp("SwichStateAi", fsm="%s_Seat/%s" % (name, name)))


def house_people(L, tag):
    sofa_sitter(L, tag, ((0.55, 0.35, 0.6), (0.25, 0.25, 0.3), (0.5, 0.5, 0.5)))
    setup(L)


def park_people(L, table_xz, bench_xz, bench_yaw):
    """A walker circling a picnic table, and a reader on a bench who sits up when the cat comes."""
    tx, tz = table_xz
    corners = [(tx - 1.4, tz - 1.0), (tx + 1.4, tz - 1.0), (tx + 1.4, tz + 1.0), (tx - 1.4, tz + 1.0)]
    points = obj("WalkerPoints", children=[obj("Point%d" % (i + 1), pos=(x, 0, z)) for i, (x, z) in
                                           enumerate(corners)])
    L.add(points)
    walker = person("Walker", (0.9, 0.5, 0.2), (0.2, 0.3, 0.5), (0.3, 0.2, 0.1),
                    [{"name": "Patrol", "kind": "Patrol", "clips": ["Idle1"], "walkClip": "MOVE", "wait": 1.5}],
                    "Patrol", extra=[comp("SetPatrolPoints", patrolPoints="WalkerPoints")])
    walker["transform"] = {"position": [corners[0][0], 0, corners[0][1]]}
    L.add(walker)
    reader = person("Reader", (0.4, 0.55, 0.35), (0.3, 0.25, 0.2), (0.8, 0.8, 0.8),
                    [{"name": "Idle", "kind": "Idle", "clips": ["Lookaround", "Sitidle"], "clipEvery": 5}], "Idle")
    zone = obj("Reader_Zone", comps=[box_col([2.4, 1.4, 2.4], (0, 0.7, 0), trigger=True),
                                             comp("ChangeAnimation", Animace="Reader_Bench/Reader")])
    L.add(obj("Reader_Bench", pos=(bench_xz[0], 0, bench_xz[1]), rot=(0, bench_yaw, 0), children=[reader, zone]))
    setup(L)
