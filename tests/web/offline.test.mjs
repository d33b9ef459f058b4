// SPDX-License-Identifier: MIT
// The page as an app: it asks nothing of any other address, works with
// the server gone once it has been opened, and can be installed with the
// program's name and icon.
import assert from 'node:assert/strict';
import { it } from 'node:test';

import { commands, open, ready, serve, serveAndLaunch, settled, texts, typeFields } from './harness.mjs';

const served = serveAndLaunch();

it('is installable with the program\'s name and icon, and asks only its own server', async () => {
  const page = await open(served.browser, served.server.url);
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors, data } = await session.send('Page.getAppManifest');
  assert.equal(url, `${served.server.url}manifest.json`);
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'lines');
  assert.ok(manifest.icons.some((icon) => icon.src === 'icons/lines-256.png' && icon.sizes === '256x256'));
  const icon = await page.evaluate(async () => (await fetch('icons/lines-256.png')).status);
  assert.equal(icon, 200);
  for (const request of page.requests) assert.ok(request.startsWith(served.server.url), `a request to ${request}`);
  await page.close();
});

it('works with the server gone once it has been opened', async () => {
  const own = await serve();
  const page = await open(served.browser, own.url);
  // The offline copy is complete once the service worker is active and in
  // control of the page.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await ready(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await own.stop();

  page.requests.length = 0;
  await page.reload();
  await ready(page);
  await typeFields(page, ['2', '1', '1', '3']);
  const count = await commands(page);
  await page.keyboard.press('Enter');
  await settled(page, count);
  assert.deepEqual(await texts(page), {
    label5: 'Угол между прямыми(рад): 0.32175055439664',
    label6: 'Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)',
  });
  // And with the address's own settings, as a bookmark would carry them.
  await page.goto(`${own.url}?lang=de-DE`);
  await ready(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

it('says plainly that the program could not start when the core cannot be had', async () => {
  const context = await served.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => (request.url().endsWith('.wasm') ? request.abort() : request.continue()));
  await page.goto(served.server.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'failed');
  const said = await page.evaluate(() => ({
    ended: !document.getElementById('Ended').hidden,
    form: document.getElementById('Form1').hidden,
    text: document.getElementById('Ended').innerText,
  }));
  assert.equal(said.ended, true);
  assert.equal(said.form, true);
  assert.match(said.text, /could not start/);
  await context.close();
});
