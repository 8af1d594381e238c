"""libquillon.so from Python, through ctypes.

`quillon.lib` is the library with `argtypes` and `restype` set for every entry point, as
generated from the bridge's own header at build time. Every entry point is also a function of
this module under its own name, which

- takes no `out` argument and returns the record the C entry point writes through `out`
  (a leading `out` gives just the record; a later one gives the result and the record);
- wraps a Python callable passed for a callback in the callback's type and keeps it for as
  long as the bridge or Chipmunk may call it.

Records are `ctypes.Structure`s and callback types `CFUNCTYPE`s under their C names. The
callback types whose result is a record (see LEFT_OUT_CALLBACKS) cannot be made by ctypes:
those parameters take a raw function address.
"""
import ctypes
import os

from ._location import LIBRARY
from ._signatures import *  # noqa: F401,F403
from ._signatures import CALLBACK_TYPES, ENTRY_POINTS, cpCollisionHandler

lib = ctypes.CDLL(os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY)))


def vect(x, y):
    """A new cpVect."""
    return cpVect(x, y)  # noqa: F405


# Callbacks that outlive the call that handed them over, by (entry point, object addresses).
# Handing a callback to the same slot again replaces the one kept; freeing the object through
# its Free entry point lets its callbacks go.
_kept = {}


def _holds_callback(name):
    """Setters, constructors and post-step callbacks keep the callback; iterations and
    queries call it only during the call."""
    return name.endswith(("Func", "Callback", "New", "Init"))


def _address(value):
    if value is None:
        return 0
    if isinstance(value, int):
        return value
    if isinstance(value, ctypes.Structure):
        return ctypes.addressof(value)
    return ctypes.cast(value, ctypes.c_void_p).value or 0


def _is_pointer(kind):
    return kind is ctypes.c_void_p or hasattr(kind, "contents")


def _as_callback(kind, value):
    """A callback of the given type: None becomes the null one, a Python callable a new one."""
    if value is None:
        return kind()
    if isinstance(value, kind) or not callable(value):
        return value
    return kind(value)


def _module_function(entry, function):
    outs = [i for i, (name, kind) in enumerate(zip(entry.params, entry.argtypes))
            if name == "out" and issubclass(getattr(kind, "_type_", int), ctypes.Structure)]
    callbacks = [i for i, kind in enumerate(entry.argtypes) if kind in CALLBACK_TYPES]
    holds = bool(callbacks) and _holds_callback(entry.name)
    frees = entry.name.endswith("Free")
    if not (outs or callbacks or frees):
        return function
    out_index = outs[0] if outs else None

    def call(*args):
        args = list(args)
        out = None
        if out_index is not None:
            out = entry.argtypes[out_index]._type_()
            args.insert(out_index, out)
        for i in callbacks:
            args[i] = _as_callback(entry.argtypes[i], args[i])
        result = function(*args)
        if holds:
            if entry.name.endswith(("New", "Init")):
                key = (entry.name, _address(result))
            else:
                key = (entry.name,) + tuple(
                    _address(arg) for arg, kind in zip(args, entry.argtypes)
                    if kind not in CALLBACK_TYPES and _is_pointer(kind))
            _kept[key] = [args[i] for i in callbacks]
        if frees:
            freed = _address(args[0])
            for key in [key for key in _kept if len(key) > 1 and key[1] == freed]:
                del _kept[key]
        if out is None:
            return result
        return out if out_index == 0 else (result, out)

    call.__name__ = entry.name
    call.__doc__ = entry.signature
    return call


for _entry in ENTRY_POINTS:
    _function = getattr(lib, _entry.name)
    _function.restype = _entry.restype
    _function.argtypes = _entry.argtypes
    globals()[_entry.name] = _module_function(_entry, _function)
del _entry, _function


def _set_handler_field(handler, name, value):
    """Chipmunk calls a collision handler's callbacks for as long as its space lives."""
    kind = dict(cpCollisionHandler._fields_).get(name)
    if kind in CALLBACK_TYPES:
        value = _as_callback(kind, value)
        _kept[("cpCollisionHandler", ctypes.addressof(handler), name)] = value
    ctypes.Structure.__setattr__(handler, name, value)


cpCollisionHandler.__setattr__ = _set_handler_field
