"""Food and small things placed on floors and furniture."""

from levelgen.objects import comp, visual
from levelgen.palette import BEIGE, BLUE, GREEN, ORANGE, RED, WHITE, YELLOW
from levelgen.layout import Box3, LayoutError

# ---------------------------------------------------------------------------------------------
# Food and small things


def look_drumstick():
    return [visual("Meat", "sphere", (0.75, 0.45, 0.2), [0.14, 0.1, 0.1], (0, 0.06, 0.02)),
            visual("Bone", "cylinder", WHITE, [0.03, 0.08, 0.03], (0, 0.06, -0.08), (90, 0, 0))]


FOODS = [
    ("Bread", lambda: [visual("Loaf", "capsule", (0.85, 0.6, 0.3), [0.12, 0.26, 0.12], (0, 0.06, 0), (90, 0, 0))]),
    ("Cheese", lambda: [visual("Wedge", "box", YELLOW, [0.16, 0.09, 0.12], (0, 0.045, 0))]),
    ("Fish", lambda: [visual("Fish", "sphere", (0.6, 0.7, 0.8), [0.08, 0.07, 0.26], (0, 0.04, 0))]),
    ("Milk", lambda: [visual("Carton", "box", WHITE, [0.09, 0.2, 0.09], (0, 0.1, 0)),
                      visual("Cap", "cylinder", BLUE, [0.03, 0.02, 0.03], (0, 0.21, 0))]),
    ("Cake", lambda: [visual("Sponge", "cylinder", (0.95, 0.8, 0.85), [0.2, 0.1, 0.2], (0, 0.05, 0)),
                      visual("Cherry", "sphere", RED, [0.04, 0.04, 0.04], (0, 0.12, 0))]),
    ("Sausage", lambda: [visual("Link", "capsule", (0.7, 0.3, 0.25), [0.06, 0.22, 0.06], (0, 0.03, 0), (90, 0, 0))]),
    ("Apples", lambda: [visual("Apple1", "sphere", RED, [0.08, 0.08, 0.08], (-0.05, 0.04, 0)),
                        visual("Apple2", "sphere", GREEN, [0.08, 0.08, 0.08], (0.05, 0.04, 0.02))]),
]


# The solid part of each food (x, y, z before its yaw): what knocks it and what it lands on.
MIN_FOOD_BODY_HEIGHT = 0.16
FOOD_BODIES = {
    "Bread": (0.12, 0.12, 0.24),
    "Cheese": (0.16, 0.09, 0.12),
    "Fish": (0.08, 0.07, 0.24),
    "Milk": (0.09, 0.22, 0.09),
    "Cake": (0.2, 0.14, 0.2),
    "Sausage": (0.06, 0.06, 0.2),
    "Apples": (0.18, 0.08, 0.1),
}


def food_look(i):
    name, make = FOODS[i % len(FOODS)]
    return name, make()


def duck_look():
    return [visual("Duck", "sphere", YELLOW, [0.14, 0.12, 0.16], (0, 0.06, 0)),
            visual("Beak", "box", ORANGE, [0.05, 0.02, 0.04], (0, 0.08, 0.09))]


def squeaky_toy(L, name, xz):
    """A rubber duck on the floor: entering it ("Pisk1", "Pisk2") scores every time."""
    return L.trigger_item(name, (xz[0], 0, xz[1]), [0.3, 0.25, 0.3], None, trigger_center=(0, 0.125, 0),
                          parts=duck_look())


def knockable(L, name, xz, size, parts, mass=0.8, sound=True):
    """A loose thing on the floor that scores when the cat runs into it ("ObjectZem")."""
    comps = [comp("AudioSource", clip="Sounds/Props/Drop")] if sound else []
    return L.dynamic(name, (xz[0], size[1] / 2 + 0.001, xz[1]), list(size), mass, "ObjectZem", parts=parts,
                     comps=comps)


# Loose household things that score: kind -> (size, look in a colour).
KNOCKABLES = {
    "Cushion": ((0.4, 0.14, 0.4), lambda c: [visual("Pad", "box", c, [0.4, 0.14, 0.4])]),
    "ToyBox": ((0.34, 0.28, 0.3), lambda c: [visual("Box", "box", c, [0.34, 0.28, 0.3]),
                                             visual("Lid", "box", WHITE, [0.36, 0.03, 0.32], (0, 0.14, 0))]),
    "Basket": ((0.34, 0.24, 0.34), lambda c: [visual("Weave", "cylinder", c, [0.34, 0.24, 0.34])]),
    "Shoes": ((0.3, 0.12, 0.28), lambda c: [visual("Left", "box", c, [0.12, 0.12, 0.28], (-0.08, 0, 0)),
                                            visual("Right", "box", c, [0.12, 0.12, 0.28], (0.08, 0, 0))]),
}

# Where in a room a thing on the floor is tried, in order: corners, along the walls, then anywhere.
FLOOR_SPOTS = [(0.1, 0.1), (0.9, 0.9), (0.1, 0.9), (0.9, 0.1), (0.5, 0.1), (0.5, 0.9), (0.1, 0.5),
               (0.9, 0.5), (0.3, 0.15), (0.7, 0.85), (0.15, 0.7), (0.85, 0.3), (0.3, 0.5), (0.7, 0.5)] + [
    (i / 10.0, k / 10.0) for i in range(1, 10) for k in range(1, 10)]


def floor_spot(L, r, name, size):
    """The first spot of FLOOR_SPOTS in room `r` where a box of `size` stands free of everything and
    away from the level's counted things (so that reaching one never scores by the way)."""
    apart = 0.6
    for fx, fz in FLOOR_SPOTS:
        x, z = r.at(fx, fz)
        x = min(max(x, r.x0 + size[0] / 2 + 0.02), r.x1 - size[0] / 2 - 0.02)
        z = min(max(z, r.z0 + size[2] / 2 + 0.02), r.z1 - size[2] / 2 - 0.02)
        box = Box3.at((x, size[1] / 2 + 0.001, z), size)
        around = Box3(box.lo[0] - apart, -1, box.lo[2] - apart, box.hi[0] + apart, 50, box.hi[2] + apart)
        if (L.fits(name, box) and not any(around.overlaps(b) for _, b, _, _ in L.triggers)
                and not any(around.contains_xz(px, pz) for px, pz in L.reserved)):
            return (x, z)
    raise LayoutError("%s: no free floor for %s" % (L.name, name))


def scatter(L, r, kind, tag, color):
    """A knockable of `kind` on a free bit of floor in room `r`."""
    size, look = KNOCKABLES[kind]
    name = "%s_%s" % (kind, tag)
    return knockable(L, name, floor_spot(L, r, name, size), size, look(color))


def duck(L, r, name):
    """A squeaky toy on a free bit of floor in room `r`."""
    return squeaky_toy(L, name, floor_spot(L, r, name, (0.3, 0.25, 0.3)))


def box_crate(color):
    return [visual("Box", "box", color, [0.3, 0.3, 0.3]), visual("Tape", "box", BEIGE, [0.31, 0.02, 0.08], (0, 0.15, 0))]
