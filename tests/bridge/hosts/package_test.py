"""The Python package's own layer: records through `out`, one-byte cpBool, full-width
pointers, arguments checked before C sees them, callbacks that live exactly as long as the
bridge or Chipmunk holds them, and exceptions raised in callbacks carried out of C."""
import contextlib
import ctypes
import gc
import io
import unittest
import weakref

import quillon as q

ALL = q.cpShapeFilter(0, 0xFFFFFFFF, 0xFFFFFFFF)


class Function:
    """A callable that a weak reference can watch."""

    def __init__(self, body=lambda *args: 0):
        self.calls = []
        self.body = body

    def __call__(self, *args):
        self.calls.append(args)
        return self.body(*args)


class Space(unittest.TestCase):
    def setUp(self):
        self.space = q.cpwSpaceNew()
        self.objects = []

    def tearDown(self):
        q.cpwSetDrawPolygonCallback(None)
        q.cpwSetDebugDraw(0)
        q.cpwRemoveAll(self.space)
        q.cpwSpaceFree(self.space)
        for record in self.objects:
            q.cpwFree(record)

    def circle(self, x, y, radius, static=0):
        record = q.cpwNewCircleObject(self.space, x, y, radius, static)
        self.objects.append(record)
        return record.contents

    def while_locked(self, action):
        """Runs action once inside an iteration of the space, whose end runs the post-step
        callbacks queued meanwhile."""
        self.circle(0, 1000, 1, static=1)
        done = []
        q.cpwSpaceEachShape(self.space, lambda shape, data: done or done.append(action()), None)


class Records(Space):
    def test_leading_out_comes_back_as_a_new_record(self):
        a, b = q.vect(1.5, 2), q.vect(3, 4)
        total = q.cpwvadd(a, b)
        self.assertEqual((total.x, total.y), (4.5, 6.0))
        self.assertEqual((a.x, a.y), (1.5, 2.0))
        box = q.cpwBBNew(0, 0, 2, 3)
        self.assertIsInstance(box, q.cpBB)
        self.assertEqual((box.l, box.b, box.r, box.t), (0.0, 0.0, 2.0, 3.0))
        self.assertEqual((q.cpwVectFromInts(7, -2).x, q.cpwVectFromInts(7, -2).y), (7.0, -2.0))

    def test_later_out_comes_back_beside_the_result(self):
        ball = self.circle(0, 0, 10, static=1)
        distance, info = q.cpwShapePointQuery(ball.shape, q.vect(20, 0))
        self.assertEqual(distance, 10.0)
        self.assertIsInstance(info, q.cpPointQueryInfo)
        self.assertEqual((info.point.x, info.point.y), (10.0, 0.0))
        self.assertEqual((info.gradient.x, info.gradient.y), (1.0, 0.0))

    def test_an_array_parameter_takes_a_ctypes_array(self):
        rectangle = (q.cpVect * 4)(q.vect(0, 0), q.vect(2, 0), q.vect(2, 1), q.vect(0, 1))
        self.assertEqual(q.cpwAreaForPoly(4, rectangle, 0), 2.0)
        centroid = q.cpwCentroidForPoly(4, rectangle)
        self.assertEqual((centroid.x, centroid.y), (1.0, 0.5))

    def test_cpbool_is_one_byte_and_pointers_keep_all_their_bits(self):
        self.assertEqual(q.cpwBBContainsVect(q.cpBB(0, 0, 2, 2), q.vect(1, 1)), 1)
        self.assertEqual(q.cpwBBContainsVect(q.cpBB(0, 0, 2, 2), q.vect(3, 1)), 0)
        self.assertEqual(ctypes.sizeof(q.lib.cpwBBContainsVect.restype), 1)
        q.cpwSpaceSetUserData(self.space, 0x123456789ABC)
        self.assertEqual(q.cpwSpaceGetUserData(self.space), 0x123456789ABC)


class Callbacks(Space):
    def test_a_registered_draw_procedure_outlives_its_last_reference(self):
        box = q.cpwNewBoxObject(self.space, 300, 0, 40, 20, 0)
        self.objects.append(box)
        outlines = []
        q.cpwSetDrawPolygonCallback(
            lambda count, v, colour: outlines.append(
                ([(v[k].x, v[k].y) for k in range(count)], colour)) or 0)
        gc.collect()
        q.cpwSetDebugDraw(1)
        q.cpwSpaceEachShape(self.space, q.cpwGetDrawShapeFunc(), None)
        self.assertEqual(outlines, [([(320.0, -10.0), (320.0, 10.0), (280.0, 10.0),
                                      (280.0, -10.0)], 255)])

    def test_setting_a_slot_again_or_freeing_its_object_lets_the_old_callback_go(self):
        first = Function()
        watch_first = weakref.ref(first)
        q.cpwSetDrawPolygonCallback(first)
        q.cpwSetDrawPolygonCallback(Function())
        del first
        gc.collect()
        self.assertIsNone(watch_first())

        for name, free in [("Free", q.cpwBodyFree),
                           ("Destroy", lambda body: (q.cpwBodyDestroy(body), q.cpwFree(body)))]:
            with self.subTest(name):
                body = q.cpwBodyNew(1, 1)
                update = Function(lambda *args: None)
                watch_update = weakref.ref(update)
                q.cpwBodySetVelocityUpdateFunc(body, update)
                del update
                gc.collect()
                self.assertIsNotNone(watch_update())
                free(body)
                gc.collect()
                self.assertIsNone(watch_update())

    def test_collision_handler_callbacks_stay_with_the_space_and_go_with_it(self):
        self.circle(0, 0, 5)
        self.circle(4, 0, 5)
        ran = []
        begin = lambda arbiter, space, data: ran.append("begin") or True  # noqa: E731
        post_solve = lambda arbiter, space, data: ran.append("postSolve")  # noqa: E731
        watches = [weakref.ref(begin), weakref.ref(post_solve)]
        handler = q.cpwSpaceAddDefaultCollisionHandler(self.space).contents
        handler.beginFunc = begin
        handler.postSolveFunc = post_solve
        del begin, post_solve, handler
        gc.collect()
        self.assertEqual([watch() is not None for watch in watches], [True, True])
        q.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertEqual(ran, ["begin", "postSolve"])

        q.cpwRemoveAll(self.space)
        q.cpwSpaceFree(self.space)
        self.space = q.cpwSpaceNew()
        gc.collect()
        self.assertEqual([watch() for watch in watches], [None, None])

    def test_queries_hand_records_by_value_to_the_callback(self):
        ball = self.circle(0, 0, 10, static=1)
        found = []
        q.cpwSpacePointQuery(self.space, q.vect(0, 15), 6, ALL,
                             lambda shape, point, distance, gradient, data: found.append(
                                 (ctypes.addressof(shape.contents), point.x, point.y,
                                  distance, gradient.x, gradient.y)), None)
        self.assertEqual(found, [(ctypes.addressof(ball.shape.contents),
                                  0.0, 10.0, 5.0, 0.0, 1.0)])


class Arguments(Space):
    def test_more_or_fewer_arguments_than_c_takes_raise_type_error(self):
        rows = [
            (q.cpwSpaceStep, (self.space, 1.0 / 60, "anything", 42)),
            (q.cpwSpaceStep, (self.space,)),
            (q.cpwSpaceSetGravity, (self.space, q.vect(0, 5), q.vect(0, 6))),
            (q.cpwvadd, (q.vect(1, 2), q.vect(3, 4), q.vect(5, 6))),
            (q.cpwSpaceGetGravity, (self.space, q.cpVect())),
            (q.cpwSpaceAddPostStepCallback, (self.space, Function(), 1)),
            (q.cpwRemoveAll, (self.space, self.space)),
        ]
        for function, args in rows:
            with self.subTest(function.__name__, given=len(args)):
                with self.assertRaises(TypeError):
                    function(*args)
        gravity = q.cpwSpaceGetGravity(self.space)
        self.assertEqual((gravity.x, gravity.y), (0.0, 0.0))

    def test_none_is_refused_for_a_record_and_a_callback_c_calls(self):
        body = self.circle(0, 0, 5).body
        spring = q.cpwDampedSpringNew(body, self.circle(20, 0, 5).body, q.vect(0, 0),
                                      q.vect(0, 0), 20, 1, 1)
        handler = q.cpwSpaceAddDefaultCollisionHandler(self.space).contents
        rows = {
            "record": lambda: q.cpwSpaceSetGravity(self.space, None),
            "record beside out": lambda: q.cpwvadd(q.vect(1, 2), None),
            "iteration": lambda: q.cpwSpaceEachBody(self.space, None, None),
            "procedure": lambda: q.cpwCall(None),
            "velocity function": lambda: q.cpwBodySetVelocityUpdateFunc(body, None),
            "spring force": lambda: q.cpwDampedSpringSetSpringForceFunc(spring, None),
            "function address": lambda: q.cpwBBTreeNew(None, None),
            "collision handler": lambda: setattr(handler, "beginFunc", None),
        }
        for name, call in rows.items():
            with self.subTest(name):
                with self.assertRaises(TypeError):
                    call()
        q.cpwSpaceAddConstraint(self.space, spring)
        for _ in range(3):
            q.cpwSpaceStep(self.space, 1.0 / 60)

    def test_none_passes_where_c_takes_it_for_no_callback(self):
        a, b = self.circle(0, 0, 5).body, self.circle(20, 0, 5).body
        joint = q.cpwSpaceAddConstraint(self.space,
                                        q.cpwPinJointNew(a, b, q.vect(0, 0), q.vect(0, 0)))
        for setter in (q.cpwSetDrawObjectCallback, q.cpwSetDrawCircleCallback,
                       q.cpwSetDrawSegmentCallback, q.cpwSetDrawPolygonCallback):
            setter(None)
        q.cpwConstraintSetPreSolveFunc(joint, None)
        q.cpwConstraintSetPostSolveFunc(joint, None)
        accepted = []
        self.while_locked(
            lambda: accepted.append(q.cpwSpaceAddPostStepCallback(self.space, None, 3, None)))
        self.assertEqual(accepted, [1])
        hash_set = q.cpwHashSetNew(4, lambda element, other: element == other)
        self.assertEqual(q.cpwHashSetInsert(hash_set, 1, 5, None, 9), 9)
        q.cpwHashSetFree(hash_set)
        tree = q.cpwBBTreeNew(ctypes.cast(q.lib.cpwShapeGetBB, ctypes.c_void_p).value, None)
        q.cpwBBTreeSetVelocityFunc(tree, None)
        q.cpwSpatialIndexFree(tree)
        q.cpwSpaceStep(self.space, 1.0 / 60)
        q.cpwSetDebugDraw(1)
        q.cpwSpaceEachShape(self.space, q.cpwGetDrawShapeFunc(), None)


class PostStepCallbacks(Space):
    def test_a_refused_second_callback_of_a_key_changes_nothing(self):
        calls, watches, accepted, alive = [], [], [], []

        def add_two():
            for name in ("first", "second"):
                callback = lambda space, key, data, name=name: calls.append(name)  # noqa: E731
                watches.append(weakref.ref(callback))
                accepted.append(q.cpwSpaceAddPostStepCallback(self.space, callback, 7, None))
                del callback
            gc.collect()
            alive.extend(watch() is not None for watch in watches)

        self.while_locked(add_two)
        self.assertEqual(accepted, [1, 0])
        self.assertEqual(alive, [True, False])
        self.assertEqual(calls, ["first"])

    def test_a_callback_goes_once_it_has_run_and_its_key_can_be_used_again(self):
        calls, watches = [], []

        def add(key, name, then=None):
            def callback(space, key, data):
                calls.append(name)
                if then:
                    then()
                gc.collect()
            watches.append(weakref.ref(callback))
            self.assertEqual(q.cpwSpaceAddPostStepCallback(self.space, callback, key, None), 1)

        # The second callback takes the first one's key again while C runs its own list (the
        # space is unlocked then, so a debug build of Chipmunk warns of the third).
        self.while_locked(lambda: (add(7, "first"), add(8, "second", lambda: add(7, "again"))))
        self.assertEqual(calls, ["first", "second", "again"])
        gc.collect()
        self.assertEqual([watch() for watch in watches], [None, None, None])


class Freeing(Space):
    def hand_over(self, setter, owner, watches, name, log=None):
        callback = lambda *args: log.append(name) if log is not None else None  # noqa: E731
        watches[name] = weakref.ref(callback)
        setter(owner, callback)

    def test_cpwremoveall_lets_go_the_callbacks_of_what_it_frees(self):
        a, b = self.circle(0, 0, 5).body, self.circle(20, 0, 5).body
        joint = q.cpwSpaceAddConstraint(self.space,
                                        q.cpwPinJointNew(a, b, q.vect(0, 0), q.vect(0, 0)))
        outside = q.cpwBodyNew(1, 1)
        watches = {}
        for name, setter, owner in [
                ("body", q.cpwBodySetVelocityUpdateFunc, a),
                ("other body", q.cpwBodySetPositionUpdateFunc, b),
                ("constraint", q.cpwConstraintSetPreSolveFunc, joint),
                ("static body", q.cpwBodySetVelocityUpdateFunc,
                 q.cpwSpaceGetStaticBody(self.space)),
                ("body outside", q.cpwBodySetVelocityUpdateFunc, outside)]:
            self.hand_over(setter, owner, watches, name)
        q.cpwRemoveAll(self.space)
        gc.collect()
        self.assertEqual({name: watch() is not None for name, watch in watches.items()},
                         {"body": False, "other body": False, "constraint": False,
                          "static body": True, "body outside": True})
        q.cpwBodyFree(outside)

    def test_cpwremoveall_in_a_step_lets_them_go_when_the_step_frees_the_objects(self):
        log, watches = [], {}
        for name, x in (("first", 0), ("second", 4)):
            self.hand_over(q.cpwBodySetVelocityUpdateFunc, self.circle(x, 0, 5).body, watches,
                           name, log)

        def begin(arbiter, space, data):
            q.cpwRemoveAll(space)
            gc.collect()
            log.append("removed")
            return True

        q.cpwSpaceAddDefaultCollisionHandler(self.space).contents.beginFunc = begin
        q.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertEqual(sorted(log), ["first", "removed", "second"])
        self.assertEqual(log[0], "removed")
        gc.collect()
        self.assertEqual([watch() for watch in watches.values()], [None, None])
        counted = []
        q.cpwSpaceEachBody(self.space, lambda body, data: counted.append(body), None)
        self.assertEqual(counted, [])


class Raised(Exception):
    pass


class CarriedExceptions(Space):
    def test_the_entry_point_that_ran_the_callback_raises_its_exception(self):
        body = self.circle(0, 0, 5).body
        cases = {
            "procedure": lambda fail: q.cpwCall(fail),
            "iteration": lambda fail: q.cpwSpaceEachBody(self.space, fail, None),
            "draw walk": lambda fail: (q.cpwSetDrawCircleCallback(fail), q.cpwSetDebugDraw(1),
                                       q.cpwSpaceEachShape(self.space, q.cpwGetDrawShapeFunc(),
                                                           None)),
            "step": lambda fail: (q.cpwBodySetVelocityUpdateFunc(body, fail),
                                  q.cpwSpaceStep(self.space, 1.0 / 60)),
            "through a callback": lambda fail: q.cpwSpaceEachBody(
                self.space, lambda body, data: q.cpwCall(fail), None),
        }
        for name, run in cases.items():
            with self.subTest(name):
                raised = Raised(name)

                def fail(*args):
                    raise raised
                with self.assertRaises(Raised) as caught:
                    run(fail)
                self.assertIs(caught.exception, raised)

    def test_c_gets_zero_and_no_later_callback_runs_until_the_entry_point_returns(self):
        for x in (0, 4, 8):
            self.circle(x, 0, 5)
        begins, pre_solves = [], []

        def begin(arbiter, space, data):
            begins.append(arbiter)
            raise Raised("begin")

        handler = q.cpwSpaceAddDefaultCollisionHandler(self.space).contents
        handler.beginFunc = begin
        handler.preSolveFunc = lambda arbiter, space, data: pre_solves.append(arbiter) or True
        with self.assertRaises(Raised):
            q.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertEqual((len(begins), pre_solves), (1, []))
        # Begin's 0 ignores a pair until it separates: the three stay ignored.
        q.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertEqual((len(begins), pre_solves), (1, []))

    def test_a_callback_run_from_the_raw_library_prints_its_exception_and_returns_zero(self):
        self.circle(0, 0, 5)
        self.circle(4, 0, 5)
        pre_solves = []
        handler = q.cpwSpaceAddDefaultCollisionHandler(self.space).contents
        handler.beginFunc = Function(lambda *args: 1 / 0)
        handler.preSolveFunc = lambda arbiter, space, data: pre_solves.append(arbiter) or True
        printed = io.StringIO()
        with contextlib.redirect_stderr(printed):
            q.lib.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertIn("ZeroDivisionError", printed.getvalue())
        self.assertEqual(pre_solves, [])


if __name__ == "__main__":
    unittest.main()
