// What the module refuses before C sees it, so that no value a JavaScript caller writes ends
// the module in one of Chipmunk's assertions (an abort that leaves the module unusable) or on
// a freed object:
//
// - an integer outside its C type (RangeError), a value of the wrong kind (TypeError);
// - null where C needs an object (TypeError), unless C takes null there;
// - a handle the module has seen freed (ValueError), by its Free entry point or by
//   cpwRemoveAll or cpwSpaceFree;
// - whatever the rows of checks.txt (CHECKS, generated) say of an entry point's parameters:
//   ValueError for a value, TypeError for an object of the wrong kind, StateError for an
//   object whose state forbids the call (a locked space, an object already in a space).
import { CHECKS } from './signatures.mjs';
import { layout } from './records.mjs';

export class ValueError extends RangeError {
  get name() { return 'ValueError'; }
}
export class StateError extends Error {
  get name() { return 'StateError'; }
}

const BOUNDS = {
  i32: [-(2 ** 31), 2 ** 31 - 1], u32: [0, 2 ** 32 - 1], u8: [0, 255],
  u64: [0n, 2n ** 64n - 1n],
};

// The shape classes' numbers (cpShapeType in chipmunk_structs.h).
const SHAPE_CLASSES = { circle: 0, segment: 1, poly: 2 };

// Entry points whose object parameters C takes as null to mean nothing to do.
const NULL_TAKEN = /(Free|Destroy)$/;

export function checkInteger(kind, value, what) {
  const [low, high] = BOUNDS[kind];
  if (kind === 'u64') {
    if (typeof value !== 'bigint' && !Number.isInteger(value)) {
      throw new TypeError(`${what} must be an integer or a BigInt, not ${value}`);
    }
    if (!(BigInt(value) >= low && BigInt(value) <= high)) {
      throw new RangeError(`${what}: ${value} is outside ${kind} (${low} to ${high})`);
    }
    return;
  }
  if (!Number.isInteger(value)) throw new TypeError(`${what} must be an integer, not ${value}`);
  if (!(value >= low && value <= high)) {
    throw new RangeError(`${what}: ${value} is outside ${kind} (${low} to ${high})`);
  }
}

export function checkSystem(lib, memory) {
  const dead = new Set(); // `${kind}:${address}` of every object seen freed
  const toWeigh = new Set(); // spaces whose dynamic bodies may have lost their mass
  const key = (kind, address) => `${kind}:${address}`;

  function each(space, what) {
    const found = [];
    const index = lib.addFunction((item) => { found.push(item >>> 0); }, 'vii');
    try {
      lib[`_cpwSpaceEach${what}`](space, index, 0);
    } finally {
      lib.removeFunction(index);
    }
    return found;
  }

  const spaceGetter = { cpBody: '_cpwBodyGetSpace', cpShape: '_cpwShapeGetSpace',
    cpConstraint: '_cpwConstraintGetSpace' };
  const liveSpace = (space) => (space && !dead.has(key('cpSpace', space)) ? space : 0);
  const spaceOf = (value, kind) => liveSpace(lib[spaceGetter[kind]](value) >>> 0);
  const number = (value) => typeof value === 'number';
  const numbers = (value) => (value !== null && typeof value === 'object' && 'x' in value
    ? [value.x, value.y] : number(value) ? [value] : []);
  const unlocked = (space) => (lib._cpwSpaceIsLocked(space) & 0xff ? [StateError,
    'the space is locked by a step, query or iteration running on it: queue the call with '
    + 'cpwSpaceAddPostStepCallback'] : null);
  const bodyType = (wanted, name) => (_, value) => (lib._cpwBodyGetType(value) !== wanted
    ? [ValueError, `the body is not ${name}`] : null);

  // Each rule: (rule's argument, the value, every argument, the entry point, the parameter's
  // kind) -> [error class, reason] when it fails.
  const RULES = {
    finite: (_, value) => (numbers(value).every(Number.isFinite) ? null
      : [ValueError, `${JSON.stringify(value)} is not finite`]),
    '>0': (_, value) => (number(value) && !(value > 0) ? [ValueError, `${value} is not above zero`]
      : null),
    '>=0': (_, value) => (number(value) && !(value >= 0)
      ? [ValueError, `${value} is negative or NaN`] : null),
    'at-most': (limit, value) => (number(value) && value > Number(limit)
      ? [ValueError, `${value} is above ${limit}`] : null),
    'one-of': (choices, value) => (number(value) && !choices.split('|').map(Number).includes(value)
      ? [ValueError, `${value} is not one of ${choices.replaceAll('|', ', ')}`] : null),
    len: (other, value, args, entry) => {
      const array = args[entry.params.findIndex(([name]) => name === other)];
      const length = Array.isArray(array) ? array.length : array ? 1 : 0;
      return number(value) && value > length
        ? [ValueError, `${value} is more than ${other} holds (${length})`] : null;
    },
    below: (counter, value, args, entry) => {
      const owner = args[entry.params.findIndex(([, kind]) => kind.startsWith('obj:'))];
      const count = lib[`_${counter}`](owner);
      return number(value) && !(value >= 0 && value < count)
        ? [ValueError, `${value} is not an index below ${count}`] : null;
    },
    unlocked: (_, value) => unlocked(value),
    'space-unlocked': (_, value, args, entry, kind) => {
      const space = spaceOf(value, kind);
      return space ? unlocked(space) : null;
    },
    'in-no-space': (_, value, args, entry, kind) => (spaceOf(value, kind)
      ? [StateError, 'the object is in a space: remove it from the space first'] : null),
    'in-a-space': (_, value, args, entry, kind) => (spaceOf(value, kind) ? null
      : [StateError, 'the body is in no space']),
    in: (other, value, args, entry, kind) => {
      const space = args[entry.params.findIndex(([name]) => name === other)];
      const contains = { cpBody: '_cpwSpaceContainsBody', cpShape: '_cpwSpaceContainsShape',
        cpConstraint: '_cpwSpaceContainsConstraint' }[kind];
      return lib[contains](space, value) & 0xff ? null
        : [StateError, `the ${other} does not hold it (removed twice?)`];
    },
    'not-static-of': (other, value, args, entry) => {
      const space = args[entry.params.findIndex(([name]) => name === other)];
      return value === lib._cpwSpaceGetStaticBody(space) >>> 0
        ? [ValueError, 'the static body of a space stays in it'] : null;
    },
    dynamic: bodyType(0, 'dynamic'),
    static: bodyType(2, 'static'),
    'sleep-enabled': (_, value) => (Number.isFinite(lib._cpwSpaceGetSleepTimeThreshold(
      lib._cpwBodyGetSpace(value))) ? null
      : [StateError, "sleeping is not enabled in the body's space"]),
    sleeping: (_, value) => (lib._cpwBodyIsSleeping(value) & 0xff ? null
      : [ValueError, 'the group body is not asleep']),
    is: (name, value) => (lib[`_cpwConstraintIs${name}`](value) & 0xff ? null
      : [TypeError, `the constraint is not a ${name}`]),
    shape: (name, value) => {
      const klass = memory().getUint32(value, true);
      return memory().getInt32(klass, true) === SHAPE_CLASSES[name] ? null
        : [TypeError, `the shape is not a ${name} shape`];
    },
    closed: (_, value) => (lib._cpwPolylineIsClosed(value) & 0xff ? null
      : [ValueError, 'the polyline is open']),
    // cpPolyline (cpPolyline.h): count and capacity, then the vertexes at cpVect's alignment.
    'wound-forward': (_, value) => {
      const count = memory().getInt32(value, true);
      const verts = value + Math.ceil(8 / layout('cpVect').align) * layout('cpVect').align;
      return lib._cpwAreaForPoly(count, verts, 0) < 0
        ? [ValueError, 'the polyline winds backwards (a hole?)'] : null;
    },
    reweighs: (_, value, args, entry, kind) => {
      const space = kind === 'cpSpace' ? value : spaceOf(value, kind);
      if (space) toWeigh.add(space);
      return null;
    },
    weighed: (_, value) => {
      if (!toWeigh.has(value)) return null;
      for (const body of each(value, 'Body')) {
        if (lib._cpwBodyGetType(body) === 0
          && !(lib._cpwBodyGetMass(body) > 0 && lib._cpwBodyGetMoment(body) > 0)) {
          return [ValueError, 'a dynamic body of the space has no mass or moment (its shapes '
            + 'give it none): give it a mass or remove it'];
        }
      }
      toWeigh.delete(value);
      return null;
    },
  };

  // The function that checks a call's arguments (handles as addresses, records as objects).
  function checker(entry) {
    const rows = CHECKS[entry.name] ?? [];
    const mayBeNone = new Set(rows.filter(([, , rules]) => rules.includes('may-be-none'))
      .map(([index]) => index));
    if (NULL_TAKEN.test(entry.name)) mayBeNone.add(0);
    const objects = entry.params.map(([name, kind], index) => [index, name, kind])
      .filter(([, , kind]) => kind.startsWith('obj:') || kind.startsWith('view:'));
    const rules = rows.map(([index, name, names]) => [index, name, names
      .filter((rule) => rule !== 'may-be-none')
      .map((rule) => {
        const [kind, argument] = rule.split(':');
        return [RULES[kind], argument];
      })]);
    const freeing = entry.name === 'cpwFree';

    return (args, kinds) => {
      for (const [index, name, kind] of objects) {
        if (args[index] && dead.has(key(kind.split(':')[1], args[index]))) {
          throw new ValueError(`${entry.name}(): ${name} was freed`);
        }
        if (!args[index] && !mayBeNone.has(index)) {
          throw new TypeError(`${entry.name}(): ${name} must be an object, not null`);
        }
      }
      if (freeing && args[0] && dead.has(key(kinds[0], args[0]))) {
        throw new ValueError(`${entry.name}(): memory was freed`);
      }
      for (const [index, name, checks] of rules) {
        const value = args[index];
        if (value === null || value === undefined || (mayBeNone.has(index) && !value)) continue;
        const kind = entry.params[index][1].split(':')[1];
        for (const [rule, argument] of checks) {
          const failed = rule(argument, value, args, entry, kind);
          if (failed) throw new failed[0](`${entry.name}(): ${name}: ${failed[1]}`);
        }
      }
    };
  }

  return {
    checker,
    each,
    freed: (kind, address) => dead.add(key(kind, address)),
    born: (kind, address) => dead.delete(key(kind, address)),
    isDead: (kind, address) => dead.has(key(kind, address)),
  };
}
