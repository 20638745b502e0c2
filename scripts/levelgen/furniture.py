"""Patterned surfaces and furniture looks."""

from levelgen.output import emit
from levelgen.objects import visual
from levelgen.palette import (BLUE, DARKWOOD, GOLD, GREEN, GREY, ORANGE, PURPLE, RED, STEEL, WHITE, WOOD,
    YELLOW)

# ---------------------------------------------------------------------------------------------
# Surfaces: materials whose pattern the renderer draws over them in world space (one repeat per
# `scale` units), written next to the levels that use them.


def surface(name, color, pattern, color2, scale):
    """The material path of a patterned surface, written once."""
    emit("resources/Materials/Surfaces/%s.json" % name,
         {"color": list(color[:3]) + [1], "pattern": pattern, "color2": list(color2[:3]) + [1], "scale": scale})
    return "Materials/Surfaces/" + name


def wood(color, name=None):
    return surface(name or "Wood%02d%02d%02d" % tuple(int(round(c * 99)) for c in color[:3]), color, "wood",
                   shade(color, 0.72), 1.0)


# ---------------------------------------------------------------------------------------------
# Furniture looks: visual parts inside a solid's box (centred on it, front towards +z) that make it
# read as what it is. The collider stays the one box; only the drawing changes.


def shade(color, f):
    return tuple(min(1.0, c * f) for c in color[:3])


def legs4(w, h, d, y_top, color, thick=0.06, inset=0.05, shape="box"):
    """Four legs from the floor (the box's bottom, -h/2) up to `y_top`."""
    length = y_top + h / 2
    return [visual("Leg%d" % (i + 1), shape, color, [thick, length, thick],
                   (sx * (w / 2 - inset - thick / 2), -h / 2 + length / 2, sz * (d / 2 - inset - thick / 2)))
            for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]


def table_look(w, h, d, color):
    top = min(0.05, h * 0.12)
    y_top = h / 2 - top
    grain = wood(color) if color in (WOOD, DARKWOOD) else None
    return [visual("Top", "box", color, [w, top, d], (0, h / 2 - top / 2, 0), material=grain),
            visual("Apron", "box", shade(color, 0.8), [w - 0.12, 0.07, d - 0.12], (0, y_top - 0.035, 0)),
            *legs4(w, h, d, y_top, shade(color, 0.85), thick=0.06 if h > 0.5 else 0.05)]


def cabinet_look(w, h, d, color, doors=2, drawers=0, handle=STEEL):
    """A cabinet on a dark plinth under a top a little proud of it; doors (and drawers above them)
    are shallow panels on the front with handles."""
    plinth = min(0.06, h * 0.1)
    parts = [visual("Plinth", "box", shade(color, 0.45), [w - 0.04, plinth, d - 0.04], (0, -h / 2 + plinth / 2, 0)),
             visual("Carcass", "box", color, [w - 0.02, h - plinth - 0.03, d - 0.02], (0, plinth / 2 - 0.015, 0)),
             visual("Top", "box", shade(color, 1.1), [w, 0.03, d], (0, h / 2 - 0.015, 0))]
    face = d / 2 - 0.01
    body_lo, body_hi = -h / 2 + plinth + 0.02, h / 2 - 0.05
    drawer_h = 0.16 if drawers else 0.0
    door_hi = body_hi - drawers * (drawer_h + 0.02)
    for k in range(drawers):
        y = body_hi - drawer_h / 2 - k * (drawer_h + 0.02)
        parts.append(visual("Drawer%d" % (k + 1), "box", shade(color, 1.08), [w - 0.08, drawer_h, 0.02], (0, y, face)))
        parts.append(visual("Pull%d" % (k + 1), "box", handle, [0.12, 0.02, 0.02], (0, y, face + 0.015)))
    if doors and door_hi - body_lo > 0.1:
        dw = (w - 0.06) / doors
        for k in range(doors):
            x = -w / 2 + 0.03 + dw * (k + 0.5)
            parts.append(visual("Door%d" % (k + 1), "box", shade(color, 1.06), [dw - 0.03, door_hi - body_lo, 0.02],
                                (x, (door_hi + body_lo) / 2, face)))
            hx = x + (dw / 2 - 0.06) * (1 if k % 2 == 0 else -1) if doors > 1 else x + dw / 2 - 0.06
            parts.append(visual("Handle%d" % (k + 1), "box", handle, [0.02, min(0.14, (door_hi - body_lo) * 0.5), 0.02],
                                (hx, (door_hi + body_lo) / 2 + 0.05, face + 0.015)))
    return parts


def bed_look(w, h, d, color):
    frame = h * 0.45
    mattress = h - frame
    return [visual("Frame", "box", DARKWOOD, [w, frame, d], (0, -h / 2 + frame / 2, 0)),
            visual("Mattress", "box", (0.96, 0.95, 0.92), [w - 0.06, mattress, d - 0.06], (0, h / 2 - mattress / 2, 0)),
            visual("Duvet", "box", color, [w - 0.02, mattress * 0.7, d * 0.62],
                   (0, h / 2 - mattress * 0.35 + 0.012, d * 0.19)),
            visual("Fold", "box", WHITE, [w - 0.02, mattress * 0.72, 0.12], (0, h / 2 - mattress * 0.36 + 0.013, -d * 0.12)),
            visual("PillowL", "sphere", WHITE, [w * 0.38, 0.1, 0.3], (-w * 0.22, h / 2 + 0.03, -d / 2 + 0.24)),
            visual("PillowR", "sphere", WHITE, [w * 0.38, 0.1, 0.3], (w * 0.22, h / 2 + 0.03, -d / 2 + 0.24)),
            visual("Headboard", "box", DARKWOOD, [w + 0.04, 0.55, 0.06], (0, h / 2 + 0.05, -d / 2 + 0.03))]


def tub_look(w, h, d, color):
    rim = 0.07
    return [visual("Shell", "box", color, [w, h - 0.04, d], (0, 0.02, 0)),
            visual("Water", "box", (0.55, 0.78, 0.92), [w - 2 * rim, 0.01, d - 2 * rim], (0, h / 2 - 0.05, 0)),
            visual("RimN", "box", WHITE, [w, 0.03, rim], (0, h / 2 - 0.015, d / 2 - rim / 2)),
            visual("RimS", "box", WHITE, [w, 0.03, rim], (0, h / 2 - 0.015, -d / 2 + rim / 2)),
            visual("RimE", "box", WHITE, [rim, 0.03, d], (w / 2 - rim / 2, h / 2 - 0.015, 0)),
            visual("RimW", "box", WHITE, [rim, 0.03, d], (-w / 2 + rim / 2, h / 2 - 0.015, 0)),
            visual("Tap", "cylinder", STEEL, [0.04, 0.12, 0.04], (w / 2 - 0.12, h / 2 + 0.06, -d / 2 + 0.05)),
            *[visual("Foot%d" % (i + 1), "sphere", GOLD, [0.07, 0.05, 0.07],
                     (sx * (w / 2 - 0.1), -h / 2 + 0.02, sz * (d / 2 - 0.1)))
              for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1)))]]


def shelf_look(w, h, d, color, seed):
    """A shop shelf unit: end uprights, a back panel and goods (boxes and tins in shop colours) on
    its upper boards, the same on both faces."""
    parts = [visual("Back", "box", shade(color, 0.92), [0.04, h, d - 0.04], (0, 0, 0)),
             visual("EndS", "box", shade(color, 0.75), [w, h, 0.05], (0, 0, -d / 2 + 0.025)),
             visual("EndN", "box", shade(color, 0.75), [w, h, 0.05], (0, 0, d / 2 - 0.025)),
             visual("Cap", "box", shade(color, 0.75), [w, 0.04, d], (0, h / 2 - 0.02, 0))]
    goods = (RED, YELLOW, BLUE, GREEN, ORANGE, PURPLE, (0.9, 0.9, 0.85))
    n = 0
    for board_y in (0.9, 1.35):
        y = board_y - h / 2 + 0.015
        for side in (-1, 1):
            z = -d / 2 + 0.3
            while z < d / 2 - 0.3:
                n += 1
                c = goods[(n * 3 + seed) % len(goods)]
                tall = 0.12 + 0.06 * ((n + seed) % 3)
                if n % 3 == 0:
                    parts.append(visual("Tin%d" % n, "cylinder", c, [0.1, tall, 0.1],
                                        (side * (w / 2 - 0.09), y + tall / 2, z)))
                else:
                    parts.append(visual("Box%d" % n, "box", c, [0.16, tall, 0.22],
                                        (side * (w / 2 - 0.1), y + tall / 2, z)))
                z += 0.34
    return parts


def furniture_look(name, size, color):
    """The look of a solid block by what its name says it is; None: a plain box."""
    w, h, d = size
    kind = name.split("_")[0].rstrip("0123456789")
    if kind in ("Desk", "CoffeeTable", "PicnicTable", "KitchenTable", "DiningTable", "SideTable"):
        return table_look(w, h, d, color)
    if kind in ("Sideboard", "Console", "TvStand"):
        return cabinet_look(w, h, d, color, doors=2 if kind != "Console" else 0, drawers=1 if kind != "TvStand" else 0) + \
            legs4(w, h, d, -h / 2 + 0.06, shade(color, 0.6), thick=0.04, inset=0.02)
    if kind in ("Counter", "Cabinet", "ServiceDesk"):
        return cabinet_look(w, h, d, color, doors=2 if kind != "Cabinet" else 0, drawers=0 if kind != "Cabinet" else 4)
    if kind == "Wardrobe":
        return cabinet_look(w, h, d, color, doors=2) + [
            visual("Cornice", "box", shade(color, 0.8), [w + 0.04, 0.05, d + 0.02], (0, h / 2 - 0.025, 0))]
    if kind == "Bed":
        return bed_look(w, h, d, color)
    if kind == "Bathtub":
        return tub_look(w, h, d, color)
    if kind == "Bench":
        return [*[visual("Slat%d" % (i + 1), "box", color, [w, 0.035, d / 3 - 0.02], (0, h / 2 - 0.018, (i - 1) * d / 3))
                  for i in range(3)],
                *[visual("Foot%d" % (i + 1), "box", GREY, [0.06, h - 0.035, d - 0.06], (sx * (w / 2 - 0.12), -0.018, 0))
                  for i, sx in enumerate((-1, 1))]]
    return None


def seat_look(w, h, d, color, back):
    """A chair (narrow: four legs, a slab and a slatted back) or a sofa (a base, cushions, arms and
    a padded back). The seat's box spans y from -h/2 to h/2 of its object."""
    if w < 0.6:
        slab = 0.05
        parts = [visual("Slab", "box", color, [w, slab, d], (0, h / 2 - slab / 2, 0)),
                 *legs4(w, h, d, h / 2 - slab, shade(color, 0.8), thick=0.045, inset=0.02)]
        if back:
            parts += [visual("PostL", "box", shade(color, 0.8), [0.045, 0.42, 0.045], (-w / 2 + 0.045, h / 2 + 0.21, -d / 2 + 0.045)),
                      visual("PostR", "box", shade(color, 0.8), [0.045, 0.42, 0.045], (w / 2 - 0.045, h / 2 + 0.21, -d / 2 + 0.045)),
                      visual("Back", "box", color, [w - 0.04, 0.2, 0.03], (0, h / 2 + 0.3, -d / 2 + 0.045))]
        return parts
    arm = 0.14 if w > 0.7 else 0.0
    base = h * 0.55
    cushions = max(1, int(round((w - 2 * arm) / 0.65)))
    cw = (w - 2 * arm) / cushions
    parts = [visual("Base", "box", shade(color, 0.8), [w, base, d], (0, -h / 2 + base / 2 + 0.04, 0)),
             *legs4(w, h, d, -h / 2 + 0.04, DARKWOOD, thick=0.05, inset=0.04)]
    for k in range(cushions):
        x = -w / 2 + arm + cw * (k + 0.5)
        parts.append(visual("Cushion%d" % (k + 1), "box", color, [cw - 0.02, h - base - 0.02, d - 0.2],
                            (x, h / 2 - (h - base) / 2 + 0.02, 0.08)))
        if back:
            parts.append(visual("BackCushion%d" % (k + 1), "box", shade(color, 1.06), [cw - 0.03, 0.4, 0.16],
                                (x, h / 2 + 0.17, -d / 2 + 0.12)))
    if back:
        parts.append(visual("Back", "box", shade(color, 0.85), [w, 0.45, 0.1], (0, h / 2 + 0.2, -d / 2 + 0.05)))
    if arm:
        for side, sx in (("L", -1), ("R", 1)):
            parts.append(visual("Arm" + side, "box", shade(color, 0.9), [arm, 0.22 + h - base, d],
                                (sx * (w / 2 - arm / 2), h / 2 - (h - base) / 2 + 0.08, 0)))
    return parts
