// SPDX-License-Identifier: MIT
// The page's window: binds the controls of index.html to the Enter command
// of the core (lines-core.js and its .wasm, built from web/Page.cpp), and
// gives them the keys, the error box and the screen reader's texts of the
// desktop window.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const Form1 = $('Form1');
  const Button1 = $('Button1');
  const Edits = [$('Edit1'), $('Edit2'), $('Edit3'), $('Edit4')];
  const Label5 = $('Label5');
  const Label6 = $('Label6');
  const PaintBox1 = $('PaintBox1');
  const Results = $('Results');
  const ErrorBox = $('ErrorBox');
  const ErrorText = $('ErrorText');
  const OK = $('OK');
  const Cancel = $('Cancel');
  const Ended = $('Ended');
  const TabOrder = [Button1, ...Edits];

  // The number settings of the browser's language, or of ?lang=, as
  // Intl.NumberFormat writes them; the core keeps a separator only when it
  // is one ASCII character, as the desktop does its locale's.
  function separators(language) {
    let parts;
    try {
      parts = new Intl.NumberFormat(language || undefined).formatToParts(1234567.5);
    } catch {
      parts = new Intl.NumberFormat().formatToParts(1234567.5);
    }
    const part = (type) => (parts.find((p) => p.type === type) || { value: '' }).value;
    return { decimal: part('decimal'), thousand: part('group') };
  }
  const language = new URLSearchParams(location.search).get('lang') || navigator.language;
  const settings = separators(language);

  // The core, once its .wasm is compiled. A command asked for before then
  // runs as soon as it is there.
  const core = LinesCore().then((Module) => {
    const page = new Module.Page(settings.decimal, settings.thousand);
    document.documentElement.dataset.ready = 'true';
    performance.mark('lines-ready');
    return { page };
  });
  // A browser that cannot run the core is told so, plainly.
  core.catch((error) => {
    document.documentElement.dataset.ready = 'failed';
    console.error('the core did not load:', error);
    Ended.querySelector('h1').textContent = 'The program could not start';
    Ended.querySelector('p').textContent = `This browser could not run it (${error}). A browser with WebAssembly runs it.`;
    end();
  });

  // The drawing, pixel for pixel: one core pixel is one screen pixel, or a
  // whole number of them on a dense screen, never a fraction.
  function fitDrawing() {
    const ratio = window.devicePixelRatio || 1;
    const zoom = Math.max(1, Math.floor(ratio + 1e-6));
    PaintBox1.style.width = `${(PaintBox1.width * zoom) / ratio}px`;
    PaintBox1.style.height = `${(PaintBox1.height * zoom) / ratio}px`;
    PaintBox1.dataset.zoom = String(zoom);
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', fitDrawing, {
      once: true,
    });
  }
  fitDrawing();

  const context = PaintBox1.getContext('2d');
  const image = context.createImageData(PaintBox1.width, PaintBox1.height);
  function paint(page) {
    // The view into the core's memory is good until its next call: copied
    // at once.
    image.data.set(page.pixels());
    context.putImageData(image, 0, 0);
  }

  // What the command left: the results, the drawing and their
  // descriptions. The button keeps both results as its description, as
  // the desktop's does.
  function show(outcome, page) {
    paint(page);
    Label5.textContent = outcome.label5;
    Label6.textContent = outcome.label6;
    PaintBox1.setAttribute('aria-description', outcome.drawing);
    if (outcome.button) Button1.setAttribute('aria-description', outcome.button);
    Form1.dataset.commands = String(Number(Form1.dataset.commands || 0) + 1);
  }

  // Both results, spoken once by a screen reader wherever the focus is.
  function announce(outcome) {
    const lines = [outcome.label5, outcome.label6].map((text) => {
      const line = document.createElement('div');
      line.textContent = text;
      return line;
    });
    Results.replaceChildren(...lines);
  }

  let busy = false;
  let ended = false;
  async function enter() {
    if (busy || ended) return;
    busy = true;
    try {
      const { page } = await core;
      const outcome = page.enter(...Edits.map((edit) => edit.value));
      show(outcome, page);
      if (outcome.failed) {
        if ((await errorBox(outcome.message)) !== 'ok') end();
      } else {
        announce(outcome);
      }
    } finally {
      busy = false;
    }
  }

  // The error box: the message with its period, an empty line and the two
  // instructions; OK goes back to the page as the command left it, every
  // other answer ends the program.
  function boxText(message) {
    const text = message !== '' && !message.endsWith('.') ? `${message}.` : message;
    return `${text}\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.`;
  }
  let answer = null;
  function errorBox(message) {
    const text = boxText(message);
    ErrorText.textContent = text;
    return new Promise((resolve) => {
      answer = (result) => {
        answer = null;
        ErrorBox.close();
        resolve(result);
      };
      ErrorBox.showModal();
      OK.focus();
    });
  }
  OK.addEventListener('click', () => answer && answer('ok'));
  Cancel.addEventListener('click', () => answer && answer('cancel'));
  // Escape, and every other way the browser closes a modal box, is Cancel.
  ErrorBox.addEventListener('cancel', (event) => {
    event.preventDefault();
    if (answer) answer('cancel');
  });
  ErrorBox.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      if (answer) answer('cancel');
    }
    // Alt+O is OK wherever the focus is in the box, its O underlined
    // while Alt is held, as on the desktop.
    if (event.altKey && !event.ctrlKey && !event.metaKey && event.code === 'KeyO') {
      event.preventDefault();
      if (answer) OK.click();
    }
    if (event.key === 'Alt') document.body.classList.add('access-keys');
  });
  ErrorBox.addEventListener('keyup', (event) => {
    if (event.key === 'Alt') document.body.classList.remove('access-keys');
  });

  // Cancel ends the program: nothing of the window is left to use, and the
  // page says so and how to start again.
  function end() {
    ended = true;
    Form1.inert = true;
    Form1.hidden = true;
    Ended.hidden = false;
    Ended.focus();
    document.title = 'lines';
  }

  // Enter acts on its release, and only when it was pressed on the same
  // control with no modifier held; a held key's repeats are no new presses.
  // So a burst of Return that brings up the error box can only answer OK,
  // where the focus starts, and never runs a command behind it.
  let pressed = null;
  const plain = (event) => !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
  function onEnterKey(control, act) {
    // A control inside another takes the key first: the outer one leaves it.
    control.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.defaultPrevented) return;
      event.preventDefault();
      if (!event.repeat) pressed = plain(event) ? control : null;
    });
    control.addEventListener('keyup', (event) => {
      if (event.key !== 'Enter' || event.defaultPrevented) return;
      event.preventDefault();
      const was = pressed;
      pressed = null;
      if (was === control && plain(event)) act();
    });
    control.addEventListener('blur', () => {
      if (pressed === control) pressed = null;
    });
  }
  onEnterKey(Button1, () => Button1.click());
  for (const edit of Edits) onEnterKey(edit, () => edit.select());
  onEnterKey(OK, () => OK.click());
  onEnterKey(Cancel, () => Cancel.click());
  // OK is the box's default button: Enter wherever else the focus went (a
  // click into the text, say) chooses it.
  onEnterKey(ErrorBox, () => OK.click());
  document.addEventListener('keydown', (event) => {
    if (answer && !ErrorBox.contains(event.target) && event.key === 'Enter') {
      event.preventDefault();
      if (!event.repeat) pressed = plain(event) ? ErrorBox : null;
    }
  });
  document.addEventListener('keyup', (event) => {
    if (answer && !ErrorBox.contains(event.target) && event.key === 'Enter' && pressed === ErrorBox) {
      pressed = null;
      if (plain(event)) OK.click();
    }
  });
  // A click on the box beside its text and buttons leaves the focus where
  // it is, as a click on the window behind does.
  ErrorBox.addEventListener('mousedown', (event) => {
    if (event.target === ErrorBox || event.target.closest('#ErrorTitle, #ErrorButtons, #ErrorIcon'))
      if (!event.target.closest('button')) event.preventDefault();
  });

  Button1.addEventListener('click', enter);

  // Tab and Shift+Tab go round Enter, m, k, p, q and never leave the
  // window; the arrow keys on the button go the same way.
  function move(from, step) {
    const next = TabOrder[(TabOrder.indexOf(from) + step + TabOrder.length) % TabOrder.length];
    keyboardEntry = true;
    next.focus();
  }
  Form1.addEventListener('keydown', (event) => {
    const at = TabOrder.indexOf(event.target);
    if (at < 0) return;
    let step = 0;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey)
      step = event.shiftKey ? -1 : 1;
    else if (event.target === Button1 && plain(event))
      step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key] || 0;
    if (!step) return;
    event.preventDefault();
    move(event.target, step);
  });

  // A field entered from the keyboard has its whole text selected, so that
  // typing replaces it; a tap or click puts the caret where it lands.
  let keyboardEntry = true;
  document.addEventListener('pointerdown', () => { keyboardEntry = false; }, true);
  document.addEventListener('keydown', () => { keyboardEntry = true; }, true);
  for (const edit of Edits) {
    edit.addEventListener('focus', () => {
      if (keyboardEntry) edit.select();
    });
  }

  Button1.focus();

  // Once opened, the page works without the network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('no offline copy:', error);
    });
  }
})();
