// The page's side of the program (apps/tonkle/web/WebMain.cpp): the frame count and the end of
// the game go to Module's hooks (set by tonkle-page.js), and Module.tonklePush calls the game's
// push, as the headless script's push step does.
mergeInto(LibraryManager.library, {
  tonkle_page_frame_drawn: function(frames) {
    if (Module['onFrameDrawn']) Module['onFrameDrawn'](frames);
  },

  tonkle_page_failed: function(reason) {
    if (Module['onGameFailed']) Module['onGameFailed'](UTF8ToString(reason));
  },

  tonkle_page_ended: function() {
    if (Module['onGameEnded']) Module['onGameEnded']();
  },

  tonkle_page_set_push__deps: ['malloc', 'free'],
  tonkle_page_set_push: function(push, context) {
    if (!push) {
      Module['tonklePush'] = undefined;
      return;
    }
    Module['tonklePush'] = function(topic, title, body) {
      var texts = [String(topic), String(title), String(body)].map(function(text) {
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        return copy;
      });
      try {
        {{{ makeDynCall('viiii', 'push') }}}(context, texts[0], texts[1], texts[2]);
      } finally {
        texts.forEach(function(text) { _free(text); });
      }
    };
  },
});
