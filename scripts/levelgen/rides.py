"""The slide: its tower and chute, and the cat's ride down it (the animator states whose root
motion carries the cat from the tower top down the chute). Both live here because the ride path
is only right for this shape of slide."""

import math

from levelgen.objects import box_col, comp, mesh, obj
from levelgen.palette import BLUE, ORANGE, WOOD, YELLOW

# Low enough for the cat to jump onto from the ground, and with a chute that the cat's capsule
# still stands on during a ride (under the ride's slope limit of 20 degrees): the ride's path then
# carries the cat down at its own pace, where on a steeper chute the cat would slide down as fast
# as its gravity had built up, and the ride would end anywhere on the lawn.
SLIDE_TOP = 1.0
SLIDE_TOWER = 1.2  # square, centred on the slide's origin
SLIDE_RUN = 3.0  # how far the chute reaches out from the tower's front, down to the ground
SLIDE_END = SLIDE_TOWER / 2 + SLIDE_RUN  # where the chute meets the ground
SLIDE_ANGLE = math.degrees(math.atan2(SLIDE_TOP, SLIDE_RUN))
CHUTE_WIDTH = 0.9  # between the side walls: three balls abreast at the top fit into it
# The side walls stand higher above the bed than a ball is across (0.3): a ball knocked against a
# wall on its way down rolls along it instead of riding over it.
CHUTE_WALL = 0.42
CHUTE_WALL_THICK = 0.06
BED_THICK = 0.06
# The balls waiting on the tower (offsets from the slide's origin), racked in a triangle that
# points back at where a ride starts: the cat riding into the first pushes the other two ahead of
# it into the chute's mouth.
SLIDE_BALLS = ((0.0, 0.22), (-0.155, 0.49), (0.155, 0.49))
# Where a ride starts: over the back of the tower top, behind the balls.
SLIDE_TRIGGER = ((0, SLIDE_TOP + 0.3, -0.1), [1.1, 0.6, 0.9])

# Seconds of each slide's ride; the controller ends the ride after the same time.
SLIDE_RIDES = (("Zluta_skluzavka", 4.0), ("Modra_skluzavka", 3.0), ("Oranzova_skluzavka", 4.0),
               ("Zelena_skluzavka", 2.0))


def slide_template():
    # Root: the trigger on top of the tower where a ride starts (the scene names it after the
    # slide's colour). The chute runs down towards +z; balls that reach its end meet BallCatcher.
    half = SLIDE_TOWER / 2
    # The chute's frame: origin where the bed's top meets the tower's front edge (a hair below its
    # top, so nothing rolling off the tower meets a lip), +z down the slope, +y out of it. The bed
    # reaches a little below the ground at its far end.
    slope = math.hypot(SLIDE_TOP, SLIDE_RUN)
    chute_len = slope + 0.08
    top = (0, SLIDE_TOP - 0.005, half)
    wall_h = CHUTE_WALL + BED_THICK
    wall_x = CHUTE_WIDTH / 2 + CHUTE_WALL_THICK / 2
    steps = [obj("Step%d" % (i + 1), pos=(0, h / 2, -0.75 - 0.3 * (2 - i)),
                 comps=[mesh("box", WOOD, [0.7, h, 0.3]), box_col([0.7, h, 0.3])])
             for i, h in enumerate((0.25, 0.5, 0.75))]
    bed = [CHUTE_WIDTH + 2 * CHUTE_WALL_THICK, BED_THICK, chute_len]
    wall = [CHUTE_WALL_THICK, wall_h, chute_len]
    rail = 0.3
    return obj("Slide", comps=[box_col(SLIDE_TRIGGER[1], SLIDE_TRIGGER[0], trigger=True)], children=[
        obj("Tower", pos=(0, SLIDE_TOP / 2, 0), comps=[mesh("box", BLUE, [SLIDE_TOWER, SLIDE_TOP, SLIDE_TOWER]),
                                                        box_col([SLIDE_TOWER, SLIDE_TOP, SLIDE_TOWER])]),
        *[obj(n, pos=(x, SLIDE_TOP + rail / 2, z), comps=[mesh("box", YELLOW, s), box_col(s)])
          for n, x, z, s in (("RailL", -0.57, 0, [0.06, rail, 1.2]), ("RailR", 0.57, 0, [0.06, rail, 1.2]),
                             ("RailBack", 0, -0.57, [1.2, rail, 0.06]))],
        *steps,
        obj("Chute", pos=top, rot=(round(SLIDE_ANGLE, 4), 0, 0), children=[
                obj("Bed", pos=(0, -BED_THICK / 2, round(chute_len / 2, 4)), comps=[mesh("box", YELLOW, bed),
                                                                                    box_col(bed)]),
                *[obj(n, pos=(sx * wall_x, wall_h / 2 - BED_THICK, round(chute_len / 2, 4)),
                      comps=[mesh("box", ORANGE, wall), box_col(wall)])
                  for n, sx in (("SideL", -1), ("SideR", 1))],
            ]),
        obj("BallCatcher", pos=(0, 0.25, SLIDE_END + 0.5),
            comps=[box_col([1.2, 0.5, 1.0], trigger=True), comp("micTrigger")]),
    ])


def slide_path():
    """Root motion of a ride, in the cat's frame from where it entered the tower's trigger: along
    the tower top to its edge, down the chute and out onto the ground where the balls are caught.
    The capsule meets the tower and the bed on the way, so a downward part that comes early is
    taken up by the ground it stands on."""
    edge = SLIDE_TOWER / 2 + 0.1
    bottom = edge + SLIDE_RUN
    keys = [(0.0, 0.0, 0.0), (0.15, 0.0, edge), (0.6, -SLIDE_TOP, bottom), (0.85, -SLIDE_TOP, bottom + 0.55),
            (1.0, -SLIDE_TOP, bottom + 0.65)]
    return [{"t": t, "position": [0, round(y, 4), round(z, 4)], "yaw": 0} for t, y, z in keys]
