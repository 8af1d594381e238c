// What the module does about JavaScript functions that C calls: each made a function of the
// module's table with its C signature, kept exactly as long as C holds it and removed from
// the table then, and the exceptions they throw carried out of C.
//
// Every entry point runs C inside `calling`. A callback that throws, or returns what C's
// result type cannot hold, returns its safe value to C (0, or nothing where C expects no
// result) and its exception is kept on the innermost call; the callbacks C calls after it
// until that call ends are not run and return their safe value too; when C returns, the
// call throws the exception.
import { CALLBACKS } from './signatures.mjs';

const WASM_TYPES = { void: 'v', f64: 'd', u64: 'j' };
const wasmType = (kind) => WASM_TYPES[kind] ?? 'i';

export function callbackSystem(module, fromWasm, toWasmResult) {
  const calls = []; // { failed, error } of each call in progress, innermost last
  const kept = new Map(); // owner -> Map(slot -> table index)
  const spent = []; // [owner, slot, index] of post-step callbacks that have run

  function release(index) {
    module.removeFunction(index);
  }

  function drop(owner, slot) {
    const slots = kept.get(owner);
    if (!slots?.has(slot)) return;
    release(slots.get(slot));
    slots.delete(slot);
    if (!slots.size) kept.delete(owner);
  }

  return {
    // Runs `body` as one call into C and throws a callback's exception once C has returned.
    calling(body) {
      const call = { failed: false, error: undefined };
      calls.push(call);
      let result;
      try {
        result = body();
      } finally {
        calls.pop();
        while (spent.length) {
          const [owner, slot, index] = spent.pop();
          if (kept.get(owner)?.get(slot) === index) drop(owner, slot);
        }
      }
      if (call.failed) throw call.error;
      return result;
    },

    // The table index of a C callback of type `kind` running `fn` under the rules above, and
    // then `ran`, if given, whether it ran or not.
    wrap(kind, fn, what, ran) {
      if (typeof fn !== 'function') throw new TypeError(`${what} must be a function, not ${fn}`);
      const type = CALLBACKS[kind];
      const safe = type.result === 'void' ? undefined : type.result === 'u64' ? 0n : 0;
      const run = (...raw) => {
        const call = calls[calls.length - 1];
        try {
          if (call?.failed) return safe;
          const result = fn(...raw.map((value, k) => fromWasm(type.params[k], value)));
          return type.result === 'void' ? undefined
            : toWasmResult(type.result, result, `the result of ${fn.name || 'a callback'}`);
        } catch (error) {
          if (call) {
            call.failed = true;
            call.error = error;
          } else {
            console.error(error); // no call of the module's to throw it from
          }
          return safe;
        } finally {
          ran?.();
        }
      };
      return module.addFunction(run, wasmType(type.result) + type.params.map(wasmType).join(''));
    },

    release,

    // C now holds the callback `index` in `slot` of `owner`, instead of the one it held there.
    keep(owner, slot, index) {
      drop(owner, slot);
      if (!index) return;
      if (!kept.has(owner)) kept.set(owner, new Map());
      kept.get(owner).set(slot, index);
    },

    // C has run a post-step callback and holds it no more: it goes when its call ends.
    spent(owner, slot, index) {
      spent.push([owner, slot, index]);
    },

    // The owners are freed: C holds none of their callbacks any more.
    releaseOwners(owners) {
      for (const owner of owners) {
        for (const index of kept.get(owner)?.values() ?? []) release(index);
        kept.delete(owner);
      }
    },

    owners: () => [...kept.keys()],
    heldCount: () => [...kept.values()].reduce((sum, slots) => sum + slots.size, 0),
  };
}
