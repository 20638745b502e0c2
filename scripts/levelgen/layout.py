"""Layout boxes and the checks every level must pass."""

import math


# ---------------------------------------------------------------------------------------------
# Level building and its checks


class LayoutError(Exception):
    pass


def yaw_extent(size, yaw):
    """Half extents on x and z of a footprint `size` (x, z) turned by `yaw` degrees."""
    q = int(round(yaw / 90.0)) % 2
    if abs(yaw / 90.0 - round(yaw / 90.0)) > 1e-6:
        c, s = abs(math.cos(math.radians(yaw))), abs(math.sin(math.radians(yaw)))
        return (size[0] * c + size[1] * s) / 2, (size[0] * s + size[1] * c) / 2
    return (size[1] / 2, size[0] / 2) if q else (size[0] / 2, size[1] / 2)


class Box3:
    def __init__(self, x0, y0, z0, x1, y1, z1):
        self.lo = (x0, y0, z0)
        self.hi = (x1, y1, z1)

    @staticmethod
    def at(center, size, yaw=0):
        hx, hz = yaw_extent((size[0], size[2]), yaw)
        hy = size[1] / 2
        return Box3(center[0] - hx, center[1] - hy, center[2] - hz, center[0] + hx, center[1] + hy,
                    center[2] + hz)

    def overlaps(self, o, eps=0.004):
        return all(self.lo[i] < o.hi[i] - eps and o.lo[i] < self.hi[i] - eps for i in range(3))

    def contains_xz(self, x, z):
        return self.lo[0] <= x <= self.hi[0] and self.lo[2] <= z <= self.hi[2]

    def __repr__(self):
        return "box(%s..%s)" % (tuple(round(v, 2) for v in self.lo), tuple(round(v, 2) for v in self.hi))


# What each level must hold at least as often as its task's target (counted object: how it is
# recognised), plus spares (spare()). The level checks count what was placed.
TARGETS = {
    "Level1": {"Pokladna": 5, "GIANT": 3, "cedule": 5, "trashCan": 6, "tyce": 5, "chicken": 8, "meal": 19},
    "Level2": {"mesh_cooler_01": 5, "araneae_tenebrae": 8, "mesh_office_monitor": 10,
               "PREF_office_printer_02": 3, "seat": 4, "warehouse": 2},
    "Level3": {"slideBall": 4, "Balonek": 15, "Kolotoc": 3, "meal": 19, "Arch27_066_21": 3, "poolBall": 6},
    "house": {"carpet": 3, "GIANT": 3, "vase": 6, "meal": 7, "seat": 4},
}

CAT_REACH = 0.45  # height of the space the cat needs above a floor spot
CAT_JUMP_REACH = 1.7  # how high above its floor the top of the cat gets at the top of a jump
# A slot between two solids that the cat can get into to reach what lies there (its capsule is
# 0.28 across).
CAT_FIT = 0.36
# What the outer walls' colliders reach above the highest place the cat can stand on, beyond its
# jump: the walls are drawn at the room's height, their invisible rims stop a cat that jumps from a
# wardrobe or a rack from leaving the level.
RIM_MARGIN = 0.4
# Things that score when the cat hits or enters them, at least this many in every level.
MIN_SCORE_SOURCES = 4


def spare(need):
    """How many more than its target a task's objects must number: one lost (a till opened and left,
    a pole knocked out of reach, a vase stuck) must not make the level unwinnable."""
    return max(1, int(round(need / 5.0)))
