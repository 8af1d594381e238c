// The page around the demo's module: it hands the canvas to the presenter worker, which shows
// the module's frames, forwards the canvas's key and mouse events, saves the session's record
// and the screenshots as downloads, and starts the module again to play a record loaded from
// a file.
import createQuillon from './quillon.js';

const canvas = document.getElementById('screen');
const statusLine = document.getElementById('status');
const recordPath = '/session/quillon.rec';
// The canvas belongs to the worker from now on: its size is set there, and kept here for the
// mouse's coordinates.
const presenter = new Worker(new URL('presenter.js', import.meta.url), { type: 'module' });
const offscreen = canvas.transferControlToOffscreen();
presenter.postMessage({ kind: 'canvas', canvas: offscreen }, [offscreen]);
const canvasSize = { width: canvas.width, height: canvas.height };
const outputDir = '/out';

// What the browser tests read: the running module, the frames presented, the records saved.
const page = { module: null, frames: 0, saved: [], firstFrameMs: null, frameHook: null,
  ended: null };
window.quillon = page;

// The presenter's answers: the canvas's pixels asked for, its own work's time, its first frame.
const answers = new Map();
let asked = 0;
function askPresenter(kind, request = {}) {
  const id = ++asked;
  presenter.postMessage({ kind, id, ...request });
  return new Promise((resolve) => answers.set(id, resolve));
}
presenter.onmessage = ({ data }) => {
  if (data.kind === 'first frame') {
    page.firstFrameMs = data.at - performance.timeOrigin;
    return;
  }
  answers.get(data.id)(data);
  answers.delete(data.id);
};

// The mailbox's words (canvas_presenter.h): the frame handed over, its size, the frames
// presented, the frames handed over, and the number of the last one handed over.
function mailboxWords(module) {
  return new Int32Array(module.wasmMemory.buffer, module._quillon_web_frame_mailbox(), 6);
}
const mailboxPresented = 3;
const mailboxHanded = 4;
const mailboxLastHanded = 5;

// The canvas's RGBA bytes in a rectangle as the newest frame presented shows them: when its
// present found the presenter busy (so it was not handed over) or frames pass while the bytes
// are read, they are read again after the next frame.
async function canvasPixels(x, y, width, height) {
  for (;;) {
    const frames = page.frames;
    const words = page.module && mailboxWords(page.module);
    if (!words || words[mailboxPresented] === words[mailboxLastHanded]) {
      const { bytes } = await askPresenter('pixels', { x, y, width, height });
      if (page.frames === frames) return bytes;
    } else {
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  }
}

// The presenter worker's own work on the running module's frames: frames shown and their
// milliseconds.
function presenterWork() { return askPresenter('work'); }

// The running module's frames presented and, of them, handed over to the presenter.
function frameCounts() {
  const words = mailboxWords(page.module);
  return { presented: words[mailboxPresented], handed: words[mailboxHanded] };
}

function download(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// The screenshots F9 writes land in the output folder: each becomes a download.
function takeOutputFiles(module) {
  for (const name of module.FS.readdir(outputDir)) {
    if (name === '.' || name === '..') continue;
    const path = `${outputDir}/${name}`;
    download(name, module.FS.readFile(path));
    module.FS.unlink(path);
  }
}

async function start(args, files = {}) {
  let modulePresented = 0;  // the module's frames presented, as page.frames has counted them
  const module = await createQuillon({
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    sizeCanvas: (width, height) => {
      Object.assign(canvasSize, { width, height });
      presenter.postMessage({ kind: 'size', width, height });
    },
    passEnded: () => {
      const presented = mailboxWords(module)[mailboxPresented];
      page.frames += presented - modulePresented;
      modulePresented = presented;
      takeOutputFiles(module);
      if (page.frameHook) page.frameHook(module);
    },
    runEnded: (code) => {
      page.ended = code;
      statusLine.textContent = 'The record has ended: save it, or play another.';
    },
  });
  presenter.postMessage({ kind: 'attach', memory: module.wasmMemory,
    mailbox: module._quillon_web_frame_mailbox() });
  module.FS.mkdir('/session');
  module.FS.mkdir(outputDir);
  for (const [path, bytes] of Object.entries(files)) module.FS.writeFile(path, bytes);
  module.FS.chdir(outputDir);
  page.module = module;
  page.ended = null;
  const code = module.callMain(args);
  statusLine.textContent = code === 0 ? (args.includes('--replay')
    ? 'Playing the record: P pause, O step, Home [ ] ; \' seek, Return take over.'
    : 'Recording this session. Click the picture to give it the keys.')
    : `The demo did not start (code ${code}); see the console.`;
  canvas.focus();
  return module;
}

function startLive() { return start(['--record', recordPath]); }

// Ends the run (as closing the window does), downloads its record, and begins a new session.
async function saveRecord() {
  const module = page.module;
  if (!module) return;
  page.module = null;
  const code = module._quillon_web_finish();
  const read = (path) => module.FS.analyzePath(path).exists ? module.FS.readFile(path) : null;
  const record = read(recordPath);
  const saved = { code, record, state: read(`${recordPath}.state`) };
  page.saved.push(saved);
  if (record) download('quillon.rec', record);
  await startLive();
  statusLine.textContent = record ? 'Saved quillon.rec; recording a new session.'
    : 'Nothing recorded yet; recording a new session.';
}

// Plays a record's bytes, recording the session: the played frames, then the user's.
function playBytes(bytes) {
  if (page.module) page.module._quillon_web_finish();
  page.module = null;
  return start(['--replay', '/session/played.rec', '--record', recordPath],
               { '/session/played.rec': bytes });
}

async function playRecord(file) { return playBytes(new Uint8Array(await file.arrayBuffer())); }

// Keys: the demo's while the canvas has the focus, so the page neither scrolls nor lets the
// browser act on them; Tab still moves the focus on, and Ctrl+S saves the record.
canvas.addEventListener('keydown', (event) => {
  if (event.ctrlKey && event.code === 'KeyS') {
    event.preventDefault();
    if (!event.repeat) saveRecord();
    return;
  }
  if (event.code === 'Tab' || !page.module) return;
  if (page.module.ccall('quillon_web_key', 'number', ['string', 'number'], [event.code, 1]))
    event.preventDefault();
});
canvas.addEventListener('keyup', (event) => {
  if (event.code === 'Tab' || !page.module) return;
  if (page.module.ccall('quillon_web_key', 'number', ['string', 'number'], [event.code, 0]))
    event.preventDefault();
});
canvas.addEventListener('blur', () => page.module?._quillon_web_release_all());

function canvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  return [Math.floor((event.clientX - box.left) * canvasSize.width / box.width),
          Math.floor((event.clientY - box.top) * canvasSize.height / box.height)];
}
canvas.addEventListener('mousemove', (event) => page.module?._quillon_web_mouse_move(...canvasPoint(event)));
canvas.addEventListener('mouseleave', () => page.module?._quillon_web_mouse_move(-1, -1));
canvas.addEventListener('mousedown', (event) => {
  canvas.focus();
  event.preventDefault();
  page.module?._quillon_web_mouse_move(...canvasPoint(event));
  page.module?._quillon_web_mouse_button(event.button, 1);
});
// A button let go outside the canvas is let go all the same.
window.addEventListener('mouseup', (event) => page.module?._quillon_web_mouse_button(event.button, 0));
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  page.module?._quillon_web_wheel(Math.sign(event.deltaY));
}, { passive: false });

document.getElementById('save').addEventListener('click', (event) => {
  event.preventDefault();
  saveRecord();
});
document.getElementById('load').addEventListener('change', (event) => {
  if (event.target.files.length) playRecord(event.target.files[0]);
});
canvas.addEventListener('dragover', (event) => { event.preventDefault(); canvas.classList.add('drop'); });
canvas.addEventListener('dragleave', () => canvas.classList.remove('drop'));
canvas.addEventListener('drop', (event) => {
  event.preventDefault();
  canvas.classList.remove('drop');
  if (event.dataTransfer.files.length) playRecord(event.dataTransfer.files[0]);
});

page.start = start;
page.saveRecord = saveRecord;
page.playBytes = playBytes;
page.canvasPixels = canvasPixels;
page.presenterWork = presenterWork;
page.frameCounts = frameCounts;
// Shared memory, which the module's frames reach the presenter through, needs a page served
// cross-origin isolated.
if (window.crossOriginIsolated) {
  page.ready = startLive();
} else {
  statusLine.textContent = 'The page must be served cross-origin isolated (as scripts/run-web '
    + 'serves it): its memory is shared with the worker that draws the picture.';
}
