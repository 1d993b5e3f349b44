// Drives the web edition in headless Chromium over the DevTools protocol: opens a page of
// build/web, waits for what the test needs and writes it out.
//   node page.mjs replay URL OUTDIR   plays ?replay=..., waits for the end, writes the pictures
//                                     and the trace the page made, a page screenshot, frames.json
//   node page.mjs error URL OUTFILE   waits for the page's error panel, writes its text
//   node page.mjs frames URL OUTFILE SECONDS   lets the program run, writes frames.json
//   node page.mjs live URL        plays the game as a player would: its sound starts at the first
//                                 key press, a stroke is heard, M mutes and unmutes; the canvas
//                                 follows the page's size (checks and reports, fails on a fault)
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
const { Page, Runtime, Emulation, Input } = client;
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
  await Page.navigate({ url });
  await Page.loadEventFired();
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
}
