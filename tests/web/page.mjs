// Drives the web edition in headless Chromium over the DevTools protocol: opens a page of
// build/web, waits for what the test needs and writes it out.
//   node page.mjs replay URL OUTDIR   plays ?replay=..., waits for the end, writes the pictures
//                                     and the trace the page made, a page screenshot, frames.json
//   node page.mjs error URL OUTFILE   waits for the page's error panel, writes its text
//   node page.mjs frames URL OUTFILE SECONDS   lets the program run, writes frames.json
// The DevTools port of an already started Chromium comes from KELMAR_CDP_PORT.
import { createRequire } from 'node:module';
import { writeFileSync, mkdirSync } from 'node:fs';

const require = createRequire(process.env.KELMAR_NODE_MODULES + '/');
const CDP = require('chrome-remote-interface');

const [mode, url, out, seconds] = process.argv.slice(2);
const port = Number(process.env.KELMAR_CDP_PORT);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const target = await CDP.New({ port, url: 'about:blank' });
const client = await CDP({ port, target });
const { Page, Runtime, Emulation } = client;
const value = async (expression) => {
  const r = await Runtime.evaluate({ expression, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
};
let status = 0;
try {
  await Page.enable();
  // A page in the background would get its animation frames throttled.
  await Page.bringToFront();
  await Emulation.setFocusEmulationEnabled({ enabled: true });
  await Emulation.setDeviceMetricsOverride({ width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await Page.navigate({ url });
  await Page.loadEventFired();
  const deadline = Date.now() + 1000 * Number(process.env.KELMAR_PAGE_TIMEOUT || 600);
  const wait = async (expression, what) => {
    while (!(await value(expression))) {
      if (Date.now() > deadline) throw new Error(`${url}: ${what} did not come in time`);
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
  } else {
    throw new Error(`unknown mode ${mode}`);
  }
} catch (e) {
  console.error(e.message);
  status = 1;
} finally {
  await client.close();
  await CDP.Close({ port, id: target.id });
}
process.exit(status);
