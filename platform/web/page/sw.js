// The service worker of the web program: it keeps this version's files, whose names carry
// their content hash, in a cache of this version's name, and answers the page's requests
// from it, so the page starts and plays without a network. The build writes the version
// and the list of files (tools: platform/web/StampSite.cmake).
"use strict";

const VERSION = "@VERSION@";
const FILES = [@FILES@];
const CACHE = "pellvik-" + VERSION;

self.addEventListener("install", function (event) {
  // Past the browser's HTTP cache, which may still hold the page of the version before.
  const fresh = FILES.map(function (name) { return new Request(name, { cache: "reload" }); });
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(fresh); }));
});

// A new version takes over only once no page of the old one is open (no skipWaiting), so a
// page never gets files of two versions; the old caches go when it does.
self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith("pellvik-") && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// Only the page's own files: the report's POST and the links to other sites go to the
// network untouched. A page opened with a query (a seed, the test clock) is the same page.
self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const navigation = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? "index.html" : request, { ignoreSearch: navigation })
      .then(function (kept) { return kept || fetch(request); });
  }));
});
