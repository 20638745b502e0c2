"""The houses, Level4 to Level9."""

import math

from levelgen.objects import box_col, comp, mesh, obj, visual
from levelgen.palette import DARKWOOD, WHITE, WOOD
from levelgen.props import CANDLE_HALF_HEIGHT, STOOL_SIZE, TV_HALF_HEIGHT, TV_WIDTH
from levelgen.layout import Box3, LayoutError, TARGETS
from levelgen.furniture import furniture_look, wood
from levelgen.smalls import duck, food_look, scatter
from levelgen.level import Level
from levelgen.npcs import house_people

# ---------------------------------------------------------------------------------------------
# The houses (Level4 ... Level9): rooms of a few kinds, arranged differently in each house.

SIDES = {"N": 180, "S": 0, "E": -90, "W": 90}  # yaw that turns a piece's front away from that wall


class Room:
    # Half the size of the house being built: a room edge there is an outer wall, whose face is the
    # edge itself, so pieces against it stand as close as against an inner wall (no slot behind).
    house_half = None

    def __init__(self, x0, z0, x1, z1):
        def margin(edge, half):
            # Inner walls are 0.16 thick, centred on the room's edge.
            return 0.0 if self.house_half and abs(abs(edge) - half) < 1e-6 else 0.1
        hw, hd = self.house_half or (0, 0)
        self.x0, self.x1 = x0 + margin(x0, hw), x1 - margin(x1, hw)
        self.z0, self.z1 = z0 + margin(z0, hd), z1 - margin(z1, hd)

    @property
    def center(self):
        return ((self.x0 + self.x1) / 2, (self.z0 + self.z1) / 2)

    def against(self, side, along, width, depth, gap=0.03):
        """Centre and yaw of a piece `width` wide and `depth` deep standing against `side`, at
        `along` (0..1) of that wall's free length (measured west to east or south to north)."""
        yaw = SIDES[side]
        if side in "NS":
            lo, hi = self.x0 + width / 2, self.x1 - width / 2
            x = lo + (hi - lo) * along
            z = self.z1 - depth / 2 - gap if side == "N" else self.z0 + depth / 2 + gap
        else:
            lo, hi = self.z0 + width / 2, self.z1 - width / 2
            z = lo + (hi - lo) * along
            x = self.x1 - depth / 2 - gap if side == "E" else self.x0 + depth / 2 + gap
        return (x, z), yaw

    def at(self, fx, fz):
        return (self.x0 + (self.x1 - self.x0) * fx, self.z0 + (self.z1 - self.z0) * fz)


def xyz(xz, y):
    return (xz[0], y, xz[1])


def next_food(L):
    n = L.serial.get("food", 0)
    L.serial["food"] = n + 1
    return food_look(n)


def local_offset(xz, yaw, dx, dz):
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    return (xz[0] + dx * c + dz * s, xz[1] - dx * s + dz * c)


def side_table(L, name, xz, yaw, vase=True, height=0.55, size=0.45):
    L.table(name, xz, [size, height, size], DARKWOOD, yaw=yaw)
    if vase:
        L.vase("Vase_" + name, xz, height)


def living(L, r, tag, sofa, tv, armchair, carpet=(0.5, 0.5), sofa_color=(0.35, 0.5, 0.75)):
    """sofa/tv/armchair: (side, along); carpet: where its centre lies (fractions of the room)."""
    xz, yaw = r.against(sofa[0], sofa[1], 2.0, 0.85)
    L.seat("couch_" + tag, xz, [2.0, 0.45, 0.85], sofa_color, yaw=yaw)
    # Back to the wall like the sofa: a vase must not drop into a slot behind them.
    for k, dx in enumerate((-1.35, 1.35)):
        side_table(L, "SideTable%d_%s" % (k + 1, tag), local_offset(xz, yaw, dx, -(0.85 - 0.45) / 2), yaw)
    xz, yaw = r.against(tv[0], tv[1], 1.4, 0.45)
    L.table("TvStand_" + tag, xz, [1.4, 0.45, 0.45], DARKWOOD, yaw=yaw)
    # At the far end from the vase, which keeps the room beside it where the cat stands to push it.
    tv_at = xyz(local_offset(xz, yaw, -0.35, 0.0), 0.45 + TV_HALF_HEIGHT + 0.001)
    L.solid("Television_" + tag, Box3.at(tv_at, [TV_WIDTH, 2 * TV_HALF_HEIGHT, 0.22], yaw), loose=True)
    L.add(obj("Television_" + tag, pos=tv_at, rot=(0, yaw, 0), template="Props/Television"))
    L.vase("Vase_TvStand_" + tag, local_offset(xz, yaw, 0.55, 0.0), 0.45)
    xz, yaw = r.against(armchair[0], armchair[1], 0.85, 0.8)
    L.seat("armchair_" + tag, xz, [0.85, 0.45, 0.8], sofa_color, yaw=yaw)
    L.carpet("carpet_" + tag, r.at(*carpet), (2.2, 1.6), (0.7, 0.25, 0.25))
    scatter(L, r, "Cushion", tag, sofa_color)
    duck(L, r, "Pisk1")


def kitchen(L, r, tag, counter, table=(0.5, 0.55), meals_on_counter=3):
    side, along, length = counter
    xz, yaw = r.against(side, along, length, 0.6)
    L.table("Counter_" + tag, xz, [length, 0.9, 0.6], (0.9, 0.9, 0.88), yaw=yaw)
    for k in range(meals_on_counter):
        dx = (k - (meals_on_counter - 1) / 2) * (length / max(meals_on_counter, 1)) * 0.8
        name, look = next_food(L)
        L.meal("Kitchen%s_%s%d" % (name, tag, k + 1), name, xyz(local_offset(xz, yaw, dx, 0.0), 0.9), look, yaw=yaw)
    L.carpet("carpet_mat_" + tag, local_offset(xz, yaw, 0, 0.75), (1.4, 0.7), (0.3, 0.45, 0.6), yaw=yaw)
    tx, tz = r.at(*table)
    L.table("KitchenTable_" + tag, (tx, tz), [1.0, 0.72, 0.7], WOOD)
    for k, dx in enumerate((-0.25, 0.25)):
        name, look = next_food(L)
        L.meal("Table%s_%s%d" % (name, tag, k + 1), name, (tx + dx, 0.72, tz), look)
    # Chairs pushed in to the table: food falls past them, not into a slot between.
    L.seat("chair_kitchen_%s1" % tag, (tx, tz - 0.6), [0.45, 0.45, 0.45], WOOD, yaw=0)
    L.seat("chair_kitchen_%s2" % tag, (tx, tz + 0.6), [0.45, 0.45, 0.45], WOOD, yaw=180)
    # A stool the cat shoves about, at whichever end of the table has room.
    for dx in (0.85, -0.85):
        at = (tx + dx, STOOL_SIZE[1] / 2 + 0.001, tz)
        if L.fits("Stool_" + tag, Box3.at(at, list(STOOL_SIZE))):
            L.solid("Stool_" + tag, Box3.at(at, list(STOOL_SIZE)), loose=True)
            L.add(obj("Stool_" + tag, pos=at, template="Props/Stool"))
            break
    else:
        raise LayoutError("%s: no room for the kitchen stool" % L.name)
    scatter(L, r, "Basket", tag, (0.75, 0.6, 0.35))
    duck(L, r, "Pisk2")


def dining(L, r, tag, sideboard, center=(0.5, 0.5), meals=3):
    cx, cz = r.at(*center)
    L.table("DiningTable_" + tag, (cx, cz), [1.6, 0.75, 0.9], DARKWOOD)
    for k in range(meals):
        dx = (k - (meals - 1) / 2) * 0.5
        name, look = next_food(L)
        L.meal("Dinner%s_%s%d" % (name, tag, k + 1), name, (cx + dx, 0.75, cz), look)
    for k, (dx, dz, yaw) in enumerate(((-0.42, -0.7, 0), (0.42, -0.7, 0), (-0.42, 0.7, 180), (0.42, 0.7, 180))):
        L.seat("chair_dining_%s%d" % (tag, k + 1), (cx + dx, cz + dz), [0.45, 0.45, 0.45], WOOD, yaw=yaw,
               reach=0.25)
    # Candles at the table's ends; one knocked off lands on the rug and scorches it.
    for k, dx in enumerate((-0.68, 0.68)):
        at = (cx + dx, 0.75 + CANDLE_HALF_HEIGHT + 0.001, cz + 0.25)
        L.solid("Candle%d_%s" % (k + 1, tag), Box3.at(at, [0.12, 2 * CANDLE_HALF_HEIGHT, 0.12]), loose=True)
        L.add(obj("Candle%d_%s" % (k + 1, tag), pos=at, tag="svicka", template="Props/Candle"))
    rug = (2.4, 1.9)
    L.add(obj("DiningRug_" + tag, pos=(cx, 0.006, cz), comps=[
        mesh("box", (0.8, 0.72, 0.55), [rug[0], 0.012, rug[1]]),
        box_col([rug[0], 0.3, rug[1]], (0, 0.144, 0), trigger=True),
        comp("BurnEffect", burnMat="Materials/Props/Burnt"),
    ]))
    xz, yaw = r.against(sideboard[0], sideboard[1], 1.4, 0.45)
    L.table("Sideboard_" + tag, xz, [1.4, 0.8, 0.45], DARKWOOD, yaw=yaw)
    L.vase("Vase_Sideboard_" + tag, local_offset(xz, yaw, -0.4, 0.0), 0.8)


def bedroom(L, r, tag, bed, carpet, wardrobe):
    xz, yaw = r.against(bed[0], bed[1], 1.5, 2.0)
    L.table("Bed_" + tag, xz, [1.5, 0.5, 2.0], (0.9, 0.88, 0.95), yaw=yaw)
    L.add(visual("Pillow_" + tag, "box", WHITE, [1.2, 0.12, 0.35], xyz(local_offset(xz, yaw, 0, -0.75), 0.56),
                 (0, yaw, 0)))
    for k, dx in enumerate((-1.05, 1.05)):
        side_table(L, "Nightstand%d_%s" % (k + 1, tag), local_offset(xz, yaw, dx, -0.75), yaw, height=0.5, size=0.4)
    L.carpet("carpet_" + tag, r.at(*carpet), (1.6, 1.2), (0.35, 0.55, 0.45))
    xz, yaw = r.against(wardrobe[0], wardrobe[1], 1.2, 0.6)
    L.block("Wardrobe_" + tag, (xz[0], 1.0, xz[1]), [1.2, 2.0, 0.6], WOOD, yaw=yaw,
            look=furniture_look("Wardrobe", [1.2, 2.0, 0.6], WOOD))
    scatter(L, r, "ToyBox", tag, (0.3, 0.5, 0.8))


def hall(L, r, tag, console, runner, runner_size=(2.4, 0.9)):
    xz, yaw = r.against(console[0], console[1], 1.0, 0.35)
    L.table("Console_" + tag, xz, [1.0, 0.8, 0.35], DARKWOOD, yaw=yaw)
    L.vase("Vase_Console_" + tag, xz, 0.8)
    L.carpet("carpet_runner_" + tag, r.at(*runner), runner_size, (0.5, 0.3, 0.55), yaw=runner[2] if len(runner) > 2 else 0)
    scatter(L, r, "Shoes", tag, (0.35, 0.25, 0.2))


def bathroom(L, r, tag, tub):
    xz, yaw = r.against(tub[0], tub[1], 1.6, 0.75)
    L.block("Bathtub_" + tag, (xz[0], 0.3, xz[1]), [1.6, 0.6, 0.75], WHITE, yaw=yaw,
            look=furniture_look("Bathtub", [1.6, 0.6, 0.75], WHITE))


def house(name, size, walls, rooms, mice, people, start, floor_color=(0.75, 0.62, 0.45),
          wall_color=(0.95, 0.9, 0.85), extra=None):
    L = Level(name, size[0], size[1], floor_color, wall_color, wall_height=2.6)
    L.floor_material = wood(floor_color, "Floor" + name)
    Room.house_half = (size[0] / 2, size[1] / 2)
    L.shell()
    for w in walls:
        L.wall(*w[:5], doors=w[5] if len(w) > 5 else (), leaves=True)
    L.cat_start(start[:2], start[2])
    L.reserved = [(x, z) for x, z, _ in mice] + [(x, z) for _, x, z, _, _ in people]
    for build in rooms:
        build(L)
    if extra:
        extra(L)
    house_people(L, name[len("Level"):])
    for i, (x, z, yaw) in enumerate(mice):
        L.mouse("GIANT_Mouse_%02d" % (i + 1), (x, z), yaw)
    for pname, x, z, yaw, color in people:
        L.person(pname, (x, z), color, yaw)
    Room.house_half = None
    L.finish(TARGETS["house"])


def level4():
    # A cottage: living room and kitchen at the front, bedroom and dining room behind.
    house("Level4", (12, 10), [
        ("WallCross", -6, 0.5, 6, 0.5, [(3.0, 1.1), (9.0, 1.1)]),
        ("WallFront", 0, -5, 0, 0.5, [(2.75, 1.1)]),
        ("WallBack", 1, 0.5, 1, 5, [(2.25, 1.1)]),
    ], [
        lambda L: living(L, Room(-6, -5, 0, 0.5), "4", sofa=("W", 0.5), tv=("S", 0.5), armchair=("N", 0.15),
                         carpet=(0.55, 0.45)),
        lambda L: kitchen(L, Room(0, -5, 6, 0.5), "4", counter=("S", 0.5, 3.6), table=(0.5, 0.6)),
        lambda L: bedroom(L, Room(-6, 0.5, 1, 5), "4", bed=("N", 0.3), carpet=(0.5, 0.35), wardrobe=("W", 0.5)),
        lambda L: dining(L, Room(1, 0.5, 6, 5), "4", sideboard=("E", 0.5)),
    ], mice=[(5.6, 4.6, 200), (-5.6, -4.6, 45), (5.6, -3.4, 270), (-5.6, 4.6, 135)],
        people=[("M_Grandma", 5.3, 1.2, 300, (0.6, 0.35, 0.5))],
        start=(-1.5, -3.9, 0), extra=level4_extra)


def level4_extra(L):
    # A plant stand with a vase in the dining room, a mat by the kitchen door.
    xz, yaw = Room(1, 0.5, 6, 5).against("N", 0.1, 0.45, 0.45)
    side_table(L, "PlantStand_4", xz, yaw)
    L.carpet("carpet_mat_door_4", Room(0, -5, 6, 0.5).at(0.85, 0.85), (1.0, 0.6), (0.45, 0.35, 0.25))


def level5():
    # A hallway through the middle with two rooms on each side.
    house("Level5", (14, 10), [
        ("WallHallWest", -2, -5, -2, 5, [(2.5, 1.1), (7.5, 1.1)]),
        ("WallHallEast", 2, -5, 2, 5, [(2.5, 1.1), (7.5, 1.1)]),
        ("WallWest", -7, 0, -2, 0),
        ("WallEast", 2, 0, 7, 0),
    ], [
        lambda L: hall(L, Room(-2, -5, 2, 5), "5", console=("N", 0.5), runner=(0.5, 0.45), runner_size=(0.9, 2.8)),
        lambda L: living(L, Room(-7, -5, -2, 0), "5", sofa=("W", 0.5), tv=("S", 0.5), armchair=("N", 0.8),
                         carpet=(0.55, 0.5), sofa_color=(0.6, 0.3, 0.3)),
        lambda L: kitchen(L, Room(2, -5, 7, 0), "5", counter=("E", 0.5, 3.0), table=(0.45, 0.5)),
        lambda L: bedroom(L, Room(-7, 0, -2, 5), "5", bed=("W", 0.5), carpet=(0.7, 0.5), wardrobe=("N", 0.5)),
        lambda L: dining(L, Room(2, 0, 7, 5), "5", sideboard=("E", 0.5), center=(0.55, 0.5)),
    ], mice=[(-6.6, -0.4, 135), (6.6, 4.6, 220), (-1.6, 0.0, 90), (6.6, -4.6, 300)],
        people=[("M_Boy", 1.3, 1.0, 200, (0.3, 0.5, 0.8))],
        start=(0, -4.3, 0), floor_color=(0.62, 0.5, 0.4))


def level6():
    # A long house: living room, kitchen with dining table, a utility room and a small bedroom.
    house("Level6", (16, 8), [
        ("WallLiving", -3, -4, -3, 4, [(4.0, 1.1)]),
        ("WallUtility", 3, -4, 3, 4, [(2.0, 1.1)]),
        ("WallBedroom", 3, 1.0, 8, 1.0, [(2.3, 1.1)]),
    ], [
        lambda L: living(L, Room(-8, -4, -3, 4), "6", sofa=("W", 0.5), tv=("E", 0.85), armchair=("S", 0.5),
                         carpet=(0.5, 0.5), sofa_color=(0.4, 0.6, 0.35)),
        lambda L: kitchen(L, Room(-3, -4, 3, 4), "6", counter=("N", 0.5, 3.6), table=(0.8, 0.35)),
        lambda L: dining(L, Room(-3, -4, 3, 4), "6", sideboard=("S", 0.15), center=(0.3, 0.45)),
        lambda L: bedroom(L, Room(3, 1, 8, 4), "6", bed=("E", 0.36), carpet=(0.3, 0.5), wardrobe=("W", 0.5)),
        lambda L: hall(L, Room(3, -4, 8, 1), "6", console=("S", 0.5), runner=(0.45, 0.55)),
        lambda L: bathroom(L, Room(3, -4, 8, 1), "6", tub=("E", 0.5)),
    ], mice=[(-7.6, 3.6, 135), (3.5, 3.6, 180), (2.5, 3.5, 200), (7.6, -3.6, 315)],
        people=[("M_Mother", -4.5, 3.3, 180, (0.8, 0.4, 0.5))],
        start=(0, -3.2, 0), floor_color=(0.7, 0.68, 0.62))


def level7():
    # Rooms around a middle hall with the dining table.
    house("Level7", (12, 12), [
        ("WallSouth", -6, -2, 6, -2, [(2.5, 1.1), (9.5, 1.1)]),
        ("WallKitchen", 0, -6, 0, -2, [(2.0, 1.0)]),
        ("WallNorth", -6, 2, 6, 2, [(2.5, 1.1), (9.5, 1.1)]),
        ("WallBedrooms", 0, 2, 0, 6),
    ], [
        lambda L: living(L, Room(-6, -6, 0, -2), "7", sofa=("S", 0.5), tv=("W", 0.5), armchair=("E", 0.9),
                         carpet=(0.5, 0.55), sofa_color=(0.75, 0.6, 0.3)),
        lambda L: kitchen(L, Room(0, -6, 6, -2), "7", counter=("S", 0.5, 3.6), table=(0.3, 0.72)),
        lambda L: dining(L, Room(-6, -2, 6, 2), "7", sideboard=("W", 0.5), center=(0.5, 0.5)),
        lambda L: hall(L, Room(-6, -2, 6, 2), "7", console=("E", 0.5), runner=(0.78, 0.5)),
        lambda L: bedroom(L, Room(-6, 2, 0, 6), "7", bed=("N", 0.5), carpet=(0.5, 0.3), wardrobe=("W", 0.3)),
        lambda L: bedroom(L, Room(0, 2, 6, 6), "7b", bed=("N", 0.7), carpet=(0.35, 0.3), wardrobe=("E", 0.2)),
    ], mice=[(5.6, -2.4, 225), (-5.6, 5.6, 135), (0.4, 5.6, 180), (-5.6, -5.6, 45)],
        people=[("M_Grandpa", 5.2, 1.4, 240, (0.4, 0.4, 0.45))],
        start=(-4.0, 0, 90), floor_color=(0.55, 0.4, 0.3))


def level8():
    # An open living room and kitchen at the front, three rooms at the back.
    house("Level8", (14, 12), [
        ("WallBack", -7, 1, 7, 1, [(2.0, 1.1), (7.0, 1.1), (12.0, 1.1)]),
        ("WallBackWest", -2.3, 1, -2.3, 6),
        ("WallBackEast", 2.3, 1, 2.3, 6),
    ], [
        lambda L: living(L, Room(-7, -6, 0, 1), "8", sofa=("W", 0.5), tv=("S", 0.5), armchair=("N", 0.5),
                         carpet=(0.5, 0.45), sofa_color=(0.5, 0.35, 0.6)),
        lambda L: kitchen(L, Room(0, -6, 7, 1), "8", counter=("E", 0.5, 4.0), table=(0.4, 0.4), meals_on_counter=6),
        lambda L: bedroom(L, Room(-7, 1, -2.3, 6), "8", bed=("N", 0.6), carpet=(0.5, 0.35), wardrobe=("E", 0.4)),
        lambda L: hall(L, Room(-2.3, 1, 2.3, 6), "8", console=("N", 0.5), runner=(0.5, 0.45), runner_size=(0.9, 2.2)),
        lambda L: bathroom(L, Room(-2.3, 1, 2.3, 6), "8", tub=("W", 0.6)),
        lambda L: bedroom(L, Room(2.3, 1, 7, 6), "8b", bed=("N", 0.4), carpet=(0.5, 0.3), wardrobe=("W", 0.3)),
        lambda L: L.seat("chair_study_8", (-6.3, 2.2), [0.45, 0.45, 0.45], WOOD, yaw=90),
    ], mice=[(-6.6, -5.6, 45), (6.6, 0.6, 225), (-1.9, 5.6, 160), (6.6, 5.6, 200)],
        people=[("M_Father", 1.5, -0.5, 160, (0.35, 0.45, 0.35))],
        start=(-1.0, -5.0, 0), floor_color=(0.78, 0.72, 0.6))


def level9():
    # A deep house: living and dining rooms, a wide kitchen, a bedroom and a reading corner.
    house("Level9", (12, 14), [
        ("WallFront", -6, -2, 6, -2, [(9.0, 1.1)]),
        ("WallBack", -6, 3, 6, 3, [(3.0, 1.1)]),
        ("WallReading", 1, 3, 1, 7, [(2.0, 1.0)]),
    ], [
        lambda L: living(L, Room(-6, -7, 0, -2), "9", sofa=("S", 0.5), tv=("N", 0.5), armchair=("W", 0.5),
                         carpet=(0.5, 0.45), sofa_color=(0.3, 0.55, 0.55)),
        lambda L: dining(L, Room(0, -7, 6, -2), "9", sideboard=("E", 0.5), center=(0.5, 0.45)),
        lambda L: kitchen(L, Room(-6, -2, 6, 3), "9", counter=("W", 0.5, 3.6), table=(0.6, 0.5)),
        lambda L: bedroom(L, Room(-6, 3, 1, 7), "9", bed=("N", 0.25), carpet=(0.55, 0.3), wardrobe=("W", 0.2)),
        lambda L: hall(L, Room(1, 3, 6, 7), "9", console=("E", 0.5), runner=(0.45, 0.5)),
        lambda L: L.seat("armchair_reading_9", *Room(1, 3, 6, 7).against("N", 0.2, 0.85, 0.8)[:1],
                         [0.85, 0.45, 0.8], (0.6, 0.3, 0.3), yaw=180),
    ], mice=[(5.6, -6.6, 315), (5.6, 2.6, 225), (-5.6, 6.6, 135), (-5.6, -6.6, 45)],
        people=[("M_Sister", 3.5, 2.3, 200, (0.9, 0.6, 0.2))],
        start=(-0.5, -3.0, 90), floor_color=(0.66, 0.56, 0.48))
