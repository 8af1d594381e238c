"""The records the bridge passes by pointer, in Chipmunk's and the bridge's layout.

They keep the C names, so a signature reads the same in Python as in quillon.h. A test
compiles their sizes and offsets in C and compares.
"""
from ctypes import POINTER, Structure, c_double, c_int, c_size_t, c_ssize_t, c_uint


class cpBody(Structure):
    """Opaque: only ever handled by pointer."""


class cpShape(Structure):
    """Opaque: only ever handled by pointer."""


class cpVect(Structure):
    _fields_ = [("x", c_double), ("y", c_double)]

    def __repr__(self):
        return f"cpVect({self.x!r}, {self.y!r})"


class cpBB(Structure):
    _fields_ = [("l", c_double), ("b", c_double), ("r", c_double), ("t", c_double)]

    def __repr__(self):
        return f"cpBB({self.l!r}, {self.b!r}, {self.r!r}, {self.t!r})"


class cpTransform(Structure):
    _fields_ = [(name, c_double) for name in ("a", "b", "c", "d", "tx", "ty")]


class cpShapeFilter(Structure):
    _fields_ = [("group", c_size_t), ("categories", c_uint), ("mask", c_uint)]


class cpContactPoint(Structure):
    """One element of cpContactPointSet.points (an anonymous struct in C)."""
    _fields_ = [("pointA", cpVect), ("pointB", cpVect), ("distance", c_double)]


CP_MAX_CONTACTS_PER_ARBITER = 2


class cpContactPointSet(Structure):
    _fields_ = [("count", c_int), ("normal", cpVect),
                ("points", cpContactPoint * CP_MAX_CONTACTS_PER_ARBITER)]


class cpPointQueryInfo(Structure):
    _fields_ = [("shape", POINTER(cpShape)), ("point", cpVect), ("distance", c_double),
                ("gradient", cpVect)]


class cpSegmentQueryInfo(Structure):
    _fields_ = [("shape", POINTER(cpShape)), ("point", cpVect), ("normal", cpVect),
                ("alpha", c_double)]


class cpShapeMassInfo(Structure):
    """Private interface: cpShapeInit takes it by value."""
    _fields_ = [("m", c_double), ("i", c_double), ("cog", cpVect), ("area", c_double)]


class PhysicsObject(Structure):
    """A host sprite tied to a body and a shape; the host frees it with cpwFree."""
    _fields_ = [("sprite", c_ssize_t), ("body", POINTER(cpBody)), ("shape", POINTER(cpShape))]


__all__ = [name for name, value in dict(globals()).items()
           if isinstance(value, type) and issubclass(value, Structure) and value is not Structure]
__all__.append("CP_MAX_CONTACTS_PER_ARBITER")
