"""The JavaScript tests' scene stepped natively through the Python package: a pyramid of boxes
on a floor, a ball dropped on it, a collision handler counting the ball's contacts. Prints
every body's position and angle as the bits of the doubles, then the handler's counts, as
the JavaScript test prints them from the WebAssembly build."""
import struct

import quillon as q

BALL = 7


def bits(value):
    return struct.pack("<d", value).hex()


space = q.cpwSpaceNew()
q.cpwSpaceSetGravity(space, q.vect(0, 100))
q.cpwSpaceSetIterations(space, 20)
objects = [q.cpwNewSegmentObject(space, 0, 300, 600, 300, 0, 1)]
for row in range(4):
    for k in range(4 - row):
        objects.append(q.cpwNewBoxObject(space, 240 + 30 * k + 15 * row, 285 - 31 * row, 28, 28, 0))
ball = q.cpwNewCircleObject(space, 301, 40, 10, 0)
objects.append(ball)
q.cpwShapeSetCollisionType(ball.contents.shape, BALL)
counts = {"begin": 0, "separate": 0}
handler = q.cpwSpaceAddWildcardHandler(space, BALL).contents
handler.beginFunc = lambda arbiter, space, data: counts.update(begin=counts["begin"] + 1) or 1
handler.separateFunc = lambda arbiter, space, data: counts.update(
    separate=counts["separate"] + 1)
for _ in range(240):
    q.cpwSpaceStep(space, 1 / 60)
for record in objects[1:]:
    body = record.contents.body
    p = q.cpwBodyGetPosition(body)
    print(bits(p.x), bits(p.y), bits(q.cpwBodyGetAngle(body)))
print(counts["begin"], counts["separate"])
q.cpwRemoveAll(space)
q.cpwSpaceFree(space)
for record in objects:
    q.cpwFree(record)
