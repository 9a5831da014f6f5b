// The score files kept in this browser: one IndexedDB record per file, and
// the files still to send to the class folder in a second store. A save
// writes its own two records in one transaction and nothing else, so no tab
// can delete or rewind what another tab has saved. Without IndexedDB (some
// private modes, locked-down profiles) the files live in this page only.

// Orders files ({ name, ... }) by name, here and in the class folder.
export function byName(a, b) {
  return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
}

// `legacyDb`: the database of the folder-wide store of earlier versions of
// the page, named after the lesson's score folder.
export function makeStore(legacyDb) {
  var DB_NAME = 'zafirek2-scores';
  var FILES = 'files';    // name -> { name, bytes, savedAt, version, sent }
  var OUTBOX = 'outbox';  // lesson key -> { name (the key), file, station, lesson, number, bytes, version }
  var LEGACY_DB = legacyDb;
  var LEGACY_STORE = 'FILE_DATA';

  var store = {
    kept: true,        // false: files cannot be kept in this browser
    memory: new Map(), // the files of this page when they cannot be kept
    memoryOutbox: new Map(),
    db: null,
    opened: null,
  };
  var counter = 0;

  function indexedDBOrNull() {
    try {
      return typeof indexedDB === 'undefined' ? null : indexedDB;
    } catch (e) {
      return null;  // access itself may be refused
    }
  }

  function newVersion() {
    counter++;
    return Date.now().toString(36) + '-' + counter + '-' + Math.random().toString(36).slice(2, 10);
  }

  function requestDone(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  // Runs `work(stores)` in one transaction; resolves with its result once committed.
  function inTransaction(names, mode, work) {
    return new Promise(function (resolve, reject) {
      var transaction = store.db.transaction(names, mode);
      var stores = {};
      names.forEach(function (name) { stores[name] = transaction.objectStore(name); });
      var result;
      transaction.oncomplete = function () { resolve(result); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error || new Error('aborted')); };
      try {
        result = work(stores);
      } catch (e) {
        try { transaction.abort(); } catch (ignored) { /* already done */ }
        reject(e);
      }
    });
  }

  function openDatabase(factory) {
    return new Promise(function (resolve, reject) {
      var request = factory.open(DB_NAME, 1);
      request.onupgradeneeded = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains(FILES)) db.createObjectStore(FILES, { keyPath: 'name' });
        if (!db.objectStoreNames.contains(OUTBOX)) db.createObjectStore(OUTBOX, { keyPath: 'name' });
      };
      request.onsuccess = function () {
        var db = request.result;
        // A newer page in another tab may upgrade; let it.
        db.onversionchange = function () { db.close(); };
        resolve(db);
      };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { /* waits for the other tab */ };
    });
  }

  // Files kept by an earlier page, which stored the whole folder in one
  // database: copied once into the per-file store, then that database goes.
  function moveLegacyFiles(factory) {
    return new Promise(function (resolve) {
      var request;
      try {
        request = factory.open(LEGACY_DB);
      } catch (e) {
        resolve(false);
        return;
      }
      var absent = false;
      request.onupgradeneeded = function (event) {
        // Opening created it: there was none. Abort so none is left behind.
        if (event.oldVersion === 0) {
          absent = true;
          request.transaction.abort();
        }
      };
      request.onerror = function () { resolve(absent); };  // aborted above: there was none
      request.onsuccess = function () {
        var legacy = request.result;
        if (absent || !legacy.objectStoreNames.contains(LEGACY_STORE)) {
          legacy.close();
          resolve(true);
          return;
        }
        var found = [];
        var transaction = legacy.transaction([LEGACY_STORE], 'readonly');
        var cursorRequest = transaction.objectStore(LEGACY_STORE).openCursor();
        cursorRequest.onsuccess = function () {
          var cursor = cursorRequest.result;
          if (!cursor) return;
          var key = String(cursor.key);
          var value = cursor.value;
          var name = key.slice(key.lastIndexOf('/') + 1);
          if (key === LEGACY_DB + '/' + name && value && value.contents && name.charAt(0) !== '.') {
            found.push({ name: name, bytes: new Uint8Array(value.contents),
              savedAt: value.timestamp ? new Date(value.timestamp).getTime() : Date.now() });
          }
          cursor.continue();
        };
        transaction.oncomplete = function () {
          legacy.close();
          if (found.length === 0) {
            resolve(true);
            return;
          }
          inTransaction([FILES], 'readwrite', function (stores) {
            found.forEach(function (file) {
              stores[FILES].get(file.name).onsuccess = function (event) {
                if (event.target.result) return;  // the newer store has its own
                stores[FILES].put({ name: file.name, bytes: file.bytes, savedAt: file.savedAt,
                  version: newVersion(), sent: false });
              };
            });
          }).then(function () {
            factory.deleteDatabase(LEGACY_DB);
            return true;
          }, function () { return false; /* kept where it was; tried again next time */ }).then(resolve);
        };
        transaction.onerror = function () { legacy.close(); resolve(false); };
      };
    });
  }

  // Whether the files of an earlier page were looked for and moved: only
  // then is that old database not opened again, and so not made and
  // aborted at every load.
  var LEGACY_DONE = 'zafirek2-legacy-moved';

  function legacyDone() {
    try {
      return localStorage.getItem(LEGACY_DONE) === LEGACY_DB;
    } catch (e) {
      return false;
    }
  }

  function rememberLegacyDone() {
    try {
      localStorage.setItem(LEGACY_DONE, LEGACY_DB);
    } catch (e) { /* looked for again next time */ }
  }

  // Resolves once the store can be used; `kept` says whether files survive
  // the page. After a failed save the store is opened afresh.
  store.open = function () {
    if (store.opened) return store.opened;
    var factory = indexedDBOrNull();
    if (!factory) {
      store.kept = false;
      store.opened = Promise.resolve(false);
      return store.opened;
    }
    store.opened = openDatabase(factory).then(function (db) {
      store.db = db;
      store.kept = true;
      if (legacyDone()) return null;
      return moveLegacyFiles(factory);
    }).then(function (moved) {
      if (moved) rememberLegacyDone();
      // Lab profiles may be cleared under pressure; ask the browser to keep these.
      try {
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
      } catch (e) { /* not offered */ }
      return true;
    }, function () {
      store.kept = false;
      store.db = null;
      return false;
    });
    return store.opened;
  };

  // After a save the database refused (its quota, the site's data cleared,
  // a broken database): the next use opens it again.
  function dropDatabase() {
    if (store.db) {
      try { store.db.close(); } catch (e) { /* already closed */ }
    }
    store.db = null;
    store.opened = null;
  }

  // Keeps one file, and queues it for the class folder when `queue`
  // ({ key, station, lesson, number }) is given. When the database refuses
  // it, the file stays in this page's memory (and its queue) for the class
  // folder and the download, and the promise rejects.
  store.save = function (name, bytes, queue) {
    var version = newVersion();
    var copy = new Uint8Array(bytes);
    var file = { name: name, bytes: copy, savedAt: Date.now(), version: version, sent: false };
    // Queued by lesson (queue.key): a later save of a lesson that waits takes
    // the place of the earlier, another lesson of the same name waits beside it.
    var entry = queue ? { name: queue.key, file: name, station: queue.station, lesson: queue.lesson,
      number: queue.number, bytes: copy, version: version } : null;
    var inMemory = function (unkept) {
      if (unkept) {
        file.unkept = true;
        if (entry) entry.unkept = true;
      }
      store.memory.set(name, file);
      if (entry) store.memoryOutbox.set(entry.name, entry);
    };
    return store.open().then(function () {
      if (!store.db) {
        inMemory(false);
        return version;
      }
      return inTransaction([FILES, OUTBOX], 'readwrite', function (stores) {
        stores[FILES].put(file);
        if (entry) stores[OUTBOX].put(entry);
        return version;
      }).then(function (saved) {
        // Kept now: an earlier copy the database refused need not be sent.
        store.memory.delete(name);
        if (entry) store.memoryOutbox.delete(entry.name);
        return saved;
      }, function (error) {
        dropDatabase();
        inMemory(true);
        throw error;
      });
    }, function (error) {
      inMemory(true);
      throw error;
    });
  };

  // Every record of the store `name` and of this page's `memory` (files the
  // database refused, or all of them where nothing is kept), sorted by name;
  // `read(objectStore, done)` reads the database's part.
  function withMemory(name, memory, read) {
    return store.open().then(function () {
      if (!store.db) return [];
      return inTransaction([name], 'readonly', function (stores) { return read(stores[name]); })
        .then(null, function () {
          dropDatabase();  // cleared or broken: opened again at the next use
          return [];
        });
    }).then(function (fromDatabase) {
      var byKey = new Map();
      fromDatabase.forEach(function (record) { byKey.set(record.name, record); });
      memory.forEach(function (record, key) { byKey.set(key, record); });
      return Array.from(byKey.values()).sort(byName);
    });
  }

  function allRecords(objectStore) {
    var records = [];
    objectStore.openCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (!cursor) return;
      records.push(cursor.value);
      cursor.continue();
    };
    return records;
  }

  // Every kept file.
  store.list = function () { return withMemory(FILES, store.memory, allRecords); };

  // How many files are kept, without reading them.
  store.count = function () {
    return withMemory(FILES, store.memory, function (objectStore) {
      var names = [];
      objectStore.getAllKeys().onsuccess = function (event) {
        event.target.result.forEach(function (key) { names.push({ name: key }); });
      };
      return names;
    }).then(function (names) { return names.length; });
  };

  // The files still to send.
  store.waiting = function () { return withMemory(OUTBOX, store.memoryOutbox, allRecords); };

  // The class folder stored `entry` as `storedAs`: it leaves the queue, and
  // the kept file is marked sent, unless a newer save came meanwhile.
  store.markSent = function (entry, storedAs) {
    var fileName = entry.file || entry.name;
    function mark(file) {
      if (!file || file.version !== entry.version || file.sent) return false;
      file.sent = true;
      file.storedAs = storedAs;
      return true;
    }
    if (!store.db || entry.unkept) {
      var queued = store.memoryOutbox.get(entry.name);
      if (queued && queued.version === entry.version) store.memoryOutbox.delete(entry.name);
      mark(store.memory.get(fileName));
      return Promise.resolve();
    }
    return inTransaction([FILES, OUTBOX], 'readwrite', function (stores) {
      stores[OUTBOX].get(entry.name).onsuccess = function (event) {
        var queued = event.target.result;
        if (queued && queued.version === entry.version) stores[OUTBOX].delete(entry.name);
      };
      stores[FILES].get(fileName).onsuccess = function (event) {
        var file = event.target.result;
        if (mark(file)) stores[FILES].put(file);
      };
    });
  };

  // Removes from this browser the files the class folder has; resolves with their names.
  store.removeSent = function () {
    if (!store.db) {
      var gone = [];
      store.memory.forEach(function (file, name) {
        if (file.sent) gone.push(name);
      });
      gone.forEach(function (name) { store.memory.delete(name); });
      return Promise.resolve(gone);
    }
    return inTransaction([FILES], 'readwrite', function (stores) {
      var removed = [];
      stores[FILES].openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        if (cursor.value.sent) {
          removed.push(cursor.value.name);
          cursor.delete();
        }
        cursor.continue();
      };
      return removed;
    });
  };

  return store;
}
