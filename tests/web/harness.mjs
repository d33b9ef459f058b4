// SPDX-License-Identifier: MIT
// The page in Debian's Chromium: a static server of the built page on the
// loopback, and a headless Chromium driven over its DevTools protocol by
// puppeteer-core, which brings no browser of its own.
//
//   const served = serveAndLaunch();      // for all the file's tests
//   it('...', async () => {
//     const page = await open(served.browser, served.server.url);
//     ...
//   });
//
// or, for a server or a browser of a test's own:
//
//   const server = await serve();         // LINES_WEB_SITE, the built page
//   const browser = await launch();
//   ...
//   await browser.close(); await server.stop();
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const source = path.resolve(here, '../..');
export const site = path.resolve(process.env.LINES_WEB_SITE || path.join(source, 'build-wasm/web/site'));
export const chromium = process.env.LINES_CHROMIUM || '/usr/bin/chromium';

// Every wait has this deadline; a test waits for the state it needs.
export const DEADLINE = 60_000;

// Python's static file server, the one scripts/web.sh serves with, on a
// free port of the loopback.
export function serve(folder = site) {
  if (!existsSync(path.join(folder, 'index.html')))
    throw new Error(`no built page in ${folder}: build it first (bash scripts/web.sh build)`);
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let said = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${said}`)), DEADLINE);
    const listen = (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (!port) return;
      clearTimeout(timer);
      server.stdout.off('data', listen);
      server.stdout.resume();
      server.stderr.resume();
      resolve({
        url: `http://127.0.0.1:${port[1]}/`,
        stop: () =>
          new Promise((done) => {
            if (server.exitCode !== null) return done();
            server.once('exit', done);
            server.kill();
          }),
      });
    };
    server.stdout.on('data', listen);
    server.on('error', reject);
  });
}

// A headless Chromium with a profile of its own that is removed with it.
export async function launch(options = {}) {
  if (!existsSync(chromium)) throw new Error(`no Chromium at ${chromium} (bash scripts/setup.sh installs it)`);
  const profile = mkdtempSync(path.join(tmpdir(), 'lines-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    `--user-data-dir=${profile}`,
    ...(options.args || []),
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args,
    userDataDir: profile,
    protocolTimeout: DEADLINE * 2,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The built page's server and a browser, shared by the tests of the file
// that calls this: both start before its first test, and what started of
// them ends after its last.
export function serveAndLaunch() {
  const served = { server: null, browser: null };
  before(async () => {
    served.server = await serve();
    served.browser = await launch();
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.stop();
  });
  return served;
}

// Opens the page and waits for its core; every request the page makes is
// kept, so a test can see that none goes to another address.
export async function open(browser, url, { viewport = { width: 800, height: 600 }, phone = false } = {}) {
  const page = await browser.newPage();
  page.requests = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  if (phone) {
    await page.emulate({
      viewport: { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      userAgent:
        'Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
    });
  } else {
    await page.setViewport(viewport);
  }
  await page.goto(url);
  await ready(page);
  return page;
}

export async function ready(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready, { timeout: DEADLINE });
  const state = await page.evaluate(() => document.documentElement.dataset.ready);
  if (state !== 'true') throw new Error(`the core did not load: ${page.errors.join('; ')}`);
}

// The control that has the focus, by its id.
export const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);

// The commands finished so far (each one's texts and drawing shown).
export const commands = (page) => page.evaluate(() => Number(document.getElementById('Form1').dataset.commands || 0));

// Waits until the command after the COUNT-th has finished, or its error box
// is up.
export async function settled(page, count) {
  await page.waitForFunction(
    (count) =>
      Number(document.getElementById('Form1').dataset.commands || 0) > count ||
      document.getElementById('ErrorBox').open,
    { timeout: DEADLINE, polling: 'mutation' },
    count,
  );
}

// Types the four fields as a person would: into each field from the
// keyboard, the whole text replaced; the focus ends back on Enter.
export async function typeFields(page, fields) {
  await page.focus('#Button1');
  for (const text of fields) {
    await page.keyboard.press('Tab');
    await page.keyboard.press('Backspace');
    if (text !== '') await page.keyboard.type(text);
  }
  await page.keyboard.press('Tab');
}

export const texts = (page) =>
  page.evaluate(() => ({
    label5: document.getElementById('Label5').textContent,
    label6: document.getElementById('Label6').textContent,
  }));

// The error box's text, or null when it is not up.
export const errorBox = (page) =>
  page.evaluate(() => {
    const box = document.getElementById('ErrorBox');
    return box.open ? document.getElementById('ErrorText').textContent : null;
  });

export const boxText = (message) =>
  `${message}.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.`;
