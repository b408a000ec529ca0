// Keeps the game's files so that the page starts without a network: every file is fetched from
// the server when it answers (a new build shows at once) and from the cache when it does not.
const CACHE = "topbins-v1";
const FILES = ["./", "index.html", "page.js", "topbins.js", "topbins.wasm", "topbins.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  const url = new URL(req.url);
  // only the page's own files: the collector's posts and other origins go straight out
  if (req.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(fetch(req).then((res) => {
    if (res.ok && res.type === "basic") {
      const copy = res.clone();
      caches.open(CACHE).then((c) => c.put(url.pathname, copy));
    }
    return res;
  }).catch(() => caches.match(url.pathname).then((hit) => hit || caches.match(req, { ignoreSearch: true }))
    .then((hit) => hit || Response.error())));
});
