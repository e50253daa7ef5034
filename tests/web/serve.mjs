// A small static file server for the web bundle, on 127.0.0.1 only. Used by the browser test
// (imported) and by `scripts/play --web` (run: node tests/web/serve.mjs DIR [PORT]; port 0 or
// none picks a free one). It sends .wasm as application/wasm so the browser can compile it
// while it downloads, and no-store so a reload after a rebuild gets the new bundle (the service
// worker keeps its own copy for offline play). `extra` serves files from outside the bundle's
// folder at paths of their own (the browser test's bare WebGL2 page), so the bundle stays what a
// phone downloads.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

export function serve(root, port = 0, extra = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = extra[rel] || path.join(base, path.normalize(rel));
    // Nothing outside the bundle's folder but the extra files named.
    if (!extra[rel] && file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-store',
      });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const { port: p } = server.address();
      resolve({ server, url: `http://127.0.0.1:${p}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [, , root = '.', port = '0'] = process.argv;
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: ${root}/index.html not found`);
    process.exit(1);
  }
  const { url } = await serve(root, Number(port));
  console.log(`tunerun web: serving ${path.resolve(root)} at ${url}`);
  console.log('press Ctrl+C to stop');
}
