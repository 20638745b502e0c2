"""A level under construction: its rooms, furniture, props and checks."""

import math

from levelgen.output import emit
from levelgen.objects import body, box_col, comp, mesh, obj, visual
from levelgen.palette import CREAM, DARKWOOD, GOLD, GREY, PINK, WOOD
from levelgen.props import BREAK_SOUNDS, VASE_HALF_HEIGHT, pickup
from levelgen.layout import (Box3, CAT_FIT, CAT_JUMP_REACH, CAT_REACH, LayoutError, MIN_SCORE_SOURCES,
    RIM_MARGIN, spare)
from levelgen.furniture import furniture_look, seat_look, surface
from levelgen.smalls import FOOD_BODIES, MIN_FOOD_BODY_HEIGHT

class Level:
    def __init__(self, name, width, depth, floor_color, wall_color, wall_height=3.0):
        self.name = name
        self.width, self.depth = width, depth
        self.objects = []
        self.solids = []     # (name, Box3, is_floor)
        self.keepout = []    # (what, Box3): doorways and walkways furniture must leave free
        self.triggers = []   # (name, Box3, counted kind): counted triggers the cat must reach
        self.loose = set()   # names of solids that are loose bodies (they move: no slot walls)
        self.resting = []    # (name, Box3, smallest width): loose targets that count only where the cat reaches
        self.outer = []      # (name, centre, size): the outer walls
        self.reserved = []   # (x, z): where counted things still to be placed will go
        self.counts = {}
        self.floor_color, self.wall_color, self.wall_height = floor_color, wall_color, wall_height
        self.floor_material = None  # a patterned surface instead of the plain colour
        self.serial = {}

    # -- bookkeeping --------------------------------------------------------------------------

    def count(self, kind, n=1):
        self.counts[kind] = self.counts.get(kind, 0) + n

    def unique(self, base):
        self.serial[base] = self.serial.get(base, 0) + 1
        return "%s%d" % (base, self.serial[base])

    def add(self, o):
        self.objects.append(o)
        return o

    def solid(self, name, box, floor=False, loose=False):
        for other, b, other_floor in self.solids:
            if floor or other_floor:
                continue
            if box.overlaps(b):
                raise LayoutError("%s: %s %r overlaps %s %r" % (self.name, name, box, other, b))
        for what, b, owner in self.keepout:
            if not floor and owner != name and box.overlaps(b):
                raise LayoutError("%s: %s %r blocks %s" % (self.name, name, box, what))
        inside = Box3(-self.width / 2 - 0.3, -1, -self.depth / 2 - 0.3, self.width / 2 + 0.3, 50,
                      self.depth / 2 + 0.3)
        if not floor and not all(inside.lo[i] <= box.lo[i] and box.hi[i] <= inside.hi[i] for i in range(3)):
            raise LayoutError("%s: %s %r is outside the level" % (self.name, name, box))
        self.solids.append((name, box, floor))
        if loose:
            self.loose.add(name)

    def fits(self, name, box):
        """Whether `box` could be registered as a solid (the same rules as solid(), no error)."""
        try:
            self.solid(name, box)
        except LayoutError:
            return False
        self.solids.pop()
        return True

    def rests(self, name, box, width):
        """`name` is a loose target that counts only once the cat reaches it or it breaks: it must not
        be able to come to rest out of the cat's reach (check_slots)."""
        self.resting.append((name, box, width))

    def clear(self, what, box, owner=None):
        """Keeps `box` free of solid things (other than `owner`'s own)."""
        for other, b, floor in self.solids:
            if not floor and other != owner and box.overlaps(b):
                raise LayoutError("%s: %s %r is blocked by %s" % (self.name, what, box, other))
        self.keepout.append((what, box, owner))

    def reach(self, name, box, kind, jump=False):
        self.triggers.append((name, box, kind, jump))

    # -- building blocks ----------------------------------------------------------------------

    def block(self, name, center, size, color, yaw=0, tag=None, check=True, children=None, look=None):
        """A static solid box: collided as one box, drawn as that box or as the parts of `look`
        (visuals inside the box, centred on it) that make it read as what it is."""
        if check:
            self.solid(name, Box3.at(center, size, yaw))
        drawn = [] if look else [mesh("box", color, size)]
        return self.add(obj(name, pos=center, rot=(0, yaw, 0), tag=tag,
                            comps=drawn + [box_col(size)], children=(look or []) + (children or [])))

    def shell(self, floor_tag=None):
        w, d, h = self.width, self.depth, self.wall_height
        self.solid("Floor", Box3(-w / 2, -0.2, -d / 2, w / 2, 0, d / 2), floor=True)
        self.add(obj("Floor", pos=(0, -0.1, 0), tag=floor_tag,
                     comps=[mesh("box", self.floor_color, [w, 0.2, d], material=self.floor_material),
                            box_col([w, 0.2, d])]))
        t = 0.2
        for name, c, s in (("WallNorth", (0, h / 2, d / 2 + t / 2), [w + 2 * t, h, t]),
                           ("WallSouth", (0, h / 2, -d / 2 - t / 2), [w + 2 * t, h, t]),
                           ("WallEast", (w / 2 + t / 2, h / 2, 0), [t, h, d]),
                           ("WallWest", (-w / 2 - t / 2, h / 2, 0), [t, h, d])):
            self.solid(name, Box3.at(c, s), floor=True)
            self.add(obj(name, pos=c, comps=[mesh("box", self.wall_color, s), box_col(s)]))
            self.outer.append((name, c, s))

    def wall(self, name, x0, z0, x1, z1, doors=(), color=None, height=None, thickness=0.16, leaves=False):
        """An inner wall from (x0, z0) to (x1, z1) along x or z, with door gaps (centre, width)
        measured along the wall from its start; `leaves` hangs a door in each gap."""
        h = height or self.wall_height
        color = color or self.wall_color
        along_x = abs(z1 - z0) < 1e-6
        length = abs(x1 - x0) if along_x else abs(z1 - z0)
        cuts = sorted((c - wd / 2, c + wd / 2) for c, wd in doors)
        pieces, at = [], 0.0
        for a, b in cuts:
            if a > at + 0.05:
                pieces.append((at, a))
            at = b
        if length > at + 0.05:
            pieces.append((at, length))
        sx = 1 if x1 >= x0 else -1
        sz = 1 if z1 >= z0 else -1
        for i, (a, b) in enumerate(pieces):
            m = (a + b) / 2
            if along_x:
                c, s = (x0 + sx * m, h / 2, z0), [b - a, h, thickness]
            else:
                c, s = (x0, h / 2, z0 + sz * m), [thickness, h, b - a]
            self.solid("%s_%d" % (name, i), Box3.at(c, s), floor=True)
            self.add(obj("%s_%d" % (name, i), pos=c, comps=[mesh("box", color, s), box_col(s)]))
        for i, (c, wd) in enumerate(doors):
            if leaves:
                at = (x0 + sx * c, 0, z0) if along_x else (x0, 0, z0 + sz * c)
                self.door("Door_%s_%d" % (name, i + 1), at, 0 if along_x else 90, wd, h, color)
            if along_x:
                center = (x0 + sx * c, 0, z0)
                self.clear(name + " doorway", Box3(center[0] - wd / 2, 0, z0 - 0.75, center[0] + wd / 2, 2,
                                                   z0 + 0.75))
            else:
                center = (x0, 0, z0 + sz * c)
                self.clear(name + " doorway", Box3(x0 - 0.75, 0, center[2] - wd / 2, x0 + 0.75, 2,
                                                   center[2] + wd / 2))

    def door(self, name, at, yaw, width, wall_height, wall_color, height=2.0):
        """A pair of leaves hung in a doorway, opened by the zone on both sides of it when the cat
        comes near. Half-width leaves swing 90 degrees to the same side and then lie inside the
        doorway's clear zone, leaving the gap free. They are not registered as solids: a leaf is
        only shut while the cat is away."""
        depth = 3.2  # the zone reaches 1.6 into each room: the leaves are open before the cat arrives
        leaf_w = width / 2 - 0.015
        hinges = []
        for side, sign in (("L", -1), ("R", 1)):
            # Each leaf reaches from its jamb towards the middle; +90 about up turns local +x to -z.
            hinges.append(obj("Hinge" + side, pos=(sign * width / 2, 0, 0), comps=[body(20, isKinematic=True)],
                              children=[obj("Leaf", pos=(-sign * (leaf_w / 2 + 0.005), height / 2, 0),
                                            comps=[mesh("box", DARKWOOD, [leaf_w, height, 0.04]),
                                                   box_col([leaf_w, height, 0.04])],
                                            children=[visual("Knob", "sphere", GOLD, [0.05, 0.05, 0.05],
                                                             (-sign * (leaf_w / 2 - 0.08), 0, -0.035))])]))
        doors = [comp("Door", leaf="%s/Hinge%s" % (name, side), openAngle=-90 * sign, swingSeconds=0.4,
                      closeDelay=1.5, openSound="Sounds/Props/DoorOpen" if side == "L" else None,
                      closeSound="Sounds/Props/DoorClose" if side == "L" else None)
                 for side, sign in (("L", -1), ("R", 1))]
        for d in doors:
            d["fields"] = {k: v for k, v in d["fields"].items() if v is not None}
        lintel_h = wall_height - height
        parts = hinges
        if lintel_h > 0.05:
            parts = hinges + [visual("Lintel", "box", wall_color, [width, lintel_h, 0.16],
                                     (0, height + lintel_h / 2, 0))]
        self.add(obj(name, pos=at, rot=(0, yaw, 0),
                     comps=[box_col([width, height, depth], (0, height / 2, 0), trigger=True), *doors],
                     children=parts))

    def place(self, template, name, pos, yaw=0, tag=None, footprint=None, kind=None, trigger=None, jump=False):
        """A placed template; `footprint` (center offset, size) registers its solid part, `trigger`
        (center offset, size) its counted trigger."""
        if footprint:
            (ox, oy, oz), size = footprint
            c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            center = (pos[0] + ox * c + oz * s, pos[1] + oy, pos[2] - ox * s + oz * c)
            self.solid(name, Box3.at(center, size, yaw))
        if trigger:
            (ox, oy, oz), size = trigger
            c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            center = (pos[0] + ox * c + oz * s, pos[1] + oy, pos[2] - ox * s + oz * c)
            self.reach(name, Box3.at(center, size, yaw), kind, jump)
        if kind:
            self.count(kind)
        if kind == "Balonek":
            self.count("score")  # popping pays
        return self.add(obj(name, pos=pos, rot=(0, yaw, 0), tag=tag, template=template))

    def trigger_item(self, name, pos, size, kind, tag=None, parts=(), yaw=0, trigger_center=(0, 0, 0),
                     audio=False, jump=False):
        """A counted object the cat touches: a trigger box with its look."""
        comps = [box_col(size, trigger_center, trigger=True)]
        if audio:
            comps.append(comp("AudioSource"))
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        ox, oy, oz = trigger_center
        center = (pos[0] + ox * c + oz * s, pos[1] + oy, pos[2] - ox * s + oz * c)
        self.reach(name, Box3.at(center, size, yaw), kind, jump)
        if kind:
            self.count(kind)
        if name in ("Pisk1", "Pisk2"):
            self.count("score")
        return self.add(obj(name, pos=pos, rot=(0, yaw, 0), tag=tag, comps=comps, children=list(parts)))

    def dynamic(self, name, center, size, mass, tag, parts, kind=None, yaw=0, extra_colliders=(), rest_width=None,
                comps=()):
        """A loose body standing on something (origin at its centre of mass). With `rest_width` it is
        a target the cat must reach, that wide at its narrowest."""
        box = Box3.at(center, size, yaw)
        self.solid(name, box, loose=True)
        if kind:
            self.count(kind)
        if rest_width:
            self.rests(name, box, rest_width)
        if tag == "ObjectZem":
            self.count("score")
        return self.add(obj(name, pos=center, rot=(0, yaw, 0), tag=tag,
                            comps=[body(mass, angularDrag=0.2), box_col(size), *extra_colliders, *comps],
                            children=list(parts)))

    # -- shared furniture ---------------------------------------------------------------------

    def table(self, name, center_xz, size, color=WOOD, yaw=0):
        """A table (or a low cabinet, a bed: what its name says): one solid block the cat jumps
        onto, drawn with legs, doors or bedding."""
        w, h, d = size
        self.block(name, (center_xz[0], h / 2, center_xz[1]), [w, h, d], color, yaw=yaw,
                   look=furniture_look(name, size, color))
        return h

    def seat(self, name, center_xz, size, color, yaw=0, back=True, reach=0.35):
        """A scratchable sofa or chair: its trigger (named for the cat's rules) around a solid body."""
        w, h, d = size
        self.solid(name, Box3.at((center_xz[0], h / 2, center_xz[1]), [w, h, d], yaw))
        parts = [obj("Seat", pos=(0, h / 2 - 0.01, 0), comps=[box_col([w, h, d])],
                     children=seat_look(w, h, d, color, back))]
        tsize = [w + 2 * reach, h + 0.4, d + 2 * reach]
        return self.trigger_item(name, (center_xz[0], 0, center_xz[1]), tsize, "seat", parts=parts, yaw=yaw,
                                 trigger_center=(0, tsize[1] / 2, 0))

    def mouse(self, name, xz, yaw=0):
        parts = [visual("Body", "sphere", GREY, [0.1, 0.08, 0.16], (0, 0.045, 0)),
                 visual("EarL", "sphere", PINK, [0.04, 0.04, 0.01], (-0.03, 0.09, 0.05)),
                 visual("EarR", "sphere", PINK, [0.04, 0.04, 0.01], (0.03, 0.09, 0.05)),
                 visual("Tail", "box", PINK, [0.01, 0.01, 0.14], (0, 0.03, -0.14))]
        return self.trigger_item(name, (xz[0], 0, xz[1]), [0.34, 0.3, 0.4], "GIANT", parts=parts, yaw=yaw,
                                 trigger_center=(0, 0.15, 0))

    def food(self, name, tag, kind, pos, look, yaw=0, size=(0.34, 0.3, 0.34)):
        """A food item whose trigger reaches from its surface to the cat's height."""
        return self.trigger_item(name, pos, list(size), kind, tag=tag, parts=look, yaw=yaw,
                                 trigger_center=(0, size[1] / 2, 0))

    def meal(self, name, food, pos, look, yaw=0, trigger_size=(0.34, 0.3, 0.34), trigger_center=None,
             max_depth=None, drop_sound=True):
        """A plate of `food` standing on the surface at `pos`: a loose body that breaks when it
        lands hard, its trigger (from the surface to the cat's height) counts it when touched."""
        size = list(FOOD_BODIES[food])
        # Thin bodies falling fast sink into what they land on before the contact is seen, which
        # then reports a soft landing: no plate would ever break.
        size[1] = max(size[1], MIN_FOOD_BODY_HEIGHT)
        if max_depth is not None:
            size[2] = min(size[2], max_depth)
        lift = size[1] / 2 + 0.001  # the body's origin is its centre, just above the surface
        center = (pos[0], pos[1] + lift, pos[2])
        self.solid(name, Box3.at(center, size, yaw), loose=True)
        self.rests(name, Box3.at(center, size, yaw), min(size[0], size[2]))
        tc = trigger_center if trigger_center is not None else (0, trigger_size[1] / 2, 0)
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        reach_at = (pos[0] + tc[0] * c + tc[2] * s, pos[1] + tc[1], pos[2] - tc[0] * s + tc[2] * c)
        self.reach(name, Box3.at(reach_at, list(trigger_size), yaw), "meal")
        self.count("meal")
        comps = [body(0.3, angularDrag=0.2), box_col(size),
                 box_col(list(trigger_size), (tc[0], tc[1] - lift, tc[2]), trigger=True),
                 comp("Destructible", fracturedVersion="Props/Broken/Food", removeShards=30,
                      breakSound=BREAK_SOUNDS)]
        if drop_sound:
            comps.append(pickup())
        return self.add(obj(name, pos=center, rot=(0, yaw, 0), tag="meal", comps=comps,
                            children=[obj("Plate", pos=(0, -lift, 0), children=list(look))]))

    def vase(self, name, surface_xz, surface_y):
        center = (surface_xz[0], surface_y + VASE_HALF_HEIGHT + 0.001, surface_xz[1])
        self.solid(name, Box3.at(center, [0.17, 0.32, 0.17]), loose=True)
        self.rests(name, Box3.at(center, [0.17, 0.32, 0.17]), 0.17)
        self.count("vase")
        return self.add(obj(name, pos=center, template="Props/Vase"))

    def person(self, name, xz, color, yaw=0):
        parts = [obj("Body", pos=(0, 0.8, 0), comps=[mesh("capsule", color, [0.45, 1.6, 0.3]),
                                                     box_col([0.4, 1.6, 0.3])]),
                 visual("Head", "sphere", CREAM, [0.25, 0.28, 0.25], (0, 1.75, 0))]
        self.solid(name, Box3.at((xz[0], 0.8, xz[1]), [0.4, 1.6, 0.3], yaw))
        return self.trigger_item(name, (xz[0], 0, xz[1]), [1.1, 1.0, 1.0], None, parts=parts, yaw=yaw,
                                 trigger_center=(0, 0.5, 0), audio=True)

    def carpet(self, name, xz, size, color, yaw=0):
        w, d = size
        rug = surface("Rug%02d%02d%02d" % tuple(int(round(c * 99)) for c in color[:3]), color, "carpet",
                      GOLD, max(w, d))
        parts = [visual("Rug", "box", color, [w, 0.012, d], (0, 0.006, 0), material=rug)]
        return self.trigger_item(name, (xz[0], 0, xz[1]), [w, 0.4, d], "carpet", parts=parts, yaw=yaw,
                                 trigger_center=(0, 0.2, 0))

    def cat_start(self, xz, yaw):
        self.clear("cat start", Box3.at((xz[0], 0.5, xz[1]), [0.8, 1.0, 0.8]))
        self.cat = obj("Cat", pos=(xz[0], 0.05, xz[1]), rot=(0, yaw, 0), template="Cat/Cat")

    # -- the scene ----------------------------------------------------------------------------

    def finish(self, targets):
        for kind, need in targets.items():
            have = self.counts.get(kind, 0)
            if have < need + spare(need):
                raise LayoutError("%s has %d of %s, its task needs %d and %d spare" % (self.name, have, kind, need,
                                                                                   spare(need)))
        if self.counts.get("score", 0) < MIN_SCORE_SOURCES:
            raise LayoutError("%s has %d things that score, at least %d wanted" % (
                self.name, self.counts.get("score", 0), MIN_SCORE_SOURCES))
        self.check_reach()
        self.check_slots()
        self.add_rims()
        scene_objects = [
            obj("GameScene", comps=[comp("GameScene", speed=30, playerObj="Cat", catControl="Cat/Model")]),
            obj("GameMode", comps=[comp("typhry", obj=["GameMode/SinglePlayer", "GameMode/MultiPlayer"])],
                children=[obj("SinglePlayer"), obj("MultiPlayer")]),
            self.cat,
        ]
        emit("scenes/%s.json" % self.name, {"objects": scene_objects + self.objects})

    def add_rims(self):
        """Raises the outer walls' colliders (not their look) above the highest jump the cat can
        make from anything it stands on, wardrobes, racks and inner walls included: a cat that gets
        out of the level falls for good."""
        outer = {name for name, _, _ in self.outer}
        top = max(b.hi[1] for name, b, _ in self.solids if name != "Floor" and name not in outer)
        rim_top = max(self.wall_height, top + CAT_JUMP_REACH + RIM_MARGIN)
        rim = rim_top - self.wall_height
        if rim <= 0:
            return
        for name, c, size in self.outer:
            self.add(obj(name + "Rim", pos=(c[0], self.wall_height + rim / 2, c[2]),
                         comps=[box_col([size[0], rim, size[2]])]))

    def check_slots(self):
        """No loose target can come to rest where the cat cannot reach it: near where each stands
        (as far as it can fall or roll), every slot between two solid things is either narrower than
        the target or wide enough for the cat."""
        fixed = [(n, b) for n, b, _ in self.solids if n != "Floor" and n not in self.loose]
        for name, box, width in self.resting:
            reach = max(0.5, box.hi[1])
            zone = (box.lo[0] - reach, box.lo[2] - reach, box.hi[0] + reach, box.hi[2] + reach)
            near = [(n, b) for n, b in fixed
                    if b.lo[0] < zone[2] and zone[0] < b.hi[0] and b.lo[2] < zone[3] and zone[1] < b.hi[2]]
            for i, (na, a) in enumerate(near):
                for nb, b in near[i + 1:]:
                    slot = slot_between(a, b)
                    if not slot:
                        continue
                    gap, length, lo, hi = slot
                    if length < width or not (width <= gap < CAT_FIT):
                        continue
                    if lo[0] < zone[2] and zone[0] < hi[0] and lo[1] < zone[3] and zone[1] < hi[1]:
                        raise LayoutError("%s: %s could fall into the %.2f slot between %s and %s, where the cat "
                                          "cannot reach" % (self.name, name, gap, na, nb))

    def check_reach(self):
        """Every counted trigger has a floor spot inside it where the cat fits (or, for what hangs
        in the air, one below it to jump from)."""
        for name, box, _, jump in self.triggers:
            if not self.spot_in(box, jump):
                raise LayoutError("%s: the cat cannot %s %s %r" % (self.name, "jump into" if jump else "stand inside",
                                                                    name, box))

    def spot_in(self, box, jump=False):
        r = 0.16
        steps = 8
        for i in range(steps + 1):
            for k in range(steps + 1):
                x = box.lo[0] + (box.hi[0] - box.lo[0]) * i / steps
                z = box.lo[2] + (box.hi[2] - box.lo[2]) * k / steps
                ground = 0.0
                for _, b, floor in self.solids:
                    if not floor and b.contains_xz(x, z) and b.hi[1] <= box.hi[1] + 1e-6:
                        ground = max(ground, b.hi[1])
                if ground + (CAT_JUMP_REACH if jump else 0.35) < box.lo[1] or ground > box.hi[1]:
                    continue
                cat = Box3(x - r, ground + 0.01, z - r, x + r, ground + CAT_REACH, z + r)
                if any(cat.overlaps(b) for _, b, _ in self.solids):
                    continue
                return True
        return False


def slot_between(a, b):
    """The gap between two boxes that face each other across x or z: (width, length along the
    slot, (x, z) low corner, (x, z) high corner) of the space between them, or None."""
    for axis, other in ((0, 2), (2, 0)):
        lo, hi = max(a.lo[other], b.lo[other]), min(a.hi[other], b.hi[other])
        if hi - lo <= 0:
            continue
        if b.lo[axis] >= a.hi[axis]:
            first, second = a.hi[axis], b.lo[axis]
        elif a.lo[axis] >= b.hi[axis]:
            first, second = b.hi[axis], a.lo[axis]
        else:
            continue
        gap = second - first
        if gap <= 1e-6:
            continue
        if axis == 0:
            return gap, hi - lo, (first, lo), (second, hi)
        return gap, hi - lo, (lo, first), (hi, second)
    return None
