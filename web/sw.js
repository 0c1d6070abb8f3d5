// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page for use without its server: the page, the program's code (the shipped
// CURRENCY.DAT is built into it) and what installing the page needs. Each build names its own
// copy (tools/build_web.sh writes the build's mark below), so a new build is taken in on the next
// visit and the copy of the one before it is dropped. The server is asked first, every time: the
// kept copy answers only when it cannot be reached.
"use strict";
const BUILD = "@BUILD@";
const KEPT = "dorvantix-" + BUILD;
const FILES = ["./", "index.html", "dorvantix.js", "dorvantix.wasm", "manifest.webmanifest",
               "dorvantix-192.png", "dorvantix-512.png"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(KEPT)
    .then(cache => cache.addAll(FILES.map(file => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name !== KEPT).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(() => caches.open(KEPT)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(kept => kept || Response.error())));
});
