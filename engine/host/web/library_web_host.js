// The JavaScript side of engine/host/web: folders of the page's file system kept in IndexedDB
// (IDBFS). Every file system call that changes a file marks the folders that hold it as written;
// a write-back (FS.syncfs(false)) then copies what changed into the database.
var LibraryWebHost = {
  $WebFolders__deps: ['$FS', '$PATH_FS'],
  $WebFolders: {
    folders: {},
    watching: false,

    // The folders that hold `path` (an absolute path) are written.
    touched: function(path) {
      if (typeof path !== 'string') return;
      path = PATH_FS.resolve(path);
      for (var name in WebFolders.folders) {
        if (path === name || path.startsWith(name + '/')) WebFolders.folders[name].written = true;
      }
    },

    touchedStream: function(stream) {
      if (stream && stream.path) WebFolders.touched(stream.path);
    },

    // Wraps the file system's calls that change files, once for every folder.
    watch: function() {
      if (WebFolders.watching) return;
      WebFolders.watching = true;
      var byPath = ['truncate', 'rename', 'unlink', 'rmdir', 'mknod', 'symlink', 'chmod', 'utime'];
      byPath.forEach(function(name) {
        var call = FS[name];
        FS[name] = function() {
          for (var i = 0; i < arguments.length; ++i) WebFolders.touched(arguments[i]);
          return call.apply(FS, arguments);
        };
      });
      ['write', 'msync'].forEach(function(name) {
        var call = FS[name];
        FS[name] = function(stream) {
          WebFolders.touchedStream(stream);
          return call.apply(FS, arguments);
        };
      });
      ['ftruncate', 'fchmod'].forEach(function(name) {
        var call = FS[name];
        FS[name] = function(fd) {
          WebFolders.touchedStream(FS.getStream(fd));
          return call.apply(FS, arguments);
        };
      });
      // A page that closes gets its last writes started.
      window.addEventListener('pagehide', function() {
        for (var name in WebFolders.folders) WebFolders.write(WebFolders.folders[name], true);
      });
    },

    // Writes the folder back when it was written: at once when `now`, else not sooner than its
    // minimum interval after the last write-back. One runs at a time; a write asked for `now`
    // while one runs follows it.
    write: function(folder, now) {
      if (!folder.loaded || !folder.written) return;
      if (folder.writing) {
        if (now) folder.writeAfter = true;
        return;
      }
      var seconds = performance.now() / 1000;
      if (!now && seconds - folder.lastWrite < folder.minSeconds) return;
      folder.written = false;
      folder.writeAfter = false;
      folder.writing = true;
      FS.syncfs(false, function(error) {
        folder.writing = false;
        folder.lastWrite = performance.now() / 1000;
        if (error) {
          folder.written = true;
          err('The folder ' + folder.path + ' could not be written to IndexedDB: ' + error);
        }
        if (folder.writeAfter) WebFolders.write(folder, true);
      });
    },
  },

  web_folder_load__deps: ['$WebFolders', '$FS', '$IDBFS'],
  web_folder_load: function(path, loaded, context) {
    path = PATH_FS.resolve(UTF8ToString(path));
    var folder = {path: path, loaded: false, written: false, writing: false, writeAfter: false,
                  lastWrite: -Infinity, minSeconds: 0.25};
    WebFolders.folders[path] = folder;
    WebFolders.watch();
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
      if (error) err('The folder ' + path + ' could not be read from IndexedDB: ' + error);
      // What the read itself wrote into the folder is in the database already.
      folder.written = false;
      folder.loaded = true;
      {{{ makeDynCall('vii', 'loaded') }}}(context, error ? 0 : 1);
    });
  },

  web_folder_write__deps: ['$WebFolders', '$PATH_FS'],
  web_folder_write: function(path, now, minSeconds) {
    var folder = WebFolders.folders[PATH_FS.resolve(UTF8ToString(path))];
    if (!folder) return;
    folder.minSeconds = minSeconds;
    if (!now) {
      WebFolders.write(folder, false);
      return;
    }
    // After the current task, so that the caller's remaining writes are in this one.
    setTimeout(function() { WebFolders.write(folder, true); }, 0);
  },
};

mergeInto(LibraryManager.library, LibraryWebHost);
