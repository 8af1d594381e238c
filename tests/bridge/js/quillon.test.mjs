// The JavaScript bridge over the WebAssembly libquillon: README's example, records in and out,
// a scene stepped to the very bits the native library reaches, refused input, callbacks'
// exceptions carried out of C, callbacks let go when C lets them go, and freed handles dead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const webBuild = resolve(process.env.QUILLON_WEB_BUILD ?? 'build-web');
const nativeBuild = resolve(process.env.QUILLON_NATIVE_BUILD ?? 'build');
const moduleUrl = pathToFileURL(join(webBuild, 'bridge/js/quillon.mjs')).href;
const { default: loadQuillon, ValueError, StateError } = await import(moduleUrl);

const q = await loadQuillon({ print: () => {}, printErr: () => {} });
// The notice a debug build of Chipmunk prints for the first space.
const notice = /^(Initializing cpSpace|Compile with -DNDEBUG)/;
const ALL = { group: 0, categories: 0xFFFFFFFF, mask: 0xFFFFFFFF };

// A space, its objects freed afterwards whatever the test did to them.
function withSpace(body) {
  const space = q.cpwSpaceNew();
  const objects = [];
  const keep = (record) => (objects.push(record), record);
  try {
    return body(space, keep);
  } finally {
    q.cpwSetDrawPolygonCallback(null);
    q.cpwSetDrawCircleCallback(null);
    q.cpwSetDebugDraw(0);
    q.cpwRemoveAll(space);
    q.cpwSpaceFree(space);
    objects.forEach((record) => q.cpwFree(record));
  }
}

test("README's JavaScript example prints what the C example prints", () => {
  const readme = readFileSync('README.md', 'utf8');
  const example = readme.match(/^```js\n([\s\S]*?)^```$/m)?.[1];
  assert.ok(example, 'README has a ```js example');
  const work = mkdtempSync(join(tmpdir(), 'quillon-js-'));
  try {
    const host = join(work, 'host.mjs');
    writeFileSync(host, example.replace("'./build-web/bridge/js/quillon.mjs'", `'${moduleUrl}'`));
    const printed = execFileSync('node', [host], { encoding: 'utf8' }).split('\n')
      .filter((line) => !notice.test(line)).join('\n');
    execFileSync('bash', ['-c', 'source tests/readme_example.sh && expected_example_output "$0"',
      join(work, 'expected')]);
    assert.equal(printed, readFileSync(join(work, 'expected'), 'utf8'));
  } finally {
    rmSync(work, { recursive: true });
  }
});

test('records go in as plain objects and come back as new ones', () => {
  const a = q.vect(1.5, 2);
  assert.deepEqual(q.cpwvadd(a, q.vect(3, 4)), { x: 4.5, y: 6 });
  assert.deepEqual(a, { x: 1.5, y: 2 });
  assert.deepEqual(q.cpwBBNew(0, 0, 2, 3), { l: 0, b: 0, r: 2, t: 3 });
  assert.deepEqual(q.cpwVectFromInts(-2147483648, 2147483647), { x: -2147483648, y: 2147483647 });
  const rectangle = [q.vect(0, 0), q.vect(2, 0), q.vect(2, 1), q.vect(0, 1)];
  assert.equal(q.cpwAreaForPoly(4, rectangle, 0), 2);
  assert.deepEqual(q.cpwCentroidForPoly(4, rectangle), { x: 1, y: 0.5 });
  assert.equal(q.cpwBBContainsVect({ l: 0, b: 0, r: 2, t: 2 }, q.vect(1, 1)), 1);
  assert.equal(q.cpwBBContainsVect({ l: 0, b: 0, r: 2, t: 2 }, q.vect(3, 1)), 0);
  // 64-bit hash values cross as BigInts.
  const set = q.cpwHashSetNew(4, (ptr, element) => ptr === 5 && element === 9);
  assert.equal(q.cpwHashSetInsert(set, 0xFFFFFFFF00000001n, 5, null, 9), 9);
  assert.equal(q.cpwHashSetFind(set, 0xFFFFFFFF00000001n, 5), 9);
  assert.throws(() => q.cpwHashSetFind(set, 2n ** 64n, 5), RangeError);
  q.cpwHashSetFree(set);
});

test('query infos and contact point sets come back whole, as the C tests have them', () => {
  withSpace((space, keep) => {
    const ball = keep(q.cpwNewCircleObject(space, 0, 0, 10, 1));
    const [distance, info] = q.cpwShapePointQuery(ball.shape, q.vect(20, 0));
    assert.equal(distance, 10);
    assert.deepEqual(info, { shape: ball.shape, point: { x: 10, y: 0 }, distance: 10,
      gradient: { x: 1, y: 0 } });
    const hit = { shape: 0, point: q.vect(0, 0), normal: q.vect(0, 0), alpha: 0 };
    assert.equal(q.cpwShapeSegmentQuery(ball.shape, q.vect(-20, 0), q.vect(20, 0), 0, hit), 1);
    assert.deepEqual(hit, { shape: ball.shape, point: { x: -10, y: 0 }, normal: { x: -1, y: 0 },
      alpha: 0.25 });
    const found = [];
    q.cpwSpacePointQuery(space, q.vect(0, 15), 6, ALL,
      (shape, point, d, gradient) => { found.push([shape, point, d, gradient]); }, null);
    assert.deepEqual(found, [[ball.shape, { x: 0, y: 10 }, 5, { x: 0, y: 1 }]]);
  });
  // Two overlapping circles touch in one point, two overlapping boxes in two.
  for (const [name, count, make] of [
    ['circles', 1, (body) => q.cpwCircleShapeNew(body, 10, q.vect(0, 0))],
    ['boxes', 2, (body) => q.cpwBoxShapeNew(body, 20, 20, 0)]]) {
    const bodies = [q.cpwBodyNew(1, 1), q.cpwBodyNew(1, 1)];
    q.cpwBodySetPosition(bodies[1], q.vect(15, 0));
    const shapes = bodies.map(make);
    shapes.forEach((shape) => q.cpwShapeCacheBB(shape));
    const set = q.cpwShapesCollide(shapes[0], shapes[1]);
    assert.equal(set.count, count, name);
    assert.deepEqual([set.normal.x, set.normal.y + 0], [1, 0], name);
    for (const point of set.points.slice(0, count)) {
      assert.deepEqual([point.pointA.x, point.pointB.x, point.distance], [10, 5, -5], name);
    }
    shapes.forEach((shape) => q.cpwShapeFree(shape));
    bodies.forEach((body) => q.cpwBodyFree(body));
  }
});

// scene.py's scene: the same calls, stepped in the WebAssembly build.
function steppedScene() {
  const bits = (value) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value, true);
    return [...new Uint8Array(view.buffer)].map((byte) => byte.toString(16).padStart(2, '0'))
      .join('');
  };
  const BALL = 7;
  const lines = [];
  const space = q.cpwSpaceNew();
  q.cpwSpaceSetGravity(space, q.vect(0, 100));
  q.cpwSpaceSetIterations(space, 20);
  const objects = [q.cpwNewSegmentObject(space, 0, 300, 600, 300, 0, 1)];
  for (let row = 0; row < 4; ++row) {
    for (let k = 0; k < 4 - row; ++k) {
      objects.push(q.cpwNewBoxObject(space, 240 + 30 * k + 15 * row, 285 - 31 * row, 28, 28, 0));
    }
  }
  const ball = q.cpwNewCircleObject(space, 301, 40, 10, 0);
  objects.push(ball);
  q.cpwShapeSetCollisionType(ball.shape, BALL);
  const counts = { begin: 0, separate: 0 };
  const handler = q.cpwSpaceAddWildcardHandler(space, BALL);
  handler.beginFunc = () => (++counts.begin, 1);
  handler.separateFunc = () => { ++counts.separate; };
  for (let i = 0; i < 240; ++i) q.cpwSpaceStep(space, 1 / 60);
  for (const record of objects.slice(1)) {
    const p = q.cpwBodyGetPosition(record.body);
    lines.push([p.x, p.y, q.cpwBodyGetAngle(record.body)].map(bits).join(' '));
  }
  lines.push(`${counts.begin} ${counts.separate}`);
  q.cpwRemoveAll(space);
  q.cpwSpaceFree(space);
  objects.forEach((record) => q.cpwFree(record));
  return `${lines.join('\n')}\n`;
}

test('a space with bodies, shapes and a collision handler steps to the native bits', () => {
  const native = execFileSync('python3', ['tests/bridge/js/scene.py'], {
    encoding: 'utf8',
    env: { ...process.env, PYTHONPATH: join(nativeBuild, 'bridge/python'),
      LD_PRELOAD: join(nativeBuild, 'platform/maths/libquillon-maths.so') },
  });
  const wasm = steppedScene();
  assert.equal(wasm, native.split('\n').filter((line) => !notice.test(line)).join('\n'));
  const [begins, separations] = wasm.trim().split('\n').at(-1).split(' ').map(Number);
  assert.ok(begins > 0 && separations > 0, 'the ball met the pyramid and left a box');
  assert.equal(q.heldCallbacks(), 0, "the freed space's handler let its callbacks go");
});

// Each misuse raises before C sees it, and the module goes on working after it.
test('refused input raises', () => {
  withSpace((space, keep) => {
    q.cpwSpaceSetGravity(space, q.vect(0, 100));
    const box = keep(q.cpwNewBoxObject(space, 0, 0, 10, 10, 0));
    const free = q.cpwBodyNew(1, 1);
    const cases = [
      ['too few arguments', () => q.cpwSpaceStep(space), TypeError],
      ['a null record', () => q.cpwSpaceSetGravity(space, null), TypeError],
      ['a record without its fields', () => q.cpwSpaceSetGravity(space, { x: 1 }), TypeError],
      ['a string for a number', () => q.cpwSpaceSetIterations(space, '3'), TypeError],
      ['an integer wider than C int', () => q.cpwSpaceSetIterations(space, 2 ** 31), RangeError],
      ['null for an object', () => q.cpwBodyGetMass(null), TypeError],
      ['a null callback C calls', () => q.cpwSpaceEachBody(space, null, null), TypeError],
      ['a null collision function', () => {
        q.cpwSpaceAddDefaultCollisionHandler(space).beginFunc = null;
      }, TypeError],
      ["a string in a view's field", () => { box.sprite = 'seven'; }, TypeError],
      ['a mass of NaN', () => q.cpwBodySetMass(box.body, NaN), ValueError],
      ['an infinite position', () => q.cpwBodySetPosition(box.body, q.vect(Infinity, 0)),
        ValueError],
      ['a time step of zero', () => q.cpwSpaceStep(space, 0), ValueError],
      ['no iterations', () => q.cpwSpaceSetIterations(space, 0), ValueError],
      ['a circle accessor on a box', () => q.cpwCircleShapeGetRadius(box.shape), TypeError],
      ['a vertex past the last', () => q.cpwPolyShapeGetVert(box.shape, 4), ValueError],
      ['a count past the array', () => q.cpwAreaForPoly(3, [q.vect(0, 0)], 0), ValueError],
      ['a body added twice', () => q.cpwSpaceAddBody(space, box.body), StateError],
      ['a body removed that is not there', () => q.cpwSpaceRemoveBody(space, free), StateError],
      ['a shape freed in its space', () => q.cpwShapeFree(box.shape), StateError],
      ['a step inside an iteration',
        () => q.cpwSpaceEachBody(space, () => q.cpwSpaceStep(space, 1 / 60), null), StateError],
    ];
    for (const [name, misuse, kind] of cases) {
      assert.throws(misuse, (error) => error instanceof kind
        && (kind !== RangeError || !(error instanceof ValueError)), name);
    }
    assert.equal(q.cpwPolyShapeGetCount(box.shape), 4);
    q.cpwSpaceStep(space, 1 / 60);
    q.cpwSpaceStep(space, 1 / 60);
    assert.ok(q.cpwBodyGetPosition(box.body).y > 0, 'the space still steps');
    q.cpwBodyFree(free);
  });
});

test("a callback's exception is thrown by the call that ran it", () => {
  withSpace((space, keep) => {
    const body = keep(q.cpwNewCircleObject(space, 0, 0, 5, 0)).body;
    const cases = {
      procedure: (fail) => q.cpwCall(fail),
      iteration: (fail) => q.cpwSpaceEachBody(space, fail, null),
      'draw walk': (fail) => {
        q.cpwSetDrawCircleCallback(fail);
        q.cpwSetDebugDraw(1);
        q.cpwSpaceEachShape(space, q.cpwGetDrawShapeFunc(), null);
      },
      step: (fail) => {
        q.cpwBodySetVelocityUpdateFunc(body, fail);
        q.cpwSpaceStep(space, 1 / 60);
      },
      'through a callback': (fail) => q.cpwSpaceEachBody(space, () => q.cpwCall(fail), null),
      'a result C cannot hold': () => q.cpwCall(() => 'seven'),
    };
    for (const [name, run] of Object.entries(cases)) {
      const raised = new Error(name);
      assert.throws(() => run(() => { throw raised; }),
        (error) => error === raised || (name === 'a result C cannot hold'
          && error instanceof TypeError), name);
    }
  });
  // C gets 0 from the callback that threw and no later callback runs until the call ends.
  withSpace((space, keep) => {
    for (const x of [0, 4, 8]) keep(q.cpwNewCircleObject(space, x, 0, 5, 0));
    const begins = [];
    const preSolves = [];
    const handler = q.cpwSpaceAddDefaultCollisionHandler(space);
    handler.beginFunc = (arbiter) => { begins.push(arbiter); throw new Error('begin'); };
    handler.preSolveFunc = (arbiter) => (preSolves.push(arbiter), 1);
    assert.throws(() => q.cpwSpaceStep(space, 1 / 60), /begin/);
    assert.deepEqual([begins.length, preSolves.length], [1, 0]);
    q.cpwSpaceStep(space, 1 / 60); // begin's 0 ignores the pairs until they separate
    assert.deepEqual([begins.length, preSolves.length], [1, 0]);
  });
});

test('callbacks stay in the table exactly as long as C holds them', () => {
  // A free slot of the table: the one the next callback would take.
  const nextSlot = () => {
    const index = q.lib.addFunction(() => {}, 'vii');
    q.lib.removeFunction(index);
    return index;
  };
  const held = q.heldCallbacks();
  withSpace((space, keep) => {
    keep(q.cpwNewCircleObject(space, 0, 0, 5, 0));
    keep(q.cpwNewCircleObject(space, 4, 0, 5, 0));
    const slot = nextSlot();
    for (let i = 0; i < 50; ++i) q.cpwSpaceEachBody(space, () => {}, null);
    assert.equal(nextSlot(), slot, "an iteration's callback goes when the call returns");

    q.cpwSetDrawPolygonCallback(() => 0);
    q.cpwSetDrawPolygonCallback(() => 0);
    assert.equal(q.heldCallbacks(), held + 1, 'a slot set again lets the old callback go');
    q.cpwSetDrawPolygonCallback(null);
    assert.equal(q.heldCallbacks(), held);

    const body = q.cpwBodyNew(1, 1);
    q.cpwBodySetVelocityUpdateFunc(body, () => {});
    assert.equal(q.heldCallbacks(), held + 1);
    q.cpwBodyFree(body);
    assert.equal(q.heldCallbacks(), held, "a freed body's callbacks go with it");

    const handler = q.cpwSpaceAddDefaultCollisionHandler(space);
    const calls = [];
    handler.beginFunc = () => (calls.push('begin'), 1);
    handler.postSolveFunc = () => { calls.push('postSolve'); };

    const ran = [];
    assert.equal(q.cpwSpaceAddPostStepCallback(space, () => ran.push('first'), 1, null), 1);
    assert.equal(q.cpwSpaceAddPostStepCallback(space, () => ran.push('second'), 1, null), 0);
    assert.equal(q.heldCallbacks(), held + 3, 'a refused post-step callback is not kept');
    q.cpwSpaceStep(space, 1 / 60);
    assert.deepEqual(ran, ['first']);
    assert.deepEqual(calls, ['begin', 'postSolve']);
    assert.equal(q.heldCallbacks(), held + 2,
      "a post-step callback goes once it has run, a handler's live with its space");
  });
  assert.equal(q.heldCallbacks(), held, "and go when the space is freed");
});

test('freed handles are dead', () => {
  withSpace((space, keep) => {
    const body = q.cpwBodyNew(1, 1);
    q.cpwBodyFree(body);
    assert.throws(() => q.cpwBodyGetMass(body), ValueError, 'a use after its Free');
    assert.throws(() => q.cpwBodyFree(body), ValueError, 'a second Free');

    const box = keep(q.cpwNewBoxObject(space, 0, 0, 10, 10, 0));
    q.cpwRemoveAll(space);
    assert.throws(() => q.cpwShapeGetBody(box.shape), ValueError, 'a shape cpwRemoveAll freed');
    assert.throws(() => q.cpwBodyGetMass(box.body), ValueError, 'a body cpwRemoveAll freed');

    // Called in an iteration, cpwRemoveAll frees when the iteration ends, and the freed
    // objects' callbacks go then.
    const held = q.heldCallbacks();
    const ball = keep(q.cpwNewCircleObject(space, 0, 0, 5, 0));
    q.cpwBodySetVelocityUpdateFunc(ball.body, () => {});
    q.cpwSpaceEachShape(space, () => {
      q.cpwRemoveAll(space);
      assert.equal(q.cpwSpaceContainsShape(space, ball.shape), 1, 'nothing goes while locked');
    }, null);
    assert.throws(() => q.cpwShapeGetBody(ball.shape), ValueError, 'freed at the lock\'s end');
    assert.equal(q.heldCallbacks(), held, "and the body's callback let go");

    const again = q.cpwBodyNew(1, 1); // a constructor may hand out a freed address again
    assert.equal(q.cpwBodyGetMass(again), 1);
    q.cpwBodyFree(again);
  });
  const space = q.cpwSpaceNew();
  const staticBody = q.cpwSpaceGetStaticBody(space);
  q.cpwSpaceFree(space);
  assert.throws(() => q.cpwSpaceGetGravity(space), ValueError, 'a freed space');
  assert.throws(() => q.cpwBodyGetType(staticBody), ValueError, "a freed space's static body");
  const other = q.cpwSpaceNew();
  const record = q.cpwNewCircleObject(other, 0, 0, 1, 0);
  q.cpwRemoveAll(other);
  q.cpwSpaceFree(other);
  q.cpwFree(record);
  assert.throws(() => q.cpwFree(record), ValueError, 'a record freed twice');
});
