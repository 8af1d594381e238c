// The page in headless Chromium: it runs, its keys and mouse act as the desktop demo's, and a
// session recorded in it replays natively to the same state and the same last picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { servePage, launchBrowser, openDemo, framesPass, webBuild, nativeBuild } from './harness.mjs';

let served;
let browser;
before(async () => {
  served = await servePage();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

// Pixels of the canvas that are not black inside a rectangle, as the canvas shows them.
function litPixels(page, x, y, width, height) {
  return page.evaluate(async ([x, y, w, h]) => {
    const data = await window.quillon.canvasPixels(x, y, w, h);
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) lit++;
    return lit;
  }, [x, y, width, height]);
}

// The head-up text's first line, the frame rate.
const fpsRows = 18;

// A digest of the picture below the head-up text, whose frame rate follows the clock.
function sceneDigest(page) {
  return page.evaluate(async () => {
    const data = await window.quillon.canvasPixels(0, 40, 600, 560);
    let hash = 0x811c9dc5;
    for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 0x01000193);
    return hash >>> 0;
  });
}

// The right button held over a few frames, as a hand's click is.
async function rightClick(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down({ button: 'right' });
  await framesPass(page, 2);
  await page.mouse.up({ button: 'right' });
}

// A key held over a few frames, so the demo's per-frame keyboard read sees it down.
async function holdKey(page, key, frames = 2) {
  await page.keyboard.down(key);
  await framesPass(page, frames);
  await page.keyboard.up(key);
  await framesPass(page, 1);
}

test('the page loads, shows frames and takes the window title', async () => {
  const page = await openDemo(browser, served.url, 20);
  assert.equal(await page.title(), 'PyramidStack');
  const frames = await page.evaluate(() => window.quillon.frames);
  await framesPass(page, 5);
  assert.ok(await page.evaluate(() => window.quillon.frames) >= frames + 5);
  assert.ok(await litPixels(page, 0, 0, 600, 600) > 1000, 'the pyramid is drawn');
  mkdirSync(join(webBuild, 'screenshots'), { recursive: true });
  await page.screenshot({ path: join(webBuild, 'screenshots', 'page.png') });
  await page.close();
});

test('F12 goes to the next scene and its title; the keys do not scroll the page', async () => {
  const page = await openDemo(browser, served.url);
  await page.focus('#screen');
  await holdKey(page, 'F12');
  assert.equal(await page.title(), 'PyramidTopple');
  await holdKey(page, 'Space');
  await holdKey(page, 'ArrowDown');
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.close();
});

test('P stops time: the picture stands still until P again', async () => {
  const page = await openDemo(browser, served.url);
  await page.focus('#screen');
  await holdKey(page, 'F12');  // the topple: its bodies move from the start
  await holdKey(page, 'p');
  await framesPass(page, 2);
  const still = await sceneDigest(page);
  await framesPass(page, 10);
  assert.equal(await sceneDigest(page), still);
  await holdKey(page, 'p');
  await framesPass(page, 10);
  assert.notEqual(await sceneDigest(page), still);
  await page.close();
});

test('a drag carries the body under the cursor; the right button spawns', async () => {
  const page = await openDemo(browser, served.url, 5);
  const box = await page.locator('#screen').boundingBox();
  // The pyramid's top box, carried up and to the right into empty space.
  const empty = [440, 60, 40, 40];
  assert.equal(await litPixels(page, ...empty), 0);
  await page.mouse.move(box.x + 282, box.y + 158);
  await page.mouse.down();
  for (let step = 1; step <= 20; step++) {
    await page.mouse.move(box.x + 282 + step * 8, box.y + 158 - step * 4);
    await framesPass(page, 1);
  }
  await framesPass(page, 3);
  assert.ok(await litPixels(page, ...empty) > 20, 'the box followed the cursor');
  await page.mouse.up();

  const open = [60, 60, 40, 40];
  assert.equal(await litPixels(page, ...open), 0);
  await rightClick(page, box.x + 80, box.y + 80);
  await framesPass(page, 2);
  assert.ok(await litPixels(page, ...open) > 20, 'a body appeared under the cursor');
  await page.close();
});

test('Ctrl+S downloads the session\'s record, F9 the frame as a PNG', async () => {
  const page = await openDemo(browser, served.url, 5);
  await page.focus('#screen');
  const picture = page.waitForEvent('download');
  await holdKey(page, 'F9');
  const png = await picture;
  assert.match(png.suggestedFilename(), /^quillon-01-PyramidStack-\d+\.png$/);
  assert.deepEqual([...readFileSync(await png.path()).subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  const record = page.waitForEvent('download');
  await page.keyboard.press('Control+KeyS');
  const saved = await record;
  assert.equal(saved.suggestedFilename(), 'quillon.rec');
  assert.match(readFileSync(await saved.path(), 'utf8'), /^quillon-record 3\nseed /);
  await page.waitForFunction(() => window.quillon.module !== null);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.close();
});

test('the shared memory grows while the page runs: frames, F9\'s PNG and the record go on', async () => {
  const page = await openDemo(browser, served.url, 5);
  await page.focus('#screen');
  await holdKey(page, 'F12');  // the topple: its bodies move from the start
  const grown = await page.evaluate(() => {
    const module = window.quillon.module;
    const before = module.wasmMemory.buffer.byteLength;
    const block = module._malloc(256 << 20);
    module._free(block);
    return { block, before, after: module.wasmMemory.buffer.byteLength };
  });
  assert.ok(grown.block !== 0 && grown.after > grown.before, `${grown.before} to ${grown.after} bytes`);
  const moving = await sceneDigest(page);
  await framesPass(page, 5);
  assert.notEqual(await sceneDigest(page), moving, 'the canvas still shows new frames');
  const picture = page.waitForEvent('download');
  await holdKey(page, 'F9');
  assert.deepEqual([...readFileSync(await (await picture).path()).subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  const record = page.waitForEvent('download');
  await page.keyboard.press('Control+KeyS');
  assert.match(readFileSync(await (await record).path(), 'utf8'), /^quillon-record 3\nseed /);
  await page.close();
});

test('a session saved from the page replays natively to its state and its last picture', async () => {
  const page = await openDemo(browser, served.url, 5);
  const box = await page.locator('#screen').boundingBox();
  await page.focus('#screen');
  await holdKey(page, 'F12');
  await page.mouse.move(box.x + 300, box.y + 300);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) {
    await page.mouse.move(box.x + 300 + step * 5, box.y + 300 - step * 5);
    await framesPass(page, 1);
  }
  await page.mouse.up();
  await rightClick(page, box.x + 120, box.y + 100);
  await framesPass(page, 5);
  const { record, state, picture } = await page.evaluate(async () => {
    // The session ends on the frame the canvas shows: none passes between the two.
    const picture = Array.from(await window.quillon.canvasPixels(0, 0, 600, 600));
    window.quillon.saveRecord();
    await window.quillon.ready;
    const saved = window.quillon.saved.at(-1);
    return { record: Array.from(saved.record), state: Array.from(saved.state), picture };
  });
  await page.close();

  const dir = mkdtempSync(join(tmpdir(), 'quillon-web-'));
  writeFileSync(join(dir, 'page.rec'), Buffer.from(record));
  execFileSync(join(nativeBuild, 'tools', 'quillon-tour'),
               ['--replay', join(dir, 'page.rec'), '--out', dir], { stdio: 'pipe' });
  const lines = (text) => text.split('\n');
  const expected = lines(Buffer.from(state).toString('utf8'));
  const replayed = lines(readFileSync(join(dir, 'replay.state'), 'utf8'));
  const first = replayed.findIndex((line, k) => line !== expected[k]);
  assert.equal(first, -1, `the states part at line ${first + 1} (kept in ${dir})`);
  const native = execFileSync('convert', [join(dir, 'replay.png'), 'rgb:-'], { maxBuffer: 1 << 24 });
  const rgb = Buffer.alloc(600 * 600 * 3);
  for (let i = 0, j = 0; i < picture.length; i += 4, j += 3) {
    rgb[j] = picture[i]; rgb[j + 1] = picture[i + 1]; rgb[j + 2] = picture[i + 2];
  }
  // The frame rate's line follows the page's own clock; every other row is the same.
  const differing = [];
  for (let row = 0; row < 600; row++)
    if (!native.subarray(row * 1800, row * 1800 + 1800).equals(rgb.subarray(row * 1800, row * 1800 + 1800)))
      differing.push(row);
  assert.ok(differing.every((row) => row < fpsRows), `rows ${differing.slice(0, 5)}… differ`);
});

test('a native record plays in the page, sought forward, as the native replay runs it', async () => {
  // The heaviest scene with the grab and the delete tool, as recorded by the desktop demo.
  const source = new URL('../../tests/demo/records/v3/stress-pile-every-tool.rec', import.meta.url).pathname;
  const page = await openDemo(browser, served.url);
  // Chosen in the page's file picker, as a user does.
  const frames = await page.evaluate(() => window.quillon.frames);
  await page.setInputFiles('#load', source);
  // The page starts a module of its own for the record; until it runs there is none.
  await page.waitForFunction((n) => window.quillon.frames > n + 2 &&
                             window.quillon.module?._quillon_web_playing(), frames);
  await page.focus('#screen');
  for (let seek = 0; seek < 3; seek++) await holdKey(page, 'Quote');  // ten seconds on, each
  await page.waitForFunction(() => !window.quillon.module._quillon_web_playing(), null,
                             { timeout: 60000 });
  // Handed over at its end: the session, the record's frames and a few of the user's, saved.
  const { code, record, state } = await page.evaluate(async () => {
    window.quillon.saveRecord();
    await window.quillon.ready;
    const saved = window.quillon.saved.at(-1);
    return { code: saved.code, record: Array.from(saved.record), state: Array.from(saved.state) };
  });
  await page.close();
  assert.equal(code, 0);

  const dir = mkdtempSync(join(tmpdir(), 'quillon-web-'));
  writeFileSync(join(dir, 'session.rec'), Buffer.from(record));
  // The frames' input lines; a bare frame number only marks the time, as the writer pleases.
  const input = (text) => text.split('\n').filter((line) => /^\d+ \S/.test(line));
  const played = input(readFileSync(source, 'utf8'));
  const session = input(Buffer.from(record).toString('utf8'));
  assert.deepEqual(session.slice(0, played.length - 1), played.slice(0, -1),
                   'the session holds the record\'s input, frame for frame');
  execFileSync(join(nativeBuild, 'tools', 'quillon-tour'), ['--replay', join(dir, 'session.rec'),
               '--out', dir], { stdio: 'pipe' });
  assert.equal(Buffer.from(state).toString('utf8'), readFileSync(join(dir, 'replay.state'), 'utf8'));
});
