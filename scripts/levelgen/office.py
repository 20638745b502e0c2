"""Level2: the office."""

from levelgen.objects import obj, visual
from levelgen.palette import DARK, DARKWOOD, GREEN, LIGHTGREY, WHITE
from levelgen.props import MONITOR_HALF_HEIGHT
from levelgen.layout import Box3, TARGETS
from levelgen.furniture import furniture_look, surface
from levelgen.smalls import knockable, squeaky_toy
from levelgen.level import Level
from levelgen.npcs import office_workers, setup

# ---------------------------------------------------------------------------------------------
# Level2: the office


def office_chair(L, name, xz, yaw):
    return L.seat(name, xz, [0.5, 0.45, 0.5], (0.2, 0.2, 0.25), yaw=yaw)


def level2():
    L = Level("Level2", 18, 14, (0.55, 0.58, 0.62), (0.9, 0.91, 0.93))
    L.floor_material = surface("OfficeCarpet", (0.52, 0.56, 0.62), "carpet", (0.4, 0.44, 0.5), 1.0)
    L.shell()
    L.cat_start((0, -6.0), 0)
    L.clear("central aisle", Box3(-0.9, 0, -6.9, 0.9, 2, 3.0))

    # Open-plan desks, each with a monitor at its back edge and a chair in front.
    monitors = 0
    for r, (dz, chair_dz) in enumerate(((-2.0, -0.85), (1.2, -0.85))):
        for c, dx in enumerate((-6.6, -4.4, -2.2, 2.2, 4.4, 6.6)):
            n = r * 6 + c + 1
            L.table("Desk%02d" % n, (dx, dz), [1.4, 0.75, 0.8], (0.85, 0.8, 0.7))
            L.add(visual("Keyboard%02d" % n, "box", DARK, [0.4, 0.02, 0.14], (dx, 0.76, dz - 0.15)))
            center = (dx, 0.75 + MONITOR_HALF_HEIGHT + 0.001, dz + 0.2)
            L.solid("Monitor%02d" % n, Box3.at(center, [0.52, 0.4, 0.16]), loose=True)
            L.add(obj("mesh_office_monitor_%02d" % n, pos=center, template="Props/Monitor"))
            L.count("mesh_office_monitor")
            monitors += 1
            office_chair(L, "chair_office_%02d" % n, (dx, dz + chair_dz), 0)

    # The lounge in the south-west corner.
    L.seat("couch_lobby_01", (-8.45, -5.4), [2.0, 0.45, 0.9], (0.3, 0.45, 0.7), yaw=90)
    L.seat("armchair_lobby_01", (-6.3, -6.35), [0.9, 0.45, 0.8], (0.3, 0.45, 0.7), yaw=0)
    L.table("CoffeeTable", (-6.9, -4.9), [0.9, 0.4, 0.6], DARKWOOD)
    L.seat("PREF_chair_03", (6.3, -6.4), [0.45, 0.45, 0.45], (0.9, 0.4, 0.2), yaw=0)

    # Printers and water dispensers along the walls.
    for i, (x, z, yaw) in enumerate(((8.45, -1.6, -90), (8.45, 0.4, -90), (-8.45, 1.0, 90), (-8.45, -3.7, 90))):
        name = "PREF_office_printer_02" + ("" if i == 0 else " (%d)" % i)
        L.place("Props/Printer", name, (x, 0, z), yaw, kind="PREF_office_printer_02",
                footprint=((0, 0.3, 0), [0.62, 0.6, 0.5]), trigger=((0, 0.4, 0.05), [1.1, 0.8, 1.0]))
    for x, z, yaw in ((-8.6, -2.6, 90), (-8.6, 3.2, 90), (8.6, -4.0, -90), (-2.2, 6.6, 180), (2.2, 6.6, 180),
                      (8.6, 2.3, -90)):
        L.place("Props/WaterCooler", "mesh_cooler_01", (x, 0, z), yaw, kind="mesh_cooler_01",
                footprint=((0, 0.45, 0), [0.34, 0.9, 0.34]), trigger=((0, 0.6, 0.1), [0.9, 1.2, 0.9]))

    # Spiders about the floor.
    for x, z in ((-8.3, 6.4), (-5.6, 6.4), (-0.2, 4.4), (3.4, 6.4), (-3.3, -4.8), (0.6, -4.6), (6.4, -4.9),
                 (-7.6, -1.0), (3.3, -0.5), (-5.5, -0.6)):
        L.place("Props/Spider", "araneae_tenebrae", (x, 0, z), 0, kind="araneae_tenebrae",
                trigger=((0, 0.1, 0), [0.36, 0.2, 0.36]))

    # The store room in the north-east corner, its two racks ready to burn.
    L.wall("StoreWallSouth", 4.6, 3.4, 9.0, 3.4, doors=[(1.2, 1.2)])
    L.wall("StoreWallWest", 4.6, 3.4, 4.6, 7.0)
    L.place("Props/Warehouse", "Warehouse1", (7.6, 0, 6.3), 0, kind="warehouse",
            footprint=((0, 0.7, 0.35), [2.0, 1.4, 0.6]), trigger=((0, 0.6, -0.1), [2.2, 1.2, 1.5]))
    L.place("Props/Warehouse", "Warehouse2", (8.3, 0, 4.55), 90, kind="warehouse",
            footprint=((0, 0.7, 0.35), [2.0, 1.4, 0.6]), trigger=((0, 0.6, -0.1), [2.2, 1.2, 1.5]))
    L.place("Props/Warehouse", "Warehouse3", (5.35, 0, 5.2), -90, kind="warehouse",
            footprint=((0, 0.7, 0.35), [2.0, 1.4, 0.6]), trigger=((0, 0.6, -0.1), [2.2, 1.2, 1.5]))

    # Cabinets and plants.
    for i, (x, z) in enumerate(((-4.0, 6.65), (-7.0, 6.65), (1.0, 6.65))):
        L.block("Cabinet%d" % (i + 1), (x, 0.65, z), [0.8, 1.3, 0.5], LIGHTGREY,
                look=furniture_look("Cabinet", [0.8, 1.3, 0.5], LIGHTGREY))
    for i, (x, z) in enumerate(((-1.4, -6.6), (1.4, -6.6), (8.6, -6.6), (-8.6, 6.6))):
        L.block("Planter%d" % (i + 1), (x, 0.2, z), [0.35, 0.4, 0.35], DARKWOOD,
                children=[visual("Leaves", "sphere", GREEN, [0.6, 0.8, 0.6], (0, 0.55, 0))])

    # Things left on the floor that score when the cat runs into them, and squeaky toys.
    for i, (x, z) in enumerate(((-3.3, 3.2), (3.3, 3.2), (-6.0, 4.2), (2.0, -4.8), (-4.0, -6.4))):
        size = (0.34, 0.28, 0.3)
        knockable(L, "PaperBox%d" % (i + 1), (x, z), size, [
            visual("Box", "box", (0.85, 0.82, 0.72), list(size)),
            visual("Paper", "box", WHITE, [0.3, 0.02, 0.26], (0, 0.15, 0))])
    for name, x, z in (("Pisk1", -1.6, 4.6), ("Pisk2", 3.6, -6.4)):
        squeaky_toy(L, name, (x, z))
    office_workers(L, [(n, (dx, dz - 0.85)) for n, dx, dz in ((1, -6.6, -2.0), (3, -2.2, -2.0), (5, 4.4, -2.0),
                                                              (8, -4.4, 1.2), (10, 2.2, 1.2), (12, 6.6, 1.2))])
    setup(L)
    L.finish(TARGETS["Level2"])
