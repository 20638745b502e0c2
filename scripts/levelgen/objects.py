"""Scene objects, components, meshes and colliders."""


# ---------------------------------------------------------------------------------------------
# Objects and components


def obj(name, pos=None, rot=None, tag=None, comps=None, children=None, active=None, template=None,
        layer=None):
    o = {"name": name}
    if template:
        o["template"] = template
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        t["position"] = list(pos)
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        t["rotation"] = list(rot)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def mesh(shape, color=None, size=None, offset=None, material=None):
    f = {"shape": shape}
    if material:
        f["material"] = material
    else:
        f["color"] = list(color) + ([1] if len(color) == 3 else [])
    if size is not None:
        f["size"] = list(size)
    if offset is not None and any(abs(c) > 1e-9 for c in offset):
        f["offset"] = list(offset)
    return comp("MeshRenderer", **f)


def box_col(size, center=None, trigger=False):
    f = {"size": list(size)}
    if center is not None and any(abs(c) > 1e-9 for c in center):
        f["center"] = list(center)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider", **f)


def sphere_col(radius, center=None, trigger=False):
    f = {"radius": radius}
    if center is not None and any(abs(c) > 1e-9 for c in center):
        f["center"] = list(center)
    if trigger:
        f["isTrigger"] = True
    return comp("SphereCollider", **f)


def body(mass, **kw):
    return comp("Rigidbody", mass=mass, **kw)


def visual(name, shape, color, size, pos=(0, 0, 0), rot=None, material=None):
    """A part that is only drawn."""
    return obj(name, pos=pos, rot=rot, comps=[mesh(shape, color, size, material=material)])
