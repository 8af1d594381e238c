// The page's benchmark: each scene of the five and the gallery in headless Chromium, its
// stages (step, walk, render, present) in ms a frame as the page's statistics overlay measures
// them (with the overlay hidden, as the native frames draw no overlay), against the native
// headless frame of the same scene (quillon-bench's Frame/<Scene>) run just before: the same
// frames run back to back as there (the target's figure), and the first 600 frames paced by
// the animation frames; beside the present on the page's thread, the presenter worker's own
// time a frame it shows, and whether the paced frames all reach the canvas; and the page's
// size and first frame.
// Usage: node web/bench.mjs [WEB_BUILD [NATIVE_BUILD]] (default build-web, build).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';

process.env.QUILLON_WEB_BUILD = process.argv[2] ?? 'build-web';
const nativeBuild = process.argv[3] ?? 'build';
const { servePage, launchBrowser, pageDir } = await import('./tests/harness.mjs');

const frames = 600;
const block = 60;  // the overlay's means are over the last 60 frames
const stages = ['step', 'walk', 'render', 'present'];
const limit = 1.5;

function nativeFrames() {
  const json = execFileSync(join(nativeBuild, 'bench', 'quillon-bench'),
    ['--benchmark_filter=^Frame/[A-Za-z]+/', '--benchmark_format=json'],
    { maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'ignore'] });
  const rows = {};
  for (const row of JSON.parse(json).benchmarks) {
    const scene = row.name.split('/')[1];
    rows[scene] = Object.fromEntries(stages.map((stage) => [stage, row[stage] * 1000]));
    rows[scene].iterations = row.iterations;
  }
  return rows;
}

// The overlay's stage means (each over its last 60 frames) added up over blocks of 60 frames.
function addMeans(module, sums) {
  ['step', 'walk', 'render', 'present'].forEach((stage, k) => {
    sums[stage] = (sums[stage] ?? 0) + module._quillon_web_stage_milliseconds(k);
  });
}

// One scene in a fresh page, twice. Paced: its first frames as the animation frames show them,
// each after the idle rest of a 60 Hz frame. Back to back: the scene started again in the warm
// page (its code compiled and tiered up, the caches warm) and as many frames of it run at once
// as the native benchmark ran, from the scene's start as there: the same frames, run as there.
async function pageFrames(browser, url, scene, backToBack) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.quillon?.frames > 0);
  const result = await page.evaluate(async ([scene, frames, block, backToBack, addMeansSource]) => {
    const addMeans = new Function(`return ${addMeansSource}`)();
    const quillon = window.quillon;
    // The overlay hidden, as in the native benchmark's frames, its timing on.
    const args = ['--scene', String(scene)];
    // As quillon-bench enters each scene: the cursor at the window's centre, the random numbers
    // from its seed, so that the scene's bodies and its frames are the native benchmark's.
    const enter = (module) => {
      module._quillon_web_mouse_move(300, 300);
      module._quillon_web_enter_scene_seeded(1);
      module._quillon_web_time_stages();
      return module;
    };
    const average = (sums, blocks) =>
      Object.fromEntries(Object.entries(sums).map(([k, v]) => [k, v / blocks]));
    // The run ended, the presenter worker's ms a frame it showed of it, and the frames it
    // showed, once the last frame handed over has had the time to reach the canvas.
    const endRun = async () => {
      quillon.module._quillon_web_finish();
      await new Promise((done) => setTimeout(done, 50));
      const { frames, milliseconds } = await quillon.presenterWork();
      return { frames, ms: frames ? milliseconds / frames : 0 };
    };
    quillon.module._quillon_web_finish();
    enter(await quillon.start(args));
    const paced = {};
    let blocks = 0;
    const start = quillon.frames;
    await new Promise((done) => {
      quillon.frameHook = (module) => {
        const shown = quillon.frames - start;
        if (shown === 0 || shown % block !== 0) return;
        addMeans(module, paced);
        blocks++;
        if (shown >= frames) done();
      };
    });
    quillon.frameHook = null;
    const pacedMeans = average(paced, blocks);
    const pacedWork = await endRun();
    const pacedCounts = quillon.frameCounts();
    const module = enter(await quillon.start(args));
    const warm = {};
    const warmBlocks = Math.ceil(backToBack / block);
    for (let b = 0; b < warmBlocks; b++) {
      module._quillon_web_run_frames(block);
      addMeans(module, warm);
    }
    const warmWork = await endRun();
    return { title: document.title, paced: pacedMeans, warm: average(warm, warmBlocks),
      pacedCounts, pacedWork, warmWork };
  }, [scene, frames, block, backToBack, addMeans.toString()]);
  await page.close();
  return result;
}

const native = nativeFrames();
const { server, url } = await servePage();
const browser = await launchBrowser();

const sizes = Object.fromEntries(['quillon.wasm', 'quillon.js', 'quillon.data'].map(
  (file) => [file, gzipSync(readFileSync(join(pageDir, file)), { level: 9 }).length]));
const firstPage = await browser.newPage();
await firstPage.goto(url);
await firstPage.waitForFunction(() => window.quillon?.firstFrameMs !== null);
const { firstFrameMs, isolated } = await firstPage.evaluate(
  () => ({ firstFrameMs: window.quillon.firstFrameMs, isolated: window.crossOriginIsolated }));
await firstPage.close();

const sum = (means) => stages.reduce((total, s) => total + (means[s] ?? 0), 0);
const cells = (mine, theirs) => stages.map((s) => `${(mine[s] ?? 0).toFixed(3)} / ${theirs[s].toFixed(3)}`).join(' | ');
console.log('| scene | frames | ' + stages.map((s) => `${s} page / native ms`).join(' | ')
  + ' | frame ratio | presenter worker ms a frame shown (frames) | paced: ' + stages.join(', ')
  + ' ms | paced ratio | paced: presenter worker ms | paced frames presented / handed over / shown |');
console.log('|---|---:|' + stages.map(() => '---:').join('|') + '|---:|---:|---|---:|---:|---:|');
let missed = 0;
// Scenes whose paced frames did not nearly all reach the canvas: two animation frames now and
// then fall within one of the worker's shows (seen once in 27,000 frames) and the mailbox keeps
// the second, as a display shows one frame a refresh; more than one in a hundred means the
// presenter or the worker is broken.
let starved = 0;
for (let scene = 1; scene <= Object.keys(native).length; scene++) {
  const key = Object.keys(native)[scene - 1];
  const theirs = native[key];
  const { title, paced, warm, pacedCounts, pacedWork, warmWork } =
    await pageFrames(browser, url, scene, theirs.iterations);
  const ratio = sum(warm) / sum(theirs);
  if (ratio > limit) missed++;
  const { presented, handed } = pacedCounts;
  if (Math.min(handed, pacedWork.frames) < 0.99 * presented) starved++;
  console.log(`| ${title} | ${theirs.iterations} | ${cells(warm, theirs)} | ${ratio.toFixed(2)}${ratio > limit ? ' (over ' + limit + ')' : ''}`
    + ` | ${warmWork.ms.toFixed(3)} (${warmWork.frames})`
    + ` | ${stages.map((s) => (paced[s] ?? 0).toFixed(2)).join(', ')} | ${(sum(paced) / sum(theirs)).toFixed(2)}`
    + ` | ${pacedWork.ms.toFixed(3)} | ${presented} / ${handed} / ${pacedWork.frames} |`);
}
const total = Object.values(sizes).reduce((a, b) => a + b, 0);
console.log(`\nsizes gzip -9: ${Object.entries(sizes).map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)} MB`).join(', ')}; together ${(total / 1e6).toFixed(2)} MB (at most 3)`);
console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page's load began (at most 1000)`);
console.log(`the page's clock: ${isolated ? 'cross-origin isolated, to 5 µs' : 'coarsened to 100 µs'}`);
console.log(`scenes in which more than 1 % of the paced frames did not reach the canvas: ${starved}`);
await browser.close();
server.close();
process.exit(missed > 0 || starved > 0 || total > 3e6 || firstFrameMs > 1000 ? 1 : 0);
