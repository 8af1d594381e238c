"""What the package refuses before C sees it, so that no value a Python caller writes ends
the interpreter in one of Chipmunk's assertions or on a dangling pointer:

- an integer outside its C type (OverflowError: ctypes would wrap it silently);
- None, or a null handle, where C needs an object (TypeError), unless the table says C
  takes null there;
- a handle the package has seen freed (ValueError), by its Free entry point or by
  cpwRemoveAll or cpwSpaceFree; the handle passed to the Free entry point itself becomes a
  null pointer;
- whatever the rows of checks.txt (CHECKS, generated) say of an entry point's parameters:
  ValueError for a value, TypeError for an object of the wrong kind, RuntimeError for an
  object whose state forbids the call (a locked space, an object already in a space).
"""
import ctypes
import fnmatch
import math

from ._signatures import (CHECKS, cpBody, cpConstraint, cpShape, cpSpace,
                          cpSpaceBodyIteratorFunc as _BodyIterator, cpVect)

# The C integer types as ctypes has them, with their ranges.
def _bounds(kind, signed):
    bits = 8 * ctypes.sizeof(kind)
    return (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)


_INTEGERS = {kind: _bounds(kind, True) for kind in (ctypes.c_int, ctypes.c_int32,
                                                    ctypes.c_ssize_t)}
_INTEGERS.update({kind: _bounds(kind, False)
                  for kind in (ctypes.c_uint, ctypes.c_uint32, ctypes.c_ulong, ctypes.c_size_t,
                               ctypes.c_ubyte)})

# (pointee type, address) of every object the package has seen freed; a constructor that
# hands out the address again takes it off.
_dead = set()

# The shape classes' numbers (cpShapeType in chipmunk_structs.h).
_SHAPE_CLASSES = {"circle": 0, "segment": 1, "poly": 2}

lib = None  # the library, set by the package once it has loaded it


def check_integer(value, kind, what):
    bounds = _INTEGERS.get(kind)
    if bounds and isinstance(value, int) and not bounds[0] <= value <= bounds[1]:
        raise OverflowError(f"{what}: {value} is outside {kind.__name__} "
                            f"({bounds[0]} to {bounds[1]})")


def is_object(kind):
    """A pointer to a type the bridge hands over only by pointer (no fields of its own)."""
    pointee = getattr(kind, "_type_", None)
    return (isinstance(pointee, type) and issubclass(pointee, ctypes.Structure)
            and not pointee.__dict__.get("_fields_"))


def address(value):
    if value is None:
        return 0
    if isinstance(value, int):
        return value
    if isinstance(value, ctypes.Structure):
        return ctypes.addressof(value)
    return ctypes.cast(value, ctypes.c_void_p).value or 0


def _key(kind, value):
    return (kind, address(value))


def freed(kind, value):
    """After a Free: the object is dead, and the handle itself becomes null."""
    _dead.add(_key(kind, value))
    if isinstance(value, ctypes._Pointer):
        ctypes.memset(ctypes.addressof(value), 0, ctypes.sizeof(value))
        value._quillon_freed = True


def born(kind, value):
    if value:
        _dead.discard(_key(kind, value))


def forget_all(kind, addresses):
    _dead.update((kind, where) for where in addresses)


def is_dead(kind, value):
    return _key(kind, value) in _dead


def _live_space(space):
    return bool(space) and not is_dead(cpSpace, space)


def _cast(kind, value):
    return ctypes.cast(address(value), ctypes.POINTER(kind))


def _space_of(value, kind):
    getter = {cpBody: lib.cpwBodyGetSpace, cpShape: lib.cpwShapeGetSpace,
              cpConstraint: lib.cpwConstraintGetSpace}[kind]
    space = getter(_cast(kind, value))
    return space if _live_space(space) else None


def _number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def _numbers(value):
    if isinstance(value, cpVect):
        return [value.x, value.y]
    return [value] if _number(value) else []


def _length(value):
    if value is None:
        return 0
    if isinstance(value, ctypes.Array):
        return len(value)
    if isinstance(value, ctypes.Structure):
        return 1
    return None  # a bare pointer: its length is the caller's word


# Each rule: (rule's argument, the parameter's value, every argument, the entry point, the
# parameter's ctypes type) -> (exception type, reason) when it fails.
def _finite(_, value, *rest):
    if not all(math.isfinite(number) for number in _numbers(value)):
        return ValueError, f"{value!r} is not finite"


def _above_zero(_, value, *rest):
    if _number(value) and not value > 0:
        return ValueError, f"{value!r} is not above zero"


def _not_negative(_, value, *rest):
    if _number(value) and not value >= 0:
        return ValueError, f"{value!r} is negative or NaN"


def _at_most(limit, value, *rest):
    if _number(value) and value > int(limit):
        return ValueError, f"{value!r} is above {limit}"


def _one_of(choices, value, *rest):
    if _number(value) and value not in [int(choice) for choice in choices.split("|")]:
        return ValueError, f"{value!r} is not one of {choices.replace('|', ', ')}"


def _length_of(other, value, args, entry, kind):
    length = _length(args[entry.params.index(other)])
    if _number(value) and length is not None and value > length:
        return ValueError, f"{value} is more than {other} holds ({length})"


def _below(function, value, args, entry, kind):
    owner = next(arg for arg, kind in zip(args, entry.argtypes) if is_object(kind))
    count = getattr(lib, function)(owner)
    if _number(value) and not 0 <= value < count:
        return ValueError, f"{value} is not an index below {count}"


def _unlocked(_, value, *rest):
    if lib.cpwSpaceIsLocked(value):
        return RuntimeError, ("the space is locked by a step, query or iteration running on "
                              "it: queue the call with cpwSpaceAddPostStepCallback")


def _space_unlocked(_, value, args, entry, kind):
    space = _space_of(value, kind._type_)
    if space and lib.cpwSpaceIsLocked(space):
        return _unlocked(_, space)


def _in_no_space(_, value, args, entry, kind):
    if _space_of(value, kind._type_):
        return RuntimeError, "the object is in a space: remove it from the space first"


def _in_a_space(_, value, args, entry, kind):
    if not _space_of(value, kind._type_):
        return RuntimeError, "the body is in no space"


def _held_by(other, value, args, entry, kind):
    contains = {cpBody: lib.cpwSpaceContainsBody, cpShape: lib.cpwSpaceContainsShape,
                cpConstraint: lib.cpwSpaceContainsConstraint}[kind._type_]
    if not contains(args[entry.params.index(other)], value):
        return RuntimeError, f"the {other} does not hold it (removed twice?)"


def _not_static_of(other, value, args, entry, kind):
    if address(value) == address(lib.cpwSpaceGetStaticBody(args[entry.params.index(other)])):
        return ValueError, "the static body of a space stays in it"


def _body_type(wanted, name):
    def rule(_, value, *rest):
        if lib.cpwBodyGetType(value) != wanted:
            return ValueError, f"the body is not {name}"
    return rule


def _sleep_enabled(_, value, *rest):
    space = lib.cpwBodyGetSpace(value)
    if not math.isfinite(lib.cpwSpaceGetSleepTimeThreshold(space)):
        return RuntimeError, "sleeping is not enabled in the body's space"


def _sleeping(_, value, *rest):
    if not lib.cpwBodyIsSleeping(value):
        return ValueError, "the group body is not asleep"


def _constraint_kind(name, value, *rest):
    if not getattr(lib, f"cpwConstraintIs{name}")(value):
        return TypeError, f"the constraint is not a {name}"


def _shape_class(name, value, *rest):
    klass = ctypes.cast(address(value), ctypes.POINTER(ctypes.POINTER(ctypes.c_int)))[0][0]
    if klass != _SHAPE_CLASSES[name]:
        return TypeError, f"the shape is not a {name} shape"


def _closed(_, value, *rest):
    if not lib.cpwPolylineIsClosed(value):
        return ValueError, "the polyline is open"


class _PolylineHead(ctypes.Structure):
    """cpPolyline's fixed part (cpPolyline.h); its vertexes follow it."""
    _fields_ = [("count", ctypes.c_int), ("capacity", ctypes.c_int)]


def _wound_forward(_, value, *rest):
    count = ctypes.cast(address(value), ctypes.POINTER(_PolylineHead))[0].count
    verts = ctypes.cast(address(value) + ctypes.sizeof(_PolylineHead), ctypes.POINTER(cpVect))
    if lib.cpwAreaForPoly(count, verts, 0) < 0:
        return ValueError, "the polyline winds backwards (a hole?)"


# The spaces whose dynamic bodies' masses may have changed to zero since their last step: a
# body's type or shapes changed, a shape's mass or density (Chipmunk sums its shapes' masses).
_to_weigh = set()


def _reweighs(_, value, args, entry, kind):
    space = value if kind._type_ is cpSpace else _space_of(value, kind._type_)
    if space:
        _to_weigh.add(address(space))


def _weighed(_, value, *rest):
    if address(value) not in _to_weigh:
        return None
    bodies = []
    lib.cpwSpaceEachBody(value, _BodyIterator(lambda body, data: bodies.append(body)), None)
    for body in bodies:
        if lib.cpwBodyGetType(body) == 0 and not (lib.cpwBodyGetMass(body) > 0
                                                  and lib.cpwBodyGetMoment(body) > 0):
            return ValueError, ("a dynamic body of the space has no mass or moment (its shapes "
                                "give it none): give it a mass or remove it")
    _to_weigh.discard(address(value))


RULES = {
    "finite": _finite, ">0": _above_zero, ">=0": _not_negative, "at-most": _at_most,
    "one-of": _one_of, "len": _length_of, "below": _below, "unlocked": _unlocked,
    "space-unlocked": _space_unlocked, "in-no-space": _in_no_space, "in-a-space": _in_a_space,
    "in": _held_by, "not-static-of": _not_static_of, "dynamic": _body_type(0, "dynamic"),
    "static": _body_type(2, "static"), "sleep-enabled": _sleep_enabled,
    "sleeping": _sleeping, "is": _constraint_kind, "shape": _shape_class, "closed": _closed,
    "wound-forward": _wound_forward, "reweighs": _reweighs, "weighed": _weighed,
}

# Entry points whose object parameters C takes as null to mean nothing to do.
_NULL_TAKEN = ("*Free", "*Destroy")


def checker(entry):
    """The function that checks a list of C arguments of `entry` (with `out` in place)."""
    names = entry.params
    rows = CHECKS.get(entry.name, ())
    may_be_none = {index for index, _, rules in rows if "may-be-none" in rules}
    if any(fnmatch.fnmatchcase(entry.name, pattern) for pattern in _NULL_TAKEN):
        may_be_none.add(0)
    objects = [(i, kind) for i, kind in enumerate(entry.argtypes) if is_object(kind)]
    if entry.name == "cpwFree":
        objects = [(0, None)]
    integers = [(i, kind) for i, kind in enumerate(entry.argtypes) if kind in _INTEGERS]
    rules = [(index, name, [(RULES[kind], argument)
                            for kind, _, argument in (rule.partition(":") for rule in rules)
                            if kind != "may-be-none"])
             for index, name, rules in rows]

    def check(args):
        for i, kind in integers:
            check_integer(args[i], kind, f"{entry.name}(): {names[i]}")
        for i, kind in objects:
            value = args[i]
            pointee = kind._type_ if kind else getattr(type(value), "_type_", None)
            if getattr(value, "_quillon_freed", False) or (value and is_dead(pointee, value)):
                raise ValueError(f"{entry.name}(): {names[i]} was freed")
            if not value and i not in may_be_none:
                raise TypeError(f"{entry.name}(): {names[i]} must be an object, not "
                                f"{'None' if value is None else 'a null pointer'}")
        for index, name, checks in rules:
            value = args[index]
            if value is None or (index in may_be_none and not value):
                continue
            for rule, argument in checks:
                failed = rule(argument, value, args, entry, entry.argtypes[index])
                if failed:
                    raise failed[0](f"{entry.name}(): {name}: {failed[1]}")
    return check
