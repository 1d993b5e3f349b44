// The page of the web edition: picks the program from the query string, loads the data package
// and the program, and shows what the program reports (errors, frame times, its end).
//   ?program=kelmargl (default) | kelmar-tarvik | kelmar-example | kelmar-replay
//   ?replay=replays/playthrough.keys   plays that key script with kelmar-replay; then
//       &frames=N (default 600) &dt=S (default 0.012) &shots=F1,F2,... &trace=1 &nohelp=1
//       &draw=shots (fills only those frames' pixels)
//       (pictures and trace land in the page's file system under /out, see kelmarReadFile)
//   ?without=data/PATH   starts without that file of the data package (tests of bad data)
'use strict';

const query = new URLSearchParams(location.search);
const programs = ['kelmargl', 'kelmar-tarvik', 'kelmar-example', 'kelmar-replay'];
let program = query.get('program') || (query.has('replay') ? 'kelmar-replay' : 'kelmargl');
const statusLine = document.getElementById('status');

// What tests read back: every pass's duration (ms) and the time each pass started.
window.kelmarFrameTimes = [];
window.kelmarFrameStarts = [];
window.kelmarOutput = [];
window.kelmarError = null;
window.kelmarEnded = null;

function showError(caption, text) {
  window.kelmarError = text;
  document.getElementById('error-caption').textContent = caption;
  document.getElementById('error-text').textContent = text;
  document.getElementById('error').style.display = 'block';
  statusLine.textContent = '';
}

// A file of the program's file system as base64 (pictures and traces of a replay).
window.kelmarReadFile = (path) => {
  const bytes = Module.FS.readFile(path);
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
};

// The player's settings outlive the page. The program's file system is in memory, so its
// settings folder (userConfigFolder() under the HOME Emscripten gives programs) is mounted on
// IDBFS: read from the browser's storage (IndexedDB) before main runs, and written back after
// each settings write (the program calls kelmarSettingsWritten once its temporary file is
// renamed into place). Screenshots stay in memory. Without storage (blocked by the browser)
// the game runs with the settings of this visit only, after one line in the console.
const settingsFolder = '/home/web_user/.config/kelmar';
// What tests read: whether the last visit's settings were read, and the writes saved so far.
window.kelmarStorage = { loaded: false, saves: 0, saving: false, error: null };

function storageProblem(what, error) {
  window.kelmarStorage.error = `${settingsFolder}: ${what} (${error && error.message ? error.message : error})`;
  window.kelmarOutput.push(window.kelmarStorage.error);
  console.warn(window.kelmarStorage.error);
}

function loadSettingsFolder() {
  const FS = Module.FS;
  try {
    FS.mkdirTree(settingsFolder);
    FS.mount(FS.filesystems.IDBFS, {}, settingsFolder);
  } catch (e) {
    storageProblem('no browser storage; the settings last until the page is left', e);
    return;
  }
  Module.addRunDependency('kelmar-settings');
  FS.syncfs(true, (error) => {
    if (error) storageProblem('cannot read the browser storage; the settings last until the page is left', error);
    else window.kelmarStorage.loaded = true;
    Module.removeRunDependency('kelmar-settings');
  });
}

// One copy to the storage at a time; a write during one is saved by another after it.
let saveAgain = false;
function saveSettingsFolder() {
  const storage = window.kelmarStorage;
  if (storage.saving) { saveAgain = true; return; }
  storage.saving = true;
  Module.FS.syncfs(false, (error) => {
    storage.saving = false;
    if (error) storageProblem('cannot write the browser storage; the settings last until the page is left', error);
    else ++storage.saves;
    if (saveAgain) { saveAgain = false; saveSettingsFolder(); }
  });
}

function replayArguments() {
  const args = ['--script', '/replay.keys', '--frames', query.get('frames') || '600',
                '--dt', query.get('dt') || '0.012'];
  for (const shot of (query.get('shots') || '').split(',').filter(Boolean)) args.push('--shot', `${shot}:/out/${shot}.png`);
  if (query.get('trace')) args.push('--trace', '/out/trace.jsonl');
  if (query.get('nohelp')) args.push('--no-help');
  if (query.get('draw') === 'shots') args.push('--draw-shots-only');
  return args;
}

async function start() {
  if (!programs.includes(program)) {
    showError('An error occurred', `unknown program "${program}" (${programs.join(', ')})`);
    return;
  }
  let script = null;
  if (program === 'kelmar-replay') {
    const url = query.get('replay');
    if (!url) { showError('An error occurred', 'kelmar-replay needs ?replay=SCRIPT'); return; }
    const response = await fetch(url);
    if (!response.ok) { showError('An error occurred', `${url}: cannot load the key script (${response.status})`); return; }
    script = await response.text();
  }
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: script !== null ? replayArguments() : [],
    print: (line) => { window.kelmarOutput.push(line); console.log(line); },
    printErr: (line) => { window.kelmarOutput.push(line); console.warn(line); },
    preRun: [loadSettingsFolder],
    kelmarSettingsWritten: saveSettingsFolder,
    onRuntimeInitialized: () => {
      // The data package is in place; main has not run yet.
      const FS = Module.FS;
      if (script !== null) { FS.writeFile('/replay.keys', script); FS.mkdir('/out'); }
      const without = query.get('without');
      if (without) { try { FS.unlink('/' + without); } catch (e) { console.warn(`${without}: not in the data package`); } }
      statusLine.textContent = program;
      document.getElementById('canvas').focus();
    },
    kelmarShowError: showError,
    kelmarFrame: (milliseconds) => {
      const now = performance.now();
      window.kelmarFrameTimes.push(milliseconds);
      window.kelmarFrameStarts.push(now - milliseconds);
    },
    kelmarEnded: (code) => {
      window.kelmarEnded = code;
      statusLine.textContent = `${program} ended (${code})`;
    },
    onAbort: (what) => showError('An error occurred', String(what)),
  };
  for (const src of ['kelmar-data.js', `${program}.js`]) {
    await new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = src;
      element.onload = resolve;
      element.onerror = () => reject(new Error(`${src}: cannot load`));
      document.body.appendChild(element);
    });
  }
}

start().catch((e) => showError('An error occurred', e.message));
