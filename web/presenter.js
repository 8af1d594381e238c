// The page's presenter: it owns the canvas (transferred to it as an OffscreenCanvas) and shows
// the frames the module's presenter hands over through the frame mailbox in the module's shared
// memory, so that the pixels' conversion and their copy into the canvas take no time on the
// page's thread. Words of the mailbox: the frame's address (0 once read), its width, height.
let canvas = null;
let context = null;
let image = null;     // the canvas's RGBA, an ImageData over the conversion's own memory
let module = null;    // the memory, mailbox and heap view of the module now attached
let firstFrame = true;
// The worker's own work on the attached module's frames (the copy, the conversion and the
// put), for the page's benchmark.
const work = { frames: 0, milliseconds: 0 };

// The conversion of X8R8G8B8 words (bytes B, G, R, X) into R, G, B, 255 bytes, in place in its
// module's memory, from the page's folder.
const conversion = WebAssembly.instantiateStreaming(fetch(new URL('to_rgba.wasm', import.meta.url)))
  .then(({ instance }) => instance.exports);
let toRgba = null;

// The ImageData that a frame of `width` x `height` is converted in, made again when the size
// changes or the conversion's memory grows for it.
function frameImage(width, height) {
  const { memory, __heap_base: base } = toRgba;
  const at = (base.value + 15) & ~15;
  const bytes = width * height * 4;
  if (at + bytes > memory.buffer.byteLength)
    memory.grow(Math.ceil((at + bytes - memory.buffer.byteLength) / 65536));
  if (image?.width !== width || image?.height !== height || image.data.buffer !== memory.buffer)
    image = new ImageData(new Uint8ClampedArray(memory.buffer, at, bytes), width, height);
  return image;
}

// Shows the frame waiting in the mailbox, if one is.
function showWaiting() {
  const { memory, mailbox } = module;
  const address = Atomics.load(mailbox, 0);
  if (address === 0) return;
  const started = performance.now();
  const width = mailbox[1];
  const height = mailbox[2];
  // The memory may have grown (on the page's thread) since the view was made.
  if (module.heap.buffer.byteLength !== memory.buffer.byteLength)
    module.heap = new Uint32Array(memory.buffer);
  const frame = frameImage(width, height);
  const pixels = width * height;
  new Uint32Array(frame.data.buffer, frame.data.byteOffset, pixels)
    .set(module.heap.subarray(address >>> 2, (address >>> 2) + pixels));
  // Read: the page's presenter may flip this store back in and draw into it.
  Atomics.store(mailbox, 0, 0);
  toRgba.to_rgba(frame.data.byteOffset, pixels);
  context.putImageData(frame, 0, 0);
  work.frames++;
  work.milliseconds += performance.now() - started;
  if (firstFrame) {
    firstFrame = false;
    postMessage({ kind: 'first frame', at: performance.timeOrigin + performance.now() });
  }
}

// The shortest refresh of a display (240 Hz), in ms: no display takes frames more often.
const shortestRefresh = 4;

// Waits for frames on the attached module's mailbox until another module is attached; each
// frame is shown in a task of its own, after which the canvas's picture is committed. A frame
// that is there already when the worker comes back for the next one was presented while it
// showed the last: frames come faster than a display shows them (run back to back), so the
// worker takes the next no sooner than a display's shortest refresh, and the module's
// presenter keeps the frames that find the mailbox full, rather than have the worker copy
// them beside the page's thread. Paced by the page's animation frames, it never waits so.
async function serve(attached) {
  toRgba ??= await conversion;
  while (module === attached) {
    const waiting = Atomics.waitAsync(attached.mailbox, 0, 0);
    if (waiting.async) await waiting.value;
    else await new Promise((done) => setTimeout(done, shortestRefresh));
    if (module !== attached) return;
    showWaiting();
  }
}

const handlers = {
  canvas({ canvas: offscreen }) {
    canvas = offscreen;
    context = canvas.getContext('2d');
  },
  size({ width, height }) {
    canvas.width = width;
    canvas.height = height;
  },
  // A new module's memory and mailbox: the last module's wait ends.
  attach({ memory, mailbox }) {
    const last = module;
    module = { memory, mailbox: new Int32Array(memory.buffer, mailbox, 3),
      heap: new Uint32Array(memory.buffer) };
    if (last) Atomics.notify(last.mailbox, 0);
    Object.assign(work, { frames: 0, milliseconds: 0 });
    serve(module);
  },
  // The canvas's RGBA bytes in a rectangle, the frame waiting (if one is) shown first.
  async pixels({ id, x, y, width, height }) {
    toRgba ??= await conversion;
    if (module) showWaiting();
    const bytes = context.getImageData(x, y, width, height).data;
    postMessage({ kind: 'pixels', id, bytes }, [bytes.buffer]);
  },
  work({ id }) {
    postMessage({ kind: 'work', id, ...work });
  },
};

onmessage = ({ data }) => handlers[data.kind](data);
