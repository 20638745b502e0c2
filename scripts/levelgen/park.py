"""Level3: the park."""

import math

from levelgen.objects import box_col, obj, visual
from levelgen.palette import BEIGE, DARKWOOD, GRASS, GREEN, ORANGE, WOOD
from levelgen.props import BALL_RADIUS
from levelgen.rides import SLIDE_BALLS, SLIDE_TOP, SLIDE_TRIGGER
from levelgen.layout import Box3, TARGETS
from levelgen.furniture import furniture_look, surface
from levelgen.smalls import food_look
from levelgen.level import Level
from levelgen.npcs import park_people

# ---------------------------------------------------------------------------------------------
# Level3: the park


def tree(L, name, xz, height=2.2):
    L.block(name, (xz[0], height / 2, xz[1]), [0.3, height, 0.3], DARKWOOD,
            children=[visual("Canopy", "sphere", GREEN, [1.8, 1.6, 1.8], (0, height / 2 + 0.4, 0))])


def slide(L, name, xz, yaw):
    """A slide placed with its tower at `xz`, the chute running down along the slide's heading."""
    L.place("Props/Slide", name, (xz[0], 0, xz[1]), yaw, tag="Skluzavka",
            footprint=((0, SLIDE_TOP / 2, 0), [1.2, SLIDE_TOP, 1.2]),
            trigger=SLIDE_TRIGGER, kind=None)
    # The steps behind the tower and the chute in front stay clear of everything else.
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for what, (oz, length) in (("steps", (-1.05, 0.9)), ("chute", (2.6, 4.0))):
        center = (xz[0] + oz * s, 0.8, xz[1] + oz * c)
        L.clear("%s %s" % (name, what), Box3.at(center, [1.1, 1.6, length], yaw), owner=name)
    return c, s


def level3():
    L = Level("Level3", 30, 30, GRASS, (0.25, 0.5, 0.22), wall_height=2.0)
    L.floor_material = surface("Lawn", GRASS, "grass", (0.34, 0.6, 0.27), 1.0)
    L.shell(floor_tag="podlaha")
    # Landing on the ground is reported to the cat by this layer just above the grass.
    L.add(obj("GroundTrigger", pos=(0, 0.075, 0), tag="podlaha", comps=[box_col([30, 0.15, 30], trigger=True)]))
    L.cat_start((0, -12.5), 0)
    L.add(visual("PathNorthSouth", "box", BEIGE, [2.0, 0.01, 29.0], (0, 0.005, 0)))
    L.add(visual("PathEastWest", "box", BEIGE, [29.0, 0.01, 2.0], (0, 0.006, 0)))
    L.clear("main path", Box3(-1.0, 0, -14.5, 1.0, 2, 14.5))

    # Two slides in the west; balls wait on their towers to be pushed down.
    slide_balls = 0
    for name, xz, yaw in (("Zluta_skluzavka", (-9.0, -7.0), 0), ("Modra_skluzavka", (-4.5, -10.0), 60)):
        c, s = slide(L, name, xz, yaw)
        for lx, lz in SLIDE_BALLS:
            pos = (xz[0] + lx * c + lz * s, SLIDE_TOP + BALL_RADIUS + 0.002, xz[1] - lx * s + lz * c)
            L.add(obj(L.unique("SlideBall"), pos=pos, template="Props/Ball"))
            L.count("slideBall")
            slide_balls += 1
    L.trigger_item("MrtvaZona", (-9.9, 0, -4.2), [0.8, 0.6, 1.6], None, tag="Skluzavka",
                   trigger_center=(0, 0.3, 0))

    # The carousel in the east.
    L.place("Props/Carousel", "Carousel", (8.0, 0, -2.5), 0, footprint=((0, 0.13, 0), [2.3, 0.26, 2.3]))
    L.solid("CarouselPole", Box3.at((8.0, 1.33, -2.5), [0.25, 2.14, 0.25]))
    for i in range(4):
        a = math.radians(45 + 90 * i)
        L.count("Kolotoc")
        L.reach("CarouselRide%d" % (i + 1), Box3.at((8.0 + 1.15 * math.sin(a), 0.47, -2.5 + 1.15 * math.cos(a)),
                                                      [0.5, 0.4, 0.5]), "Kolotoc")

    # Trampolines in the south-east.
    for i, (x, z) in enumerate(((4.5, -9.0), (7.5, -11.0), (10.5, -9.0), (12.0, -12.5))):
        L.place("Props/Trampoline", "Arch27_066_21", (x, 0, z), 0, tag="Trampolina", kind="Arch27_066_21",
                footprint=((0, 0.1, 0), [1.0, 0.2, 1.0]), trigger=((0, 0.45, 0), [1.1, 0.5, 1.1]))

    # The fountain in the north-east, with balls on the lawn around it.
    L.place("Props/Pool", "Fountain", (8.0, 0, 8.0), 0, footprint=((0, 0.05, 0), [3.4, 0.1, 3.4]))
    L.solid("FountainStatue", Box3.at((8.0, 0.45, 8.0), [0.3, 0.7, 0.3]))
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        pos = (8.0 + 2.5 * math.sin(a), BALL_RADIUS + 0.002, 8.0 + 2.5 * math.cos(a))
        L.solid("PoolBall%d" % (i + 1), Box3.at(pos, [0.3, 0.3, 0.3]), loose=True)
        L.rests("PoolBall%d" % (i + 1), Box3.at(pos, [0.3, 0.3, 0.3]), 2 * BALL_RADIUS)
        L.add(obj("PoolBall%d" % (i + 1), pos=pos, template="Props/Ball"))
        L.count("poolBall")

    # Balloons over the lawn in the north-west: jump into one to pop it.
    for i in range(18):
        x = -12.5 + (i % 6) * 1.6
        z = 4.0 + (i // 6) * 2.6 + (0.8 if i % 2 else 0)
        L.place("Props/Balloon", "Balloon%02d" % (i + 1), (x, 0, z), 0, kind="Balonek",
                trigger=((0, 1.3, 0), [0.4, 0.4, 0.4]), jump=True)

    # Picnic: tables with food on them and blankets with food on the grass.
    meals = 0
    for t, (x, z) in enumerate(((2.8, 3.0), (5.0, 5.5), (2.8, 8.0))):
        L.table("PicnicTable%d" % (t + 1), (x, z), [1.6, 0.7, 0.8], WOOD)
        for k, dx in enumerate((-0.5, 0.0, 0.5)):
            name, look = food_look(meals)
            L.meal("Picnic%s%d" % (name, meals + 1), name, (x + dx, 0.7, z), look)
            meals += 1
    for b, (x, z) in enumerate(((-4.0, 1.8), (-3.5, -2.8), (4.0, -4.6))):
        L.add(visual("Blanket%d" % (b + 1), "box", (0.85, 0.3, 0.3), [2.0, 0.01, 1.6], (x, 0.005, z)))
        for k, (dx, dz) in enumerate(((-0.6, -0.4), (0.0, -0.4), (0.6, -0.4), (-0.3, 0.4), (0.3, 0.4),
                                      (0.6, 0.4))):
            name, look = food_look(meals)
            L.meal("Picnic%s%d" % (name, meals + 1), name, (x + dx, 0, z + dz), look)
            meals += 1

    # A skateboard by the path, benches and trees.
    L.trigger_item("Skateboard", (2.0, 0, -7.5), [0.5, 0.3, 0.8], None, tag="skate1", trigger_center=(0, 0.15, 0),
                   parts=[visual("Deck", "box", ORANGE, [0.2, 0.025, 0.52], (0, 0.05, 0))])
    for i, (x, z, yaw) in enumerate(((-2.0, -4.5, 90), (2.0, 11.0, -90), (-2.0, 11.0, 90), (12.0, 2.5, 0))):
        L.block("Bench%d" % (i + 1), (x, 0.22, z), [1.4, 0.44, 0.45], WOOD, yaw=yaw,
                look=furniture_look("Bench", [1.4, 0.44, 0.45], WOOD))
    for i, (x, z) in enumerate(((-13.5, -13.5), (-13.5, 0.5), (13.5, -5.5), (13.5, 13.5), (-6.0, 13.5),
                                (3.5, 13.5), (-13.5, -9.5), (13.5, 2.0))):
        tree(L, "Tree%d" % (i + 1), (x, z))
    park_people(L, (5.0, 5.5), (2.0, 11.0), -90)
    L.finish(TARGETS["Level3"])
