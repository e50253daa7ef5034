// The game's service worker: it keeps the bundle of this version in a cache of its own
// ("tunerun-<version>"), so that the game installs to a phone's home screen and plays with the
// network off, and it lets a new bundle replace the old one on the next visit.
//
// The version is the bundle's own (web/stamp.cmake writes it here and into the page, and the page
// asks for tunerun.js, .wasm and .data with it in their query), so a new bundle is a new worker:
//   - install: the new version's files are fetched into their cache, past the HTTP cache;
//   - activate: the caches of older versions are deleted and the open pages are taken over;
//   - the page: from the network while there is one (a visit after a new bundle was put up gets
//     the new page, which asks for the new files by their new query), the cached page otherwise;
//   - the bundle's files: from this version's cache, else from the network (a page of a newer
//     version, while this older worker still answers).
// The progress is not here: it lives in IndexedDB, which no version of the worker touches.
const VERSION = '@TUNERUN_VERSION@';
const CACHE = 'tunerun-' + VERSION;
const PAGE = './';
const FILES = [
  PAGE,
  'tunerun.js?v=' + VERSION,
  'tunerun.wasm?v=' + VERSION,
  'tunerun.data?v=' + VERSION,
  'manifest.webmanifest',
  'icons/icon-192.png',
  'icons/icon-512.png',
  'icons/icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tunerun-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The query string is the game's command line: every page of this origin is the one page.
    event.respondWith(fetch(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match(PAGE)).then((hit) => hit || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request)).then((hit) => hit || fetch(request)));
});
