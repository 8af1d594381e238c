// The page's presenter: it owns the canvas (transferred to it as an OffscreenCanvas) and shows
// the frames the module's presenter hands over through the frame mailbox in the module's shared
// memory, so that the pixels' conversion and their copy into the canvas take no time on the
// page's thread. Words of the mailbox: the frame's address (0 once read), its width, height.
let canvas = null;
let context = null;
let image = null;     // the canvas's RGBA, an ImageData of the worker's own (not shared)
let words = null;     // the same bytes as 32-bit words
let module = null;    // the memory, mailbox and heap view of the module now attached
let firstFrame = true;
// The worker's own work a frame (the conversion and the put), for the page's benchmark.
const work = { frames: 0, milliseconds: 0 };

// X8R8G8B8 words (bytes B, G, R, X) into R, G, B, 255 bytes.
function convert(heap, from, pixels, into) {
  for (let i = 0; i < pixels; i++) {
    const p = heap[from + i];
    into[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
  }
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
  if (image?.width !== width || image?.height !== height) {
    image = new ImageData(width, height);
    words = new Uint32Array(image.data.buffer);
  }
  convert(module.heap, address >>> 2, width * height, words);
  // Read: the page's presenter may flip this store back in and draw into it.
  Atomics.store(mailbox, 0, 0);
  context.putImageData(image, 0, 0);
  work.frames++;
  work.milliseconds += performance.now() - started;
  if (firstFrame) {
    firstFrame = false;
    postMessage({ kind: 'first frame', at: performance.timeOrigin + performance.now() });
  }
}

// Waits for frames on the attached module's mailbox until another module is attached; each
// frame is shown in a task of its own, after which the canvas's picture is committed.
async function serve(attached) {
  while (module === attached) {
    const waiting = Atomics.waitAsync(attached.mailbox, 0, 0);
    if (waiting.async) await waiting.value;
    if (module === attached) showWaiting();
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
    serve(module);
  },
  // The canvas's RGBA bytes in a rectangle, the frame waiting (if one is) shown first.
  pixels({ id, x, y, width, height }) {
    if (module) showWaiting();
    const bytes = context.getImageData(x, y, width, height).data;
    postMessage({ kind: 'pixels', id, bytes }, [bytes.buffer]);
  },
  work({ id }) {
    postMessage({ kind: 'work', id, ...work });
  },
};

onmessage = ({ data }) => handlers[data.kind](data);
