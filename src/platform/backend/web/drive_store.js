// Drive C of the page in the browser's storage (IndexedDB), shared by every
// page of the program open on the same origin. Each file and folder is a
// record of its own under its path, with the time it was last written; a
// deletion leaves a record that says so, with its time. A merge stores this
// page's changes and takes in the others', file by file, the newest winning,
// so pages open at the same time never erase each other's files. A page that
// stored tells the others (BroadcastChannel), which merge at once.
//
// The records are those the earlier pages stored (database and store '/c'
// and 'FILE_DATA', {timestamp, mode, contents}), so their files stay.
var DriveStore = {
  folder: '/c',
  databaseName: '/c',
  storeName: 'FILE_DATA',
  db: null,
  channel: null,
  // The version of each path this page has in common with the store: the
  // file's time in milliseconds, or true for a folder.
  known: {},
  // True while a merge reads or writes drive C: what it does there are no
  // changes of this page's.
  merging: false,

  // Opens the store; callback(error).
  open: function(callback) {
    var request;
    try {
      request = indexedDB.open(DriveStore.databaseName, 21);  // the version earlier pages opened
    } catch (e) {
      callback(e);
      return;
    }
    request.onupgradeneeded = function() {
      var store = request.result.objectStoreNames.contains(DriveStore.storeName)
          ? request.transaction.objectStore(DriveStore.storeName)
          : request.result.createObjectStore(DriveStore.storeName);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function() {
      DriveStore.db = request.result;
      callback(null);
    };
    request.onerror = function(event) {
      event.preventDefault();
      callback(request.error || 'the store cannot be opened');
    };
  },

  // Calls onChange() when another page of this origin has stored.
  listen: function(onChange) {
    if (typeof BroadcastChannel === 'undefined') return;
    DriveStore.channel = new BroadcastChannel('pendulum-drive-c');
    DriveStore.channel.onmessage = function() { onChange(); };
  },

  // The stored path as it is, when it names a place inside drive C with no
  // empty, '.' or '..' part in it; anything else is not restored.
  path: function(key) {
    if (typeof key !== 'string' || key.indexOf(DriveStore.folder + '/') !== 0) return null;
    var parts = key.substring(DriveStore.folder.length + 1).split('/');
    var plain = parts.every(function(part) {
      return part !== '' && part !== '.' && part !== '..' && part.indexOf('\0') < 0;
    });
    return plain && !DriveStore.hidden(key) ? key : null;
  },

  // Names with a leading point are the program's temporaries while it writes.
  hidden: function(path) {
    return path.substring(path.lastIndexOf('/') + 1).charAt(0) === '.';
  },

  // What a record holds: 'file', 'folder', 'deleted', or null for anything
  // else (which is left alone).
  kind: function(record) {
    if (!record || !(record.timestamp instanceof Date) || isNaN(record.timestamp.getTime())) return null;
    if (record.deleted === true) return 'deleted';
    if (typeof record.mode !== 'number') return null;
    if (FS.isFile(record.mode) && record.contents instanceof Uint8Array) return 'file';
    if (FS.isDir(record.mode)) return 'folder';
    return null;
  },

  // The files and folders of drive C: path -> {folder, time}.
  scan: function() {
    var entries = {};
    (function walk(folder) {
      FS.readdir(folder).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        if (DriveStore.hidden(path)) return;
        var stat = FS.lstat(path);
        if (FS.isDir(stat.mode)) {
          entries[path] = {folder: true};
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          entries[path] = {folder: false, time: stat.mtime.getTime()};
        }
      });
    })(DriveStore.folder);
    return entries;
  },

  // This page's changes since the last merge: new and changed files and new
  // folders are stored unless the store holds a newer version; what was
  // deleted here is marked deleted; a file the store lost is stored again.
  // Returns whether it stored anything.
  storeChanges: function(store, local, stored) {
    var known = DriveStore.known;
    var now = new Date();
    var wrote = false;
    function put(path, record, kind) {
      store.put(record, path);
      record.kind = kind;
      stored[path] = record;
      wrote = true;
    }
    Object.keys(local).forEach(function(path) {
      var entry = local[path];
      var record = stored[path];
      if (entry.folder) {
        if (known[path] === true && record) return;  // unchanged here
        known[path] = true;
        if (!record || record.kind === 'deleted') put(path, {timestamp: now, mode: FS.lstat(path).mode}, 'folder');
      } else {
        if (known[path] === entry.time && record) return;  // unchanged here
        if (record && record.timestamp.getTime() > entry.time) return;  // another page wrote later
        known[path] = entry.time;
        put(path, {timestamp: new Date(entry.time), mode: FS.lstat(path).mode, contents: FS.readFile(path)}, 'file');
      }
    });
    Object.keys(known).forEach(function(path) {
      if (local[path]) return;
      delete known[path];
      var record = stored[path];
      if (record && record.kind !== 'deleted') put(path, {timestamp: now, deleted: true}, 'deleted');
    });
    return wrote;
  },

  // Takes in the store's versions this page does not have; returns their
  // paths.
  takeIn: function(local, stored) {
    var known = DriveStore.known;
    var taken = [];
    var paths = Object.keys(stored).sort();
    var kept = paths.filter(function(path) { return stored[path].kind !== 'deleted'; });
    var deleted = paths.filter(function(path) { return stored[path].kind === 'deleted' && local[path]; });
    function apply(path, change) {
      try {
        change(stored[path]);
        taken.push(path);
      } catch (e) {
        // A file where the store has a folder (or the reverse), or a folder
        // with files in it: this page's version stays.
      }
    }
    // Folders before the files in them; files deleted before their folders.
    kept.forEach(function(path) {
      var record = stored[path];
      if (record.kind === 'folder' && !local[path]) {
        apply(path, function() { FS.mkdirTree(path); known[path] = true; });
      } else if (record.kind === 'file' && known[path] !== record.timestamp.getTime()) {
        apply(path, function() {
          var time = record.timestamp.getTime();
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, record.contents);
          FS.utime(path, time, time);
          known[path] = time;
        });
      }
    });
    deleted.reverse().forEach(function(path) {
      apply(path, function() {
        if (local[path].folder) FS.rmdir(path); else FS.unlink(path);
        delete known[path];
      });
    });
    return taken;
  },

  // Stores this page's changes and takes in the others', in one transaction;
  // callback(error, paths taken in from other pages).
  merge: function(callback) {
    var transaction;
    try {
      transaction = DriveStore.db.transaction([DriveStore.storeName], 'readwrite');
    } catch (e) {
      callback(e);
      return;
    }
    var store = transaction.objectStore(DriveStore.storeName);
    var keys = store.getAllKeys();
    var values = store.getAll();
    var wrote = false;
    var taken = [];
    // What was in common before, should the store refuse what this merge writes.
    var known = Object.assign({}, DriveStore.known);
    var failure = null;
    values.onsuccess = function() {
      var stored = {};
      keys.result.forEach(function(key, i) {
        var path = DriveStore.path(key);
        var kind = path && DriveStore.kind(values.result[i]);
        if (!kind) return;
        stored[path] = values.result[i];
        stored[path].kind = kind;
      });
      DriveStore.merging = true;
      try {
        var local = DriveStore.scan();
        wrote = DriveStore.storeChanges(store, local, stored);
        taken = DriveStore.takeIn(local, stored);
      } catch (e) {
        failure = e;  // a full store, say: nothing of this merge is kept
        transaction.abort();
      } finally {
        DriveStore.merging = false;
      }
    };
    transaction.oncomplete = function() {
      if (wrote && DriveStore.channel) DriveStore.channel.postMessage('stored');
      callback(null, taken);
    };
    transaction.onabort = function() {
      DriveStore.known = known;
      callback(failure || transaction.error || 'the store refused the files');
    };
  },

  // Empties the store (drive C stays in the page's memory).
  clear: function(callback) {
    var transaction = DriveStore.db.transaction([DriveStore.storeName], 'readwrite');
    transaction.objectStore(DriveStore.storeName).clear();
    transaction.oncomplete = function() {
      DriveStore.known = {};
      callback(null);
    };
    transaction.onabort = function() { callback(transaction.error); };
  },
};
