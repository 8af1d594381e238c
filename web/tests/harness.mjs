// The browser tests' harness: the built page served from its folder on 127.0.0.1, Debian's
// chromium driven headless by playwright-core (no browser of its own is downloaded).
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveFolder } from '../serve.mjs';

export const webBuild = process.env.QUILLON_WEB_BUILD ?? 'build-web';
export const nativeBuild = process.env.QUILLON_NATIVE_BUILD ?? 'build';
export const pageDir = join(webBuild, 'page');

export function servePage() { return serveFolder(pageDir); }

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
