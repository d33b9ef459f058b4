// SPDX-License-Identifier: MIT
// What a screen reader gets from the page, read from Chromium's own
// accessibility tree (its DevTools protocol): the controls' names and
// descriptions, the results spoken through a polite live region while the
// focus stays on Enter, and the error box as an alert dialog.
import assert from 'node:assert/strict';
import { it } from 'node:test';

import { boxText, commands, open, serveAndLaunch, settled, typeFields } from './harness.mjs';

const ANGLE = 'Угол между прямыми(рад): 0.32175055439664';
const CROSSING = 'Прямые не являютcя параллельными. Точка пересечения прямых: (2;5)';

const served = serveAndLaunch();

// The tree's nodes that a reader meets, each as role, name, description
// and the properties asked for, by DOM id where the node has one.
async function tree(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const ids = new Map();
  for (const node of nodes) {
    if (node.backendDOMNodeId === undefined) continue;
    const { object } = await session.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId }).catch(() => ({}));
    if (!object) continue;
    const { result } = await session.send('Runtime.callFunctionOn', {
      objectId: object.objectId,
      functionDeclaration: 'function () { return this.id || ""; }',
      returnByValue: true,
    });
    if (result.value) ids.set(node.nodeId, result.value);
  }
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const byId = {};
  const all = [];
  for (const node of nodes) {
    if (node.ignored) continue;
    const entry = {
      role: node.role?.value,
      name: node.name?.value ?? '',
      description: node.description?.value ?? '',
      focused: property(node, 'focused') === true,
      live: property(node, 'live'),
      modal: property(node, 'modal') === true,
      node,
    };
    all.push(entry);
    if (ids.has(node.nodeId)) byId[ids.get(node.nodeId)] = entry;
  }
  await session.detach();
  return { byId, all, text: (id) => textBelow(nodes, byId[id]?.node) };
}

// The text of the static texts below a node, a line each.
function textBelow(nodes, top) {
  if (!top) return null;
  const byNode = new Map(nodes.map((n) => [n.nodeId, n]));
  const lines = [];
  const walk = (node) => {
    if (node.role?.value === 'StaticText') lines.push(node.name.value);
    for (const child of node.childIds || []) if (byNode.has(child)) walk(byNode.get(child));
  };
  walk(top);
  return lines.join('\n');
}

// A text as the tree gives it: Chromium joins lines with single spaces, as
// a reader speaks them.
const spoken = (text) => text.replace(/\s+/g, ' ');

const summary = (entry) => entry && { role: entry.role, name: entry.name, description: entry.description };

it('names and describes every control as the desktop does, the drawing an image', async () => {
  const page = await open(served.browser, served.server.url);
  const { byId, all } = await tree(page);
  assert.equal(all.find((n) => n.role === 'RootWebArea').name, 'Form1');
  assert.deepEqual(summary(byId.Button1), { role: 'button', name: 'Enter', description: '' });
  assert.equal(byId.Button1.focused, true);
  assert.deepEqual(
    ['Edit1', 'Edit2', 'Edit3', 'Edit4'].map((id) => summary(byId[id])),
    [
      { role: 'textbox', name: 'm', description: 'Угловой коэффициент m первой прямой y = m·x + k' },
      { role: 'textbox', name: 'k', description: 'Свободный член k первой прямой y = m·x + k' },
      { role: 'textbox', name: 'p', description: 'Угловой коэффициент p второй прямой y = p·x + q' },
      { role: 'textbox', name: 'q', description: 'Свободный член q второй прямой y = p·x + q' },
    ],
  );
  assert.deepEqual(summary(byId.PaintBox1), { role: 'image', name: 'Чертёж', description: 'Прямые ещё не нарисованы' });
  assert.deepEqual(
    ['Label5', 'Label6'].map((id) => summary(byId[id])),
    [
      { role: 'paragraph', name: '', description: 'Угол между прямыми' },
      { role: 'paragraph', name: '', description: 'Точка пересечения прямых' },
    ],
  );
  assert.equal(byId.Results.live, 'polite');
  await page.close();
});

it('speaks both results once at the end of each command, the focus staying on Enter', async () => {
  const page = await open(served.browser, served.server.url);
  // Every change of the live region's content, as a reader hears it.
  await page.evaluate(() => {
    window.spoken = [];
    new MutationObserver(() => window.spoken.push(document.getElementById('Results').innerText)).observe(
      document.getElementById('Results'),
      { childList: true, subtree: true, characterData: true },
    );
  });
  await typeFields(page, ['2', '1', '1', '3']);
  for (let i = 0; i < 2; ++i) {
    const count = await commands(page);
    await page.keyboard.press('Enter');
    await settled(page, count);
  }
  const { byId, text } = await tree(page);
  assert.equal(byId.Button1.focused, true);
  assert.equal(spoken(text('Results')), spoken(`${ANGLE}\n${CROSSING}`));
  assert.deepEqual(await page.evaluate(() => window.spoken), [`${ANGLE}\n${CROSSING}`, `${ANGLE}\n${CROSSING}`]);
  assert.equal(byId.Button1.description, spoken(`${ANGLE}\n${CROSSING}`));
  assert.equal(await page.$eval('#Button1', (b) => b.getAttribute('aria-description')), `${ANGLE}\n${CROSSING}`);
  assert.equal(byId.PaintBox1.description, 'зелёная прямая y = 2x + 1, красная прямая y = x + 3; прямые прежних команд остаются');
  assert.equal(text('Label5'), ANGLE);
  assert.equal(text('Label6'), CROSSING);
  await page.close();
});

it('gives the error box as a modal alert dialog named "lines" with its whole text, focus on OK', async () => {
  const page = await open(served.browser, served.server.url);
  await typeFields(page, ['2', '1', '1', '3']);
  let count = await commands(page);
  await page.keyboard.press('Enter');
  await settled(page, count);
  await typeFields(page, ['abc', '1', '1', '3']);
  count = await commands(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('ErrorBox').open);
  const { byId, all } = await tree(page);
  assert.deepEqual(summary(byId.ErrorBox), {
    role: 'alertdialog',
    name: 'lines',
    description: spoken(boxText('"abc" is an invalid float')),
  });
  assert.equal(byId.ErrorBox.modal, true);
  assert.deepEqual(summary(byId.OK), { role: 'button', name: 'OK', description: '' });
  assert.equal(byId.OK.focused, true);
  assert.deepEqual(summary(byId.Cancel), { role: 'button', name: 'Cancel', description: '' });
  // The window behind is out of a reader's reach while the box is up, and
  // the failure spoke no results.
  assert.equal(all.some((n) => n.role === 'button' && n.name === 'Enter'), false);
  assert.equal(await page.$eval('#Results', (r) => r.innerText), `${ANGLE}\n${CROSSING}`);
  // Back on Enter after OK, the button says that the command was not
  // carried out, and gives the last results as the last success's.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'Button1');
  assert.equal(
    await page.$eval('#Button1', (b) => b.getAttribute('aria-description')),
    `Команда не выполнена; результаты последней успешной команды:\n${ANGLE}\n${CROSSING}`,
  );
  await page.close();
});

it('says on the button that there are no results yet when the first command fails', async () => {
  const page = await open(served.browser, served.server.url);
  await typeFields(page, ['1e-300', '0', '0', '1e10']);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('ErrorBox').open);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement.id === 'Button1');
  const { byId } = await tree(page);
  // The angle was written before the crossing overflowed; the button does
  // not take it for a result.
  assert.equal(byId.Button1.description, 'Команда не выполнена; результатов ещё нет');
  assert.equal(await page.$eval('#Label5', (l) => l.textContent), 'Угол между прямыми(рад): 1E-300');
  assert.equal(await page.$eval('#Results', (r) => r.innerText), '');
  await page.close();
});
