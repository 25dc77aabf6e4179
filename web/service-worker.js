// Keeps every file of the page, so that a later visit loads without the network. The build writes the list of files
// and a version made from their contents in place of the two markers; a new version replaces the old cache.
"use strict";
const Cache = "pinroll-@VERSION@";
const Files = [@FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== Cache).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page's options ride in the query ("?arg=--trace"): the file is the same whatever they are.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") {
    return;
  }
  event.respondWith(
    caches.open(Cache)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(event.request)));
});
