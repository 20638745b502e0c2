"""Writing the content's JSON: one-space indent, numbers and short lists on one line."""

import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# ---------------------------------------------------------------------------------------------
# Writing JSON the way the rest of the content reads: one-space indent, numbers and short lists
# on one line.


def _num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 4)
    if r == 0:
        r = 0.0  # no "-0"
    if r == int(r) and abs(r) < 1e9:
        return str(int(r))
    return repr(r)


def _scalar(v):
    return v is None or isinstance(v, (bool, int, float, str))


def _dump(v, ind):
    pad = " " * ind
    if v is None:
        return "null"
    if isinstance(v, (bool, int, float)):
        return _num(v)
    if isinstance(v, str):
        return _json_str(v)
    if isinstance(v, list):
        if all(_scalar(x) for x in v):
            inline = "[" + ", ".join(_dump(x, 0) for x in v) + "]"
            if len(inline) + ind <= 100:
                return inline
            return "[\n" + ",\n".join(pad + " " + _dump(x, 0) for x in v) + "\n" + pad + "]"
        return "[\n" + ",\n".join(pad + " " + _dump(x, ind + 1) for x in v) + "\n" + pad + "]"
    if isinstance(v, dict):
        if not v:
            return "{}"
        inline = _inline(v)
        if inline is not None and len(inline) + ind <= 100:
            return inline
        parts = [pad + " " + _json_str(k) + ": " + _dump(x, ind + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    raise TypeError(type(v))


def _inline(v):
    """The one-line form of a small value, or None when it holds a list of objects."""
    if _scalar(v):
        return _dump(v, 0)
    if isinstance(v, list):
        if not all(_scalar(x) for x in v):
            return None
        return "[" + ", ".join(_dump(x, 0) for x in v) + "]"
    parts = []
    for k, x in v.items():
        one = _inline(x)
        if one is None:
            return None
        parts.append(_json_str(k) + ": " + one)
    return "{" + ", ".join(parts) + "}"


def _json_str(s):
    out = ['"']
    for ch in s:
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def to_json(v):
    return _dump(v, 0) + "\n"


OUTPUT = {}  # relative path -> text
SEEDS = set()  # paths written only when missing


def emit(rel, data, seed=False):
    OUTPUT[rel] = to_json(data)
    if seed:
        SEEDS.add(rel)
