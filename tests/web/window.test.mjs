// SPDX-License-Identifier: MIT
// The page as a person meets it with the keyboard: what it shows at first,
// the keys, a command, a failure answered with OK and with Cancel, and the
// number settings of a comma language.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { boxText, commands, errorBox, focused, launch, open, serveAndLaunch, settled, texts, typeFields } from './harness.mjs';

const ANGLE = 'Угол между прямыми(рад): 0.32175055439664';
const CROSSING = 'Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)';

const served = serveAndLaunch();

// The selection in the focused field, as [start, end, length of its text].
const selection = (page) =>
  page.evaluate(() => {
    const field = document.activeElement;
    return [field.selectionStart, field.selectionEnd, field.value.length];
  });

// Presses Enter on the focused Enter button and waits for the command.
async function run(page) {
  const count = await commands(page);
  await page.keyboard.press('Enter');
  await settled(page, count);
}

describe('the window', () => {
  it('opens as the desktop window does: captions, empty fields, both results "Label5", focus on Enter', async () => {
    const page = await open(served.browser, served.server.url);
    assert.equal(await page.title(), 'Form1');
    const shown = await page.evaluate(() => ({
      button: document.getElementById('Button1').textContent,
      labels: ['Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6'].map(
        (id) => document.getElementById(id).textContent,
      ),
      fields: ['Edit1', 'Edit2', 'Edit3', 'Edit4'].map((id) => document.getElementById(id).value),
      drawing: [document.getElementById('PaintBox1').width, document.getElementById('PaintBox1').height],
    }));
    assert.deepEqual(shown, {
      button: 'Enter',
      labels: ['m', 'k', 'p', 'q', 'Label5', 'Label5'],
      fields: ['', '', '', ''],
      drawing: [517, 384],
    });
    assert.equal(await focused(page), 'Button1');
    assert.deepEqual(page.errors, []);
    const usable = await page.evaluate(() => performance.getEntriesByName('lines-ready')[0].startTime);
    console.log(`the page usable ${usable.toFixed(0)} ms after it was opened`);
    await page.close();
  });

  it('goes round Enter, m, k, p, q with Tab, Shift+Tab and the arrows on the button, selecting each field entered', async () => {
    const page = await open(served.browser, served.server.url);
    await page.evaluate(() => {
      for (const [id, text] of [['Edit1', '12'], ['Edit2', '345'], ['Edit3', '6'], ['Edit4', '78']])
        document.getElementById(id).value = text;
    });
    const walk = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      walk.push(await focused(page));
      if (walk.at(-1) !== 'Button1') assert.deepEqual(await selection(page).then(([s, e, n]) => [s, e - n]), [0, 0]);
    }
    assert.deepEqual(walk, ['Edit1', 'Edit2', 'Edit3', 'Edit4', 'Button1', 'Edit1']);
    const back = [];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      back.push(await focused(page));
    }
    assert.deepEqual(back, ['Button1', 'Edit4', 'Edit3']);
    await page.focus('#Button1');
    const arrows = [];
    for (const key of ['ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowLeft', 'ArrowLeft']) {
      await page.focus('#Button1');
      await page.keyboard.press(key);
      arrows.push(await focused(page));
    }
    assert.deepEqual(arrows, ['Edit1', 'Edit4', 'Edit4', 'Edit1', 'Edit4', 'Edit4']);
    await page.close();
  });

  it('selects a field\'s text with Enter, and with a click puts the caret where it lands', async () => {
    const page = await open(served.browser, served.server.url);
    await page.keyboard.press('Tab');
    await page.keyboard.type('1234');
    assert.deepEqual(await selection(page), [4, 4, 4]);
    await page.keyboard.press('Enter');
    assert.deepEqual(await selection(page), [0, 4, 4]);
    assert.equal(await commands(page), 0, 'Enter in a field runs no command');
    await page.keyboard.press('Tab');
    await page.keyboard.type('5');
    const box = await page.$eval('#Edit1', (field) => {
      const r = field.getBoundingClientRect();
      return { x: r.right - 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
    assert.equal(await focused(page), 'Edit1');
    assert.deepEqual(await selection(page), [4, 4, 4]);
    await page.close();
  });

  it('runs the command with Enter and with Space on the button, once for a held key, the focus staying there', async () => {
    const page = await open(served.browser, served.server.url);
    await typeFields(page, ['2', '1', '1', '3']);
    assert.equal(await focused(page), 'Button1');
    await run(page);
    assert.deepEqual(await texts(page), { label5: ANGLE, label6: CROSSING });
    assert.equal(await focused(page), 'Button1');
    assert.equal(await commands(page), 1);

    const count = await commands(page);
    await page.keyboard.press('Space');
    await settled(page, count);
    assert.equal(await commands(page), 2);

    // Held down: the repeats are no new presses; the release clicks once.
    await page.keyboard.down('Enter');
    for (let i = 0; i < 5; ++i) await page.keyboard.down('Enter');
    assert.equal(await commands(page), 2, 'no command before the release');
    await page.keyboard.up('Enter');
    await settled(page, 2);
    // A modifier held makes Enter no click.
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.equal(await commands(page), 3);
    await page.close();
  });
});

describe('a failure', () => {
  it('shows the message in the error box, focus on OK; OK goes back with what the command did', async () => {
    const page = await open(served.browser, served.server.url);
    await typeFields(page, ['2', '1', '1', '3']);
    await run(page);
    const before = await page.$eval('#PaintBox1', (canvas) => canvas.toDataURL());
    await typeFields(page, ['abc', '1', '2', '3']);
    await run(page);
    assert.equal(await errorBox(page), boxText('"abc" is an invalid float'));
    assert.equal(await focused(page), 'OK');
    const box = await page.evaluate(() => ({
      caption: document.getElementById('ErrorCaption').textContent,
      buttons: [...document.querySelectorAll('#ErrorButtons button')].map((b) => b.textContent),
      modal: document.getElementById('ErrorBox').matches(':modal'),
      behind: document.getElementById('Button1').matches(':focus') || document.getElementById('Form1').inert,
    }));
    assert.deepEqual(box, { caption: 'lines', buttons: ['OK', 'Cancel'], modal: true, behind: false });
    // The window behind takes no click while the box is up.
    await page.click('#Button1').catch(() => {});
    assert.equal(await errorBox(page), boxText('"abc" is an invalid float'));

    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('ErrorBox').open);
    assert.equal(await focused(page), 'Button1');
    assert.deepEqual(await texts(page), { label5: ANGLE, label6: CROSSING });
    assert.equal(await page.$eval('#PaintBox1', (canvas) => canvas.toDataURL()), before);
    assert.deepEqual(await page.$$eval('#Edit1, #Edit2, #Edit3, #Edit4', (f) => f.map((e) => e.value)), ['abc', '1', '2', '3']);

    // A command after it works as ever.
    await typeFields(page, ['2', '1', '1', '3']);
    await run(page);
    assert.equal(await errorBox(page), null);
    await page.close();
  });

  it('keeps the lines and the angle of a command that fails at the crossing, and a burst of Return only answers OK', async () => {
    const page = await open(served.browser, served.server.url);
    await typeFields(page, ['2', '1', '1', '3']);
    await run(page);
    // x = 1e10 / 1e-300 overflows, after both lines and the angle.
    await typeFields(page, ['1e-300', '0', '0', '1e10']);
    await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
    await page.waitForFunction(() => document.getElementById('ErrorBox').open);
    assert.equal(await errorBox(page), boxText('Floating point overflow'));
    assert.deepEqual(await texts(page), { label5: 'Угол между прямыми(рад): 1E-300', label6: CROSSING });
    // The new green line along the top row is drawn, over the earlier ones.
    const top = await page.$eval('#PaintBox1', (canvas) => [...canvas.getContext('2d').getImageData(0, 0, 101, 1).data]);
    for (let x = 0; x < 100; ++x) assert.deepEqual(top.slice(4 * x, 4 * x + 4), [0, 128, 0, 255], `column ${x}`);
    assert.deepEqual(top.slice(400, 404), [0, 0, 0, 0], 'the end pixel is left out');

    // Return pressed again and again: each press either answers the box
    // with OK or runs the command again, and the program never ends.
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.down('Enter');
      await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
    }
    await page.waitForFunction(() => document.getElementById('ErrorBox').open || document.activeElement.id === 'Button1');
    assert.equal(await page.$eval('#Ended', (e) => e.hidden), true);
    await page.close();
  });

  it('takes Alt+O for OK wherever the focus is in the box', async () => {
    const page = await open(served.browser, served.server.url);
    await run(page);
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Cancel');
    await page.keyboard.down('Alt');
    await page.keyboard.press('KeyO');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => !document.getElementById('ErrorBox').open);
    assert.equal(await focused(page), 'Button1');
    assert.equal(await page.$eval('#Ended', (e) => e.hidden), true);
    await page.close();
  });

  for (const [how, answer] of [
    ['Cancel', (page) => page.keyboard.press('Tab').then(() => page.keyboard.press('Enter'))],
    ['Escape', (page) => page.keyboard.press('Escape')],
  ]) {
    it(`ends the program with ${how}: the page says so, and takes no more input`, async () => {
      const page = await open(served.browser, served.server.url);
      await run(page);
      assert.equal(await errorBox(page), boxText('"" is an invalid float'));
      await answer(page);
      await page.waitForFunction(() => !document.getElementById('Ended').hidden);
      const ended = await page.evaluate(() => ({
        said: document.getElementById('Ended').innerText,
        form: document.getElementById('Form1').hidden && document.getElementById('Form1').inert,
        box: document.getElementById('ErrorBox').open,
        focus: document.activeElement.id,
      }));
      assert.match(ended.said, /program has ended/);
      assert.match(ended.said, /Reload the page/);
      assert.equal(ended.form, true);
      assert.equal(ended.box, false);
      assert.equal(ended.focus, 'Ended');
      const count = await commands(page);
      for (const key of ['Tab', 'Enter', ' ', 'Tab', 'Enter']) await page.keyboard.press(key);
      assert.equal(await focused(page) === 'Button1', false);
      assert.equal(await commands(page), count);
      await page.close();
    });
  }
});

describe('the number settings', () => {
  for (const [lang, fields, expected] of [
    ['de-DE', ['0,5', '0', '2', '0'], ['Угол между прямыми(рад): 0,64350110879328', 'Прямые не являютcя параллельными. Точка пересечения прямых: (-0;0)']],
    // French groups with a narrow no-break space: "," would stand in, but
    // equals the decimal separator and so is not used.
    ['fr-FR', ['0,5', '0', '2', '0'], ['Угол между прямыми(рад): 0,64350110879328', 'Прямые не являютcя параллельными. Точка пересечения прямых: (-0;0)']],
    // Swiss German groups with a right single quotation mark: not ASCII, so
    // "," stays the thousand separator and "." the decimal one.
    ['de-CH', ['1.5', '0', '1.5', '1'], ['Угол между прямыми(рад): 0', 'Прямые параллельны']],
  ]) {
    it(`reads and writes numbers as ${lang} does (?lang=${lang})`, async () => {
      const page = await open(served.browser, `${served.server.url}?lang=${lang}`);
      await typeFields(page, fields);
      await run(page);
      assert.equal(await errorBox(page), null);
      assert.deepEqual(Object.values(await texts(page)), expected);
      await page.close();
    });
  }

  it('takes the browser\'s own language, where a point is no number under a comma setting', async () => {
    const german = await launch({ args: ['--accept-lang=de-DE'] });
    try {
      const page = await open(german, served.server.url);
      assert.equal(await page.evaluate(() => navigator.language), 'de-DE');
      await typeFields(page, ['0.5', '0', '2', '0']);
      await run(page);
      assert.equal(await errorBox(page), boxText('"0.5" is an invalid float'));
    } finally {
      await german.close();
    }
  });
});
