"""libquillon.so from Python, through ctypes.

`quillon.lib` is the library with `argtypes` and `restype` set for every entry point, as
generated from the bridge's own header at build time. Every entry point is also a function of
this module under its own name, which

- takes exactly the C parameters except `out`, and returns the record the C entry point
  writes through `out` (a leading `out` gives just the record; a later one gives the result
  and the record);
- refuses None (TypeError) for a record parameter, and for a callback unless C takes a null
  one to mean none (MAY_BE_NONE); None for an object pointer is passed on, as in C;
- wraps a Python callable passed for a callback in the callback's type and keeps it for as
  long as the bridge or Chipmunk holds it;
- raises, once C returns, the first exception a Python callback raised meanwhile (see
  `_callbacks`: C got 0 from that callback, or nothing where it expects no result);
- refuses, before C sees them, the arguments that would end the interpreter in one of
  Chipmunk's assertions or on a freed object (see `_checks` and checks.txt);
- holds one lock for the library while it runs, so calls from several threads take turns
  (the bridge's own state, such as the draw procedures, is process-wide).

Records are `ctypes.Structure`s and callback types `CFUNCTYPE`s under their C names. The
callback types whose result is a record (see LEFT_OUT_CALLBACKS) cannot be made by ctypes:
those parameters take a raw function address.
"""
import ctypes
import os
import threading

from . import _callbacks, _checks
from ._location import LIBRARY
from ._signatures import *  # noqa: F401,F403
from ._signatures import (CALLBACK_TYPES, ENTRY_POINTS, cpBody, cpCollisionHandler,
                          cpConstraint, cpPostStepFunc, cpShape, cpSpace,
                          cpSpaceBodyIteratorFunc, cpSpaceConstraintIteratorFunc,
                          cpSpaceShapeIteratorFunc)

lib = ctypes.CDLL(os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY)))
for _entry in ENTRY_POINTS:
    getattr(lib, _entry.name).restype = _entry.restype
    getattr(lib, _entry.name).argtypes = _entry.argtypes
_checks.lib = lib

# Every module function runs C under it; a callback calling back into the package is in the
# same thread and takes it again.
_library_lock = threading.RLock()

# The entry points whose callback C checks for null before calling it: there None means
# none. Every other callback C calls as it is.
MAY_BE_NONE = frozenset((
    "cpwSetDrawObjectCallback", "cpwSetDrawCircleCallback", "cpwSetDrawSegmentCallback",
    "cpwSetDrawPolygonCallback", "cpwConstraintSetPreSolveFunc", "cpwConstraintSetPostSolveFunc",
    "cpwSpaceAddPostStepCallback", "cpwHashSetInsert", "cpwBBTreeSetVelocityFunc"))


def vect(x, y):
    """A new cpVect."""
    return cpVect(x, y)  # noqa: F405


def _is_pointer(kind):
    return kind is ctypes.c_void_p or hasattr(kind, "contents")


def _owner(kind, value):
    """The kept callbacks' owner for an object pointer of ctypes type `kind`."""
    return (kind._type_, _checks.address(value))


def _holds_callback(name):
    """Setters and constructors keep the callback (post-step callbacks have their own rule);
    iterations and queries call it only during the call."""
    return name.endswith(("Func", "Callback", "New", "Init"))


def _keep_set(entry, callbacks):
    """After a setter or constructor: C holds the callbacks in that object's slot."""
    if entry.name.endswith(("New", "Init")):
        def owner(args, result):
            return _owner(entry.restype, result)
    else:
        held_by = next((i for i, kind in enumerate(entry.argtypes)
                        if kind not in CALLBACK_TYPES and _is_pointer(kind)), None)

        def owner(args, result):
            if held_by is None:
                return _callbacks.GLOBAL
            return _owner(entry.argtypes[held_by], args[held_by])

    def after(args, result):
        for i in callbacks:
            _callbacks.keep(owner(args, result), (entry.name, i), args[i])
    return after


def _release_freed(entry):
    """After a Free or Destroy entry point: the object's callbacks go, and a freed space's
    collision handlers with it. A freed object's handle is dead."""
    kind = entry.argtypes[0]

    def after(args, result):
        owner = _owner(kind, args[0])
        _callbacks.release([owner])
        for handler in [h for h, space in _handler_spaces.items() if space == owner]:
            del _handler_spaces[handler]
        if entry.name.endswith("Free") and args[0]:
            _checks.freed(kind._type_, args[0])
    return after


def _free_record(function):
    """cpwFree releases a record, or any block the host names by address."""
    def free(memory):
        function(memory)
        if memory:
            _checks.freed(getattr(type(memory), "_type_", None), memory)
    return free


def _free_space(function):
    """A space's static body lives in the space's own memory and goes with it."""
    def free(space):
        static = lib.cpwSpaceGetStaticBody(space) if space else None
        function(space)
        if static:
            _checks.forget_all(cpBody, [_checks.address(static)])
    return free


def _born(entry):
    """After a constructor: its object's address (and a PhysicsObject's body and shape, a
    space's static body) may be one a freed object had."""
    kind = entry.restype._type_

    def after(args, result):
        _checks.born(kind, result)
        if kind is PhysicsObject and result:  # noqa: F405
            _checks.born(cpBody, result.contents.body)
            _checks.born(cpShape, result.contents.shape)
        if kind is cpSpace and result:
            _checks.born(cpBody, lib.cpwSpaceGetStaticBody(result))
    return after


# The objects cpwRemoveAll frees that can hold callbacks (no shape entry point keeps one),
# with how to ask for the space each is in.
_SPACE_OF = {cpBody: lib.cpwBodyGetSpace, cpConstraint: lib.cpwConstraintGetSpace}


def _owners_in(space):
    """The owners of kept callbacks that cpwRemoveAll(space) frees: its bodies (not its
    static body) and constraints."""
    space = _checks.address(space)
    static = _checks.address(
        lib.cpwSpaceGetStaticBody(ctypes.cast(space, ctypes.POINTER(cpSpace))))
    def in_space(kind, address):
        handle = ctypes.cast(address, ctypes.POINTER(kind))
        return _checks.address(_SPACE_OF[kind](handle)) == space
    return [(kind, address) for kind, address in _callbacks.owners()
            if kind in _SPACE_OF and address != static and in_space(kind, address)]


def _contents(space):
    """(kind, addresses) of the shapes, constraints and bodies cpwRemoveAll(space) frees."""
    space = ctypes.cast(_checks.address(space), ctypes.POINTER(cpSpace))
    static = _checks.address(lib.cpwSpaceGetStaticBody(space))
    found = []
    for kind, each, iterator in ((cpShape, lib.cpwSpaceEachShape, cpSpaceShapeIteratorFunc),
                                 (cpConstraint, lib.cpwSpaceEachConstraint,
                                  cpSpaceConstraintIteratorFunc),
                                 (cpBody, lib.cpwSpaceEachBody, cpSpaceBodyIteratorFunc)):
        addresses = []
        each(space, iterator(lambda item, data: addresses.append(_checks.address(item))), None)
        found.append((kind, [where for where in addresses if kind is not cpBody
                             or where != static]))
    return found


def _forget_contents(contents):
    for kind, addresses in contents:
        _checks.forget_all(kind, addresses)


@cpPostStepFunc
def _release_removed(space, key, data):
    _callbacks.release(_owners_in(space))
    _forget_contents(_contents(space))


_REMOVAL_KEY = ctypes.c_char()


def _remove_all(function):
    """cpwRemoveAll frees at once, or (the space locked) at the lock's end: then a post-step
    callback queued just before the bridge's own lets the callbacks go just before."""
    def remove_all(space):
        if lib.cpwSpaceIsLocked(space):
            lib.cpwSpaceAddPostStepCallback(space, _release_removed,
                                            ctypes.addressof(_REMOVAL_KEY), None)
            function(space)
            return
        freed, contents = _owners_in(space), _contents(space)
        function(space)
        _callbacks.release(freed)
        _forget_contents(contents)
    return remove_all


def _add_post_step(entry, function):
    """C refuses a second post-step callback of the same key (result 0): then nothing
    changes. One it takes it holds until it has run or its space is freed."""
    kind = entry.argtypes[1]

    def add(space, func, key, data):
        owner, slot = _owner(entry.argtypes[0], space), (entry.name, _checks.address(key))
        holder = []
        callback = _callbacks.wrap(kind, func,
                                   ran=lambda: _callbacks.spent(owner, slot, holder[0]))
        holder.append(callback)
        accepted = function(space, callback, key, data)
        if accepted:
            _callbacks.keep(owner, slot, callback)
        return accepted
    return add


# Collision handlers belong to their space: {handler address: space owner}.
_handler_spaces = {}


def _note_handler_space(entry):
    """After cpwSpaceAdd...Handler: the handler's callbacks are the space's."""
    def after(args, result):
        _handler_spaces[_checks.address(result)] = _owner(entry.argtypes[0], args[0])
    return after


def _bookkeeping(entry, callbacks):
    """What the package notes once the C call has returned."""
    steps = []
    if callbacks and _holds_callback(entry.name):
        steps.append(_keep_set(entry, callbacks))
    if entry.name.endswith(("Free", "Destroy")) and hasattr(entry.argtypes[0], "contents"):
        steps.append(_release_freed(entry))
    if entry.restype is not None and getattr(entry.restype, "_type_", None) is cpCollisionHandler:
        steps.append(_note_handler_space(entry))
    if "New" in entry.name and _checks.is_object(entry.restype) or (
            getattr(entry.restype, "_type_", None) is PhysicsObject):  # noqa: F405
        steps.append(_born(entry))
    return steps


def _module_function(entry, function):
    if entry.name == "cpwSpaceAddPostStepCallback":
        function = _add_post_step(entry, function)
        callbacks = []
    elif entry.name == "cpwRemoveAll":
        function = _remove_all(function)
        callbacks = []
    else:
        function = {"cpwFree": _free_record, "cpwSpaceFree": _free_space}.get(
            entry.name, lambda function: function)(function)
        callbacks = [i for i, kind in enumerate(entry.argtypes) if kind in CALLBACK_TYPES]
    outs = [i for i, (name, kind) in enumerate(zip(entry.params, entry.argtypes))
            if name == "out" and issubclass(getattr(kind, "_type_", int), ctypes.Structure)]
    out_index = outs[0] if outs else None
    taken = len(entry.params) - (out_index is not None)
    refused_none = [(i, name) for i, name in enumerate(entry.params)
                    if name in entry.records
                    or (name in entry.callbacks and entry.name not in MAY_BE_NONE)]
    steps = _bookkeeping(entry, callbacks)
    check = _checks.checker(entry)

    def call(*args):
        if len(args) != taken:
            raise TypeError(f"{entry.name}() takes {taken} argument{'s' * (taken != 1)} "
                            f"({len(args)} given)")
        args = list(args)
        out = None
        if out_index is not None:
            out = entry.argtypes[out_index]._type_()
            args.insert(out_index, out)
        for i, name in refused_none:
            if args[i] is None:
                raise TypeError(f"{entry.name}(): {name} must not be None")
        with _library_lock:
            check(args)
            for i in callbacks:
                args[i] = _callbacks.wrap(entry.argtypes[i], args[i])
            with _callbacks.calling:
                result = function(*args)
                for step in steps:
                    step(args, result)
        if out is None:
            return result
        return out if out_index == 0 else (result, out)

    call.__name__ = entry.name
    call.__doc__ = entry.signature
    return call


for _entry in ENTRY_POINTS:
    globals()[_entry.name] = _module_function(_entry, getattr(lib, _entry.name))
del _entry


def _set_handler_field(handler, name, value):
    """Chipmunk calls a collision handler's callbacks, every one, for as long as its space
    lives."""
    kind = dict(cpCollisionHandler._fields_).get(name)
    if kind in CALLBACK_TYPES:
        if value is None:
            raise TypeError(f"cpCollisionHandler.{name} must not be None")
        value = _callbacks.wrap(kind, value)
        address = ctypes.addressof(handler)
        owner = _handler_spaces.get(address, (cpCollisionHandler, address))
        _callbacks.keep(owner, ("cpCollisionHandler", address, name), value)
    ctypes.Structure.__setattr__(handler, name, value)


cpCollisionHandler.__setattr__ = _set_handler_field
