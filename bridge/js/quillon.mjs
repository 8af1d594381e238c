// libquillon for JavaScript: the bridge built to WebAssembly (libquillon.js and .wasm beside
// this file), every entry point a function of the object `loadQuillon()` resolves to, under
// its C name. Each function
//
// - takes exactly the C parameters except `out`, and returns the record C writes through
//   `out` (a leading `out` gives just the record; a later one gives [result, record]);
// - takes records as plain objects ({x, y} for a cpVect) and copies them into the module's
//   memory for the call: a record is a value, so nothing of it stays behind in C's memory;
//   an array parameter (`const cpVect *verts`) takes an array of records, read back after
//   the call so that C's writes reach the caller's objects;
// - takes handles (cpSpace *, cpBody *...) as the addresses C returned (null for none), and
//   shows the structs C hands out and goes on using (PhysicsObject, cpCollisionHandler) as
//   live views into the module's memory;
// - makes a JavaScript function passed for a callback a function of the module's table with
//   the C signature, keeps it for as long as C holds it and removes it from the table then;
// - throws, once C returns, the first exception a callback threw meanwhile;
// - refuses, before C sees them, the arguments that would end the module in one of
//   Chipmunk's assertions or on a freed object (see checks.mjs and checks.txt).
import createLibquillon from './libquillon.js';
import { callbackSystem } from './callbacks.mjs';
import { ENTRY_POINTS } from './signatures.mjs';
import { checkInteger, checkSystem, StateError, ValueError } from './checks.mjs';
import { layout, memoryOf, readRecord, structView, writeRecord } from './records.mjs';

export { StateError, ValueError };

// The entry points whose callback C checks for null before calling it: there null means
// none. Every other callback C calls as it is.
const MAY_BE_NONE = new Set([
  'cpwSetDrawObjectCallback', 'cpwSetDrawCircleCallback', 'cpwSetDrawSegmentCallback',
  'cpwSetDrawPolygonCallback', 'cpwConstraintSetPreSolveFunc', 'cpwConstraintSetPostSolveFunc',
  'cpwSpaceAddPostStepCallback', 'cpwHashSetInsert', 'cpwBBTreeSetVelocityFunc']);

const LIBRARY = 'library'; // the owner of the callbacks the bridge itself holds
const ownerKey = (kind, address) => `${kind}:${address}`;
const kindOf = (kind) => kind.slice(kind.indexOf(':') + 1);
const isAddressKind = (kind) => kind === 'ptr' || /^(obj|view):/.test(kind);

// Under node the module is handed its wasm file: node's fetch does not read file paths.
export default async function loadQuillon(options = {}) {
  const settings = { ...options };
  if (!settings.wasmBinary && typeof process !== 'undefined' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    settings.wasmBinary = await readFile(new URL('./libquillon.wasm', import.meta.url));
  }
  return bind(await createLibquillon(settings));
}

function bind(lib) {
  const memory = memoryOf(lib);
  const checks = checkSystem(lib, memory);
  const handlerSpaces = new Map(); // collision handler's address -> its space's owner

  function address(value, what) {
    if (value === null || value === undefined) return 0;
    if (typeof value === 'object' && Number.isInteger(value.address)) return value.address;
    if (Number.isInteger(value) && value >= 0) return value;
    throw new TypeError(`${what} must be an address or a handle, not ${value}`);
  }

  function pointerTo(name, at) {
    const size = layout(name).size;
    return { address: at, at: (k) => readRecord(memory, name, at + k * size) };
  }

  // A value C passes to a callback, or returns, as the module shows it.
  function fromWasm(kind, value) {
    if (kind === 'i32' || kind === 'f64') return value;
    if (kind === 'u8') return value & 0xff;
    if (kind === 'u64') return BigInt.asUintN(64, value);
    const at = value >>> 0;
    if (kind.startsWith('rec:')) return readRecord(memory, kindOf(kind), at);
    if (kind.startsWith('recs:')) return at ? pointerTo(kindOf(kind), at) : null;
    if (kind.startsWith('view:')) return at ? view(kindOf(kind), at) : null;
    if (kind.startsWith('obj:')) return at || null;
    return at;
  }

  function toWasmResult(kind, value, what) {
    if (kind === 'u8' && typeof value === 'boolean') return Number(value);
    if (kind === 'i32' || kind === 'u32' || kind === 'u8' || kind === 'u64') {
      checkInteger(kind, value, what);
      return kind === 'u64' ? BigInt(value) : value;
    }
    if (kind === 'f64') {
      if (typeof value !== 'number') throw new TypeError(`${what} must be a number, not ${value}`);
      return value;
    }
    return address(value, what);
  }

  const callbacks = callbackSystem(lib, fromWasm, toWasmResult);

  // What a view's field takes, checked as an argument is. A collision handler's callbacks are
  // its space's, for as long as the space lives.
  function storeInto(name, at) {
    return (field, kind, value) => {
      const what = `${name}.${field}`;
      if (!kind.startsWith('fn:')) return toWasmResult(kind, value, what);
      if (value === null || value === undefined) throw new TypeError(`${what} must not be null`);
      const index = typeof value === 'function' ? callbacks.wrap(kindOf(kind), value, what) : 0;
      callbacks.keep(handlerSpaces.get(at) ?? ownerKey(name, at), `${name}:${at}:${field}`, index);
      return index || address(value, what);
    };
  }

  function view(name, at) {
    return structView(memory, name, at, storeInto(name, at));
  }

  // Records are looked at before the checks, which read their fields.
  function refuseNonRecords(entry, values, outIndex) {
    entry.params.forEach(([name, kind], i) => {
      const what = `${entry.name}(): ${name}`;
      const value = values[i];
      if (i === outIndex || !/^recs?:/.test(kind)) return;
      if (kind.startsWith('rec:') && (value === null || value === undefined)) {
        throw new TypeError(`${what} must not be null`);
      }
      if (value === null || value === undefined || typeof value === 'number') return;
      (Array.isArray(value) && kind.startsWith('recs:') ? value : [value]).forEach((record) => {
        writeRecord(null, kindOf(kind), 0, record, what);
      });
    });
  }

  // One call's arguments as C takes them, with what the call allocated to free afterwards.
  function marshal(entry, values, outIndex) {
    const temps = [];
    const made = [];
    const readBack = [];
    const allocate = (size) => {
      const at = lib._malloc(size);
      lib.HEAPU8.fill(0, at, at + size);
      temps.push(at);
      return at;
    };
    const args = values.map((value, i) => {
      const [name, kind] = entry.params[i];
      const what = `${entry.name}(): ${name}`;
      if (i === outIndex) return allocate(layout(kindOf(kind)).size);
      if (kind.startsWith('rec:')) {
        const at = allocate(layout(kindOf(kind)).size);
        writeRecord(memory, kindOf(kind), at, value, what);
        return at;
      }
      if (kind.startsWith('recs:')) {
        if (value === null || value === undefined || typeof value === 'number') {
          return address(value, what);
        }
        const records = Array.isArray(value) ? value : [value];
        const size = layout(kindOf(kind)).size;
        const at = allocate(Math.max(1, records.length) * size);
        records.forEach((record, k) => writeRecord(memory, kindOf(kind), at + k * size, record,
          `${what}[${k}]`));
        readBack.push([kindOf(kind), at, size, records]);
        return at;
      }
      if (kind.startsWith('fn:')) {
        if (typeof value === 'function') {
          const index = callbacks.wrap(kindOf(kind), value, what);
          made.push([i, index]);
          return index;
        }
        if ((value === null || value === undefined) && !MAY_BE_NONE.has(entry.name)) {
          throw new TypeError(`${what} must not be null`);
        }
        return address(value, what);
      }
      if (kind === 'rawfn') return address(value, what);
      return toWasmResult(kind, value, what);
    });
    return { args, temps, made, readBack };
  }

  // What the module notes once a C call has returned: the callbacks C now holds, the
  // objects freed and made.
  function bookkeeping(entry) {
    const steps = [];
    const name = entry.name;
    const [, firstKind] = entry.params[0] ?? [];
    if (/(Func|Callback|New|Init)$/.test(name)) {
      const heldBy = entry.params.findIndex(([, kind]) => isAddressKind(kind));
      const owner = (args, result) => {
        if (/(New|Init)$/.test(name)) return ownerKey(kindOf(entry.result), result);
        if (heldBy < 0) return LIBRARY;
        return ownerKey(kindOf(entry.params[heldBy][1]), args[heldBy]);
      };
      const slots = entry.params.map(([, kind], i) => (kind.startsWith('fn:') ? i : -1))
        .filter((i) => i >= 0);
      if (slots.length) {
        steps.push((args, result, made) => {
          for (const i of slots) {
            const index = made.find(([k]) => k === i)?.[1] ?? 0;
            callbacks.keep(owner(args, result), `${name}:${i}`, index);
          }
          made.length = 0; // C holds them now: not the call's to release
        });
      }
    }
    if (/(Free|Destroy)$/.test(name) && firstKind?.startsWith('obj:')) {
      steps.push((args) => {
        const owner = ownerKey(kindOf(firstKind), args[0]);
        callbacks.releaseOwners([owner]);
        for (const [handler, space] of handlerSpaces) {
          if (space === owner) handlerSpaces.delete(handler);
        }
        if (name.endsWith('Free') && args[0]) checks.freed(kindOf(firstKind), args[0]);
      });
    }
    if (entry.result === 'view:cpCollisionHandler') {
      steps.push((args, result) => handlerSpaces.set(result >>> 0, ownerKey('cpSpace', args[0])));
    }
    if ((name.includes('New') && entry.result.startsWith('obj:'))
      || entry.result === 'view:PhysicsObject') {
      steps.push((args, result) => {
        const at = result >>> 0;
        if (!at) return;
        checks.born(kindOf(entry.result), at);
        if (entry.result === 'view:PhysicsObject') {
          const object = readRecord(memory, 'PhysicsObject', at);
          checks.born('cpBody', object.body);
          checks.born('cpShape', object.shape);
        }
        if (entry.result === 'obj:cpSpace') {
          checks.born('cpBody', lib._cpwSpaceGetStaticBody(at) >>> 0);
        }
      });
    }
    return steps;
  }

  function contentsOf(space) {
    const statik = lib._cpwSpaceGetStaticBody(space) >>> 0;
    return [['cpShape', checks.each(space, 'Shape')],
      ['cpConstraint', checks.each(space, 'Constraint')],
      ['cpBody', checks.each(space, 'Body').filter((body) => body !== statik)]];
  }

  const getSpace = { cpBody: '_cpwBodyGetSpace', cpConstraint: '_cpwConstraintGetSpace' };

  // The owners of kept callbacks that cpwRemoveAll(space) frees: its bodies (not its static
  // body) and constraints.
  function ownersIn(space) {
    const statik = lib._cpwSpaceGetStaticBody(space) >>> 0;
    return callbacks.owners().filter((owner) => {
      const [kind, at] = owner.split(':');
      return getSpace[kind] && Number(at) !== statik
        && lib[getSpace[kind]](Number(at)) >>> 0 === space;
    });
  }

  const forget = (contents) => contents.forEach(([kind, addresses]) => addresses
    .forEach((at) => checks.freed(kind, at)));

  // cpwRemoveAll frees at once, or (the space locked) at the lock's end: then a post-step
  // callback queued just before the bridge's own lets the callbacks go just before.
  const releaseRemoved = lib.addFunction((space) => {
    callbacks.releaseOwners(ownersIn(space >>> 0));
    forget(contentsOf(space >>> 0));
  }, 'viii');
  const removalKey = lib._malloc(1);

  const special = {
    cpwRemoveAll: (raw) => (space) => {
      if (lib._cpwSpaceIsLocked(space) & 0xff) {
        lib._cpwSpaceAddPostStepCallback(space, releaseRemoved, removalKey, 0);
        raw(space);
        return;
      }
      const owners = ownersIn(space);
      const contents = contentsOf(space);
      raw(space);
      callbacks.releaseOwners(owners);
      forget(contents);
    },
    cpwSpaceFree: (raw) => (space) => {
      const statik = space ? lib._cpwSpaceGetStaticBody(space) >>> 0 : 0;
      raw(space);
      if (statik) checks.freed('cpBody', statik);
    },
  };

  function entryFunction(entry) {
    const raw = (special[entry.name] ?? ((f) => f))(lib[`_${entry.name}`]);
    const outIndex = entry.params.findIndex(([name, kind]) => name === 'out'
      && kind.startsWith('rec:'));
    const taken = entry.params.length - (outIndex >= 0 ? 1 : 0);
    const check = checks.checker(entry);
    const steps = bookkeeping(entry);
    const postStep = entry.name === 'cpwSpaceAddPostStepCallback';
    const freeing = entry.name === 'cpwFree';

    const call = (...given) => {
      if (given.length !== taken) {
        throw new TypeError(`${entry.name}() takes ${taken} argument${taken === 1 ? '' : 's'} `
          + `(${given.length} given)`);
      }
      const values = [...given];
      if (outIndex >= 0) values.splice(outIndex, 0, undefined);
      const plain = values.map((value, i) => (isAddressKind(entry.params[i][1])
        ? address(value, `${entry.name}(): ${entry.params[i][0]}`) : value));
      const kinds = freeing ? [given[0]?.kind ?? 'memory'] : [];
      refuseNonRecords(entry, plain, outIndex);
      check(plain, kinds);
      if (postStep) return addPostStep(raw, plain);
      const { args, temps, made, readBack } = marshal(entry, plain, outIndex);
      try {
        const result = callbacks.calling(() => {
          const returned = raw(...args);
          for (const step of steps) step(plain, returned, made);
          if (freeing && plain[0]) checks.freed(kinds[0], plain[0]);
          return returned;
        });
        for (const [name, at, size, records] of readBack) {
          records.forEach((record, k) => Object.assign(record, readRecord(memory, name,
            at + k * size)));
        }
        if (outIndex < 0) return fromWasm(entry.result, result);
        const record = readRecord(memory, kindOf(entry.params[outIndex][1]), args[outIndex]);
        return outIndex === 0 ? record : [fromWasm(entry.result, result), record];
      } finally {
        for (const [, index] of made) callbacks.release(index);
        for (const at of temps) lib._free(at);
      }
    };

    // C refuses a second post-step callback of the same key (result 0): then nothing
    // changes. One it takes it holds until it has run or its space is freed.
    function addPostStep(post, [space, func, key, data]) {
      const what = `${entry.name}(): func`;
      if (typeof func !== 'function') {
        return callbacks.calling(() => post(space, address(func, what), key, data) & 0xff);
      }
      const owner = ownerKey('cpSpace', space);
      const slot = `${entry.name}:${key}`;
      const index = callbacks.wrap(kindOf(entry.params[1][1]), func, what,
        () => callbacks.spent(owner, slot, index));
      const accepted = callbacks.calling(() => post(space, index, key, data) & 0xff);
      if (accepted) callbacks.keep(owner, slot, index);
      else callbacks.release(index);
      return accepted;
    }

    Object.defineProperty(call, 'name', { value: entry.name });
    call.signature = entry.signature;
    return call;
  }

  const quillon = { lib, vect: (x, y) => ({ x, y }), heldCallbacks: callbacks.heldCount };
  for (const entry of ENTRY_POINTS) quillon[entry.name] = entryFunction(entry);
  return quillon;
}
