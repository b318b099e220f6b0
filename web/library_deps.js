// Page functions the libraries call from their own JavaScript (SDL's audio resumes its context
// on a gesture and calls back into the program through dynCall); a port of SDL would name them.
mergeInto(LibraryManager.library, {
  relic_page_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  relic_page_deps: function () {},
  // The pixel ratio SDL sizes the canvas's drawing buffer by: the screen's, up to the page's
  // cap (web/page.js says why).
  emscripten_get_device_pixel_ratio: function () {
    return Module['page']['pixelRatio']();
  },
});
