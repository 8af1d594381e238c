// The records and structs the bridge passes, in the WebAssembly build's layout (32-bit
// pointers and sizes, C's alignment), and their copies to and from the module's memory.
import { STRUCTS } from './signatures.mjs';

const SCALAR_LAYOUT = { f64: [8, 8], u64: [8, 8], u8: [1, 1], i32: [4, 4], u32: [4, 4] };

// Field lists under the C names; a field's kind is a scalar, a record's name (with a count
// for an array), or a handle or function address.
const FIELDS = {
  cpVect: [['x', 'f64'], ['y', 'f64']],
  cpBB: [['l', 'f64'], ['b', 'f64'], ['r', 'f64'], ['t', 'f64']],
  cpTransform: ['a', 'b', 'c', 'd', 'tx', 'ty'].map((name) => [name, 'f64']),
  cpShapeFilter: [['group', 'u32'], ['categories', 'u32'], ['mask', 'u32']],
  cpContactPoint: [['pointA', 'cpVect'], ['pointB', 'cpVect'], ['distance', 'f64']],
  cpContactPointSet: [['count', 'i32'], ['normal', 'cpVect'], ['points', 'cpContactPoint', 2]],
  cpPointQueryInfo: [['shape', 'obj:cpShape'], ['point', 'cpVect'], ['distance', 'f64'],
    ['gradient', 'cpVect']],
  cpSegmentQueryInfo: [['shape', 'obj:cpShape'], ['point', 'cpVect'], ['normal', 'cpVect'],
    ['alpha', 'f64']],
  cpShapeMassInfo: [['m', 'f64'], ['i', 'f64'], ['cog', 'cpVect'], ['area', 'f64']],
  PhysicsObject: [['sprite', 'i32'], ['body', 'obj:cpBody'], ['shape', 'obj:cpShape']],
  ...STRUCTS,
};

function kindLayout(kind) {
  if (SCALAR_LAYOUT[kind]) return SCALAR_LAYOUT[kind];
  if (FIELDS[kind]) return [layout(kind).size, layout(kind).align];
  return [4, 4]; // an address: a handle, a pointer, a function's table index
}

const layouts = {};

// { size, align, fields: [[name, kind, offset, count]] } with C's padding.
export function layout(name) {
  if (layouts[name]) return layouts[name];
  let offset = 0;
  let align = 1;
  const fields = [];
  for (const [field, kind, count] of FIELDS[name]) {
    const [size, fieldAlign] = kindLayout(kind);
    offset = Math.ceil(offset / fieldAlign) * fieldAlign;
    fields.push([field, kind, offset, count]);
    offset += size * (count ?? 1);
    align = Math.max(align, fieldAlign);
  }
  layouts[name] = { size: Math.ceil(offset / align) * align, align, fields };
  return layouts[name];
}

// A DataView over the module's memory, made again when the memory has grown.
export function memoryOf(module) {
  let view = null;
  return () => {
    if (!view || view.buffer !== module.HEAPU8.buffer) view = new DataView(module.HEAPU8.buffer);
    return view;
  };
}

// Handles, pointers and table indexes are 32-bit unsigned addresses.
const scalarOf = (kind) => (SCALAR_LAYOUT[kind] ? kind : 'u32');

function readScalar(memory, kind, at) {
  switch (kind) {
    case 'f64': return memory().getFloat64(at, true);
    case 'u64': return memory().getBigUint64(at, true);
    case 'u8': return memory().getUint8(at);
    case 'i32': return memory().getInt32(at, true);
    default: return memory().getUint32(at, true);
  }
}

function writeScalar(memory, kind, at, value) {
  switch (kind) {
    case 'f64': return memory().setFloat64(at, value, true);
    case 'u64': return memory().setBigUint64(at, BigInt(value), true);
    case 'u8': return memory().setUint8(at, Number(value));
    case 'i32': return memory().setInt32(at, value, true);
    default: return memory().setUint32(at, value, true);
  }
}

// A record at `at` as a plain object (its arrays as arrays).
export function readRecord(memory, name, at) {
  const record = {};
  for (const [field, kind, offset, count] of layout(name).fields) {
    const one = (k) => {
      const where = at + offset + k * kindLayout(kind)[0];
      return FIELDS[kind] ? readRecord(memory, kind, where) : readScalar(memory, kind, where);
    };
    record[field] = count === undefined ? one(0) : Array.from({ length: count }, (_, k) => one(k));
  }
  return record;
}

const scalarKinds = { f64: 'a number', u64: 'an integer', u8: 'an integer', i32: 'an integer',
  u32: 'an integer' };

// Writes a record, refusing a value that is not one (every field is needed); with no memory,
// only looks whether it is one.
export function writeRecord(memory, name, at, record, what) {
  if (record === null || typeof record !== 'object') {
    throw new TypeError(`${what} must be a ${name} record, not ${record}`);
  }
  for (const [field, kind, offset, count] of layout(name).fields) {
    const value = record[field];
    const one = (item, k) => {
      const where = at + offset + k * kindLayout(kind)[0];
      if (FIELDS[kind]) return writeRecord(memory, kind, where, item, `${what}.${field}`);
      const number = typeof item === 'object' && item !== null && 'address' in item
        ? item.address : item;
      const wanted = scalarKinds[kind] ?? 'an address';
      if (kind === 'f64' ? typeof number !== 'number'
        : !(Number.isInteger(number) || (kind === 'u64' && typeof number === 'bigint'))) {
        throw new TypeError(`${what}.${field} must be ${wanted}, not ${item}`);
      }
      return memory && writeScalar(memory, kind, where, number);
    };
    if (count === undefined) one(value, 0);
    else {
      if (!Array.isArray(value) || value.length !== count) {
        throw new TypeError(`${what}.${field} must be an array of ${count}`);
      }
      value.forEach(one);
    }
  }
}

// A live view of a struct that C keeps using (a PhysicsObject, a collision handler): its
// fields read and written in the module's memory, what is written made by `store(field, kind,
// value)`.
export function structView(memory, name, at, store) {
  const view = { address: at, kind: name };
  for (const [field, kind, offset] of layout(name).fields) {
    Object.defineProperty(view, field, {
      enumerable: true,
      get: () => readScalar(memory, scalarOf(kind), at + offset),
      set: (value) => writeScalar(memory, scalarOf(kind), at + offset, store(field, kind, value)),
    });
  }
  return Object.seal(view);
}
