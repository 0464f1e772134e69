// The web page end to end in Debian's headless Chromium: pass the title,
// enter view 0 from the menus (the program built with WebAssembly SIMD, as
// Chromium has it) and compare the canvas with the headless
// backend's snapshot of the same session, change and save the parameters,
// reload the page and load them back from drive C in the browser's storage,
// save a screenshot, take a file out and put one in through the page, and
// leave the program. Then the page in one file, copied alone into an empty
// folder and opened from a file:// address: view 0 against the same
// snapshot, with the browser's storage and WebAssembly SIMD, and with
// neither (drive C in memory, the program built without SIMD);
// and the served page opened from the disk, which says it needs a server.
// Opened from a file, drive C stays in memory unless kept; names with
// control characters are not uploaded; the page's policy reports no
// violation. Two pages open at once keep each other's files; entries
// planted in the storage outside drive C are not restored.
// Then the mouse on a canvas of another aspect than the picture's: the
// pixels and wheel steps the page queues for the program, and the classic
// mouse. Then a phone: taps and a long press on the canvas, the on-screen
// keys and the device's keyboard reach the menus, view 0 and a form as the
// headless backend's clicks and keys do; a file saved to drive C is deleted
// from the page's list; the canvas fits phone and tablet screens. Then
// hands on (handsOn): a shared link, a dragged bob, a legend tap and the
// key bar of the screen's keys. Then a clip (clipInPage): Shift+F12 records
// view 0 running, and the GIF the page lists decodes (python3-pil) to frames
// of the screen that move, with delays summing to the time it recorded.
// Then the session button (sessionInPage): asked for on the title, the
// recording starts at the main menu; the listed script, replayed by the
// headless program, ends on the page's last screen.
//
//   node web_test.mjs PAGE_FOLDER NATIVE_PENDULUM
//
// Prints the page's size, its start-up time and the key polls per second of
// view 0 at full speed, in the browser and natively (reported, not tested).
import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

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
// m1 = 2, saved as NAME.par.
const changeAndSaveAs = (name) => [
  { keys: ['Up', 'Up', 'Up', 'Enter'] }, { type: '2' }, { keys: ['Enter'] }, { keys: ['Esc'] },
  { keys: ['Down', 'Down', 'Enter'] }, { keys: ['Tab'] }, { type: name }, { keys: ['Enter'] },
];
const changeAndSave = changeAndSaveAs('test');
// The menu's highlight where changeAndSave expects it, as leaving view 0 leaves it.
const toDisplay = { keys: ['Down', 'Down', 'Down', 'Down'] };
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
    const line = step.script ? step.script.join('\n') : step.type ? `type ${step.type}` : step.click ? `click ${step.click} ${step.at.join(' ')}` : `key ${step.keys.join(' ')}`;
    lines.push(line, 'ticks 1');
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

// Pixels that differ between the canvas and a PNG, decoded by the browser,
// within the rectangles [x0, y0, x1, y1] of only (inclusive).
const wholeScreen = [[0, 0, 639, 349]];
async function differingPixels(page, png, only = wholeScreen) {
  return page.evaluate(async ([base64, only]) => {
    const image = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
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
      const x = (i / 4) % image.width, y = Math.floor(i / 4 / image.width);
      if (!only.some(([x0, y0, x1, y1]) => x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) differing++;
    }
    return differing;
  }, [png.toString('base64'), only]);
}

// Whether the canvas comes to show the PNG within a few presentations (a
// running view may take a few frames to show the picture, a form's cursor
// blinks).
async function shows(page, png, only = wholeScreen) {
  for (let tries = 20; tries > 0; tries--) {
    if ((await differingPixels(page, png, only)) === 0) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// Whether the page's title comes to hold the text (the page sets it once
// the program has handled the key).
const titleShows = (page, text) => page.waitForFunction((text) => document.title.includes(text), text, { timeout: 5000 })
  .then(() => true, () => false);

// The page served as ./dev serve serves it.
const serveScript = new URL('../../../src/platform/backend/web/serve.py', import.meta.url).pathname;
const server = spawn('python3', [serveScript, pageFolder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
const url = await new Promise((resolve, reject) => {
  readline.createInterface({ input: server.stdout }).once('line', (line) => resolve(line.match(/http:\S+\//)[0]));
  server.once('exit', () => reject(new Error('the page server did not start')));
});

// What the page queues for the program, from now on.
async function recordQueue(page) {
  await page.evaluate(() => {
    window.queued = [];
    const push = PendulumWeb.push;
    PendulumWeb.push = (event) => { window.queued.push(event.slice()); push(event); };
  });
}
// The events queued once there are at least `count` of them (or after 5 s).
async function queued(page, count = 1) {
  await page.waitForFunction((count) => window.queued.length >= count, count, { timeout: 5000 }).catch(() => {});
  return page.evaluate(() => window.queued.splice(0));
}
const sameEvents = (have, want) => JSON.stringify(have) === JSON.stringify(want);

// Where the CSS point of a screen pixel is, for a canvas whose box may be
// of another aspect (the picture sits in its middle).
async function cssPoint(page, [x, y]) {
  const box = await page.locator('#screen').boundingBox();
  const scale = Math.min(box.width / 640, box.height / 350);
  return { x: box.x + (box.width - 640 * scale) / 2 + (x + 0.5) * scale, y: box.y + (box.height - 350 * scale) / 2 + (y + 0.5) * scale };
}

// The mouse on a canvas shown at another size and aspect than the picture's
// (as full screen shows it): the page queues the pointer's pixel and wheel
// steps; with ?mouse=classic it queues motion instead.
async function mouse() {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error on the page: ${error.message}`));
  await page.goto(url);
  await waitForInput(page);
  await page.evaluate(() => { document.getElementById('screen').style.cssText = 'width: 400px; height: 400px; max-width: none'; });
  await recordQueue(page);
  const at = await cssPoint(page, [100, 200]);
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel(0, -200);
  await page.mouse.wheel(0, 100);
  const events = await queued(page, 3);
  check(sameEvents(events, [[7, 100, 200, 0], [8, 2, 0, 0], [8, -1, 0, 0]]),
        `the mouse points at screen pixels and turns the wheel ${JSON.stringify(events)}`);
  await page.goto(url + '?mouse=classic');
  await waitForInput(page);
  await recordQueue(page);
  await page.mouse.move(10, 10);
  await page.mouse.move(300, 300);
  const classic = await queued(page);
  check(classic.length > 0 && classic.every((event) => event[0] === 4), '?mouse=classic gives motion only');
  await context.close();
}

// The page on a phone. A tap is a left click and a long press a right click
// where the finger is, in pixels of the 640 x 350 screen; the on-screen keys
// and the device's keyboard (the hidden field the Keyboard key focuses) type.
const barKeys = { Esc: 'Esc', Enter: 'Enter', Tab: 'Tab', Up: 'Up', Down: 'Down', Backspace: 'Backspace' };

async function touchAt(page, cdp, pixel, long) {
  const at = await cssPoint(page, pixel);
  if (!long) {
    await page.touchscreen.tap(at.x, at.y);
    return;
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.waitForTimeout(800);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A step that runs a view (runs: true) leaves the program busy: the next
// step does not wait for it to ask for input. Returns whether it runs.
async function playTouch(page, cdp, steps, running = false) {
  for (const step of steps) {
    if (!running) await waitForInput(page);
    running = step.runs;
    if (step.click) {
      await touchAt(page, cdp, step.at, step.click === 'right');
    } else if (step.type) {
      if (!(await page.evaluate(() => document.activeElement.id === 'typing'))) {
        await page.getByRole('button', { name: 'Keyboard' }).tap();
      }
      await page.keyboard.insertText(step.type);  // as a soft keyboard types: input events, no keys
    } else {
      for (const key of step.keys) await page.getByRole('button', { name: barKeys[key], exact: true }).tap();
    }
  }
  if (!running) await waitForInput(page);
  return running;
}

// The canvas fills the width, keeps its aspect, stays on the screen; the
// keys are large enough for a finger.
async function checkLayout(page, name) {
  const viewport = page.viewportSize();
  const box = await page.locator('#screen').boundingBox();
  const keyHeights = await page.locator('#keys button').evaluateAll((keys) => keys.map((k) => k.getBoundingClientRect().height));
  check(box.x >= 0 && box.x + box.width <= viewport.width && box.width >= Math.min(viewport.width - 24, viewport.height * 640 / 350 - 1) &&
        box.y + box.height <= viewport.height && Math.abs(box.height / box.width - 350 / 640) < 0.01 && Math.min(...keyHeights) >= 44,
        `${name}: the canvas (${Math.round(box.width)} x ${Math.round(box.height)}) fits, keeps its aspect, the keys are finger-sized`);
}

async function phone() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error on the phone: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await waitForInput(page);
  await checkLayout(page, 'phone, portrait');
  const touchActions = await page.evaluate(() => [getComputedStyle(document.getElementById('screen')).touchAction,
                                                  getComputedStyle(document.body).touchAction]);
  check(touchActions[0] === 'none' && touchActions[1] === 'auto', 'the canvas takes the gestures, the rest of the page scrolls and zooms');

  // Into the display menu: a tap on the title, the highlight down to
  // "Display" with the on-screen keys, a tap on it.
  const session = [{ click: 'left', at: [320, 175] }, { keys: ['Down', 'Down', 'Down', 'Down'] }, { click: 'left', at: [252, 175] }];
  const steps = [];
  let running = false;
  async function against(name, more, only = wholeScreen) {
    steps.push(...more);
    const snapshot = headlessSnapshot(name, steps, path.join(work, 'phone'));
    running = await playTouch(page, cdp, more, running);
    return shows(page, snapshot, only);
  }
  check(await against('phone_display', session), 'taps and on-screen keys open the display menu as headless clicks and keys');
  // A long press outside the menus is the right button: Escape.
  check(await against('phone_back', [{ click: 'right', at: [600, 300] }]), 'a long press leaves the display menu');
  // View 0: its title and parameters (the rest moves).
  const viewParts = [[0, 0, 229, 9], [452, 0, 639, 95]];
  check(await against('phone_view', [{ click: 'left', at: [252, 175] }, { click: 'left', at: [200, 91], runs: true }], viewParts),
        'a tap on "Double Pendulum" starts view 0');
  check(await against('phone_left', [{ keys: ['Esc'] }]), 'the on-screen Esc leaves the view');
  // m1 = 2 typed on the device's keyboard (23, then Backspace).
  check(await against('phone_form', [{ keys: ['Esc'] }, { keys: ['Up', 'Up', 'Up', 'Enter'] }, { type: '23' }, { keys: ['Backspace', 'Enter'] }]),
        "the device's keyboard and the on-screen keys fill in the form");
  await against('phone_saved', [{ keys: ['Esc'] }, { keys: ['Down', 'Down', 'Enter'] }, { keys: ['Tab'] }, { type: 'test' }, { keys: ['Enter'] }]);
  const saved = await page.evaluate(() => FS.analyzePath('/c/TEST.par').exists ? Array.from(FS.readFile('/c/TEST.par')) : []);
  check(Buffer.from(saved).equals(fs.readFileSync(path.join(work, 'phone', 'TEST.par'))), 'the phone saves TEST.par as the headless program does');

  // Deleting a file of drive C asks first; no keeps it, yes deletes it.
  const row = page.locator('#files tr', { hasText: 'TEST.par' });
  await row.waitFor({ timeout: 5000 });
  let question = '';
  // The tap may return before the question reaches the test.
  const asked = page.waitForEvent('dialog').then((dialog) => { question = dialog.message(); return dialog.dismiss(); });
  await row.getByRole('button', { name: 'Delete' }).tap();
  await asked;
  check(question.includes('TEST.par') && await page.evaluate(() => FS.analyzePath('/c/TEST.par').exists),
        'deleting asks first, and no keeps the file');
  page.once('dialog', (dialog) => dialog.accept());
  await row.getByRole('button', { name: 'Delete' }).tap();
  const gone = await row.waitFor({ state: 'detached', timeout: 5000 }).then(() => true, () => false);
  check(gone && !(await page.evaluate(() => FS.analyzePath('/c/TEST.par').exists)), 'yes deletes the file and the list drops it');
  check(await page.evaluate(() => window.pendulumStorage.flush()), 'the deletion reached the browser storage');
  await page.reload();
  await waitForInput(page);
  check(!(await page.evaluate(() => FS.analyzePath('/c/TEST.par').exists)), 'the deleted file stays deleted after a reload');

  await page.setViewportSize({ width: 844, height: 390 });
  await checkLayout(page, 'phone, landscape');
  // A finger that moves drags with the left button; a tap queues the
  // finger's pixel and a left click, a long press a right click.
  await recordQueue(page);
  const [from, to] = [await cssPoint(page, [100, 50]), await cssPoint(page, [300, 200])];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [to] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await touchAt(page, cdp, [100, 50]);
  await touchAt(page, cdp, [600, 300], true);
  const touches = await queued(page, 10);
  check(sameEvents(touches, [[7, 100, 50, 0], [5, 0, 1, 0], [7, 300, 200, 0], [5, 0, 0, 0],
                             [7, 100, 50, 0], [5, 0, 1, 0], [5, 0, 0, 0], [7, 600, 300, 0], [5, 1, 1, 0], [5, 1, 0, 0]]),
        `drags, taps and long presses at screen pixels ${JSON.stringify(touches)}`);
  await page.setViewportSize({ width: 820, height: 1180 });
  await checkLayout(page, 'tablet');
  await context.close();
}

// The violations of the page's Content-Security-Policy that the browser
// reports in the context's pages, from now on.
async function watchPolicy(context) {
  const violations = [];
  await context.addInitScript(() => document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`policy violation: ${e.violatedDirective} ${e.blockedURI} at ${e.sourceFile}:${e.lineNumber} ${e.sample}`);
  }));
  context.on('console', (message) => {
    // The browser's own word on the policy (a directive it ignores, say);
    // its reports of refusals come as the events above.
    const text = message.text();
    if (/^policy violation/.test(text) || (/Content Security Policy/.test(text) && !/violates the following/.test(text))) violations.push(text);
  });
  return violations;
}

// The paths drive C has in the browser's storage.
const storedPaths = (page) => page.evaluate(async () => {
  if (!(await indexedDB.databases()).some((database) => database.name === '/c')) return [];
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('/c', 21);
    request.onerror = reject;
    request.onsuccess = () => {
      const keys = request.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { request.result.close(); resolve(keys.result); };
    };
  });
});

const exists = (page, file) => page.evaluate((file) => FS.analyzePath(file).exists, file);
// Whether the file comes to exist (or, with present false, to be gone).
const comesTo = (page, file, present = true) => page.waitForFunction(([file, present]) => FS.analyzePath(file).exists === present,
  [file, present], { timeout: 5000 }).then(() => true, () => false);

// Two pages of the page's origin open at once: neither erases the files the
// other stores, each takes in the other's without a reload and says so, a
// deletion reaches the other, and of two versions of a file the newer wins.
async function twoPages() {
  const context = await browser.newContext();
  const open = async () => {
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, `no error on two pages: ${error.message}`));
    await page.goto(url);
    await waitForInput(page);
    return page;
  };
  const [one, two] = [await open(), await open()];
  const flush = (page) => page.evaluate(() => window.pendulumStorage.flush());
  await play(one, [...title, toDisplay, ...changeAndSaveAs('tabone')]);
  await play(two, [...title, toDisplay, ...changeAndSaveAs('tabtwo')]);
  check(await flush(one) && await flush(two), 'both pages report their saves stored');
  check(await comesTo(two, '/c/TABONE.par') && await comesTo(one, '/c/TABTWO.par'),
        "each page takes in the other's file without a reload");
  const told = (page, name) => page.locator('#storage', { hasText: `another page of the simulator changed ${name}` })
    .waitFor({ timeout: 5000 }).then(() => true, () => false);
  check(await told(one, 'TABTWO.par') && await told(two, 'TABONE.par'), 'each page says which files another page changed');
  const third = await open();
  check(await exists(third, '/c/TABONE.par') && await exists(third, '/c/TABTWO.par'), 'a new page has the files of both');

  await one.evaluate(() => FS.writeFile('/c/BOTH.TXT', 'older'));
  await two.evaluate(() => FS.writeFile('/c/BOTH.TXT', 'newer'));
  await Promise.all([flush(one), flush(two)]);
  const newer = (page) => page.waitForFunction(() => FS.analyzePath('/c/BOTH.TXT').exists &&
    FS.readFile('/c/BOTH.TXT', { encoding: 'utf8' }) === 'newer', null, { timeout: 5000 }).then(() => true, () => false);
  check(await newer(one) && await newer(two) && await newer(third), 'of two versions written at once the newer wins everywhere');

  await third.evaluate(() => FS.unlink('/c/TABONE.par'));
  await flush(third);
  check(await comesTo(one, '/c/TABONE.par', false) && await comesTo(two, '/c/TABONE.par', false),
        'a file deleted in one page is deleted in the others');
  await one.reload();
  await waitForInput(one);
  check(!(await exists(one, '/c/TABONE.par')) && await exists(one, '/c/TABTWO.par'), 'a reload keeps the merged drive C');

  // A store that refuses a change (as a full one does) gets it with the next one.
  await one.evaluate(() => FS.writeFile('/c/REFUSED.TXT', 'stored'));
  await flush(one);
  await one.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function() {
      IDBObjectStore.prototype.put = put;
      throw new DOMException('the store is full', 'QuotaExceededError');
    };
    FS.writeFile('/c/REFUSED.TXT', 'refused once');
  });
  const refused = !(await flush(one)) && (await one.locator('#storage').textContent()).includes('the browser refused to store files');
  await one.evaluate(() => FS.writeFile('/c/NEXT.TXT', 'next'));
  const storedNext = await flush(one);
  const reached = await two.waitForFunction(() => FS.analyzePath('/c/REFUSED.TXT').exists &&
    FS.readFile('/c/REFUSED.TXT', { encoding: 'utf8' }) === 'refused once', null, { timeout: 5000 }).then(() => true, () => false);
  check(refused && storedNext && reached,
        'a refused store says so, and the next change stores what it refused');
  await context.close();
}

// Entries planted in the browser's storage outside drive C (over drive Z,
// in the system's folders, through '..') are not restored; drive C's are.
// They are planted from another page of the origin (one without the
// program, which might store over them).
async function plantedEntries() {
  const context = await browser.newContext();
  const planter = await context.newPage();
  await planter.goto(url + 'no-such-page');
  const planted = ['/c/../pendulum/ZELTA.INF', '/tmp/PLANTED', '/home/web_user/PLANTED', '/c/x/../../pendulum/PLANTED', '/c/./PLANTED'];
  await planter.evaluate((planted) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/c', 21);
    request.onerror = reject;
    request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    request.onsuccess = () => {
      const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      const file = (text) => ({ timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text) });
      planted.forEach((key) => store.put(file('planted'), key));
      store.put(file('kept'), '/c/KEPT.TXT');
      transaction.oncomplete = () => { request.result.close(); resolve(); };
      transaction.onerror = reject;
    };
  }), planted);
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error with planted entries: ${error.message}`));
  await page.goto(url);
  await waitForInput(page);
  const zelta = await page.evaluate(() => Array.from(FS.readFile('/pendulum/ZELTA.INF')));
  check(Buffer.from(zelta).equals(fs.readFileSync(path.join(pageFolder, 'ZELTA.INF'))), "drive Z's ZELTA.INF stays the program's");
  const restored = [];
  for (const file of ['/tmp/PLANTED', '/home/web_user/PLANTED', '/pendulum/PLANTED', '/c/PLANTED']) {
    if (await exists(page, file)) restored.push(file);
  }
  check(restored.length === 0 && await exists(page, '/c/KEPT.TXT'),
        `only drive C's entries are restored (${restored.join(' ') || 'none outside'})`);
  await context.close();
}

// The chaos map on a phone: taps open it from the Chaos
// Explorer, the page keeps its frames while the map computes, a finger dragged over the map zooms into the rectangle (the
// axis labels as the headless program's after the same drag), and a tap on
// a pixel opens the pendulum in motion from that start, which the
// parameter form then shows. The map computes while this goes on, so the
// canvas is compared in parts, again and again until it matches.
async function chaosMapOnPhone() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error on the map: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await waitForInput(page);
  const steps = [];
  async function matches(name, more, only) {
    steps.push(...more);
    const snapshot = headlessSnapshot(name, steps, path.join(work, 'map'));
    for (let tries = 40; tries > 0; tries--) {
      if ((await differingPixels(page, snapshot, only)) === 0) return true;
      await page.waitForTimeout(250);
    }
    return false;
  }
  const open = [{ click: 'left', at: [320, 175] }, { keys: ['Down', 'Down', 'Down', 'Down'] }, { click: 'left', at: [252, 175] },
                { click: 'left', at: [220, 203] }, { click: 'left', at: [220, 147], runs: true }];
  await playTouch(page, cdp, open);
  steps.push(...open);
  // The map computes at the set speed, and the page still has its frames.
  const asked = Date.now();
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  check(Date.now() - asked < 1000, `the page draws its frames while the map computes (one in ${Date.now() - asked} ms)`);
  const labels = [[0, 328, 449, 349], [0, 10, 9, 327]];
  await page.waitForTimeout(500);
  const [from, via, to] = [await cssPoint(page, [100, 80]), await cssPoint(page, [160, 140]), await cssPoint(page, [220, 200])];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [via] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [to] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check(await matches('map_zoomed', [{ script: ['press left 100 80', 'point 160 140', 'release left 220 200'] }], labels),
        'a finger dragged over the map zooms into its rectangle');
  await touchAt(page, cdp, [300, 100]);
  check(await matches('map_motion', [{ click: 'left', at: [300, 100] }], [[0, 0, 229, 9]]),
        'a tap on a pixel of the map opens the pendulum in motion');
  await playTouch(page, cdp, [{ keys: ['Esc'], runs: true }], true);
  await playTouch(page, cdp, [{ keys: ['Esc'] }, { keys: ['Esc'] }, { keys: ['Up', 'Up', 'Up', 'Enter'] }], true);
  check(await matches('map_start', [{ keys: ['Esc'] }, { keys: ['Esc'] }, { keys: ['Esc'] }, { keys: ['Up', 'Up', 'Up', 'Enter'] }],
                      wholeScreen),
        "the parameter form shows the tapped pixel's start");
  await context.close();
}

// Hands on, on a phone with touch only: a shared link opens its chaos view
// with its parameters; the pendulum's outer bob is dragged below the inner
// one; the page's link button then holds the new state; on the Poincaré map
// a tap on "Zoom < z >" asks for the zoom rectangle, and the key bar, which
// shows the keys the screen names, prints a hardcopy.
const legendZoom = [540, 230];
async function centreOfColour(page, rgb) {
  return page.evaluate((rgb) => {
    const screen = document.getElementById('screen');
    const data = screen.getContext('2d').getImageData(0, 0, 450, 325).data;
    let sx = 0, sy = 0, n = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === rgb[0] && data[i + 1] === rgb[1] && data[i + 2] === rgb[2]) {
        sx += (i / 4) % 450;
        sy += Math.floor(i / 4 / 450);
        n++;
      }
    }
    return n ? [Math.round(sx / n), Math.round(sy / n)] : null;
  }, rgb);
}

async function countColour(page, rgb, [x0, y0, x1, y1]) {
  return page.evaluate(([rgb, x0, y0, x1, y1]) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(x0, y0, x1 - x0 + 1, y1 - y0 + 1).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) n += data[i] === rgb[0] && data[i + 1] === rgb[1] && data[i + 2] === rgb[2];
    return n;
  }, [rgb, x0, y0, x1, y1]);
}

async function handsOn() {
  const context = await browser.newContext({ viewport: { width: 382, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const violations = await watchPolicy(context);
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error hands on: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  const bar = (name) => page.locator('#keys').getByRole('button', { name, exact: true });
  await page.goto(url + '#m1=2&phi=0&psi=45&view=chaos-motion');
  await waitForInput(page);
  await touchAt(page, cdp, [320, 175]);
  const opened = await bar('Start again').waitFor({ timeout: 10000 }).then(() => true, () => false);
  check(opened && !(await bar('Enter').isVisible()), 'a shared link opens its chaos view, and the key bar shows its keys');
  await bar('Stop').tap();
  await page.waitForTimeout(300);
  const outer = await centreOfColour(page, [255, 85, 85]), inner = await centreOfColour(page, [85, 85, 255]);
  if (outer && inner) {
    const [from, to] = [await cssPoint(page, outer), await cssPoint(page, [inner[0], inner[1] + 60])];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
    await page.waitForTimeout(200);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [to] });
    await page.waitForTimeout(200);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(200);
  }
  await page.getByRole('button', { name: 'Link to this state' }).tap();
  await page.waitForFunction(() => location.hash.includes('dphi='), null, { timeout: 5000 }).catch(() => {});
  const link = new URLSearchParams(await page.evaluate(() => location.hash.slice(1)));
  check(outer && inner && link.get('m1') === '2' && Math.abs(Number(link.get('psi'))) < 3 && link.get('dpsi') === '0',
        `a dragged bob gives the new start, which the link holds (${link.toString()})`);

  // To the Poincaré map with the key bar, and a tap on its legend's Zoom.
  await bar('Esc').tap();
  await waitForInput(page);
  for (const key of ['Down', 'Down', 'Down', 'Down', 'Enter', 'Down', 'Down', 'Down', 'Down', 'Down', 'Down', 'Down', 'Enter',
                     'Down', 'Down', 'Down', 'Down', 'Down', 'Down', 'Enter']) {
    await page.getByRole('button', { name: barKeys[key], exact: true }).tap();
    await waitForInput(page);
  }
  const prompt = [2, 337, 637, 347];
  const before = await countColour(page, [170, 0, 0], prompt);
  await touchAt(page, cdp, legendZoom);
  await waitForInput(page);
  await page.waitForTimeout(200);
  check(before === 0 && (await countColour(page, [170, 0, 0], prompt)) > 100, 'a tap on "Zoom < z >" asks for the zoom rectangle');
  await bar('Esc').tap();  // no zoom: the map runs on
  await page.waitForTimeout(300);
  await bar('Hardcopy').tap();
  const printers = await bar('POSTSCRIPT').waitFor({ timeout: 5000 }).then(() => true, () => false);
  if (printers) await bar('POSTSCRIPT').tap();
  const printed = await page.waitForFunction(() => FS.analyzePath('/c/hardcopy').exists && FS.readdir('/c/hardcopy').some((f) => f.endsWith('.eps')),
                                             null, { timeout: 10000 }).then(() => true, () => false);
  check(printers && printed && (await bar('Hardcopy').isVisible()),
        'the key bar offers the printers of the hardcopy menu, prints, and shows the map\'s keys again');

  // A link with a value outside its field's limits is refused on the title,
  // as the headless program refuses it with --state.
  await page.goto(url + '?refused#m1=2&phi=400');  // a new query: the page loads anew
  await waitForInput(page);
  fs.mkdirSync(path.join(work, 'refused'), { recursive: true });
  fs.writeFileSync(path.join(work, 'refused', 'title.script'), 'ticks 1\nsnap refused_title\n');
  try {
    execFileSync(nativeProgram, ['--headless', '--script', path.join(work, 'refused', 'title.script'), '--snap-dir', work,
                                 '--state', 'm1=2&phi=400'], { cwd: path.join(work, 'refused'), stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 124) throw error;
  }
  check(await shows(page, fs.readFileSync(path.join(work, 'refused_title.png'))),
        'a shared link with phi = 400 is refused on the title screen, as --state refuses it');

  // The language switch: German screens, as the headless program shows them
  // with --lang de (the address without the link, which would open its view).
  await page.evaluate(() => history.replaceState(null, '', location.pathname));
  await page.selectOption('#language', 'de');
  await page.waitForURL(/lang=de/);
  await waitForInput(page);
  await touchAt(page, cdp, [320, 175]);
  await waitForInput(page);
  const german = path.join(work, 'german');
  fs.mkdirSync(german, { recursive: true });
  fs.writeFileSync(path.join(german, 'menu.script'), 'ticks 1\nkey Space\nticks 1\nsnap german_menu\n');
  try {
    execFileSync(nativeProgram, ['--headless', '--script', path.join(german, 'menu.script'), '--snap-dir', work, '--lang', 'de'],
                 { cwd: german, stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 124) throw error;
  }
  check(await shows(page, fs.readFileSync(path.join(work, 'german_menu.png'))),
        'the language switch shows the German main menu as the headless program with --lang de');
  check(violations.length === 0, `no policy violation with links, the key bar and the languages (${violations.join('; ')})`);
  await context.close();
}

// Shift+F12 records view 0 running; the page lists the clip for download.
async function clipInPage() {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error while recording a clip: ${error.message}`));
  await page.goto(url);
  await waitForInput(page);
  await play(page, [...title, { keys: ['Down', 'Down', 'Down', 'Down', 'Enter'] }]);
  await page.keyboard.press('Enter');  // view 0 runs
  await page.waitForTimeout(300);
  const started = Date.now();
  await page.keyboard.press('Shift+F12');
  check(await titleShows(page, 'recording a clip'), 'Shift+F12 starts a clip, and the title says so');
  await page.waitForTimeout(2000);
  await page.keyboard.press('Shift+F12');
  const recordedMs = Date.now() - started;
  const offered = await page.locator('#notice', { hasText: 'New clip' }).waitFor({ timeout: 5000 })
    .then(() => true, () => false);
  const clips = await page.evaluate(() => FS.analyzePath('/c/screenshots').exists ? FS.readdir('/c/screenshots') : []);
  const clip = clips.find((name) => name.endsWith('.gif'));
  check(offered && clip && (await page.locator('#notice').textContent()).includes(clip),
        'Shift+F12 again saves the clip into screenshots/, and the page offers it');
  if (clip) {
    const row = page.locator('#files tr', { hasText: clip });
    const [download] = await Promise.all([page.waitForEvent('download'), row.getByRole('button', { name: 'Download' }).click()]);
    const file = path.join(work, 'page_clip.gif');
    fs.copyFileSync(await download.path(), file);
    const decoded = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import json, sys
from PIL import Image, ImageSequence
frames, delays, looks = 0, 0, set()
with Image.open(sys.argv[1]) as gif:
    size = gif.size
    loop = gif.info.get("loop")
    for frame in ImageSequence.Iterator(gif):
        rgb = frame.convert("RGB")
        frames += 1
        delays += frame.info["duration"]
        looks.add(hash(rgb.tobytes()))
        colours = len(rgb.getcolors(256) or [])
print(json.dumps({"size": size, "loop": loop, "frames": frames, "delays": delays, "looks": len(looks), "colours": colours}))
`, file]).toString());
    check(decoded.size[0] === 640 && decoded.size[1] === 350 && decoded.loop === 0 && decoded.colours <= 16,
          `the clip decodes to 640 x 350 frames of at most 16 colours that loop (${JSON.stringify(decoded)})`);
    // At most 25 frames a second; view 0 moves, so most presents give one.
    check(decoded.frames >= 10 && decoded.frames <= 25 * recordedMs / 1000 + 2 && decoded.looks >= decoded.frames / 2,
          `the clip has frames of the running view (${decoded.frames} frames, ${decoded.looks} different, in ${recordedMs} ms)`);
    check(Math.abs(decoded.delays - recordedMs) < 500,
          `the delays sum to the time recorded (${decoded.delays} ms against ${recordedMs} ms)`);
  }
  await context.close();
}

// The page's session button: from the main menu on, a script the headless
// program replays to the page's screen.
async function sessionInPage() {
  const context = await browser.newContext({ acceptDownloads: true });
  const violations = await watchPolicy(context);
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error while recording a session: ${error.message}`));
  await page.goto(url);
  await waitForInput(page);
  await play(page, title);
  const button = page.locator('#session-button');
  await button.click();
  check(await titleShows(page, 'recording the session') && (await button.textContent()).includes('Stop'),
        'the session button asks for a recording, and the title and the button say so');
  // Into the display menu and back: the recording starts at the main menu.
  await play(page, [{ keys: ['Down', 'Down', 'Down', 'Down', 'Enter'] }, { keys: ['Esc'] }, ...viewZero]);
  await button.click();
  const offered = await page.locator('#notice', { hasText: 'New session' }).waitFor({ timeout: 5000 })
    .then(() => true, () => false);
  const names = await page.evaluate(() => FS.analyzePath('/c/screenshots').exists ? FS.readdir('/c/screenshots') : []);
  const name = names.find((n) => n.endsWith('.txt'));
  const stopped = await page.waitForFunction(() => !document.title.includes('recording the session'), null, { timeout: 5000 })
    .then(() => true, () => false);
  check(offered && name && stopped, 'the button again stops the recording, and the page offers the script');
  if (name) {
    const text = await page.evaluate((n) => FS.readFile('/c/screenshots/' + n, { encoding: 'utf8' }), name);
    check(/^state m1=1&.*&method=rk4$/m.test(text) && !/&view=/.test(text) && /^key Enter F10$/m.test(text),
          'the script starts from the state of the main menu and holds the keys of view 0');
    const folder = path.join(work, 'page_session');
    fs.mkdirSync(folder, { recursive: true });
    const script = path.join(folder, 'session.script');
    fs.writeFileSync(script, text + 'snap page_session_end\n');
    try {
      execFileSync(nativeProgram, ['--headless', '--script', script, '--snap-dir', work], { cwd: folder, stdio: 'pipe' });
    } catch (error) {
      if (error.status !== 124) throw error;
    }
    // The status line names the script, which the replay does not.
    const notStatus = [[0, 0, 639, 339], [0, 348, 639, 349]];
    check(await shows(page, fs.readFileSync(path.join(work, 'page_session_end.png')), notStatus),
          'the headless replay of the page\'s script ends on the page\'s screen');
  }
  check(violations.length === 0, `no policy violation while a session is recorded (${violations.join('; ')})`);
  await context.close();
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
try {
  const framing = (await fetch(url)).headers.get('content-security-policy');
  check(framing === "frame-ancestors 'none'", `the server lets no other site frame the page (${framing})`);
  const context = await browser.newContext({ acceptDownloads: true });
  const violations = await watchPolicy(context);
  const page = await context.newPage();
  page.on('pageerror', (error) => check(false, `no error on the page: ${error.message}`));
  const programs = [];
  page.on('request', (request) => { if (request.url().endsWith('.wasm')) programs.push(path.basename(request.url())); });
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });

  const started = Date.now();
  await page.goto(url);
  await waitForInput(page);
  const startUp = Date.now() - started;
  check(await titleShows(page, 'Double Pendulum - speed 1000'), 'the title shows the speed');
  check(programs.join() === 'index-simd.wasm', `a browser with WebAssembly SIMD runs the program built with it (${programs})`);

  // View 0 with the default parameters, against the headless snapshot.
  const defaults = headlessSnapshot('view_defaults', [...title, ...viewZero], path.join(work, 'drive-1'));
  await play(page, [...title, ...viewZero]);
  check(await shows(page, defaults), 'view 0 shows the same pixels as the headless snapshot');

  // Full speed in the view: F11 goes to real time, again lifts the cap; the
  // page reports the rate.
  await page.keyboard.press('F11');
  check(await titleShows(page, 'speed real'), 'F11 switches to real time');
  await page.keyboard.press('F11');
  check(await titleShows(page, 'speed max'), 'F11 again switches to full speed');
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
  check(await shows(page, loaded), 'view 0 after loading shows the same pixels as headless');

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
    const notStatus = [[0, 0, 639, 339], [0, 348, 639, 349]];
    check(await shows(page, Buffer.from(bytes), notStatus), 'the screenshot shows the screen');
  }

  // The page offers the file for download, and puts an uploaded one into drive C.
  const row = page.locator('#files tr', { hasText: 'TEST.par' });
  const [download] = await Promise.all([page.waitForEvent('download'), row.getByRole('button', { name: 'Download' }).click()]);
  check(fs.readFileSync(await download.path()).equals(nativeBytes), 'the download is TEST.par');
  const upload = path.join(work, 'OTHER.PAR');
  fs.writeFileSync(upload, nativeBytes);
  await page.setInputFiles('#upload', upload);
  await page.waitForFunction(() => FS.analyzePath('/c/OTHER.PAR').exists, null, { timeout: 5000 });
  check(await page.evaluate(() => window.pendulumStorage.flush()), 'the upload reached the browser storage');
  const listed = await page.locator('#files tr', { hasText: 'OTHER.PAR' }).waitFor({ timeout: 5000 })
    .then(() => true, () => false);
  check(listed, 'the upload is listed in drive C');

  // Names with control or format characters (one turns the text around) are refused.
  dialogs.length = 0;
  for (const name of ['A\u202Egp.PAR', 'B\u200B.PAR', 'C\u0085.PAR']) {
    await page.setInputFiles('#upload', { name, mimeType: 'application/octet-stream', buffer: nativeBytes });
  }
  const names = await page.evaluate(() => FS.readdir('/c'));
  check(dialogs.length === 3 && dialogs.every((text) => text.includes('is not a usable file name')) &&
        names.every((name) => !/[\p{Cc}\p{Cf}]/u.test(name)), `names with control or format characters are refused (${dialogs.length} refusals)`);

  // The policy: present, nothing the page did broke it, and it is in force.
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  check(/default-src 'none'/.test(policy) && /script-src [^;]*'sha256-/.test(policy) && !/\{\{\{/.test(policy),
        'the page carries its policy with the hashes of its scripts');
  check(violations.length === 0, `no policy violation while the page starts, loads a file and runs view 0 (${violations.join('; ')})`);
  await page.evaluate(() => { new Image().src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw='; });
  for (let tries = 50; tries > 0 && violations.length === 0; tries--) await page.waitForTimeout(100);
  check(violations.length > 0, 'the policy refuses what it does not allow, and the browser says so');
  violations.length = 0;

  // Leaving the program ends it on the page, which offers to start again.
  await play(page, [{ keys: ['Esc'] }, { keys: ['Esc'] }, { keys: ['Esc'] }]);
  await page.keyboard.press('y');
  const ended = await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 5000 })
    .then(() => true, () => false);
  check(ended && await page.locator('#overlay').isVisible(), 'leaving the program ends it on the page');
  await page.getByRole('button', { name: 'Start again' }).click();
  await waitForInput(page);
  check(violations.length === 0, `"Start again" starts the program again (${violations.join('; ') || 'no violation'})`);

  // The page in one file needs nothing beside it.
  const alone = path.join(work, 'alone');
  fs.mkdirSync(alone);
  fs.copyFileSync(path.join(pageFolder, 'pendulum.html'), path.join(alone, 'pendulum.html'));
  const oneFileUrl = 'file://' + path.join(alone, 'pendulum.html');
  async function openOneFile(withStorage) {
    const oneContext = await browser.newContext();
    const violations = await watchPolicy(oneContext);
    if (!withStorage) {
      // As a browser that keeps no storage for pages from the disk, and one
      // without WebAssembly SIMD: the page runs the program built without.
      await oneContext.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() { throw new DOMException('no storage for this page', 'SecurityError'); },
        });
        WebAssembly.validate = () => false;
      });
    }
    const onePage = await oneContext.newPage();
    onePage.on('pageerror', (error) => check(false, `no error on the one-file page: ${error.message}`));
    onePage.on('dialog', (dialog) => dialog.accept());
    const fetched = [];
    onePage.on('request', (request) => fetched.push(request.url()));
    await onePage.goto(oneFileUrl);
    await waitForInput(onePage);
    await play(onePage, [...title, ...viewZero]);
    check(await shows(onePage, defaults) && (await onePage.evaluate(() => Module.simd)) === withStorage,
          `the one-file page ${withStorage ? 'with storage and SIMD' : 'without storage or SIMD'} runs its program ` +
          'for that browser and shows view 0 as headless');
    check(fetched.every((u) => u === oneFileUrl || u.startsWith('data:')),
          `the one-file page loads nothing beside it (${fetched.filter((u) => u !== oneFileUrl).join(' ') || 'nothing'})`);
    check(violations.length === 0, `no policy violation in the one-file page (${violations.join('; ')})`);
    return { oneContext, onePage, violations };
  }
  {
    // Opened from a file, drive C stays in memory (every page opened from a
    // file shares the browser's storage) until the student chooses to keep it.
    const { oneContext, onePage, violations } = await openOneFile(true);
    const keep = onePage.locator('#keep-drive');
    check(await keep.isVisible() && !(await keep.isChecked()) &&
          (await onePage.locator('#storage').textContent()).includes('in memory only') &&
          (await onePage.locator('#keep').textContent()).includes('any other page opened from a file'),
          'the one-file page keeps drive C in memory and says what keeping it would mean');
    await play(onePage, [...leaveView, ...changeAndSave]);
    check(!(await onePage.evaluate(() => window.pendulumStorage.flush())) && (await storedPaths(onePage)).length === 0,
          'nothing of drive C reaches the shared storage unless kept');
    await keep.check();
    await onePage.locator('#storage', { hasText: 'saved in this browser' }).waitFor({ timeout: 5000 }).catch(() => {});
    check((await storedPaths(onePage)).includes('/c/TEST.par'), 'keeping drive C stores the files it has');
    await onePage.reload();
    await waitForInput(onePage);
    check(!(await exists(onePage, '/c/TEST.par')) && !(await keep.isChecked()), 'after a reload drive C is in memory again until kept');
    await keep.check();
    check(await comesTo(onePage, '/c/TEST.par'), 'keeping drive C again brings TEST.par back');
    await play(onePage, [...title, ...loadAndView]);
    check(await shows(onePage, loaded), 'the one-file page loads TEST.par back into view 0');
    await keep.uncheck();
    await onePage.locator('#storage', { hasText: 'in memory only' }).waitFor({ timeout: 5000 }).catch(() => {});
    check((await storedPaths(onePage)).length === 0 && await exists(onePage, '/c/TEST.par'),
          "no longer keeping drive C removes it from the browser's storage, not from the page");
    check(violations.length === 0, `no policy violation while drive C is kept, a file loaded from it and drive C let go (${violations.join('; ')})`);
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
    await onePage.locator('#keep-drive').click();
    await onePage.locator('#storage', { hasText: 'keeps no storage' }).waitFor({ timeout: 5000 }).catch(() => {});
    check(!(await onePage.locator('#keep-drive').isChecked()) &&
          (await onePage.locator('#storage').textContent()).includes('keeps no storage'),
          'keeping drive C where the browser keeps no storage says so and stays in memory');
    await oneContext.close();
  }
  {
    const servedContext = await browser.newContext();
    const served = await servedContext.newPage();
    await served.goto('file://' + path.join(pageFolder, 'index.html'));
    const said = await served.locator('#overlay-text', { hasText: 'open it through ./dev serve or any web server' })
      .waitFor({ timeout: 10000 })
      .then(() => true, () => false);
    check(said && await served.locator('#overlay').isVisible(), 'the served page opened from the disk says it needs a server');
    await servedContext.close();
  }

  await twoPages();
  await plantedEntries();
  await mouse();
  await phone();
  await chaosMapOnPhone();
  await handsOn();
  await clipInPage();
  await sessionInPage();

  // Sizes and speeds, for the report.
  const size = fs.readdirSync(pageFolder).filter((f) => /^index[.-]/.test(f))
    .reduce((sum, f) => sum + fs.statSync(path.join(pageFolder, f)).size, 0);
  const ticks = 2000000;
  const benchScript = path.join(work, 'bench.script');
  fs.writeFileSync(benchScript, ['ticks 1', 'key Space', 'ticks 1', 'key Down Down Down Down Enter', 'ticks 1',
    'key Enter', `ticks ${ticks}`, 'key Esc', 'ticks 1', 'key Esc', 'ticks 1', 'key Esc y'].join('\n') + '\n');
  const benchStart = process.hrtime.bigint();
  execFileSync(nativeProgram, ['--headless', '--script', benchScript], { cwd: path.join(work, 'drive-1'), stdio: 'pipe' });
  const nativeRate = ticks / (Number(process.hrtime.bigint() - benchStart) / 1e9);
  console.log(`page size: ${(size / 1024).toFixed(0)} KiB (index.html, index.js, index.wasm and the SIMD program index-simd.js, index-simd.wasm); ` +
              `in one file ${(fs.statSync(path.join(pageFolder, 'pendulum.html')).size / 1024).toFixed(0)} KiB`);
  console.log(`start-up: ${startUp} ms from opening the page to the title waiting for a key`);
  console.log(`view 0 at full speed: ${Math.round(browserRate)} steps/s in the browser, ` +
              `${Math.round(nativeRate)} steps/s natively (headless), ratio ${(browserRate / nativeRate).toFixed(2)}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
const passed = failures === 0;
console.log(passed ? 'web test passed' : `web test failed: ${failures} checks`);
process.exit(passed ? 0 : 1);
