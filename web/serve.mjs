// Serves the built page's folder on 127.0.0.1, cross-origin isolated: the page's memory is
// shared with its presenter worker, which a browser allows only to a page that loads nothing
// from elsewhere (and its clock then reads to 5 µs rather than Chromium's coarsened 100 µs).
// The browser tests and scripts/run-web serve it so.
// Usage: node web/serve.mjs PORT FOLDER
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// Listens on `port` (0: any free one); answers the server and the page's address.
export async function serveFolder(folder, port = 0) {
  const server = createServer(async (request, response) => {
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const path = asked === '/' ? '/index.html' : asked;
    try {
      const body = await readFile(join(folder, path));
      response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream',
        'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [port, folder] = process.argv.slice(2);
  await serveFolder(folder, Number(port));
}
