// SPDX-License-Identifier: MIT
// Every click of the desktop's recorded table (tests/app/recorded_enter.tsv)
// on one page, one after another as they were recorded: the fields filled,
// Enter pressed on the button, a failure's box answered with OK. After each
// click the results, the error box's message and the lines handed to the
// rasteriser (their ordinates' bits and pieces) must be the recorded ones,
// and the canvas's pixels those of the core's own buffer, replayed beside
// it by a second instance of the core.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import util from 'node:util';
import { it } from 'node:test';

import { boxText, open, serveAndLaunch, source } from './harness.mjs';

// A field of the table: bytes outside "!" … "~" and the backslash as \xNN.
function unescape(text) {
  const bytes = [];
  for (let i = 0; i < text.length; ) {
    if (text[i] === '\\' && text[i + 1] === 'x') {
      bytes.push(parseInt(text.slice(i + 2, i + 4), 16));
      i += 4;
    } else {
      bytes.push(...Buffer.from(text[i]));
      i += 1;
    }
  }
  return Buffer.from(bytes).toString('utf8');
}

const clicks = readFileSync(path.join(source, 'tests/app/recorded_enter.tsv'), 'utf8')
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'))
  .map((line) => {
    const [m, k, p, q, label5, label6, failure, cuts] = line.split('\t');
    return {
      fields: [m, k, p, q].map(unescape),
      label5,
      label6,
      // "EConvertError:\"abc\"\x20is…" or "-"
      message: failure === '-' ? null : unescape(failure.slice(failure.indexOf(':') + 1)),
      cuts,
    };
  });

const served = serveAndLaunch();

it(`replays all ${clicks.length} recorded clicks with their texts, failures and pixels`, async () => {
  assert.ok(clicks.length > 3000);
  const page = await open(served.browser, `${served.server.url}?lang=en-US`);
  // The core's own buffer, for the same clicks on a window of its own.
  await page.evaluate(async () => {
    const Module = await LinesCore();
    window.reference = new Module.Page('.', ',');
    // The lines as the table writes them: "C068E00000000000,4069200000000000>-100,-199,100,201".
    const bits = (value) => {
      const view = new DataView(new ArrayBuffer(8));
      view.setFloat64(0, value);
      return view.getBigUint64(0).toString(16).toUpperCase().padStart(16, '0');
    };
    window.cuts = () => {
      const lines = window.reference.lines();
      return lines.length === 0
        ? '-'
        : lines.map((line) => `${bits(line.ya)},${bits(line.yb)}>${line.pieces.map((p) => p.join(',')).join(';')}`).join(' ');
    };
    window.sameAsCore = (fields) => {
      window.reference.enter(...fields);
      const core = window.reference.pixels();
      const canvas = document.getElementById('PaintBox1');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      if (shown.length !== core.length) return false;
      for (let i = 0; i < core.length; ++i) if (shown[i] !== core[i]) return false;
      return true;
    };
  });
  await page.focus('#Button1');
  const started = performance.now();
  let failures = 0;
  const differing = [];
  for (const [index, click] of clicks.entries()) {
    const what = `click ${index + 1}: ${JSON.stringify(click.fields)}`;
    await page.evaluate((fields) => {
      ['Edit1', 'Edit2', 'Edit3', 'Edit4'].forEach((id, i) => {
        document.getElementById(id).value = fields[i];
      });
    }, click.fields);
    await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
    await page.waitForFunction(
      (count) => Number(document.getElementById('Form1').dataset.commands) === count,
      { polling: 'mutation' },
      index + 1,
    );
    const box = await page.evaluate(() => {
      const open = document.getElementById('ErrorBox').open;
      return open ? document.getElementById('ErrorText').textContent : null;
    });
    if (click.message === null) {
      assert.equal(box, null, what);
    } else {
      ++failures;
      await page.waitForFunction(() => document.activeElement.id === 'OK', { polling: 'mutation' });
      assert.equal(box, boxText(click.message), what);
      await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
      await page.waitForFunction(() => !document.getElementById('ErrorBox').open && document.activeElement.id === 'Button1', {
        polling: 'mutation',
      });
    }
    const shown = await page.evaluate(
      (fields) => ({
        label5: document.getElementById('Label5').textContent,
        label6: document.getElementById('Label6').textContent,
        same: window.sameAsCore(fields),
        cuts: window.cuts(),
      }),
      click.fields,
    );
    const recorded = { label5: click.label5, label6: click.label6, same: true, cuts: click.cuts };
    if (!util.isDeepStrictEqual(shown, recorded)) differing.push({ what, shown, recorded });
  }
  assert.deepEqual(
    differing.slice(0, 3),
    [],
    `${differing.length} of ${clicks.length} clicks differ, the first: ${JSON.stringify(differing[0])}`,
  );
  const each = (performance.now() - started) / clicks.length;
  // The command alone in the page, every recorded click once more.
  const command = await page.evaluate((all) => {
    const start = performance.now();
    for (const fields of all) window.reference.enter(...fields);
    return ((performance.now() - start) * 1000) / all.length;
  }, clicks.map((click) => click.fields));
  console.log(
    `${clicks.length} clicks (${failures} failures answered OK): ${each.toFixed(2)} ms a click driven by keys, ` +
      `${command.toFixed(1)} µs a command in the page (the core drawing into its own buffer)`,
  );
  await page.close();
});
