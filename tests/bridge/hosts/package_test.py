"""The Python package's own layer: records through `out`, one-byte cpBool, full-width
pointers, and callbacks that live exactly as long as the bridge may call them."""
import ctypes
import gc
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

        body = q.cpwBodyNew(1, 1)
        update = Function(lambda *args: None)
        watch_update = weakref.ref(update)
        q.cpwBodySetVelocityUpdateFunc(body, update)
        del update
        gc.collect()
        self.assertIsNotNone(watch_update())
        q.cpwBodyFree(body)
        gc.collect()
        self.assertIsNone(watch_update())

    def test_collision_handler_callbacks_stay_with_the_space(self):
        self.circle(0, 0, 5)
        self.circle(4, 0, 5)
        begin = Function(lambda arbiter, space, data: True)
        watch = weakref.ref(begin)
        q.cpwSpaceAddDefaultCollisionHandler(self.space).contents.beginFunc = begin
        calls = begin.calls
        del begin
        gc.collect()
        self.assertIsNotNone(watch())
        q.cpwSpaceStep(self.space, 1.0 / 60)
        self.assertEqual(len(calls), 1)

    def test_queries_hand_records_by_value_to_the_callback(self):
        ball = self.circle(0, 0, 10, static=1)
        found = []
        q.cpwSpacePointQuery(self.space, q.vect(0, 15), 6, ALL,
                             lambda shape, point, distance, gradient, data: found.append(
                                 (ctypes.addressof(shape.contents), point.x, point.y,
                                  distance, gradient.x, gradient.y)), None)
        self.assertEqual(found, [(ctypes.addressof(ball.shape.contents),
                                  0.0, 10.0, 5.0, 0.0, 1.0)])


if __name__ == "__main__":
    unittest.main()
