// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page for use without its server: the page, the program's code (the shipped
// CURRENCY.DAT is built into it) and what installing the page needs. Each build names its own
// copy and its code's files (tools/build_web.sh writes the build's mark and the names below), so
// a new build is taken in on the next visit and the copy of the one before it is dropped.
//
// Nothing is downloaded twice: the first visit's files are taken from the browser's own cache,
// where that visit left them. Then the code's files, whose names change with every build, the
// icons and the manifest come from the kept copy; the page is asked of the server first every
// time (an unchanged page costs a short answer), the kept copy answering only when it cannot be
// reached.
"use strict";
const BUILD = "@BUILD@";
const KEPT = "dorvantix-" + BUILD;
const PAGE = "index.html";
const CODE = ["@CODE_JS@", "@CODE_WASM@"];
const REST = ["manifest.webmanifest", "dorvantix-192.png", "dorvantix-512.png",
              "dorvantix-maskable-512.png"];

const scope = new URL(self.registration.scope);

// The address the first visit opened the page by (the folder's own or index.html), which the
// browser's cache holds it under.
function pageAddress(first) {
  if (!first) return Promise.resolve(PAGE);
  return self.clients.matchAll({ type: "window", includeUncontrolled: true }).then(windows => {
    const opened = windows.map(client => new URL(client.url))
      .find(url => url.origin === scope.origin &&
            (url.pathname === scope.pathname || url.pathname === scope.pathname + PAGE));
    return opened ? opened.origin + opened.pathname : PAGE;
  });
}

self.addEventListener("install", event => {
  // A first install takes the first visit's files from the browser's cache, however old it
  // deems them; a new build's asks the server whether the page and the rest changed. The code's
  // files never change under their names. The rest (the icons, the manifest) is kept at the first
  // install only as far as the browser has it already, and else when the page next asks for it.
  const first = !self.registration.active;
  const fresh = first ? "force-cache" : "no-cache";
  const rest = first ? { cache: "only-if-cached", mode: "same-origin" } : { cache: "no-cache" };
  event.waitUntil(Promise.all([caches.open(KEPT), pageAddress(first)]).then(([cache, page]) =>
    Promise.all([
      ...CODE.map(file => cache.add(new Request(file, { cache: "force-cache" }))),
      ...REST.map(file => fetch(new Request(file, rest))
        .then(response => response.ok && cache.put(new URL(file, scope).href, response))
        .catch(() => {})),
      fetch(new Request(page, { cache: fresh })).then(response => {
        if (!response.ok) throw new Error(page + ": " + response.status);
        return cache.put(new URL(PAGE, scope).href, response);
      }),
    ])).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name !== KEPT).map(name => caches.delete(name))))
    .then(() => self.clients.claim())
    .then(() => self.clients.matchAll({ type: "window" }))
    .then(windows => windows.forEach(client => client.postMessage({ build: BUILD }))));
});


// The code's files, the icons and the manifest come from the kept copy; a new build's worker
// keeps them anew.
const isKept = url => [...CODE, ...REST].some(file => new URL(file, scope).href === url.href);

self.addEventListener("fetch", event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  // The page by any of its names: the folder's own address as well as index.html.
  const page = request.mode === "navigate" || url.pathname === scope.pathname;
  const key = page ? new URL(PAGE, scope).href : request;
  if (isKept(url)) {
    // Not kept yet (an icon the first install did not find): the browser's cache may have it.
    event.respondWith(caches.open(KEPT).then(cache => cache.match(key).then(kept => kept ||
      fetch(new Request(request.url, { cache: "force-cache" })).then(response => {
        if (response.ok) cache.put(key, response.clone());
        return response;
      }))));
    return;
  }
  // What the server answers is kept, for the next visit without it.
  event.respondWith(fetch(request, { cache: "no-cache" }).then(response => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(KEPT).then(cache => cache.put(key, copy)));
    }
    return response;
  }, () => caches.open(KEPT)
    .then(cache => cache.match(key, { ignoreSearch: true }))
    .then(kept => kept || Response.error())));
});
