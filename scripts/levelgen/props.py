"""Prop templates."""

import math

from levelgen.objects import body, box_col, comp, mesh, obj, sphere_col, visual
from levelgen.rides import SLIDE_TOP, slide_template  # noqa: F401 (the park places it)
from levelgen.palette import (BEIGE, BLUE, CREAM, DARK, DARKWOOD, GOLD, GREEN, GREY, LIGHTGREY, ORANGE,
    PINK, RED, STEEL, WATER, WHITE, WOOD, YELLOW)

# ---------------------------------------------------------------------------------------------
# Prop templates. Each one's origin is where it stands on the floor, except dynamic bodies, whose
# origin is their centre of mass (a body turns about its origin). Behaviour components are added
# to these files; the level scenes only place them.

VASE_HALF_HEIGHT = 0.16
BALL_RADIUS = 0.15
POLE_HALF_HEIGHT = 0.45
TRASH_HALF_HEIGHT = 0.27
MONITOR_HALF_HEIGHT = 0.2


def vase_template():
    porcelain = (0.9, 0.93, 0.98)
    return obj("Vase", comps=[body(0.6, angularDrag=0.2), box_col([0.17, 0.32, 0.17])], children=[
        visual("Belly", "sphere", porcelain, [0.2, 0.2, 0.2], (0, -0.05, 0)),
        visual("Neck", "cylinder", porcelain, [0.09, 0.14, 0.09], (0, 0.09, 0)),
        visual("Band", "cylinder", BLUE, [0.205, 0.03, 0.205], (0, -0.04, 0)),
        visual("Rim", "cylinder", BLUE, [0.11, 0.02, 0.11], (0, 0.16, 0)),
    ])


def sign_template():
    # The board stands on a low stand; knocked off, it falls into the zone around the stand.
    return obj("Sign", children=[
        obj("Stand", pos=(0, 0.15, 0), comps=[mesh("box", DARKWOOD, [0.34, 0.3, 0.34]),
                                               box_col([0.34, 0.3, 0.34])]),
        obj("Board", tag="cedule", pos=(0, 0.75, 0),
            comps=[body(1.2, angularDrag=0.1), box_col([0.7, 0.9, 0.06])],
            children=[
                visual("Panel", "box", WHITE, [0.7, 0.9, 0.06]),
                visual("PosterFront", "box", RED, [0.58, 0.5, 0.01], (0, 0.1, 0.035)),
                visual("PosterBack", "box", YELLOW, [0.58, 0.5, 0.01], (0, 0.1, -0.035)),
                visual("Price", "box", GOLD, [0.3, 0.12, 0.012], (0, -0.28, 0.035)),
            ]),
        obj("FallZone", pos=(0, 0.075, 0), comps=[box_col([2.4, 0.15, 2.4], trigger=True)]),
    ])


def monitor_template():
    return obj("mesh_office_monitor_01", comps=[
        body(2.0, angularDrag=0.2),
        box_col([0.52, 0.32, 0.05], (0, 0.06, 0)),
        box_col([0.06, 0.12, 0.06], (0, -0.14, 0.02)),
        box_col([0.22, 0.02, 0.16], (0, -0.19, 0.02)),
    ], children=[
        visual("Frame", "box", DARK, [0.52, 0.32, 0.05], (0, 0.06, 0)),
        visual("Screen", "box", (0.2, 0.45, 0.7), [0.47, 0.27, 0.01], (0, 0.06, -0.026)),
        visual("Neck", "box", GREY, [0.06, 0.12, 0.06], (0, -0.14, 0.02)),
        visual("Foot", "box", GREY, [0.22, 0.02, 0.16], (0, -0.19, 0.02)),
    ])


def warehouse_template():
    # One burnable section of the store room: a rack of crates; the trigger in front of it is
    # where the fire starts, the fires light one after the other along the rack.
    crates = []
    for i, (x, y, c) in enumerate(((-0.6, 0.25, WOOD), (0, 0.25, DARKWOOD), (0.6, 0.25, WOOD),
                                   (-0.3, 0.95, DARKWOOD), (0.35, 0.95, WOOD))):
        crates.append(visual("Crate%d" % (i + 1), "box", c, [0.5, 0.45, 0.45], (x, y, 0.35)))
    fires = [obj("Fire%d" % (i + 1), pos=(x, 0.3, 0.1), active=False, children=[
        visual("Flame", "sphere", ORANGE, [0.35, 0.6, 0.35], (0, 0.3, 0)),
        visual("Core", "sphere", YELLOW, [0.18, 0.35, 0.18], (0, 0.2, 0)),
    ]) for i, x in enumerate((-0.7, -0.25, 0.25, 0.7))]
    return obj("Warehouse", comps=[box_col([2.2, 1.2, 1.5], (0, 0.6, -0.1), trigger=True)], children=[
        obj("Rack", pos=(0, 0.7, 0.35), comps=[mesh("box", STEEL, [2.0, 1.4, 0.6]),
                                                box_col([2.0, 1.4, 0.6])]),
        *crates,
        obj("Fires", children=fires),
    ])


def spider_template():
    legs = []
    for side in (-1, 1):
        for i, z in enumerate((-0.06, -0.02, 0.02, 0.06)):
            legs.append(visual("Leg%s%d" % ("L" if side < 0 else "R", i + 1), "box", DARK,
                               [0.12, 0.012, 0.012], (side * 0.08, 0.03, z), (0, 0, side * -25)))
    return obj("araneae_tenebrae", comps=[box_col([0.36, 0.2, 0.36], (0, 0.1, 0), trigger=True)],
               children=[
                   visual("Abdomen", "sphere", (0.15, 0.1, 0.1), [0.12, 0.09, 0.14], (0, 0.06, -0.04)),
                   visual("Head", "sphere", (0.2, 0.12, 0.12), [0.07, 0.06, 0.07], (0, 0.05, 0.06)),
                   visual("Eyes", "box", RED, [0.04, 0.012, 0.01], (0, 0.065, 0.095)),
                   *legs,
               ])


def balloon_template():
    # A touched collider finds the balloon on its grandparent: Balloon / Skryt / (Balonek, String).
    return obj("Balloon", tag="Balonek", children=[
        obj("Skryt", children=[
            obj("Balonek", tag="Balonek", pos=(0, 1.3, 0),
                comps=[mesh("sphere", RED, [0.36, 0.42, 0.36]), sphere_col(0.2, trigger=True)],
                children=[visual("Knot", "sphere", RED, [0.05, 0.05, 0.05], (0, -0.22, 0))]),
            obj("String", tag="Balonek", pos=(0, 0.65, 0),
                comps=[mesh("cylinder", WHITE, [0.01, 0.9, 0.01]), box_col([0.06, 0.9, 0.06], trigger=True)]),
        ]),
        obj("Vybuch", pos=(0, 1.3, 0), active=False, children=[
            visual("Bit%d" % i, "box", c, [0.05, 0.05, 0.01], p)
            for i, (c, p) in enumerate(((RED, (0.15, 0.1, 0)), (YELLOW, (-0.12, 0.05, 0.1)),
                                        (BLUE, (0.02, -0.12, -0.1)), (GREEN, (-0.05, 0.15, -0.05))))
        ]),
    ])


def ball_template():
    return obj("Ball", tag="Ball", comps=[body(0.3, drag=0.4, angularDrag=0.6), sphere_col(BALL_RADIUS)],
               children=[
                   visual("Shell", "sphere", (0.95, 0.3, 0.3), [0.3, 0.3, 0.3]),
                   visual("Stripe", "cylinder", WHITE, [0.305, 0.06, 0.305]),
               ])


def pool_template():
    # A fountain basin with a rim low enough for a pushed ball to roll over.
    size, rim, wall = 3.4, 0.1, 0.14
    half = size / 2
    walls = []
    for name, pos, sz in (("RimN", (0, rim / 2, half - wall / 2), (size, rim, wall)),
                          ("RimS", (0, rim / 2, -half + wall / 2), (size, rim, wall)),
                          ("RimE", (half - wall / 2, rim / 2, 0), (wall, rim, size - 2 * wall)),
                          ("RimW", (-half + wall / 2, rim / 2, 0), (wall, rim, size - 2 * wall))):
        walls.append(obj(name, pos=pos, comps=[mesh("box", LIGHTGREY, sz), box_col(sz)]))
    return obj("Pool", children=[
        *walls,
        visual("Surface", "box", WATER, [size - 2 * wall, 0.02, size - 2 * wall], (0, 0.04, 0)),
        obj("Statue", pos=(0, 0.4, 0), comps=[mesh("cylinder", LIGHTGREY, [0.3, 0.8, 0.3]),
                                              box_col([0.3, 0.8, 0.3])]),
        obj("Water", pos=(0, 0.2, 0),
            comps=[box_col([size - 2 * wall, 0.4, size - 2 * wall], trigger=True)]),
    ])


def carousel_template():
    # The cat is seated where a "karusel" seat's object is: each seat object sits at its horse's
    # origin on the turntable.
    horses = []
    colors = (RED, BLUE, YELLOW, GREEN)
    for i in range(4):
        a = math.radians(45 + 90 * i)
        x, z = 1.15 * math.sin(a), 1.15 * math.cos(a)
        horses.append(obj("Horse%d" % (i + 1), pos=(x, 0.32, z), rot=(0, 45 + 90 * i + 90, 0), children=[
            visual("Saddle", "box", colors[i], [0.3, 0.1, 0.5], (0, -0.05, 0)),
            visual("Neck", "box", colors[i], [0.12, 0.3, 0.12], (0, 0.1, 0.22)),
            visual("PoleUp", "cylinder", GOLD, [0.04, 1.5, 0.04], (0, 0.6, -0.05)),
            obj("Seat", tag="karusel", comps=[box_col([0.5, 0.5, 0.7], (0, 0.15, 0), trigger=True)]),
            obj("Ride", tag="Kolotoc", comps=[box_col([0.4, 0.4, 0.5], (0, 0.15, 0), trigger=True)]),
        ]))
    return obj("Carousel", children=[
        # It turns at the spinner's 100 degrees a second, carrying a seated cat round with it.
        obj("Turntable", comps=[comp("Rotate")], children=[
            obj("Platform", pos=(0, 0.13, 0), comps=[mesh("cylinder", PINK, [3.2, 0.26, 3.2]),
                                                     box_col([2.3, 0.26, 2.3])]),
            *horses,
        ]),
        obj("CentrePole", pos=(0, 1.2, 0), comps=[mesh("cylinder", GOLD, [0.25, 2.4, 0.25]),
                                                  box_col([0.25, 2.4, 0.25])]),
        visual("Roof", "cylinder", (0.9, 0.3, 0.45), [3.4, 0.25, 3.4], (0, 2.45, 0)),
        obj("kolotoc_karusol", pos=(0, 0.5, 0), comps=[box_col([3.6, 0.6, 3.6], trigger=True)]),
    ])


def trampoline_template():
    return obj("Arch27_066_21", tag="Trampolina",
               comps=[box_col([1.1, 0.5, 1.1], (0, 0.45, 0), trigger=True), comp("AudioSource")],
               children=[
                   obj("Frame", pos=(0, 0.1, 0), comps=[mesh("cylinder", BLUE, [1.3, 0.2, 1.3]),
                                                        box_col([1.0, 0.2, 1.0])]),
                   visual("Mat", "cylinder", DARK, [1.1, 0.02, 1.1], (0, 0.205, 0)),
               ])


def printer_template():
    return obj("PREF_office_printer_02", comps=[box_col([1.1, 0.8, 1.0], (0, 0.4, 0.05), trigger=True)],
               children=[
                   obj("Machine", pos=(0, 0.3, 0), comps=[mesh("box", LIGHTGREY, [0.62, 0.6, 0.5]),
                                                         box_col([0.62, 0.6, 0.5])]),
                   visual("Tray", "box", WHITE, [0.4, 0.03, 0.25], (0, 0.62, -0.05)),
                   visual("Panel", "box", DARK, [0.2, 0.05, 0.08], (0.18, 0.62, 0.2)),
                   obj("Smoke", pos=(0, 0.9, 0), active=False, children=[
                       visual("Puff1", "sphere", (0.3, 0.3, 0.3, 0.6), [0.3, 0.3, 0.3]),
                       visual("Puff2", "sphere", (0.35, 0.35, 0.35, 0.5), [0.25, 0.25, 0.25], (0.1, 0.2, 0)),
                   ]),
               ])


def cooler_template():
    return obj("mesh_cooler_01", comps=[box_col([0.9, 1.2, 0.9], (0, 0.6, 0.1), trigger=True)], children=[
        obj("Cooler", pos=(0, 0.45, 0), comps=[mesh("box", WHITE, [0.34, 0.9, 0.34]),
                                               box_col([0.34, 0.9, 0.34])]),
        obj("Bottle", pos=(0, 1.07, 0), comps=[mesh("cylinder", (0.4, 0.7, 0.95, 0.8), [0.26, 0.34, 0.26])]),
        visual("Tap", "box", BLUE, [0.05, 0.05, 0.05], (0, 0.7, 0.19)),
        obj("Leak", pos=(0, 0.02, 0.3), active=False, children=[
            visual("Puddle", "cylinder", (0.4, 0.7, 0.95, 0.6), [0.6, 0.01, 0.6])]),
    ])


BREAK_SOUNDS = ["Sounds/Props/Break1", "Sounds/Props/Break2", "Sounds/Props/Break3"]
DROP_SOUNDS = ["Sounds/Props/Drop"]
TV_HALF_HEIGHT = 0.24
TV_WIDTH = 0.6
CANDLE_HALF_HEIGHT = 0.1
STOOL_SIZE = (0.36, 0.45, 0.36)
CRATE_SIZE = (0.45, 0.45, 0.45)


def pickup(min_speed=1):
    return comp("Pickup", dropSounds=DROP_SOUNDS, minImpactSpeed=min_speed)


def broken_food_template():
    # Crumbs a dropped plate leaves: spread apart so that none starts inside another.
    crumbs = []
    for i, (shape, color, size, pos) in enumerate((
            ("box", (0.85, 0.6, 0.3), [0.05, 0.03, 0.04], (0.07, 0, 0)),
            ("sphere", RED, [0.04, 0.04, 0.04], (-0.07, 0, 0)),
            ("box", YELLOW, [0.04, 0.03, 0.05], (0, 0, 0.07)),
            ("sphere", (0.7, 0.3, 0.25), [0.045, 0.035, 0.045], (0, 0, -0.07)),
            ("box", WHITE, [0.06, 0.02, 0.04], (0, 0.06, 0)))):
        collider = box_col(size) if shape == "box" else sphere_col(size[0] / 2)
        crumbs.append(obj("Crumb%d" % (i + 1), pos=pos, rot=(0, 37 * i, 0),
                          comps=[mesh(shape, color, size), collider, body(0.15, angularDrag=0.3)]))
    return obj("BrokenFood", children=crumbs)


def television_template():
    # Stands on its foot; the intact and the broken screen are swapped when it has fallen.
    screen = ((0, 0.04, 0), [TV_WIDTH, 0.4, 0.06])
    neck = ((0, -0.19, 0.0), [0.08, 0.06, 0.06])
    foot = ((0, -0.23, 0.0), [0.34, 0.02, 0.22])
    cracks = [visual("Crack%d" % (i + 1), "box", WHITE, [0.22, 0.012, 0.004], (x, y, -0.033), (0, 0, r))
              for i, (x, y, r) in enumerate(((-0.08, 0.1, 30), (0.06, 0.0, -40), (0.02, 0.12, 75)))]
    return obj("Television", comps=[
        body(6.0, angularDrag=0.2),
        box_col(screen[1], screen[0]), box_col(neck[1], neck[0]), box_col(foot[1], foot[0]),
        comp("Spadnutinazem", tv=True),
        comp("rozbitaTV", Objekty=["Intact", "Broken"]),
        pickup(1.5),
    ], children=[
        visual("Neck", "box", GREY, neck[1], neck[0]),
        visual("Foot", "box", GREY, foot[1], foot[0]),
        obj("Intact", children=[
            visual("Frame", "box", DARK, screen[1], screen[0]),
            visual("Screen", "box", (0.2, 0.35, 0.55), [TV_WIDTH - 0.06, 0.34, 0.01], (0, 0.04, -0.031)),
        ]),
        obj("Broken", active=False, children=[
            visual("Frame", "box", DARK, screen[1], screen[0]),
            visual("Screen", "box", (0.05, 0.05, 0.06), [TV_WIDTH - 0.06, 0.34, 0.01], (0, 0.04, -0.031)),
            *cracks,
        ]),
    ])


def candle_template():
    holder = ((0, -0.09, 0), [0.12, 0.02, 0.12])
    wax = ((0, 0.01, 0), [0.05, 0.18, 0.05])
    return obj("Candle", tag="svicka", comps=[
        body(0.25, angularDrag=0.3), box_col(wax[1], wax[0]), box_col(holder[1], holder[0]), pickup(),
    ], children=[
        visual("Holder", "cylinder", GOLD, holder[1], holder[0]),
        visual("Wax", "cylinder", CREAM, wax[1], wax[0]),
        visual("Flame", "sphere", ORANGE, [0.03, 0.05, 0.03], (0, 0.125, 0)),
    ])


def stool_template():
    w, h, d = STOOL_SIZE
    legs = [visual("Leg%d" % (i + 1), "cylinder", DARKWOOD, [0.04, h - 0.05, 0.04], (x, -0.025, z))
            for i, (x, z) in enumerate(((-0.14, -0.14), (0.14, -0.14), (-0.14, 0.14), (0.14, 0.14)))]
    return obj("Stool", comps=[body(2.0, drag=0.5, angularDrag=0.5), box_col(list(STOOL_SIZE)),
                               comp("pohyblivyObjekty"), pickup()],
               children=[visual("Top", "cylinder", WOOD, [w, 0.05, d], (0, h / 2 - 0.025, 0)), *legs])


def crate_template():
    s = list(CRATE_SIZE)
    return obj("Crate", comps=[body(3.0, drag=0.5, angularDrag=0.5), box_col(s), comp("pohyblivyObjekty"), pickup()],
               children=[visual("Box", "box", (0.75, 0.58, 0.36), s),
                         visual("TapeTop", "box", BEIGE, [s[0] + 0.01, 0.02, 0.1], (0, s[1] / 2, 0)),
                         visual("Label", "box", WHITE, [0.2, 0.12, 0.01], (0, 0.05, s[2] / 2 + 0.005))])


PROPS = {
    "Props/Vase": vase_template,
    "Props/Sign": sign_template,
    "Props/Monitor": monitor_template,
    "Props/Warehouse": warehouse_template,
    "Props/Spider": spider_template,
    "Props/Balloon": balloon_template,
    "Props/Ball": ball_template,
    "Props/Pool": pool_template,
    "Props/Slide": slide_template,
    "Props/Carousel": carousel_template,
    "Props/Trampoline": trampoline_template,
    "Props/Printer": printer_template,
    "Props/WaterCooler": cooler_template,
    "Props/Broken/Food": broken_food_template,
    "Props/Television": television_template,
    "Props/Candle": candle_template,
    "Props/Stool": stool_template,
    "Props/Crate": crate_template,
}
