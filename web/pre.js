// Runs inside tunerun.js before the game's main (emscripten's --pre-js). The saved progress is
// read back from the browser's storage (IndexedDB, mounted at /data) while the code and the
// content are still downloading and compiling, instead of after them: main waits for it as it
// waits for the content package. A storage that cannot be read leaves /data empty (a first
// launch) and says so on the console.
Module['preInit'] = [function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tunerun saved data');
  FS.syncfs(true, function (err) {
    if (err) console.error('tunerun: could not read saved progress: ' + err);
    removeRunDependency('tunerun saved data');
  });
}];
