// SPDX-License-Identifier: MIT
// The page on a phone, 360×640 CSS pixels at three screen pixels each,
// used by touch alone: everything fits the width but the drawing, which
// scrolls at a whole number of screen pixels per pixel; every control is
// big enough for a finger; the fields ask for a keyboard with every
// character a number may have.
import assert from 'node:assert/strict';
import { it } from 'node:test';

import { boxText, open, serveAndLaunch } from './harness.mjs';

const served = serveAndLaunch();

// Taps an element at its middle, scrolled into view first as a finger
// would scroll to it.
async function tap(page, selector) {
  const element = await page.$(selector);
  await element.scrollIntoView();
  const box = await element.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

it('fits the width, with controls big enough to touch and the drawing never scaled by a fraction', async () => {
  const page = await open(served.browser, served.server.url, { phone: true });
  const laid = await page.evaluate(() => {
    const size = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { id, left: r.left, right: r.right, width: r.width, height: r.height };
    };
    return {
      touch: matchMedia('(pointer: coarse)').matches,
      ratio: devicePixelRatio,
      page: Math.max(document.scrollingElement.scrollWidth, innerWidth),
      controls: ['Button1', 'Edit1', 'Edit2', 'Edit3', 'Edit4'].map(size),
      drawing: size('Drawing'),
      canvas: size('PaintBox1'),
      keyboards: ['Edit1', 'Edit2', 'Edit3', 'Edit4'].map((id) => {
        const e = document.getElementById(id);
        return [e.type, e.inputMode, e.autocapitalize];
      }),
    };
  });
  assert.equal(laid.touch, true);
  assert.equal(laid.ratio, 3);
  assert.ok(laid.page <= 360, `the page is ${laid.page} pixels wide`);
  for (const control of laid.controls) {
    assert.ok(control.height >= 44 && control.width >= 44, `${control.id}: ${control.width}×${control.height}`);
    assert.ok(control.left >= 0 && control.right <= 360, `${control.id} off the screen`);
  }
  assert.ok(laid.drawing.right <= 360);
  // 517 core pixels at three screen pixels each.
  assert.equal(Math.round(laid.canvas.width * laid.ratio), 517 * 3);
  assert.equal(Math.round(laid.canvas.height * laid.ratio), 384 * 3);
  // The full keyboard: digits, both separators, the minus and "e".
  for (const keyboard of laid.keyboards) assert.deepEqual(keyboard, ['text', 'text', 'none']);
  await page.screenshot({ path: `${process.env.LINES_WEB_SHOTS || '/tmp'}/lines-phone.png`, fullPage: true });
  await page.close();
});

it('runs a command and answers a failure by touch', async () => {
  const page = await open(served.browser, served.server.url, { phone: true });
  for (const [id, text] of [['#Edit1', '2'], ['#Edit2', '1'], ['#Edit3', '1'], ['#Edit4', '3']]) {
    await tap(page, id);
    assert.equal(await page.evaluate(() => document.activeElement.id), id.slice(1));
    await page.keyboard.type(text);
  }
  await tap(page, '#Button1');
  await page.waitForFunction(() => document.getElementById('Form1').dataset.commands === '1');
  assert.equal(await page.$eval('#Label5', (l) => l.textContent), 'Угол между прямыми(рад): 0.32175055439664');
  // The long results wrap: the page is still no wider than the screen.
  assert.deepEqual(await page.evaluate(() => [innerWidth, document.scrollingElement.scrollWidth]), [360, 360]);
  // The drawing, scaled by three and unsmoothed: every screen pixel of a
  // core pixel has its colour. The green line's pixel (1, 3) of the
  // first line y = 2x + 1.
  await page.$eval('#Drawing', (d) => d.scrollIntoView());
  const at = await page.$eval('#PaintBox1', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left - visualViewport.offsetLeft, r.top - visualViewport.offsetTop];
  });
  const shot = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
  const colours = await page.evaluate(
    async (png, [left, top]) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const block = [];
      for (let dy = 0; dy < 3; ++dy)
        for (let dx = 0; dx < 3; ++dx)
          block.push([...context.getImageData(Math.round(left * 3) + 3 + dx, Math.round(top * 3) + 9 + dy, 1, 1).data]);
      return block;
    },
    shot,
    at,
  );
  for (const colour of colours) assert.deepEqual(colour, [0, 128, 0, 255]);

  await tap(page, '#Edit1');
  await page.evaluate(() => document.getElementById('Edit1').select());
  await page.keyboard.type('x');
  await tap(page, '#Button1');
  await page.waitForFunction(() => document.getElementById('ErrorBox').open);
  assert.equal(await page.$eval('#ErrorText', (t) => t.textContent), boxText('"x" is an invalid float'));
  const buttons = await page.$$eval('#ErrorButtons button', (list) =>
    list.map((b) => {
      const r = b.getBoundingClientRect();
      return [r.width >= 44 && r.height >= 44, r.left >= 0 && r.right <= 360];
    }),
  );
  assert.deepEqual(buttons, [[true, true], [true, true]]);
  await tap(page, '#OK');
  await page.waitForFunction(() => !document.getElementById('ErrorBox').open);
  assert.equal(await page.$eval('#Label5', (l) => l.textContent), 'Угол между прямыми(рад): 0.32175055439664');
  await page.close();
});

it('shows the drawing at a whole number of screen pixels a pixel on every density', async () => {
  for (const [ratio, zoom] of [[1, 1], [1.25, 1], [1.5, 1], [2, 2], [2.75, 2], [3, 3]]) {
    const page = await served.browser.newPage();
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: ratio });
    await page.goto(served.server.url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const shown = await page.$eval('#PaintBox1', (c) => {
      const r = c.getBoundingClientRect();
      return [r.width * devicePixelRatio, r.height * devicePixelRatio, getComputedStyle(c).imageRendering];
    });
    assert.deepEqual(
      // Layout keeps sixty-fourths of a CSS pixel; the screen, whole pixels.
      shown.map((v) => (typeof v === 'number' ? Math.round(v) : v)),
      [517 * zoom, 384 * zoom, 'pixelated'],
      `at ${ratio} screen pixels a CSS pixel`,
    );
    await page.close();
  }
});
