// The web page end to end in Debian's headless Chromium: pass the title,
// enter view 0 from the menus and compare the canvas with the headless
// backend's snapshot of the same session, change and save the parameters,
// reload the page and load them back from drive C in the browser's storage,
// save a screenshot, take a file out and put one in through the page, and
// leave the program. Then the page in one file, copied alone into an empty
// folder and opened from a file:// address: view 0 against the same
// snapshot, with the browser's storage and with none (drive C in memory);
// and the served page opened from the disk, which says it needs a server.
//
//   node web_test.mjs PAGE_FOLDER NATIVE_PENDULUM
//
// Prints the page's size, its start-up time and the key polls per second of
// view 0 at full speed, in the browser and natively (reported, not tested).
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [pageFolder, nativeProgram] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!pageFolder || !nativeProgram) {
  console.error('usage: node web_test.mjs PAGE_FOLDER NATIVE_PENDULUM');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pendulum-web-'));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The sessions, as the headless backend's keys; `together` keys reach the
// program in one batch (view 0 makes exactly two steps before F10 stops it).
const title = [{ keys: ['Space'] }];
const viewZero = [{ keys: ['Down', 'Down', 'Down', 'Down', 'Enter'] }, { keys: ['Enter', 'F10'], together: true }];
const leaveView = [{ keys: ['Esc'] }, { keys: ['Esc'] }];
const changeAndSave = [
  { keys: ['Up', 'Up', 'Up', 'Enter'] }, { type: '2' }, { keys: ['Enter'] }, { keys: ['Esc'] },
  { keys: ['Down', 'Down', 'Enter'] }, { keys: ['Tab'] }, { type: 'test' }, { keys: ['Enter'] },
];
const loadAndView = [
  { keys: ['Down', 'Down', 'Enter'] }, { keys: ['Enter'] },
  { keys: ['Down', 'Down', 'Enter'] }, { keys: ['Enter', 'F10'], together: true },
];

// The same keys for the headless program: the snapshot is taken where the
// session ends, and the program is then left.
function headlessSnapshot(name, steps, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const lines = ['ticks 1'];
  for (const step of steps) {
    lines.push(step.type ? `type ${step.type}` : `key ${step.keys.join(' ')}`, 'ticks 1');
  }
  lines.push(`snap ${name}`);
  const script = path.join(work, `${name}.script`);
  fs.writeFileSync(script, lines.join('\n') + '\n');
  try {
    execFileSync(nativeProgram, ['--headless', '--script', script, '--snap-dir', work], { cwd: folder, stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 124) throw error;  // the script ends while the program still runs
  }
  return fs.readFileSync(path.join(work, `${name}.png`));
}

const browserKeys = { Space: 'Space', Down: 'ArrowDown', Up: 'ArrowUp', Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', F10: 'F10' };

async function waitForInput(page) {
  await page.waitForFunction(() => window.Module && Module.waitingForInput === true, null, { timeout: 20000 });
}

async function play(page, steps) {
  for (const step of steps) {
    await waitForInput(page);
    if (step.type) {
      await page.keyboard.type(step.type);
    } else if (step.together) {
      // One task dispatches them all, so the program drains them at one poll.
      await page.evaluate((keys) => {
        const canvas = document.getElementById('screen');
        for (const key of keys) canvas.dispatchEvent(new KeyboardEvent('keydown', { key, code: key, bubbles: true }));
      }, step.keys.map((k) => browserKeys[k]));
    } else {
      for (const key of step.keys) await page.keyboard.press(browserKeys[key]);
    }
  }
  await waitForInput(page);
}

// Pixels that differ between the canvas and a PNG, decoded by the browser.
// Pixels that differ between the canvas and the PNG, leaving out the rows
// from skip[0] to skip[1].
async function differingPixels(page, png, skip = [-1, -1]) {
  await page.waitForTimeout(100);  // the next presentation
  return page.evaluate(async ([base64, skip]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const screen = document.getElementById('screen');
    if (screen.width !== image.width || screen.height !== image.height) return -1;
    const reference = document.createElement('canvas');
    reference.width = image.width;
    reference.height = image.height;
    const context = reference.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, image.width, image.height).data;
    const have = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      const row = Math.floor(i / 4 / image.width);
      if (row >= skip[0] && row <= skip[1]) continue;
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) differing++;
    }
    return differing;
  }, [png.toString('base64'), skip]);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(pageFolder, path.basename(name));
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
try {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error on the page: ${error.message}`));
  page.on('dialog', (dialog) => dialog.accept());

  const started = Date.now();
  await page.goto(url);
  await waitForInput(page);
  const startUp = Date.now() - started;
  check((await page.title()).startsWith('Double Pendulum - speed 1000'), 'the title shows the speed');

  // View 0 with the default parameters, against the headless snapshot.
  const defaults = headlessSnapshot('view_defaults', [...title, ...viewZero], path.join(work, 'drive-1'));
  await play(page, [...title, ...viewZero]);
  check((await differingPixels(page, defaults)) === 0, 'view 0 shows the same pixels as the headless snapshot');

  // Full speed in the view: F11 goes to real time, again lifts the cap; the
  // page reports the rate.
  await page.keyboard.press('F11');
  check((await page.title()).includes('speed real'), 'F11 switches to real time');
  await page.keyboard.press('F11');
  check((await page.title()).includes('speed max'), 'F11 again switches to full speed');
  await page.keyboard.press('F10');  // single-step mode off: the view runs
  await page.waitForTimeout(3500);
  const browserRate = await page.evaluate(() => Module.pollsPerSecond);
  await page.keyboard.press('F11');
  await page.keyboard.press('F10');

  // m1 = 2, saved as TEST.PAR in drive C.
  await play(page, [...leaveView, ...changeAndSave]);
  const saved = await page.evaluate(() => window.pendulumStorage.flush());
  check(saved, 'drive C reached the browser storage');
  const savedBytes = await page.evaluate(() => Array.from(FS.readFile('/c/TEST.par')));
  headlessSnapshot('saved', [...title, ...viewZero, ...leaveView, ...changeAndSave], path.join(work, 'drive-2'));
  const nativeBytes = fs.readFileSync(path.join(work, 'drive-2', 'TEST.par'));
  check(Buffer.from(savedBytes).equals(nativeBytes), 'TEST.par holds the same bytes as the native program writes');

  // After a reload the file is still there and loads back: view 0 shows m1 = 2.
  await page.reload();
  await waitForInput(page);
  check(await page.evaluate(() => FS.analyzePath('/c/TEST.par').exists), 'TEST.par survives the reload');
  fs.mkdirSync(path.join(work, 'drive-3'));
  fs.copyFileSync(path.join(work, 'drive-2', 'TEST.par'), path.join(work, 'drive-3', 'TEST.par'));
  const loaded = headlessSnapshot('view_loaded', [...title, ...loadAndView], path.join(work, 'drive-3'));
  check(!loaded.equals(defaults), 'the loaded parameters change the view');
  await play(page, [...title, ...loadAndView]);
  check((await differingPixels(page, loaded)) === 0, 'view 0 after loading shows the same pixels as headless');

  // F12 saves the screen into screenshots/ in drive C; the page offers it.
  await page.keyboard.press('F12');
  await page.locator('#notice', { hasText: 'New screenshot' }).waitFor({ timeout: 5000 }).catch(() => {});
  const shots = await page.evaluate(() => FS.analyzePath('/c/screenshots').exists ? FS.readdir('/c/screenshots') : []);
  const shot = shots.find((name) => name.endsWith('.png'));
  check(shot && (await page.locator('#notice').textContent()).includes(shot), 'F12 saves a screenshot the page offers');
  if (shot) {
    const bytes = await page.evaluate((name) => Array.from(FS.readFile('/c/screenshots/' + name)), shot);
    // The screen names the file on its status line (y 340 to 347), which
    // the picture, taken before, does not show.
    check((await differingPixels(page, Buffer.from(bytes), [340, 347])) === 0, 'the screenshot shows the screen');
  }

  // The page offers the file for download, and puts an uploaded one into drive C.
  const row = page.locator('#files tr', { hasText: 'TEST.par' });
  const [download] = await Promise.all([page.waitForEvent('download'), row.getByRole('button').click()]);
  check(fs.readFileSync(await download.path()).equals(nativeBytes), 'the download is TEST.par');
  const upload = path.join(work, 'OTHER.PAR');
  fs.writeFileSync(upload, nativeBytes);
  await page.setInputFiles('#upload', upload);
  await page.waitForFunction(() => FS.analyzePath('/c/OTHER.PAR').exists, null, { timeout: 5000 });
  check(await page.evaluate(() => window.pendulumStorage.flush()), 'the upload reached the browser storage');
  const listed = await page.locator('#files tr', { hasText: 'OTHER.PAR' }).waitFor({ timeout: 5000 })
    .then(() => true, () => false);
  check(listed, 'the upload is listed in drive C');

  // Leaving the program ends it on the page, which offers to start again.
  await play(page, [{ keys: ['Esc'] }, { keys: ['Esc'] }, { keys: ['Esc'] }]);
  await page.keyboard.press('y');
  const ended = await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 5000 })
    .then(() => true, () => false);
  check(ended && await page.locator('#overlay').isVisible(), 'leaving the program ends it on the page');

  // The page in one file needs nothing beside it.
  const alone = path.join(work, 'alone');
  fs.mkdirSync(alone);
  fs.copyFileSync(path.join(pageFolder, 'pendulum.html'), path.join(alone, 'pendulum.html'));
  const oneFileUrl = 'file://' + path.join(alone, 'pendulum.html');
  async function openOneFile(withStorage) {
    const oneContext = await browser.newContext();
    if (!withStorage) {
      // As a browser that keeps no storage for pages from the disk.
      await oneContext.addInitScript(() => Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('no storage for this page', 'SecurityError'); },
      }));
    }
    const onePage = await oneContext.newPage();
    onePage.on('pageerror', (error) => check(false, `no error on the one-file page: ${error.message}`));
    const fetched = [];
    onePage.on('request', (request) => fetched.push(request.url()));
    await onePage.goto(oneFileUrl);
    await waitForInput(onePage);
    await play(onePage, [...title, ...viewZero]);
    check((await differingPixels(onePage, defaults)) === 0,
          `the one-file page ${withStorage ? 'with' : 'without'} storage shows view 0 as headless`);
    check(fetched.every((u) => u === oneFileUrl || u.startsWith('data:')),
          `the one-file page loads nothing beside it (${fetched.filter((u) => u !== oneFileUrl).join(' ') || 'nothing'})`);
    return { oneContext, onePage };
  }
  {
    const { oneContext, onePage } = await openOneFile(true);
    await play(onePage, [...leaveView, ...changeAndSave]);
    check(await onePage.evaluate(() => window.pendulumStorage.flush()), 'the one-file page keeps drive C in the browser storage');
    await onePage.reload();
    await waitForInput(onePage);
    check(await onePage.evaluate(() => FS.analyzePath('/c/TEST.par').exists), 'TEST.par survives a reload of the one-file page');
    await oneContext.close();
  }
  {
    const { oneContext, onePage } = await openOneFile(false);
    check((await onePage.locator('#storage').textContent()).includes('in memory only'),
          'without storage the one-file page says drive C is in memory');
    await play(onePage, [...leaveView, ...changeAndSave]);
    check(!(await onePage.evaluate(() => window.pendulumStorage.flush())), 'drive C in memory is not reported as stored');
    const inMemory = await onePage.locator('#files tr', { hasText: 'TEST.par' }).waitFor({ timeout: 5000 })
      .then(() => true, () => false);
    check(inMemory, 'a file saved to drive C in memory is listed for download');
    await oneContext.close();
  }
  {
    const servedContext = await browser.newContext();
    const served = await servedContext.newPage();
    await served.goto('file://' + path.join(pageFolder, 'index.html'));
    const said = await served.locator('#overlay-text', { hasText: 'opened from a file' }).waitFor({ timeout: 10000 })
      .then(() => true, () => false);
    check(said && await served.locator('#overlay').isVisible(), 'the served page opened from the disk says it needs a server');
    await servedContext.close();
  }

  // Sizes and speeds, for the report.
  const size = fs.readdirSync(pageFolder).filter((f) => /^index\./.test(f))
    .reduce((sum, f) => sum + fs.statSync(path.join(pageFolder, f)).size, 0);
  const ticks = 2000000;
  const benchScript = path.join(work, 'bench.script');
  fs.writeFileSync(benchScript, ['ticks 1', 'key Space', 'ticks 1', 'key Down Down Down Down Enter', 'ticks 1',
    'key Enter', `ticks ${ticks}`, 'key Esc', 'ticks 1', 'key Esc', 'ticks 1', 'key Esc y'].join('\n') + '\n');
  const benchStart = process.hrtime.bigint();
  execFileSync(nativeProgram, ['--headless', '--script', benchScript], { cwd: path.join(work, 'drive-1'), stdio: 'pipe' });
  const nativeRate = ticks / (Number(process.hrtime.bigint() - benchStart) / 1e9);
  console.log(`page size: ${(size / 1024).toFixed(0)} KiB (index.html, index.js, index.wasm); ` +
              `in one file ${(fs.statSync(path.join(pageFolder, 'pendulum.html')).size / 1024).toFixed(0)} KiB`);
  console.log(`start-up: ${startUp} ms from opening the page to the title waiting for a key`);
  console.log(`view 0 at full speed: ${Math.round(browserRate)} steps/s in the browser, ` +
              `${Math.round(nativeRate)} steps/s natively (headless), ratio ${(browserRate / nativeRate).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
const passed = failures === 0;
console.log(passed ? 'web test passed' : `web test failed: ${failures} checks`);
process.exit(passed ? 0 : 1);
