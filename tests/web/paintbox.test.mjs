// SPDX-License-Identifier: MIT
// The page's drawing as Chromium shows it on the screen, against the
// desktop's paint box after the same commands: the pictures in paintbox/,
// which test_DesktopPaintBox holds to the desktop. Each keeps only the
// lines' pixels, green and red; the screenshot is read the same way.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'node:test';

import { commands, open, serveAndLaunch, settled, typeFields } from './harness.mjs';

const pictures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'paintbox');

// The same commands as test_DesktopPaintBox.cpp's.
const PICTURES = {
  typical: [['2', '1', '1', '3']],
  steep: [['100000000', '-30000000', '-0.37', '250']],
  flat_rows: [['0', '2.5', '0', '3.5']],
  crossing_many: [
    ['3', '-40', '-2', '300'],
    ['0.25', '17', '-0.125', '380'],
    ['1', '0', '-1', '383'],
  ],
};

const served = serveAndLaunch();

// The lines' pixels of a PNG, decoded by the page: per pixel "g", "r" or
// "." for anything else, a string a row.
function linesOf(page, png) {
  return page.evaluate(async (png) => {
    const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob(), {
      colorSpaceConversion: 'none',
      premultiplyAlpha: 'none',
    });
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const rows = [];
    for (let y = 0; y < image.height; ++y) {
      let row = '';
      for (let x = 0; x < image.width; ++x) {
        const [r, g, b, a] = data.slice(4 * (y * image.width + x), 4 * (y * image.width + x) + 4);
        row += a === 255 && r === 0 && g === 128 && b === 0 ? 'g' : a === 255 && r === 255 && g === 0 && b === 0 ? 'r' : '.';
      }
      rows.push(row);
    }
    return rows;
  }, png);
}

for (const [name, clicks] of Object.entries(PICTURES)) {
  it(`shows the desktop's paint box after ${clicks.map((c) => c.join(' ')).join(', then ')} (${name})`, async () => {
    const page = await open(served.browser, `${served.server.url}?lang=en-US`);
    for (const fields of clicks) {
      await typeFields(page, fields);
      const count = await commands(page);
      await page.keyboard.press('Enter');
      await settled(page, count);
    }
    const shot = await (await page.$('#PaintBox1')).screenshot({ encoding: 'base64' });
    const shown = await linesOf(page, shot);
    const desktop = await linesOf(page, readFileSync(path.join(pictures, `${name}.png`)).toString('base64'));
    assert.equal(shown.length, 384);
    assert.equal(shown[0].length, 517);
    const differing = [];
    for (let y = 0; y < 384; ++y)
      for (let x = 0; x < 517; ++x) if (shown[y][x] !== desktop[y][x]) differing.push(`(${x}, ${y}) ${shown[y][x]} for ${desktop[y][x]}`);
    assert.deepEqual(differing.slice(0, 10), [], `${differing.length} pixels differ`);
    assert.ok(desktop.some((row) => row.includes('g')) && desktop.some((row) => row.includes('r')), 'a picture with both lines');
    await page.close();
  });
}
