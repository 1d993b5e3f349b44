// Drives the web edition in headless Chromium over the DevTools protocol: opens a page of
// build/web, waits for what the test needs and writes it out.
//   node page.mjs replay URL OUTDIR   plays ?replay=..., waits for the end, writes the pictures
//                                     and the trace the page made, a page screenshot, frames.json
//   node page.mjs error URL OUTFILE   waits for the page's error panel, writes its text
//   node page.mjs frames URL OUTFILE SECONDS   lets the program run, writes frames.json
//   node page.mjs live URL        plays the game as a player would: its sound starts at the first
//                                 key press, a stroke is heard, M mutes and unmutes; the canvas
//                                 follows the page's size, F11 shows it full screen and Escape
//                                 leaves without pausing (checks and reports, fails on a fault)
//   node page.mjs settings URL    M muted, the page reloaded: the game starts muted; M again,
//                                 reloaded: sound again
// Every mode starts with the page's origin's browser storage (IndexedDB) emptied, so the game
// starts with the default settings.
// The DevTools port of an already started Chromium comes from KELMAR_CDP_PORT; the page's size
// from KELMAR_VIEWPORT (WIDTHxHEIGHT@SCALE in CSS pixels and device pixels per CSS pixel;
// 1280x720@1 by default, the size of the pictures compared).
import { createRequire } from 'node:module';
import { writeFileSync, mkdirSync } from 'node:fs';

const require = createRequire(process.env.KELMAR_NODE_MODULES + '/');
const CDP = require('chrome-remote-interface');

const [mode, url, out, seconds] = process.argv.slice(2);
const port = Number(process.env.KELMAR_CDP_PORT);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const target = await CDP.New({ port, url: 'about:blank' });
const client = await CDP({ port, target });
const { Page, Runtime, Emulation, Input, Storage } = client;
const value = async (expression) => {
  const r = await Runtime.evaluate({ expression, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
};
// A page of WIDTH x HEIGHT CSS pixels at SCALE device pixels each.
const viewport = async (text) => {
  const [, width, height, scale] = /^(\d+)x(\d+)@([\d.]+)$/.exec(text) || [];
  if (!width) throw new Error(`viewport "${text}": not WIDTHxHEIGHT@SCALE`);
  await Emulation.setDeviceMetricsOverride({ width: Number(width), height: Number(height),
                                             deviceScaleFactor: Number(scale), mobile: false });
};
let status = 0;
try {
  await Page.enable();
  // A page in the background would get its animation frames throttled.
  await Page.bringToFront();
  await Emulation.setFocusEmulationEnabled({ enabled: true });
  await viewport(process.env.KELMAR_VIEWPORT || '1280x720@1');
  await Storage.clearDataForOrigin({ origin: new URL(url).origin, storageTypes: 'indexeddb' });
  const loaded = Page.loadEventFired();
  await Page.navigate({ url });
  await loaded;
  const deadline = Date.now() + 1000 * Number(process.env.KELMAR_PAGE_TIMEOUT || 600);
  // Until EXPRESSION holds in the page; at most SECONDS when given.
  const wait = async (expression, what, seconds = 0) => {
    const until = seconds > 0 ? Math.min(deadline, Date.now() + 1000 * seconds) : deadline;
    while (!(await value(expression))) {
      if (Date.now() > until) throw new Error(`${url}: ${what} did not come in time`);
      const error = await value('window.kelmarError');
      if (error && !expression.includes('kelmarError')) throw new Error(`${url}: the page shows "${error}"`);
      await sleep(200);
    }
  };
  const frames = async () => ({
    passes: await value('window.kelmarFrameTimes'),
    starts: await value('window.kelmarFrameStarts'),
  });
  if (mode === 'replay') {
    mkdirSync(out, { recursive: true });
    await wait('window.kelmarEnded !== null', 'the end of the replay');
    const code = await value('window.kelmarEnded');
    if (code !== 0) throw new Error(`${url}: kelmar-replay ended with code ${code}`);
    const files = await value("Module.FS.readdir('/out').filter((f) => !f.startsWith('.'))");
    for (const file of files)
      writeFileSync(`${out}/${file}`, Buffer.from(await value(`kelmarReadFile('/out/${file}')`), 'base64'));
    const shot = await Page.captureScreenshot({ format: 'png' });
    writeFileSync(`${out}/page.png`, Buffer.from(shot.data, 'base64'));
    writeFileSync(`${out}/frames.json`, JSON.stringify(await frames()));
  } else if (mode === 'error') {
    await wait('window.kelmarError !== null', 'the error panel');
    writeFileSync(out, await value('window.kelmarError'));
  } else if (mode === 'frames') {
    await sleep(1000 * Number(seconds));
    const error = await value('window.kelmarError');
    if (error) throw new Error(`${url}: the page shows "${error}"`);
    writeFileSync(out, JSON.stringify(await frames()));
  } else if (mode === 'live') {
    await live(wait);
  } else if (mode === 'settings') {
    await settings(wait);
  } else {
    throw new Error(`unknown mode ${mode}`);
  }
} catch (e) {
  console.error(e.stack || e.message);
  status = 1;
} finally {
  await client.close();
  await CDP.Close({ port, id: target.id });
}
process.exit(status);

// A key as the browser delivers a real one (a user gesture to the page), held for HOLD passes of
// the program's loop so that the game sees it held. KEY is KeyboardEvent.key.
async function press(wait, code, key, virtualKey, hold = 0) {
  const passes = async () => value('window.kelmarFrameTimes.length');
  await Input.dispatchKeyEvent({ type: 'rawKeyDown', code, key, windowsVirtualKeyCode: virtualKey });
  const pressed = await passes();
  await wait(`window.kelmarFrameTimes.length >= ${pressed + hold}`, `${hold} passes with ${code} held`, 60);
  await Input.dispatchKeyEvent({ type: 'keyUp', code, key, windowsVirtualKeyCode: virtualKey });
  // The release reaches the game at its next pass.
  const released = await passes();
  await wait(`window.kelmarFrameTimes.length >= ${released + 2}`, `passes after ${code}`, 60);
}

async function live(wait) {
  const check = (ok, what) => {
    if (!ok) throw new Error(what);
  };
  const peaks = async () => value('kelmarAudio.peaks');
  await wait('window.kelmarFrameTimes.length >= 20', 'the first frames of the game');

  // --- sound --------------------------------------------------------------------------------
  check((await value('kelmarAudio.context')) === null, 'an AudioContext exists before any key was pressed');
  const ambience = 0.8 * 0.15; // the loudest sample of the ambience file at the ambience's gain
  // A turn makes no sound of its own: what plays then is the ambience alone.
  await press(wait, 'ArrowLeft', 'ArrowLeft', 37);
  await wait("kelmarAudio.context && kelmarAudio.context.state === 'running'", 'a running AudioContext after a key press', 30);
  await wait('kelmarAudio.peaks.length >= 4', 'four blocks of sound', 30);
  let blocks = await peaks();
  console.log(`sound: context running at ${await value('kelmarAudio.context.sampleRate')} Hz; ` +
              `ambience block peaks ${blocks.map((p) => p.toFixed(3)).join(' ')}`);
  check(blocks.every((p) => p > 0.01 && p <= ambience + 0.005), 'the ambience alone is not what plays after a turn');

  // A stroke (Space held, then released) plays over the ambience, louder than it ever is.
  let from = (await peaks()).length;
  await press(wait, 'Space', ' ', 32, 4);
  await wait(`kelmarAudio.peaks.slice(${from}).some((p) => p > 0.3)`, 'a stroke heard', 30);
  console.log(`sound: after a stroke, loudest block ${Math.max(...(await peaks()).slice(from)).toFixed(3)}`);

  // M mutes: from some block on only silence, a stroke included; M again brings the sound back.
  await press(wait, 'KeyM', 'm', 77);
  await wait('kelmarAudio.peaks.slice(-1)[0] === 0', 'silence after M', 30);
  from = (await peaks()).length;
  await press(wait, 'Space', ' ', 32, 4);
  await wait(`kelmarAudio.peaks.length >= ${from + 8}`, 'eight blocks while muted', 30);
  blocks = (await peaks()).slice(from);
  check(blocks.every((p) => p === 0), `sound while muted: ${blocks.join(' ')}`);
  await press(wait, 'KeyM', 'm', 77);
  await wait('kelmarAudio.peaks.slice(-1)[0] > 0', 'sound after M again', 30);
  console.log('sound: M muted every block, a stroke included, and M again brought the sound back');

  // --- the canvas follows the page's size ---------------------------------------------------
  // [page size, drawing buffer expected]; the last page would need 4800 x 2700 pixels: the
  // buffer is capped at the pixels of 2560 x 1440, same shape.
  const sizes = [['1280x720@1', [1280, 720]], ['900x900@2', [1800, 1800]], ['1200x450@1.5', [1800, 675]],
                 ['1600x900@3', [2560, 1440]], ['1280x720@1', [1280, 720]]];
  const expectSize = async (page, width, height, when = '') => {
    const passes = (await value('window.kelmarFrameTimes.length')) + 2;
    await wait(`window.kelmarFrameTimes.length >= ${passes}`, `passes at ${page}`, 60);
    const canvas = await value("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
    const view = await value('Module.kelmarView && [Module.kelmarView.width, Module.kelmarView.height]');
    console.log(`size: page ${page}${when}: canvas ${canvas.join(' x ')}, the game's viewport ${view && view.join(' x ')}`);
    check(canvas[0] === width && canvas[1] === height, `page ${page}${when}: canvas ${canvas}, expected ${width} x ${height}`);
    check(view && view[0] === width && view[1] === height, `page ${page}${when}: the game draws into ${view}, expected ${width} x ${height}`);
  };
  for (const [page, [width, height]] of sizes) {
    await viewport(page);
    await expectSize(page, width, height);
  }
  // Paused (Escape), the canvas keeps its picture and size; the size follows once the game runs.
  await press(wait, 'Escape', 'Escape', 27);
  await viewport('900x900@2');
  await expectSize('900x900@2', 1280, 720, ' while paused');
  await press(wait, 'Escape', 'Escape', 27);
  await expectSize('900x900@2', 1800, 1800, ' after the pause');

  // --- full screen: F11, and Escape to leave ------------------------------------------------
  // A canvas smaller than the page, so that full screen changes its size; its drawing buffer
  // follows it there and back. Back at 640 x 360 after Escape also shows the game was not
  // paused (a paused game's canvas keeps its size).
  await viewport('1280x720@1');
  const canvasStyle = (css) => value(`(document.getElementById('canvas').style.cssText = '${css}', true)`);
  await canvasStyle('width: 640px; height: 360px');
  await expectSize('1280x720@1, canvas 640 x 360', 640, 360);
  // F11: the canvas full screen, its drawing buffer at its full-screen size.
  const enterFullscreen = async () => {
    await press(wait, 'F11', 'F11', 122);
    await wait("document.fullscreenElement === document.getElementById('canvas')", 'the canvas in full screen after F11', 30);
    const [width, height] = await value("[document.getElementById('canvas').clientWidth, document.getElementById('canvas').clientHeight]");
    check(width !== 640 || height !== 360, `the canvas in full screen is still 640 x 360 CSS pixels`);
    await expectSize('1280x720@1', width, height, ' in full screen');
  };
  const leftFullscreen = async (how) => {
    await wait('document.fullscreenElement === null', `the page out of full screen after ${how}`, 30);
    await expectSize('1280x720@1, canvas 640 x 360', 640, 360, ` after ${how}`);
  };
  await enterFullscreen();
  await press(wait, 'Escape', 'Escape', 27);
  await leftFullscreen('Escape');
  // A desktop browser leaves full screen on Escape itself and may keep that key-down from the
  // page: the page then sees only the repeats of the held key, which must not pause either.
  await enterFullscreen();
  await value('document.exitFullscreen().then(() => true)');
  await Input.dispatchKeyEvent({ type: 'rawKeyDown', code: 'Escape', key: 'Escape', windowsVirtualKeyCode: 27, autoRepeat: true });
  await Input.dispatchKeyEvent({ type: 'keyUp', code: 'Escape', key: 'Escape', windowsVirtualKeyCode: 27 });
  // The canvas resized after that: only a running game follows.
  await canvasStyle('width: 800px; height: 450px');
  await expectSize('1280x720@1, canvas 800 x 450', 800, 450, ' after the browser left full screen on a held Escape');
  await canvasStyle('width: 640px; height: 360px');
  await enterFullscreen();
  await press(wait, 'F11', 'F11', 122);
  await leftFullscreen('F11 again');
  await canvasStyle('');
  await expectSize('1280x720@1', 1280, 720);
}

// The mute setting outlives the page: M, reload, the game starts muted; M, reload, sound again.
async function settings(wait) {
  const folder = '/home/web_user/.config/kelmar';
  const started = async (visit) => {
    await wait('window.kelmarFrameTimes.length >= 20', `the first frames of the game (${visit})`);
    const storage = await value('window.kelmarStorage');
    if (!storage.loaded) throw new Error(`${visit}: the browser storage was not read (${storage.error})`);
  };
  // Whether the game plays sound: a key press starts the page's audio, then four blocks.
  const sounding = async (visit) => {
    await press(wait, 'ArrowLeft', 'ArrowLeft', 37);
    await wait('kelmarAudio.peaks.length >= 4', `four blocks of sound (${visit})`, 30);
    const blocks = await value('kelmarAudio.peaks');
    console.log(`settings: ${visit}: block peaks ${blocks.map((p) => p.toFixed(3)).join(' ')}`);
    if (blocks.every((p) => p === 0)) return false;
    if (blocks.every((p) => p > 0.01)) return true;
    throw new Error(`${visit}: some blocks silent, some not: ${blocks.join(' ')}`);
  };
  // M, and the settings folder saved to the browser storage: settings.json alone, the temporary
  // file renamed away.
  const toggleMute = async (visit, muted) => {
    await press(wait, 'KeyM', 'm', 77);
    await wait('window.kelmarStorage.saves >= 1 && !window.kelmarStorage.saving', `the settings saved (${visit})`, 30);
    const error = await value('window.kelmarStorage.error');
    if (error) throw new Error(`${visit}: ${error}`);
    const files = await value(`Module.FS.readdir('${folder}').filter((f) => !f.startsWith('.'))`);
    if (files.join() !== 'settings.json') throw new Error(`${visit}: the settings folder holds ${files}`);
    const text = await value(`Module.FS.readFile('${folder}/settings.json', { encoding: 'utf8' })`);
    if (!text.includes(`"muted": ${muted}`)) throw new Error(`${visit}: settings.json is ${text}`);
  };
  const reload = async () => {
    const loaded = Page.loadEventFired();
    await Page.reload({ ignoreCache: false });
    await loaded;
  };

  await started('first visit');
  if (!(await sounding('first visit'))) throw new Error('first visit: the game starts muted');
  await toggleMute('first visit', true);
  await reload();
  await started('after M and a reload');
  if (await sounding('after M and a reload')) throw new Error('after M and a reload: the game is not muted');
  await toggleMute('after M and a reload', false);
  await reload();
  await started('after M again and a reload');
  if (!(await sounding('after M again and a reload'))) throw new Error('after M again and a reload: the game is still muted');
  console.log('settings: muted with M, the game started muted after a reload; unmuted, it started with sound');
}
