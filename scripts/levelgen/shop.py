"""Level1: the shop."""

from levelgen.objects import box_col, obj, visual
from levelgen.palette import DARK, GOLD, GREY, STEEL
from levelgen.props import CRATE_SIZE, POLE_HALF_HEIGHT, TRASH_HALF_HEIGHT
from levelgen.layout import Box3, TARGETS
from levelgen.furniture import furniture_look, shelf_look, surface
from levelgen.smalls import box_crate, food_look, look_drumstick, squeaky_toy
from levelgen.level import Level

# ---------------------------------------------------------------------------------------------
# Level1: the shop


def level1():
    L = Level("Level1", 16, 12, (0.82, 0.8, 0.74), (0.93, 0.9, 0.82))
    L.floor_material = surface("ShopTiles", (0.9, 0.87, 0.8), "tiles", (0.66, 0.62, 0.56), 0.6)
    L.shell()
    L.cat_start((0, -4.8), 0)
    # Entrance: glass doors in the south wall, a mat in front of them.
    L.add(visual("EntranceDoors", "box", (0.7, 0.85, 0.95, 0.5), [2.4, 2.4, 0.05], (0, 1.2, -5.97)))
    L.add(visual("EntranceMat", "box", (0.3, 0.3, 0.35), [2.4, 0.01, 1.0], (0, 0.005, -5.4)))
    L.clear("central aisle", Box3(-1.9, 0, -5.9, 1.9, 2, -2.0))

    # Checkout counters along the front; the till's trigger covers the aisle beside the counter
    # where a customer would stand.
    for i, cx in enumerate((-6.8, -5.0, -3.2, 3.2, 5.0, 6.8)):
        n = i + 1
        L.block("Counter%d" % n, (cx, 0.45, -3.0), [0.6, 0.9, 1.6], (0.35, 0.4, 0.5),
                look=furniture_look("Counter", [0.6, 0.9, 1.6], (0.35, 0.4, 0.5)))
        L.add(visual("Belt%d" % n, "box", DARK, [0.4, 0.02, 1.0], (cx, 0.91, -2.7)))
        L.trigger_item("Till%d" % n, (cx, 0.9, -3.5), [1.35, 1.3, 1.1], "Pokladna", tag="Pokladna",
                       trigger_center=(-0.38, 0.0, 0), parts=[
                           visual("Register", "box", (0.2, 0.2, 0.22), [0.34, 0.22, 0.3], (0, 0.11, 0)),
                           visual("Screen", "box", (0.3, 0.8, 0.4), [0.2, 0.12, 0.02], (0, 0.28, 0.1)),
                           visual("Drawer", "box", GREY, [0.3, 0.06, 0.28], (0, 0.03, 0)),
                       ])

    # The service desk in the east corner and the queue of poles in front of it.
    L.block("ServiceDesk", (7.1, 0.5, -5.35), [1.6, 1.0, 1.0], (0.55, 0.35, 0.25),
            look=furniture_look("ServiceDesk", [1.6, 1.0, 1.0], (0.55, 0.35, 0.25)))
    L.add(visual("DeskSign", "box", (0.2, 0.5, 0.8), [1.2, 0.3, 0.04], (7.1, 1.6, -5.85)))
    for i, x in enumerate((4.4, 5.0, 5.6, 6.2, 6.8, 7.4)):
        L.dynamic("Pole%d" % (i + 1), (x, POLE_HALF_HEIGHT + 0.001, -4.3), [0.08, 2 * POLE_HALF_HEIGHT, 0.08],
                  2.0, "tyce", kind="tyce", rest_width=0.3,
                  extra_colliders=[box_col([0.3, 0.04, 0.3], (0, -POLE_HALF_HEIGHT + 0.02, 0))],
                  parts=[visual("Post", "cylinder", STEEL, [0.07, 2 * POLE_HALF_HEIGHT, 0.07]),
                         visual("Base", "cylinder", DARK, [0.3, 0.04, 0.3], (0, -POLE_HALF_HEIGHT + 0.02, 0)),
                         visual("Top", "sphere", GOLD, [0.09, 0.09, 0.09], (0, POLE_HALF_HEIGHT, 0))])

    # Shelf units ("regaly") in the back half; food sits on the low ledge on both sides.
    meal = 0
    for s, sx in enumerate((-6.0, -3.0, 3.0, 6.0)):
        n = s + 1
        L.block("Shelf%d" % n, (sx, 0.9, 2.5), [0.5, 1.8, 4.0], (0.85, 0.85, 0.88), tag="regaly",
                look=shelf_look(0.5, 1.8, 4.0, (0.85, 0.85, 0.88), n), children=[
            visual("Board%d" % k, "box", (0.6, 0.62, 0.66), [0.52, 0.03, 4.0], (0, y - 0.9, 0))
            for k, y in enumerate((0.9, 1.35, 1.75))])
        for side in (-1, 1):
            face = sx + side * 0.25
            L.block("Ledge%d%s" % (n, "W" if side < 0 else "E"), (face + side * 0.06, 0.175, 2.5),
                    [0.12, 0.35, 4.0], (0.6, 0.62, 0.66), tag="regaly")
            for k, z in enumerate((1.0, 2.5, 4.0)):
                if meal >= 23:
                    continue
                name, look = food_look(meal)
                # On the ledge; the trigger reaches out into the aisle and down to the cat.
                # The body stays within the ledge's width, so that it stands.
                L.meal("Meal%s%d" % (name, meal + 1), name, (face + side * 0.06, 0.35, z), look, yaw=90 * side,
                       trigger_size=(0.34, 0.4, 0.5), trigger_center=(0, 0.1, 0.19), max_depth=0.1,
                       drop_sound=False)  # the shop's goods knock about quietly
                meal += 1

    # Billboards along the aisles.
    for i, (x, z, yaw) in enumerate(((-1.2, 1.2, 0), (1.2, 1.2, 0), (0, 3.6, 0), (-4.5, -1.0, 0),
                                     (4.5, -1.0, 0), (0, -1.4, 0))):
        L.place("Props/Sign", "Billboard%d" % (i + 1), (x, 0, z), yaw, kind="cedule",
                footprint=((0, 0.15, 0), [0.34, 0.3, 0.34]))
        L.solid("Billboard%dBoard" % (i + 1), Box3.at((x, 0.75, z), [0.7, 0.9, 0.06], yaw), loose=True)

    # Trash cans by the counters and in the corners.
    for i, (x, z) in enumerate(((-7.45, -1.6), (-2.4, -4.7), (2.4, -4.7), (7.45, -1.6), (-4.5, 0.1),
                                (4.5, 0.1), (7.45, 5.4))):
        L.dynamic("TrashCan%d" % (i + 1), (x, TRASH_HALF_HEIGHT + 0.001, z), [0.36, 2 * TRASH_HALF_HEIGHT, 0.36],
                  1.5, "trashCan", kind="trashCan", rest_width=0.36,
                  parts=[visual("Bin", "cylinder", (0.25, 0.5, 0.3), [0.38, 2 * TRASH_HALF_HEIGHT, 0.38]),
                         visual("Lid", "cylinder", DARK, [0.4, 0.04, 0.4], (0, TRASH_HALF_HEIGHT, 0))])

    # Mice in the corners and under the promotion table.
    for i, (x, z, yaw) in enumerate(((-7.5, 5.5, 135), (7.2, -0.4, 270), (-0.3, 5.5, 180), (-7.5, -5.5, 45))):
        L.mouse("GIANT_Mouse_%02d" % (i + 1), (x, z), yaw)

    # Mysterious food: chicken legs in odd places on the floor.
    for i, (x, z) in enumerate(((-7.4, -4.5), (-4.1, -4.6), (3.8, -5.4), (7.5, 0.8), (-1.5, 5.4),
                                (1.5, 5.4), (-4.5, 5.4), (4.5, 5.4), (0.0, 2.4), (7.4, 4.4))):
        L.food("ChickenLeg%d" % (i + 1), "chicken", "chicken", (x, 0, z), look_drumstick())

    # Squeaky toys.
    for name, x, z in (("Pisk1", -1.0, -1.2), ("Pisk2", 1.0, -1.2), ("Pisk1", -7.3, 3.2), ("Pisk2", 7.3, 3.2)):
        squeaky_toy(L, name, (x, z))

    # Loose boxes on the floor.
    for i, (x, z) in enumerate(((-7.3, 1.6), (7.3, 1.9), (-1.5, 4.6), (1.6, 4.4), (-7.4, -0.6),
                                (2.1, -1.2))):
        L.dynamic("LooseBox%d" % (i + 1), (x, 0.151, z), [0.3, 0.3, 0.3], 0.8, "ObjectZem",
                  parts=box_crate((0.7, 0.55, 0.35)))

    # Stock waiting to be shelved: crates the cat shoves about.
    for i, (x, z) in enumerate(((-6.0, 5.3), (6.0, 5.3), (-2.6, -0.6))):
        at = (x, CRATE_SIZE[1] / 2 + 0.001, z)
        L.solid("Crate%d" % (i + 1), Box3.at(at, list(CRATE_SIZE)), loose=True)
        L.add(obj("Crate%d" % (i + 1), pos=at, template="Props/Crate"))

    L.finish(TARGETS["Level1"])
