// The page side of the browser back end: it moves the lesson's pixels, keys,
// tones and files to and from the browser. The waits suspend the program with
// ASYNCIFY and resume it from a timer, a key or the browser's storage. The
// page itself (src/page/) is reached only through its root, ZafirekPage.
mergeInto(LibraryManager.library, {
  // The lesson's wasm comes through the page, which loads only the one of
  // its own build (set before the glue loads the wasm; the single-file page
  // carries its wasm inside and has no loader), starting from the one the
  // page's html asked for at once where it did.
  $ZafirekHost__postset: 'var zafirekWasmLoader = ZafirekPage.wasmLoader(Module["earlyWasm"] || null); ' +
    'if (zafirekWasmLoader) Module["instantiateWasm"] = zafirekWasmLoader;',
  $ZafirekHost: {
    audio: null,
    toneEndSeconds: 0,
    lastTone: null,  // the oscillator queued last, while it has not ended
    waker: null,
    image: null,
    stats: { frames: 0, firstFrameMs: -1, lastFrameMs: -1, recentFramesMs: [] },

    // Audio may only start from a user's gesture: the first key makes the
    // context. It rests (suspended) whenever no tone is queued, so that a
    // waiting page runs no audio stream; a tone resumes it.
    unlockAudio: function () {
      if (ZafirekHost.audio) {
        // A resume refused for want of a gesture is tried again from this key.
        if ((ZafirekHost.lastTone || ZafirekHost.tonesWaiting > 0) && ZafirekHost.audio.state === 'suspended') {
          ZafirekHost.audioCall('resume');
        }
        return;
      }
      try {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        ZafirekHost.audio = new Context();
      } catch (e) {
        ZafirekHost.audio = null;  // no sound is better than no lesson
        return;
      }
      if (!ZafirekHost.lastTone) ZafirekHost.audioCall('suspend');
    },

    resting: false,      // a suspend was asked for and no resume since
    tonesWaiting: 0,     // tones queued until the context runs
    toneQueue: null,     // the last of them, a promise

    // Resolves once `audio` runs (a resume may wait for the next gesture).
    running: function (audio) {
      if (audio.state === 'running') return Promise.resolve();
      return new Promise(function (resolve) {
        var check = function () {
          if (audio.state !== 'running') return;
          audio.removeEventListener('statechange', check);
          resolve();
        };
        audio.addEventListener('statechange', check);
      });
    },

    // The tone on the clock it plays on. The audio thread renders ahead of
    // currentTime by up to two of its buffers (baseLatency each): a start
    // scheduled for "now" would begin late and be cut short at its stop.
    scheduleTone: function (audio, toneHz, durationSeconds) {
      var ahead = 2 * (audio.baseLatency || 0.01) + 128 / audio.sampleRate;
      var start = Math.max(audio.currentTime + ahead, ZafirekHost.toneEndSeconds);
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = toneHz;
      gain.gain.value = 0.08;  // a square wave at full scale is painful in headphones
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.onended = function () {
        if (ZafirekHost.lastTone !== oscillator || ZafirekHost.tonesWaiting > 0) return;  // another tone follows
        ZafirekHost.lastTone = null;
        ZafirekHost.audioCall('suspend');
      };
      oscillator.start(start);
      oscillator.stop(start + durationSeconds);
      ZafirekHost.toneEndSeconds = start + durationSeconds;
      ZafirekHost.lastTone = oscillator;
    },

    // suspend or resume; a refusal leaves the context as it is. Resolves
    // when done, rejects when refused.
    audioCall: function (method) {
      ZafirekHost.resting = method === 'suspend';
      var done;
      try {
        done = Promise.resolve(ZafirekHost.audio[method]());
      } catch (e) {
        done = Promise.reject(e);
      }
      done.catch(function () {});
      return done;
    },

    saving: false,  // a save of the lesson is on its way to the store

    storageError: function (error) {
      var name = error && (error.name || (error.target && error.target.error && error.target.error.name));
      return name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}};
    },

    // Calls `work(pointer)` with `text` as a C string on the stack.
    withCString: function (text, work) {
      var top = stackSave();
      try {
        var size = lengthBytesUTF8(text) + 1;
        var at = stackAlloc(size);
        stringToUTF8(text, at, size);
        return work(at);
      } finally {
        stackRestore(top);
      }
    },
  },

  zafirek_present__deps: ['$ZafirekHost'],
  zafirek_present: function (rgba) {
    var canvas = document.getElementById('screen');
    if (!ZafirekHost.image) {
      ZafirekHost.context = canvas.getContext('2d', { alpha: false });
      ZafirekHost.image = ZafirekHost.context.createImageData(320, 200);
    }
    ZafirekHost.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
    ZafirekHost.context.putImageData(ZafirekHost.image, 0, 0);
    var stats = ZafirekHost.stats;
    stats.lastFrameMs = performance.now();
    if (stats.firstFrameMs < 0) {
      stats.firstFrameMs = stats.lastFrameMs;
      ZafirekPage.firstFrame();  // the rest of the page may come now
    }
    stats.frames++;
    stats.recentFramesMs.push(stats.lastFrameMs);  // for the timing benchmarks
    if (stats.recentFramesMs.length > 256) stats.recentFramesMs.shift();
    window.zafirekStats = stats;
  },

  zafirek_tone__deps: ['$ZafirekHost'],
  zafirek_tone: function (toneHz, durationSeconds) {
    var audio = ZafirekHost.audio;
    if (!audio) return;  // before the first key: silent
    var play = function () { ZafirekHost.scheduleTone(audio, toneHz, durationSeconds); };
    if (audio.state === 'running' && !ZafirekHost.resting && ZafirekHost.tonesWaiting === 0) {
      play();
      return;
    }
    // A resting context's clock tells nothing of when the sound will start:
    // the tone is scheduled once it runs. Refused only where the browser
    // wants a fresh gesture; the next key brings one. Tones keep their order.
    ZafirekHost.tonesWaiting++;
    var resumed = ZafirekHost.audioCall('resume');
    ZafirekHost.toneQueue = (ZafirekHost.toneQueue || Promise.resolve()).then(function () {
      return resumed.then(null, function () { return ZafirekHost.running(audio); });
    }).then(function () {
      ZafirekHost.tonesWaiting--;
      play();
    });
  },

  zafirek_wake__deps: ['$ZafirekHost'],
  zafirek_wake: function () {
    ZafirekHost.unlockAudio();
    var waker = ZafirekHost.waker;
    // Resume after the key handler has returned to the browser.
    if (waker) Promise.resolve().then(waker);
  },

  zafirek_wait__deps: ['$ZafirekHost'],
  zafirek_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      var done = false;
      var timer = null;
      function finish() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        ZafirekHost.waker = null;
        wakeUp();
      }
      ZafirekHost.waker = finish;
      if (milliseconds >= 0) timer = setTimeout(finish, milliseconds);
    });
  },

  // Opens the browser's store of score files; the page keeps the files
  // themselves, one record each.
  zafirek_mount_scores__deps: ['$ZafirekHost'],
  zafirek_mount_scores: function (dirPointer) {
    var dir = UTF8ToString(dirPointer);
    window.addEventListener('keydown', ZafirekHost.unlockAudio, true);
    return Asyncify.handleSleep(function (wakeUp) {
      ZafirekPage.start({
        scoreDir: dir,
        isScoreName: function (name) {
          return ZafirekHost.withCString(name, function (at) { return _zafirek_is_score_name(at) !== 0; });
        },
        // The lesson so far to the page's keep, at once, while the program
        // waits; false when there was nothing new. A save on its way holds
        // it all already.
        keepLesson: function () {
          return !ZafirekHost.saving && _zafirek_keep_lesson() !== 0;
        },
        // True while closing the page would lose answers.
        unsavedAnswers: function () {
          return _zafirek_unsaved_answers() !== 0;
        },
#if SINGLE_FILE
        // The single-file page carries the report's module and the page's
        // later script within itself.
        report: ZafirekReportModule,
        later: ZafirekPageLater,
#else
        report: null,
        later: null,
#endif
      }).then(function () { wakeUp(0); }, function () { wakeUp(0); });
    });
  },

  // Keeps the file the lesson has just made, as its own record: the bytes go
  // straight to the page, with no file system in between.
  zafirek_store_score__deps: ['$ZafirekHost'],
  zafirek_store_score: function (namePointer, bytesPointer, size) {
    var name = UTF8ToString(namePointer);
    var bytes = HEAPU8.slice(bytesPointer, bytesPointer + size);
    return Asyncify.handleSleep(function (wakeUp) {
      ZafirekHost.saving = true;
      ZafirekPage.keep(name, bytes).then(function (error) {
        ZafirekHost.saving = false;
        wakeUp(error ? ZafirekHost.storageError(error) : 0);
      });
    });
  },

  // The lesson so far, handed over by zafirek_keep_lesson: kept as a save is.
  zafirek_kept: function (namePointer, bytesPointer, size) {
    ZafirekPage.keep(UTF8ToString(namePointer), HEAPU8.slice(bytesPointer, bytesPointer + size));
  },

  // The page's own keys (taps, the device keyboard's text, the teacher's
  // gesture) go the way of a keydown of that key.
  zafirek_touch_start__deps: ['$ZafirekHost'],
  zafirek_touch_start: function () {
    ZafirekPage.startTouch(function (key) {
      return ZafirekHost.withCString(key, function (at) { return _zafirek_page_key(at) !== 0; });
    });
  },

  zafirek_expect_input: function (kind) {
    ZafirekPage.expectInput(kind);
  },

  zafirek_present_text: function (rows, rowChanged, screen, waiting, spot, spotRow, spotColumn, spotLength) {
    var first = rowChanged >> 2;
    ZafirekPage.presentText({
      rows: UTF8ToString(rows).split('\n').slice(0, 25),
      changed: Array.from(HEAPU32.subarray(first, first + 25)),
      screen: screen, waiting: waiting,
      spot: spot, spotRow: spotRow, spotColumn: spotColumn, spotLength: spotLength,
    });
  },

  zafirek_focus_on_page: function () {
    return ZafirekPage.focusOnPage() ? 1 : 0;
  },

  zafirek_offline_start: function () {
#if SINGLE_FILE
    ZafirekPage.startOffline(true);
#else
    ZafirekPage.startOffline(false);
#endif
  },

  // 0 when the page exists beside this one. A page opened from a disk cannot
  // ask, so there the browser tries it.
  zafirek_check_page: function (pagePointer) {
    var url = new URL(UTF8ToString(pagePointer), location.href);
    return Asyncify.handleSleep(function (wakeUp) {
      if (location.protocol === 'file:') {
        wakeUp(0);
        return;
      }
      fetch(url.href, { method: 'HEAD', cache: 'no-store' }).then(function (response) {
        if (response.ok) wakeUp(0);
        else if (response.status === 404 || response.status === 410) wakeUp({{{ cDefine('ENOENT') }}});
        else if (response.status === 401 || response.status === 403) wakeUp({{{ cDefine('EACCES') }}});
        else wakeUp({{{ cDefine('EIO') }}});
      }, function () {
        wakeUp({{{ cDefine('ENOENT') }}});
      });
    });
  },

  zafirek_open_page: function (pagePointer) {
    location.replace(new URL(UTF8ToString(pagePointer), location.href).href);
  },

  zafirek_restore_display: function () {
    document.getElementById('screen').style.visibility = 'hidden';
  },

  zafirek_show_ended: function () {
    var lines = Module['errorLines'] || [];
    document.getElementById('end-report').textContent = lines.join('\n');
    document.getElementById('ended').hidden = false;
  },
});
