"""Misuse a Python caller can write: each case raises a Python exception from the call and the
interpreter goes on. Every case runs in a child interpreter of its own, so one that aborts or
crashes fails that case, not the suite."""
import subprocess
import sys
import textwrap
import unittest
from concurrent.futures import ThreadPoolExecutor

# What every child has: a space with two overlapping balls (so a step runs the collision
# handler), and `raises(...)`, which prints the exception's type and that the interpreter
# went on (Chipmunk's banner goes to C's own buffer, so the lines are marked).
PRELUDE = """
import ctypes, math, threading
import quillon as q

space = q.cpwSpaceNew()
q.cpwSpaceSetGravity(space, q.vect(0, 100))
ball = q.cpwNewCircleObject(space, 0, 0, 5, 0).contents
other = q.cpwNewCircleObject(space, 4, 0, 5, 0).contents
handler = q.cpwSpaceAddDefaultCollisionHandler(space).contents


def raises(call):
    try:
        call()
    except Exception as exception:
        print("raised:", type(exception).__name__)
    else:
        print("raised: nothing")
    q.cpwSpaceStep(q.cpwSpaceNew(), 1 / 60)
    print("went on")


# The first polyline of a set collected from the segments between the points.
def polyline(*points):
    lines = q.cpwPolylineSetNew()
    for a, b in zip(points, points[1:]):
        q.cpwPolylineSetCollectSegment(q.vect(*a), q.vect(*b), lines)
    first = ctypes.cast(ctypes.cast(lines, ctypes.POINTER(ctypes.c_void_p))[1],
                        ctypes.POINTER(ctypes.c_void_p))[0]
    return ctypes.cast(first, ctypes.POINTER(q.cpPolyline))


def in_begin(action):
    def begin(arbiter, space, data):
        action(arbiter, space)
        return True
    handler.beginFunc = begin
    return lambda: q.cpwSpaceStep(space, 1 / 60)
"""

CASES = {
    # Integers outside their C type: ctypes would wrap them.
    "iterations 2**32": ("OverflowError",
                         "raises(lambda: q.cpwSpaceSetIterations(space, 2**32))"),
    "negative unsigned": ("OverflowError",
                          "raises(lambda: q.cpwShapeSetCollisionType(ball.shape, -1))"),
    "type beyond its enum": ("ValueError", "raises(lambda: q.cpwBodySetType(ball.body, 7))"),
    # Values Chipmunk asserts on, at once or in the next step.
    "iterations 0": ("ValueError", "raises(lambda: q.cpwSpaceSetIterations(space, 0))"),
    "negative mass": ("ValueError", "raises(lambda: q.cpwBodySetMass(ball.body, -1))"),
    "NaN mass": ("ValueError", "raises(lambda: q.cpwBodySetMass(ball.body, math.nan))"),
    "infinite mass": ("ValueError", "raises(lambda: q.cpwBodyNew(math.inf, 1))"),
    "zero moment": ("ValueError", "raises(lambda: q.cpwBodySetMoment(ball.body, 0))"),
    "mass of a static body": (
        "ValueError", "raises(lambda: q.cpwBodySetMass(q.cpwSpaceGetStaticBody(space), 1))"),
    "NaN time step": ("ValueError", "raises(lambda: q.cpwSpaceStep(space, math.nan))"),
    "negative time step": ("ValueError", "raises(lambda: q.cpwSpaceStep(space, -1 / 60))"),
    "NaN position": ("ValueError",
                     "raises(lambda: q.cpwBodySetPosition(ball.body, q.vect(math.nan, 0)))"),
    "infinite force": ("ValueError", "raises(lambda: q.cpwBodyApplyForceAtWorldPoint("
                                     "ball.body, q.vect(math.inf, 0), q.vect(0, 0)))"),
    "NaN gravity": ("ValueError",
                    "raises(lambda: q.cpwSpaceSetGravity(space, q.vect(0, math.nan)))"),
    "negative damping": ("ValueError", "raises(lambda: q.cpwSpaceSetDamping(space, -0.5))"),
    "negative friction": ("ValueError", "raises(lambda: q.cpwShapeSetFriction(ball.shape, -1))"),
    "NaN shape mass": ("ValueError", "raises(lambda: q.cpwShapeSetMass(ball.shape, math.nan))"),
    "negative max force": ("ValueError", """
        joint = q.cpwPinJointNew(ball.body, other.body, q.vect(0, 0), q.vect(0, 0))
        raises(lambda: q.cpwConstraintSetMaxForce(joint, -1))"""),
    "kinematic body made dynamic without a mass, then stepped": ("ValueError", """
        body = q.cpwSpaceAddBody(space, q.cpwBodyNewKinematic())
        q.cpwBodySetType(body, 0)
        raises(lambda: q.cpwSpaceStep(space, 1 / 60))"""),
    "a body's only shape given mass 0, then stepped": ("ValueError", """
        body = q.cpwSpaceAddBody(space, q.cpwBodyNew(1, 1))
        shape = q.cpwSpaceAddShape(space, q.cpwCircleShapeNew(body, 5, q.vect(0, 0)))
        q.cpwShapeSetMass(shape, 0)
        raises(lambda: q.cpwSpaceStep(space, 1 / 60))"""),
    "a body's only massive shape removed, then stepped": ("ValueError", """
        body = q.cpwSpaceAddBody(space, q.cpwBodyNew(1, 1))
        shape = q.cpwSpaceAddShape(space, q.cpwCircleShapeNew(body, 5, q.vect(0, 0)))
        q.cpwShapeSetDensity(shape, 1)
        q.cpwSpaceStep(space, 1 / 60)
        q.cpwSpaceRemoveShape(space, shape)
        raises(lambda: q.cpwSpaceStep(space, 1 / 60))"""),
    # Objects of the wrong kind, indexes and counts past what C holds.
    "pin joint accessor on a pivot": ("TypeError", """
        joint = q.cpwPivotJointNew(ball.body, other.body, q.vect(0, 0))
        raises(lambda: q.cpwPinJointGetDist(joint))"""),
    "circle accessor on a box": ("TypeError", """
        box = q.cpwNewBoxObject(space, 50, 0, 10, 10, 0).contents
        raises(lambda: q.cpwCircleShapeGetRadius(box.shape))"""),
    "vertex index past the count": ("ValueError", """
        box = q.cpwNewBoxObject(space, 50, 0, 10, 10, 0).contents
        raises(lambda: q.cpwPolyShapeGetVert(box.shape, 4))"""),
    "contact index past the count": ("ValueError",
                                     "raises(in_begin(lambda arbiter, space: "
                                     "q.cpwArbiterGetPointA(arbiter, 2)))"),
    "open polyline decomposed": ("ValueError", """
        raises(lambda: q.cpwPolylineConvexDecomposition(polyline((0, 0), (10, 0), (0, 10)), 0))"""),
    "polyline wound backwards decomposed": ("ValueError", """
        line = polyline((0, 0), (0, 10), (10, 0), (0, 0))
        raises(lambda: q.cpwPolylineConvexDecomposition(line, 0))"""),
    "count past the array": ("ValueError",
                             "raises(lambda: q.cpwAreaForPoly(1000, (q.cpVect * 3)(), 0))"),
    # The space's own state.
    "body added twice": ("RuntimeError", "raises(lambda: q.cpwSpaceAddBody(space, ball.body))"),
    "body added to a second space": (
        "RuntimeError", "raises(lambda: q.cpwSpaceAddBody(q.cpwSpaceNew(), ball.body))"),
    "body removed that is not in the space": (
        "RuntimeError", "raises(lambda: q.cpwSpaceRemoveBody(space, q.cpwBodyNew(1, 1)))"),
    "static body removed": ("ValueError", "raises(lambda: q.cpwSpaceRemoveBody("
                                          "space, q.cpwSpaceGetStaticBody(space)))"),
    "body freed while in a space": ("RuntimeError", "raises(lambda: q.cpwBodyFree(ball.body))"),
    "shape given a new body while in a space": (
        "RuntimeError", "raises(lambda: q.cpwShapeSetBody(ball.shape, other.body))"),
    "body asleep in no space": ("RuntimeError",
                                "raises(lambda: q.cpwBodySleep(q.cpwBodyNew(1, 1)))"),
    "body asleep without a sleep threshold": (
        "RuntimeError", "raises(lambda: q.cpwBodySleep(ball.body))"),
    # Inside the space's own step.
    "body added in a begin callback": ("RuntimeError", """
        raises(in_begin(lambda arbiter, space: q.cpwSpaceAddBody(space, q.cpwBodyNew(1, 1))))"""),
    "body removed in a begin callback": ("RuntimeError", """
        raises(in_begin(lambda arbiter, space: q.cpwSpaceRemoveBody(space, ball.body)))"""),
    "space stepped in its own step": (
        "RuntimeError", "raises(in_begin(lambda arbiter, space: q.cpwSpaceStep(space, 1 / 60)))"),
    "space freed in its own step": (
        "RuntimeError", "raises(in_begin(lambda arbiter, space: q.cpwSpaceFree(space)))"),
    "space stepped in its own query": ("RuntimeError", """
        raises(lambda: q.cpwSpaceEachBody(space, lambda body, data: q.cpwSpaceStep(space, 1 / 60),
                                          None))"""),
    # None and freed handles.
    "None for the space": ("TypeError", "raises(lambda: q.cpwSpaceStep(None, 1 / 60))"),
    "None for a body": ("TypeError", "raises(lambda: q.cpwBodyGetPosition(None))"),
    "None for a joint's body": ("TypeError", """
        raises(lambda: q.cpwPinJointNew(ball.body, None, q.vect(0, 0), q.vect(0, 0)))"""),
    "freed space used": ("ValueError", """
        dead = q.cpwSpaceNew()
        q.cpwSpaceFree(dead)
        raises(lambda: q.cpwSpaceStep(dead, 1 / 60))"""),
    "freed space used through a copy of its handle": ("ValueError", """
        dead = q.cpwSpaceNew()
        copy = ctypes.cast(dead, ctypes.POINTER(q.cpSpace))
        q.cpwSpaceFree(dead)
        raises(lambda: q.cpwSpaceGetGravity(copy))"""),
    "freed body used": ("ValueError", """
        body = q.cpwBodyNew(1, 1)
        q.cpwBodyFree(body)
        raises(lambda: q.cpwBodySetPosition(body, q.vect(1, 1)))"""),
    "body freed by cpwRemoveAll used": ("ValueError", """
        q.cpwRemoveAll(space)
        raises(lambda: q.cpwBodyGetPosition(ball.body))"""),
    "static body of a freed space used": ("ValueError", """
        dead = q.cpwSpaceNew()
        static = q.cpwSpaceGetStaticBody(dead)
        q.cpwSpaceFree(dead)
        raises(lambda: q.cpwBodyGetPosition(static))"""),
    "double free of a space": ("ValueError", """
        dead = q.cpwSpaceNew()
        q.cpwSpaceFree(dead)
        raises(lambda: q.cpwSpaceFree(dead))"""),
    "double free of a record": ("ValueError", """
        record = q.cpwNewCircleObject(space, 40, 0, 5, 0)
        q.cpwFree(record)
        raises(lambda: q.cpwFree(record))"""),
    # Callbacks' results that C's type cannot hold.
    "draw callback returning a str": ("TypeError", """
        q.cpwSetDrawCircleCallback(lambda *args: "drawn")
        q.cpwSetDebugDraw(1)
        raises(lambda: q.cpwSpaceEachShape(space, q.cpwGetDrawShapeFunc(), None))"""),
    "begin callback returning an integer too wide": ("OverflowError", """
        handler.beginFunc = lambda arbiter, space, data: 2**40
        raises(lambda: q.cpwSpaceStep(space, 1 / 60))"""),
    # Threads: calls on one space take turns.
    "four threads stepping one space": ("nothing", """
        q.cpwNewSegmentObject(space, -100, 300, 500, 300, 0, 1)
        for k in range(150):
            q.cpwNewBoxObject(space, 100 + (k % 15) * 21, 280 - (k // 15) * 21, 20, 20, 0)
        failures = []

        def steps():
            try:
                for _ in range(200):
                    q.cpwSpaceStep(space, 1 / 60)
            except Exception as exception:
                failures.append(exception)

        def run_four():
            threads = [threading.Thread(target=steps) for _ in range(4)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            if failures:
                raise failures[0]
        raises(run_four)"""),
}


def run_child(code):
    source = PRELUDE + textwrap.dedent(code)
    return subprocess.run([sys.executable, "-c", source], capture_output=True, text=True,
                          timeout=60)


class Misuse(unittest.TestCase):
    def test_each_case_raises_and_the_interpreter_goes_on(self):
        with ThreadPoolExecutor(max_workers=4) as pool:
            runs = dict(zip(CASES, pool.map(run_child, [code for _, code in CASES.values()])))
        for name, (expected, _) in CASES.items():
            with self.subTest(name):
                run = runs[name]
                self.assertEqual(run.returncode, 0, run.stderr[-2000:])
                ours = [line for line in run.stdout.splitlines()
                        if line.startswith(("raised:", "went on"))]
                self.assertEqual(ours, [f"raised: {expected}", "went on"], run.stderr[-2000:])


class RightUsePasses(unittest.TestCase):
    def test_the_checks_let_through_what_chipmunk_takes(self):
        """Each rule's edge that C accepts, and the kinds that match, in this interpreter."""
        import math
        import quillon as q
        space = q.cpwSpaceNew()
        ball = q.cpwNewCircleObject(space, 0, 0, 5, 0)
        box = q.cpwNewBoxObject(space, 40, 0, 10, 10, 0)
        a, b = ball.contents.body, box.contents.body
        pin = q.cpwPinJointNew(a, b, q.vect(0, 0), q.vect(0, 0))
        self.assertEqual(q.cpwCircleShapeGetRadius(ball.contents.shape), 5.0)
        self.assertEqual(q.cpwPolyShapeGetVert(box.contents.shape, 3).x, -5.0)
        self.assertEqual(q.cpwPinJointGetDist(pin), 40.0)
        q.cpwConstraintSetMaxForce(pin, math.inf)
        q.cpwSpaceAddConstraint(space, pin)
        q.cpwSpaceSetIterations(space, 2**31 - 1)
        q.cpwSpaceSetIterations(space, 10)
        q.cpwSpaceSetDamping(space, 0)
        q.cpwShapeSetFriction(ball.contents.shape, 0)
        q.cpwBodySetMoment(a, math.inf)
        q.cpwShapeSetCollisionType(ball.contents.shape, 2**64 - 1)
        q.cpwSpaceSetSleepTimeThreshold(space, 0.5)
        q.cpwSpaceStep(space, 1 / 60)
        q.cpwBodySleep(a)
        q.cpwSpaceRemoveConstraint(space, pin)
        q.cpwConstraintFree(pin)
        q.cpwSpaceRemoveShape(space, ball.contents.shape)
        q.cpwSpaceRemoveBody(space, a)
        q.cpwShapeFree(ball.contents.shape)
        q.cpwBodyFree(a)
        q.cpwFree(None)
        q.cpwBodyFree(None)
        self.assertEqual(q.cpwAreaForPoly(3, (q.cpVect * 3)(q.vect(0, 0), q.vect(2, 0),
                                                          q.vect(0, 2)), 0), 2.0)
        # A freed object's address handed out again by a constructor is alive.
        fresh = [q.cpwBodyNew(1, 1) for _ in range(4)]
        for body in fresh:
            q.cpwBodySetPosition(body, q.vect(1, 2))
            q.cpwBodyFree(body)
        q.cpwRemoveAll(space)
        q.cpwSpaceFree(space)
        again = q.cpwSpaceNew()
        q.cpwSpaceStep(again, 1 / 60)
        q.cpwBodyGetPosition(q.cpwSpaceGetStaticBody(again))
        q.cpwSpaceFree(again)
        q.cpwFree(ball)
        q.cpwFree(box)


class ThreadsCarryTheirOwnExceptions(unittest.TestCase):
    def test_a_callbacks_exception_stays_with_its_own_thread_and_call(self):
        """A's pre-solve never raises, B's always does: A's steps never raise and its
        pre-solve runs as often as in a space stepped alone; each of B's steps that runs its
        pre-solve raises, after that one call (its boxes, never touching, fall away)."""
        run = run_child("""
            def pile(space):
                for k in range(12):
                    q.cpwNewBoxObject(space, 100 + (k % 4) * 21, 280 - (k // 4) * 21, 20, 20, 0)
                q.cpwNewSegmentObject(space, 0, 300, 400, 300, 0, 1)
                q.cpwSpaceSetGravity(space, q.vect(0, 100))

            counts = {"quiet": [], "loud": []}
            raised = {"quiet": 0, "loud": 0}

            def stepper(name, fail):
                own = q.cpwSpaceNew()
                pile(own)
                calls = []

                def pre_solve(arbiter, space, data):
                    calls.append(1)
                    if fail:
                        raise KeyError(name)
                    return True
                q.cpwSpaceAddDefaultCollisionHandler(own).contents.preSolveFunc = pre_solve
                for _ in range(600):
                    before = len(calls)
                    try:
                        q.cpwSpaceStep(own, 1 / 60)
                    except KeyError:
                        raised[name] += 1
                    counts[name].append(len(calls) - before)

            reference = q.cpwSpaceNew()
            pile(reference)
            expected = []
            calls = []
            q.cpwSpaceAddDefaultCollisionHandler(reference).contents.preSolveFunc = (
                lambda arbiter, space, data: calls.append(1) or True)
            for _ in range(600):
                before = len(calls)
                q.cpwSpaceStep(reference, 1 / 60)
                expected.append(len(calls) - before)

            threads = [threading.Thread(target=stepper, args=("quiet", False)),
                       threading.Thread(target=stepper, args=("loud", True))]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            loud_steps = [count for count in counts["loud"] if count]
            print(raised["quiet"], raised["loud"] == len(loud_steps) > 20,
                  set(loud_steps) == {1}, counts["quiet"] == expected)
        """)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertEqual(run.stdout.split()[-4:], ["0", "True", "True", "True"], run.stdout)


if __name__ == "__main__":
    unittest.main()
