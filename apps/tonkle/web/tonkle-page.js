// Starts the game on the page: the loading line while tonkle.data downloads, the URL's query as the
// program's options (?ads-fill-rate=1&ads-seed=3 becomes --ads-fill-rate=1 --ads-seed=3, a name
// without a value a flag), and window.tonkle for people and tests:
//   tonkle.ready             a promise, resolved when the first frame has been drawn
//   tonkle.frames            the frames drawn so far
//   tonkle.firstFrameMs      when the first frame was drawn (ms after the page's start)
//   tonkle.push(title, body) a push message to the simulated device, as the script's push step
//   tonkle.pushTopic(topic, title, body)
//   tonkle.log               the program's printed lines
(function() {
  'use strict';
  var kMixRate = 48000;  // the mixer's rate (engine/audio): the browser resamples, not the game
  var kLogLines = 5000;
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var settle = {};
  var tonkle = {
    ready: new Promise(function(resolve, reject) { settle.resolve = resolve; settle.reject = reject; }),
    frames: 0,
    firstFrameMs: null,
    ended: false,
    log: [],
    push: function(title, body) { tonkle.pushTopic('', title, body); },
    pushTopic: function(topic, title, body) {
      if (!Module.tonklePush) throw new Error('The game is not running');
      Module.tonklePush(topic || '', title, body);
    },
  };
  window.tonkle = tonkle;

  function show(text, failed) {
    status.textContent = text;
    status.hidden = false;
    status.classList.toggle('failed', !!failed);
  }

  function keep(line) {
    tonkle.log.push(line);
    if (tonkle.log.length > kLogLines) tonkle.log.splice(0, tonkle.log.length - kLogLines);
  }

  function options() {
    var list = [];
    new URLSearchParams(window.location.search).forEach(function(value, name) {
      list.push(value === '' ? '--' + name : '--' + name + '=' + value);
    });
    return list;
  }

  // SDL opens its Web Audio device on this context when there is one: at the mixer's rate, SDL
  // has nothing to convert. Browsers start a context suspended until the person interacts.
  function audioContext() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return undefined;
    var context;
    try {
      context = new Context({sampleRate: kMixRate});
    } catch (e) {
      return undefined;
    }
    var resume = function() {
      if (context.state !== 'suspended') return;
      context.resume();
    };
    ['pointerdown', 'keydown', 'touchend'].forEach(function(type) {
      document.addEventListener(type, resume, true);
    });
    return context;
  }

  if (!window.crossOriginIsolated) {
    show('This page needs to be served with Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers.', true);
  }

  var context = audioContext();
  var Module = {
    arguments: options(),
    canvas: canvas,
    SDL2: context ? {audioContext: context} : undefined,
    print: function(text) {
      keep(text);
      console.log(text);
    },
    printErr: function(text) {
      keep(text);
      console.warn(text);
    },
    setStatus: function(text) {
      if (!text || tonkle.frames > 0) return;
      var progress = /\(([\d.]+)\/([\d.]+)\)/.exec(text);
      if (progress && Number(progress[2]) > 0) {
        show('Loading... ' + Math.floor(100 * Number(progress[1]) / Number(progress[2])) + '%');
      } else {
        show('Loading...');
      }
    },
    onFrameDrawn: function(frames) {
      tonkle.frames = frames;
      if (tonkle.firstFrameMs !== null) return;
      tonkle.firstFrameMs = performance.now();
      status.hidden = true;
      canvas.focus();
      settle.resolve(frames);
    },
    onGameFailed: function(reason) {
      show('The game could not start: ' + reason, true);
      settle.reject(new Error(reason));
    },
    onGameEnded: function() {
      tonkle.ended = true;
      show('The game has ended; load the page again to play.');
    },
    onAbort: function(what) {
      show('The game stopped: ' + what, true);
      settle.reject(new Error(String(what)));
    },
  };
  if (!Module.SDL2) delete Module.SDL2;
  window.Module = Module;
})();
