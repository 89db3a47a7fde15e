// Keeps the page's files, so that once loaded the page starts and plays with
// no network. The files are kept under the page's version, and only as a
// whole set: each as the build made it (its SHA-256 in pageFiles), or the
// version is not kept at all and the last whole one goes on serving, as on a
// host where a newer page is half uploaded. A newer whole version takes over
// once a page that has all its own files lets it (loading.js), or when no page
// is open, and drops the older files. Each folder that serves the page keeps
// its own.
const version = '@KESTOVAN_PAGE_VERSION@';
const pageFiles = {@KESTOVAN_PAGE_FILES@};
const cachePrefix = `kestovan ${self.registration.scope} `;
const cacheName = cachePrefix + version;

function hex(digest) {
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The server's copy of `file`, if it is the one this version was built with.
async function builtCopy(file) {
  const response = await fetch(new Request(file, {cache: 'reload'}));
  if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
  const sha256 = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (sha256 !== pageFiles[file]) throw new Error(`${file} is not the one this page was built with`);
  return response;
}

async function keepWholeVersion() {
  const files = Object.keys(pageFiles);
  const copies = await Promise.all(files.map(builtCopy));
  // Whatever an unfinished try of this version left is dropped first.
  await caches.delete(cacheName);
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(files.map((file, i) => cache.put(file, copies[i])));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(keepWholeVersion()));

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  const older = (name) => name.startsWith(cachePrefix) && name !== cacheName;
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter(older).map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The name in pageFiles of the file `request` asks for, or null when it is
// none of the page's: the page's folder and its address with any query
// (start=, play=) are index.html.
function pageFileOf(request) {
  const url = new URL(request.url);
  const folder = new URL(self.registration.scope).pathname;
  if (request.method !== 'GET' || url.origin !== location.origin || !url.pathname.startsWith(folder)) return null;
  const name = url.pathname.slice(folder.length) || 'index.html';
  return name in pageFiles ? name : null;
}

// The page's own files from the kept version; anything else, such as a key
// file to watch, the browser fetches as if there were no worker.
self.addEventListener('fetch', (event) => {
  const file = pageFileOf(event.request);
  if (file === null) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(file))
                        .then((kept) => kept || fetch(event.request)));
});
