"""What the package does about Python callables that C calls: the callbacks C holds, kept
alive exactly as long as it holds them, and the exceptions they raise, carried out of C.

Every module function runs C inside `with calling:`. A callback that raises, or returns what
C's result type cannot hold, returns its safe value to C (0, or nothing where C expects no
result) and its exception is kept on the innermost call of its own thread; the Python
callbacks C calls after it until that call ends are not run and return their safe value too;
when C returns, the call raises the exception. Calls in other threads, and the calls around
it in the same thread, carry their own.
"""
import threading
import traceback

from ._checks import check_integer


class _Carried(threading.local):
    """The first exception of each call in progress in this thread, innermost last (None
    while there is none)."""

    def __init__(self):
        self.calls = []


_carried = _Carried()

# What C holds: {owner: {slot: callback}}. An owner is (type, address) of the object that
# holds the callback, (None, 0) for the library itself; a slot names the place in it.
_kept = {}

# (owner, slot, callback) of post-step callbacks that have run: they are let go when the
# next call ends (the one that ran them at the latest), when their C frame has returned.
_spent = []

GLOBAL = (None, 0)


class _Calling:
    """The span of one module function's call into C."""

    def __enter__(self):
        _carried.calls.append(None)

    def __exit__(self, *raised):
        carried = _carried.calls.pop()
        while _spent:
            owner, slot, callback = _spent.pop()
            if _kept.get(owner, {}).get(slot) is callback:
                drop(owner, slot)
        if carried is not None and raised[0] is None:
            raise carried


calling = _Calling()


def wrap(kind, value, ran=None):
    """The C callback of type `kind` for `value`: None gives the null callback, a callback of
    that type is handed on as it is (unless C must tell when it ran), any other callable is run
    under the rules above, and then `ran`, if given, is called whether it ran or not."""
    if value is None:
        return kind()
    if (isinstance(value, kind) and ran is None) or not callable(value):
        return value
    result_type = kind._restype_
    safe = None if result_type is None else 0

    def run(*args):
        calls = _carried.calls
        try:
            if calls and calls[-1] is not None:
                return safe
            result = value(*args)
            if result_type is not None:
                _convertible(result_type, result, value)
            return result
        except BaseException as exception:
            if calls:
                calls[-1] = exception
            else:  # called from quillon.lib directly: no call of the package to raise it
                traceback.print_exception(exception)
            return safe
        finally:
            if ran is not None:
                ran()

    return kind(run)


def _convertible(kind, result, function):
    """Raises what ctypes would only print: a result C's type cannot hold."""
    what = f"the result of {getattr(function, '__name__', 'a callback')}"
    try:
        kind(result)
    except TypeError as refused:
        raise TypeError(f"{what} cannot be a {kind.__name__}: {refused}") from None
    check_integer(result, kind, what)


def keep(owner, slot, callback):
    """C now holds `callback` in `slot` of `owner` (a null one: holds nothing there)."""
    if callback:
        _kept.setdefault(owner, {})[slot] = callback
    else:
        drop(owner, slot)


def drop(owner, slot):
    slots = _kept.get(owner, {})
    slots.pop(slot, None)
    if not slots:
        _kept.pop(owner, None)


def spent(owner, slot, callback):
    """C has run a post-step callback and holds it no more."""
    _spent.append((owner, slot, callback))


def release(owners):
    """The owners are freed: C holds none of their callbacks any more."""
    for owner in owners:
        _kept.pop(owner, None)


def owners():
    return list(_kept)
