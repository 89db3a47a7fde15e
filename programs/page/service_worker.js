// Keeps the page's files, so that once loaded the page starts and plays with
// no network. The files are kept under the page's version: a newer page
// served brings a new worker, which takes the old one's place and drops its
// files. Each folder that serves the page keeps its own.
const version = '@KESTOVAN_PAGE_VERSION@';
const pageFiles = [@KESTOVAN_PAGE_FILES@];
const cachePrefix = `kestovan ${self.registration.scope} `;
const cacheName = cachePrefix + version;

self.addEventListener('install', (event) => {
  const fresh = pageFiles.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const older = (name) => name.startsWith(cachePrefix) && name !== cacheName;
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter(older).map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page's own files from the cache; the page's address with any query
// (start=, play=) is the page itself. Anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
                        .then((kept) => kept || fetch(request)));
});
