// The page side of the browser back end. The waits suspend the program with
// ASYNCIFY and resume it from a timer, a key or the browser's storage.
mergeInto(LibraryManager.library, {
  $ZafirekPage: {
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
      if (ZafirekPage.audio) {
        // A resume refused for want of a gesture is tried again from this key.
        if ((ZafirekPage.lastTone || ZafirekPage.tonesWaiting > 0) && ZafirekPage.audio.state === 'suspended') {
          ZafirekPage.audioCall('resume');
        }
        return;
      }
      try {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        ZafirekPage.audio = new Context();
      } catch (e) {
        ZafirekPage.audio = null;  // no sound is better than no lesson
        return;
      }
      if (!ZafirekPage.lastTone) ZafirekPage.audioCall('suspend');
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
      var start = Math.max(audio.currentTime + ahead, ZafirekPage.toneEndSeconds);
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = toneHz;
      gain.gain.value = 0.08;  // a square wave at full scale is painful in headphones
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.onended = function () {
        if (ZafirekPage.lastTone !== oscillator || ZafirekPage.tonesWaiting > 0) return;  // another tone follows
        ZafirekPage.lastTone = null;
        ZafirekPage.audioCall('suspend');
      };
      oscillator.start(start);
      oscillator.stop(start + durationSeconds);
      ZafirekPage.toneEndSeconds = start + durationSeconds;
      ZafirekPage.lastTone = oscillator;
    },

    // suspend or resume; a refusal leaves the context as it is. Resolves
    // when done, rejects when refused.
    audioCall: function (method) {
      ZafirekPage.resting = method === 'suspend';
      var done;
      try {
        done = Promise.resolve(ZafirekPage.audio[method]());
      } catch (e) {
        done = Promise.reject(e);
      }
      done.catch(function () {});
      return done;
    },

    saving: false,  // a save of the lesson is on its way to the store
    onkept: null,   // the page's taker of the lesson so far: (name, bytes)

    // Hands the lesson so far to onkept at once, while the program waits; false
    // when there was nothing new to keep. A save on its way holds it all already.
    keepLesson: function () {
      if (ZafirekPage.saving || typeof _zafirek_keep_lesson !== 'function') return false;
      return _zafirek_keep_lesson() !== 0;
    },

    // True while closing the page would lose answers: the lesson asks before it goes.
    unsavedAnswers: function () {
      return typeof _zafirek_unsaved_answers === 'function' && _zafirek_unsaved_answers() !== 0;
    },

    storageError: function (error) {
      var name = error && (error.name || (error.target && error.target.error && error.target.error.name));
      return name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}};
    },

    // The class report of `files` ({name, bytes: Uint8Array} each) as one
    // HTML page, by the same reader and page as zafirek2-report. The report
    // is a module of its own, loaded at its first use: the lesson's download
    // stays the lesson's.
    reportHtml: function (files) {
      return ZafirekPage.reportModule().then(function (report) {
        var encoder = new TextEncoder();
        files.forEach(function (file) {
          var nameBytes = encoder.encode(file.name);
          var at = report._zafirek_report_buffer(nameBytes.length + file.bytes.length);
          report.HEAPU8.set(nameBytes, at);
          report.HEAPU8.set(file.bytes, at + nameBytes.length);
          report._zafirek_report_add(nameBytes.length);
        });
        return report.UTF8ToString(report._zafirek_report_html());
      });
    },

    reportModule: function () {
      if (!ZafirekPage.reportLoading) {
#if SINGLE_FILE
        // The single-file page carries the module's script within itself.
        var factory = Promise.resolve(ZafirekReportModule);
#else
        var factory = new Promise(function (resolve, reject) {
          var script = document.createElement('script');
          script.src = new URL('zafirek2-report.js', location.href).href;
          script.onload = function () { resolve(window.ZafirekReportModule); };
          script.onerror = function () { reject(new Error('the class report could not be loaded')); };
          document.head.appendChild(script);
        });
#endif
        ZafirekPage.reportLoading = factory.then(function (makeModule) { return makeModule(); });
        // A failed load (offline before it was ever kept) is tried again next time.
        ZafirekPage.reportLoading.catch(function () { ZafirekPage.reportLoading = null; });
      }
      return ZafirekPage.reportLoading;
    },
  },

  zafirek_present__deps: ['$ZafirekPage'],
  zafirek_present: function (rgba) {
    var canvas = document.getElementById('screen');
    if (!ZafirekPage.image) {
      ZafirekPage.context = canvas.getContext('2d', { alpha: false });
      ZafirekPage.image = ZafirekPage.context.createImageData(320, 200);
    }
    ZafirekPage.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
    ZafirekPage.context.putImageData(ZafirekPage.image, 0, 0);
    var stats = ZafirekPage.stats;
    stats.lastFrameMs = performance.now();
    if (stats.firstFrameMs < 0) stats.firstFrameMs = stats.lastFrameMs;
    stats.frames++;
    stats.recentFramesMs.push(stats.lastFrameMs);  // for the timing benchmarks
    if (stats.recentFramesMs.length > 256) stats.recentFramesMs.shift();
    window.zafirekStats = stats;
  },

  zafirek_tone__deps: ['$ZafirekPage'],
  zafirek_tone: function (toneHz, durationSeconds) {
    var audio = ZafirekPage.audio;
    if (!audio) return;  // before the first key: silent
    var play = function () { ZafirekPage.scheduleTone(audio, toneHz, durationSeconds); };
    if (audio.state === 'running' && !ZafirekPage.resting && ZafirekPage.tonesWaiting === 0) {
      play();
      return;
    }
    // A resting context's clock tells nothing of when the sound will start:
    // the tone is scheduled once it runs. Refused only where the browser
    // wants a fresh gesture; the next key brings one. Tones keep their order.
    ZafirekPage.tonesWaiting++;
    var resumed = ZafirekPage.audioCall('resume');
    ZafirekPage.toneQueue = (ZafirekPage.toneQueue || Promise.resolve()).then(function () {
      return resumed.then(null, function () { return ZafirekPage.running(audio); });
    }).then(function () {
      ZafirekPage.tonesWaiting--;
      play();
    });
  },

  zafirek_wake__deps: ['$ZafirekPage'],
  zafirek_wake: function () {
    ZafirekPage.unlockAudio();
    var waker = ZafirekPage.waker;
    // Resume after the key handler has returned to the browser.
    if (waker) Promise.resolve().then(waker);
  },

  zafirek_wait__deps: ['$ZafirekPage'],
  zafirek_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      var done = false;
      var timer = null;
      function finish() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        ZafirekPage.waker = null;
        wakeUp();
      }
      ZafirekPage.waker = finish;
      if (milliseconds >= 0) timer = setTimeout(finish, milliseconds);
    });
  },

  // Opens the browser's store of score files; the files themselves live in
  // side_panel.js and page_storage.js, one record each.
  zafirek_mount_scores__deps: ['$ZafirekPage', '$FS'],
  zafirek_mount_scores: function (dirPointer) {
    var dir = UTF8ToString(dirPointer);
    window.addEventListener('keydown', ZafirekPage.unlockAudio, true);
    return Asyncify.handleSleep(function (wakeUp) {
      try {
        FS.mkdir(dir);
      } catch (e) {
        wakeUp({{{ cDefine('EIO') }}});
        return;
      }
      ZafirekSide.start().then(function () { wakeUp(0); }, function () { wakeUp(0); });
    });
  },

  // Keeps the file the lesson has just written, as its own record.
  zafirek_store_score__deps: ['$ZafirekPage', '$FS'],
  zafirek_store_score: function (dirPointer, namePointer) {
    var dir = UTF8ToString(dirPointer);
    var name = UTF8ToString(namePointer);
    return Asyncify.handleSleep(function (wakeUp) {
      var bytes;
      try {
        bytes = FS.readFile(dir + '/' + name);
      } catch (e) {
        wakeUp({{{ cDefine('EIO') }}});
        return;
      }
      ZafirekPage.saving = true;
      ZafirekSide.keep(name, bytes).then(function (error) {
        ZafirekPage.saving = false;
        if (error) {
          ZafirekSide.offerUnkept(name, bytes);  // the scores are never lost
          wakeUp(ZafirekPage.storageError(error));
        } else {
          wakeUp(0);
        }
      });
    });
  },

  zafirek_kept__deps: ['$ZafirekPage'],
  zafirek_kept: function (namePointer, bytesPointer, size) {
    var bytes = HEAPU8.slice(bytesPointer, bytesPointer + size);
    if (ZafirekPage.onkept) ZafirekPage.onkept(UTF8ToString(namePointer), bytes);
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
