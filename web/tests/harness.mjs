// The browser tests' harness: the built page served from its folder on 127.0.0.1, Debian's
// chromium driven headless by playwright-core (no browser of its own is downloaded).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

export const webBuild = process.env.QUILLON_WEB_BUILD ?? 'build-web';
export const nativeBuild = process.env.QUILLON_NATIVE_BUILD ?? 'build';
export const pageDir = join(webBuild, 'page');

export async function servePage() {
  const server = createServer(async (request, response) => {
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const path = asked === '/' ? '/index.html' : asked;
    try {
      const body = await readFile(join(pageDir, path));
      // Cross-origin isolated (the page loads nothing from elsewhere), so that the page's clock
      // reads to 5 µs rather than Chromium's coarsened 100 µs.
      response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream',
        'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function launchBrowser() {
  const args = ['--headless=new', '--disable-gpu'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.QUILLON_CHROMIUM ?? '/usr/bin/chromium', args });
}

// A page with the demo running and `frames` frames shown.
export async function openDemo(browser, url, frames = 2) {
  const page = await browser.newPage({ viewport: { width: 700, height: 760 } });
  page.on('pageerror', (error) => { throw error; });
  await page.goto(url);
  await page.waitForFunction((n) => window.quillon?.frames >= n, frames);
  return page;
}

// Runs `frames` more frames and waits for them to be shown.
export async function framesPass(page, frames) {
  const start = await page.evaluate(() => window.quillon.frames);
  await page.waitForFunction((n) => window.quillon.frames >= n, start + frames);
}
