#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Soak: drives the real program for many Enter commands and watches it.

    bash bench/soak.sh [--commands 10000] [--seed 1]
    /usr/bin/python3 bench/soak.py [--program build/app/lines] [--commands 10000] [--seed 1]

It starts its own Xvfb, starts the program there with a debug log, and then,
as a user at the keyboard would, for every command: Tab into each of the four
fields (which selects its text), Delete, type a random text, Tab back to
"Enter" and press Return. Keys go in through the XTEST extension, so the
program sees ordinary key events from the X server.

After each command the driver waits for the program's answer: it sends the
window a _NET_WM_PING and waits for the reply, twice in a row. Qt answers a
ping as soon as it reads it but delivers key events a step later, in the same
pass of its loop; the second ping is read only in a later pass, so its reply
means the key events before it, the click included, have been handled. If the
command failed, the debug log has gained a "TApplication.HandleException"
line and the error box is up; the driver answers it with Return (OK) and
waits again. Where the failure is certain from the texts alone (a text that
is not a number, a value beyond the double range) the logged message must be
the one expected.

The texts (fixed seed): numbers of every magnitude and both signs, in fixed
and scientific notation, with and without blanks around them; slopes that
make the lines parallel or perpendicular; texts that are not numbers; empty
fields; long texts.

SOAK_KIND=0.1 in the environment makes every command one of numbers near the
drawing area, SOAK_KIND=0.9 every command a mix with texts that are not
numbers: a way to see which kind of command costs memory.

At the end the driver closes the window as the window manager would
(WM_DELETE_WINDOW), and the program must end with exit code 0.

It fails if the program dies, if an answer does not come back within the
time limit, if a certain failure is missing or wrong, or if the resident
memory after the first 1,000 commands grows by 2 MB or more. It prints the
figures as it goes and a summary at the end.
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

ANSWER_TIMEOUT = 10.0  # seconds for one answer; far beyond any normal one
MEMORY_LIMIT_KB = 2048  # growth allowed after the warm-up, in KiB
WARM_UP = 1000


# --- what a text means to the program -------------------------------------

NUMBER = re.compile(r'[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?\Z')


def reading(text):
    """The number a field's text stands for under the "." setting (thousand
    separator ","), or None when it is not a number."""
    if ',' in text:
        return None
    stripped = text.strip(''.join(map(chr, range(33))))
    if len(stripped) > 255 or not NUMBER.match(stripped):
        return None
    return float(stripped)


def expected_failure(texts):
    """The message of the failure the fields alone make certain, if any: the
    fields are read in order, each stored as a double just after reading."""
    for n, text in enumerate(texts):
        value = reading(text)
        if value is None:
            return '"%s" is an invalid float' % text
        if abs(value) == float('inf'):
            # Rounded first to extended and then to double, a value right at
            # the edge of the double range may go either way: no certainty.
            mantissa, _, exponent = text.strip().lower().partition('e')
            if exponent and abs(int(exponent) - 308) <= 1:
                return None
            # A next field refused before any arithmetic (it holds the
            # thousand separator) may be reported instead.
            if n + 1 < len(texts) and ',' in texts[n + 1]:
                return None
            return 'Floating point overflow'
    return None


# --- random field texts ---------------------------------------------------

def random_number(rng):
    digits = ''.join(rng.choice('0123456789') for _ in range(rng.randint(1, 18)))
    sign = rng.choice(['', '', '-', '+'])
    form = rng.random()
    if form < 0.3:
        text = digits
    elif form < 0.6:
        cut = rng.randint(0, len(digits))
        text = digits[:cut] + '.' + digits[cut:] if cut < len(digits) else digits + '.'
        if text.startswith('.') and rng.random() < 0.5:
            text = '0' + text
    else:
        exponent = rng.choice([rng.randint(-20, 20), rng.randint(-330, 330), rng.randint(-5000, 5000)])
        text = '%s.%s%s%d' % (digits[0], digits[1:], rng.choice('eE'), exponent)
    text = sign + text
    if rng.random() < 0.1:
        text = ' ' * rng.randint(1, 3) + text + ' ' * rng.randint(0, 3)
    return text


def random_junk(rng):
    choices = ['abc', '1,5', '1e', '--5', '+-5', '.', '-', '0x10', '$10', 'Inf', 'NaN', '1 000',
               '1.2.3', 'e5', '<b>1</b>', '&amp;', '%s', '\\n']
    if rng.random() < 0.5:
        return rng.choice(choices)
    alphabet = 'abcxyzE+-.,0123456789 !?#%&*()<>/\\"\''
    return ''.join(rng.choice(alphabet) for _ in range(rng.randint(1, 30)))


def random_moderate(rng):
    """A number whose lines land in or near the drawing area."""
    if rng.random() < 0.3:
        return str(rng.randint(-10, 10))
    digits = ''.join(rng.choice('0123456789') for _ in range(rng.randint(1, 17)))
    value = '%s.%se%d' % (digits[0], digits[1:] or '0', rng.randint(-12, 2))
    return rng.choice(['', '-']) + value if rng.random() < 0.5 else repr(rng.choice([1, -1]) * float(value))


def random_long(rng):
    length = rng.randint(200, 400)
    kind = rng.random()
    if kind < 0.4:
        return ''.join(rng.choice('0123456789') for _ in range(length))
    if kind < 0.6:
        # still a number: at most 255 bytes once the blanks are trimmed
        return ' ' * (length - 100) + '0.' + '1' * 98 + ' '
    return ''.join(rng.choice('abcdefghij 0123456789.-') for _ in range(length))


def random_field(rng):
    r = rng.random()
    if r < 0.62:
        return random_number(rng)
    if r < 0.72:
        return str(rng.randint(-10, 10))
    if r < 0.87:
        return random_junk(rng)
    if r < 0.95:
        return ''
    return random_long(rng)


def random_command(rng):
    kind = rng.random()
    if os.environ.get('SOAK_KIND'):
        kind = float(os.environ['SOAK_KIND'])
    if kind < 0.5:
        fields = [random_moderate(rng) for _ in range(4)]
    elif kind < 0.7:
        fields = [random_number(rng) for _ in range(4)]
    else:
        fields = [random_field(rng) for _ in range(4)]
    special = rng.random()
    if special < 0.04:
        fields[2] = fields[0]  # parallel lines
    elif special < 0.08:
        m = rng.choice([1, 2, -4, 0.5, 10])
        fields[0], fields[2] = str(m), repr(-1 / m)  # perpendicular lines
    return fields


# --- the X side -----------------------------------------------------------

class Keyboard:
    """Types ASCII text through XTEST with the server's own key map."""

    def __init__(self, d):
        self.d = d
        self.shift = d.keysym_to_keycode(XK.XK_Shift_L)
        self.codes = {}
        for ch in map(chr, range(32, 127)):
            keysym = XK.string_to_keysym(ch) or XK.string_to_keysym(XK_NAMES.get(ch, ''))
            if not keysym:
                continue
            for code, index in d.keysym_to_keycodes(keysym):
                if index in (0, 1):
                    self.codes[ch] = (code, index == 1)
                    break

    def key(self, keysym_name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)

    def type(self, text):
        for ch in text:
            code, shifted = self.codes[ch]
            if shifted:
                xtest.fake_input(self.d, X.KeyPress, self.shift)
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
            if shifted:
                xtest.fake_input(self.d, X.KeyRelease, self.shift)


XK_NAMES = {' ': 'space', '!': 'exclam', '"': 'quotedbl', '#': 'numbersign', '$': 'dollar',
            '%': 'percent', '&': 'ampersand', "'": 'apostrophe', '(': 'parenleft',
            ')': 'parenright', '*': 'asterisk', '+': 'plus', ',': 'comma', '-': 'minus',
            '.': 'period', '/': 'slash', ':': 'colon', ';': 'semicolon', '<': 'less',
            '=': 'equal', '>': 'greater', '?': 'question', '@': 'at', '[': 'bracketleft',
            '\\': 'backslash', ']': 'bracketright', '^': 'asciicircum', '_': 'underscore',
            '`': 'grave', '{': 'braceleft', '|': 'bar', '}': 'braceright', '~': 'asciitilde'}


def find_window(d, name):
    """A window of the program's whose WM_NAME is name, at any depth."""
    pending = [d.screen().root]
    while pending:
        w = pending.pop()
        try:
            if w.get_wm_name() == name and w.get_attributes().map_state == X.IsViewable:
                return w
            pending.extend(w.query_tree().children)
        except Exception:  # windows come and go while we look
            continue
    return None


class Pinger:
    def __init__(self, d, window):
        self.d = d
        self.window = window
        self.root = d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self.protocols = d.intern_atom('WM_PROTOCOLS')
        self.ping = d.intern_atom('_NET_WM_PING')
        self.stamp = 1

    def round_trip(self):
        """Returns once the program has read every event sent before."""
        self.stamp += 1
        event = protocol.event.ClientMessage(
            window=self.window, client_type=self.protocols,
            data=(32, [self.ping, self.stamp, self.window.id, 0, 0]))
        self.window.send_event(event, event_mask=0)
        self.d.flush()
        deadline = time.monotonic() + ANSWER_TIMEOUT
        while time.monotonic() < deadline:
            while self.d.pending_events():
                e = self.d.next_event()
                if (e.type == X.ClientMessage and e.client_type == self.protocols
                        and e.data[1][0] == self.ping and e.data[1][1] == self.stamp):
                    return True
            time.sleep(0.0005)
        return False

    def settled(self):
        """Returns once the program has handled every event sent before."""
        return self.round_trip() and self.round_trip()


def resident_kb(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmRSS:'):
                return int(line.split()[1])
    raise RuntimeError('no VmRSS')


def start_xvfb():
    """An X server of our own; it picks a free display number and tells it."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24',
                               '-nolisten', 'tcp'], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError('Xvfb did not start')
    name = ':' + number
    return server, display.Display(name), name


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--program', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'app', 'lines'))
    parser.add_argument('--commands', type=int, default=10000)
    parser.add_argument('--seed', type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    server, d, name = start_xvfb()
    scratch = tempfile.mkdtemp(prefix='soak-')
    log_path = os.path.join(scratch, 'debug.log')
    env = dict(os.environ, DISPLAY=name, LC_ALL='C.UTF-8', lines_debuglog=log_path)
    env.pop('QT_QPA_PLATFORM', None)
    program = subprocess.Popen([os.path.abspath(args.program)], env=env, stdin=subprocess.DEVNULL)
    failures = []
    try:
        deadline = time.monotonic() + 20
        window = None
        while window is None and time.monotonic() < deadline:
            window = find_window(d, 'Form1')
            time.sleep(0.05)
        if window is None:
            raise SystemExit('the window "Form1" did not appear')
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        keyboard = Keyboard(d)
        pinger = Pinger(d, window)
        if not pinger.round_trip():
            raise SystemExit('the program does not answer _NET_WM_PING')

        log_seen = 0
        boxes = 0
        certain = 0
        rss = {}
        latencies = []
        started = time.monotonic()
        for n in range(1, args.commands + 1):
            texts = random_command(rng)
            for text in texts:
                keyboard.key('Tab')
                keyboard.key('Delete')
                keyboard.type(text)
            keyboard.key('Tab')  # back to "Enter"
            keyboard.key('Return')
            sent = time.monotonic()
            if not pinger.settled():
                raise SystemExit('command %d: no answer within %gs (texts %r)' % (n, ANSWER_TIMEOUT, texts))
            latencies.append(time.monotonic() - sent)
            expected = expected_failure(texts)
            box = find_window(d, 'lines')
            new = b''
            log_deadline = time.monotonic() + ANSWER_TIMEOUT
            while True:
                if os.path.exists(log_path):
                    with open(log_path, 'rb') as f:
                        f.seek(log_seen)
                        chunk = f.read()
                    log_seen += len(chunk)
                    new += chunk
                if (not new or new.endswith(b'\n')) and (expected is None or new) and (box is None or new):
                    break
                if time.monotonic() > log_deadline:
                    break
                time.sleep(0.001)
            reports = re.findall(rb'TApplication\.HandleException (.*?)\r\n', new)
            if expected is not None:
                certain += 1
                if [r.decode('utf-8', 'replace') for r in reports] != [expected]:
                    failures.append('command %d %r: expected %r, logged %r' % (n, texts, expected, reports))
            if len(reports) > 1:
                failures.append('command %d: %d failures for one command' % (n, len(reports)))
            if reports:
                boxes += 1
                box_deadline = time.monotonic() + ANSWER_TIMEOUT
                while box is None and time.monotonic() < box_deadline:
                    box = find_window(d, 'lines')
                    if box is None:
                        time.sleep(0.001)
                if box is None:
                    raise SystemExit('command %d: failure logged but no error box' % n)
                box.set_input_focus(X.RevertToParent, X.CurrentTime)
                keyboard.key('Return')  # OK
                if not pinger.round_trip():
                    raise SystemExit('command %d: no answer after OK' % n)
                gone_deadline = time.monotonic() + ANSWER_TIMEOUT
                while find_window(d, 'lines') is not None:
                    if time.monotonic() > gone_deadline:
                        raise SystemExit('command %d: the error box stays after OK' % n)
                    time.sleep(0.001)
                window.set_input_focus(X.RevertToParent, X.CurrentTime)
            if program.poll() is not None:
                raise SystemExit('command %d: the program ended with %d' % (n, program.returncode))
            if n % 500 == 0 or n == WARM_UP:
                rss[n] = resident_kb(program.pid)
                print('%6d commands  %7.1fs  RSS %6d KiB  boxes %5d' % (n, time.monotonic() - started, rss[n], boxes),
                      flush=True)

        elapsed = time.monotonic() - started
        last = max(rss)
        growth = rss[last] - rss.get(WARM_UP, rss[min(rss)])
        print('commands %d in %.1fs (%.1f per second); error boxes answered %d; certain failures checked %d'
              % (args.commands, elapsed, args.commands / elapsed, boxes, certain))
        if WARM_UP in rss:
            print('resident memory: %d KiB after %d commands, %d KiB after %d: growth %+d KiB (limit %d)'
                  % (rss[WARM_UP], WARM_UP, rss[last], last, growth, MEMORY_LIMIT_KB))
            if growth >= MEMORY_LIMIT_KB:
                failures.append('resident memory grew by %d KiB' % growth)
        latencies.sort()
        print('answer time after Return: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms'
              % (1e3 * latencies[len(latencies) // 2], 1e3 * latencies[len(latencies) * 99 // 100],
                 1e3 * latencies[-1]))
        # The program ends as a user would close it: exit code 0.
        window.send_event(protocol.event.ClientMessage(
            window=window, client_type=pinger.protocols,
            data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0])), event_mask=0)
        d.flush()
        try:
            code = program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            code = None
        print('closed: exit code %s' % code)
        if code != 0:
            failures.append('closing the window gave exit code %s' % code)
        for f in failures[:20]:
            print('FAIL:', f)
        if failures:
            sys.exit(1)
        print('soak passed')
    finally:
        program.kill()
        program.wait()
        server.kill()
        server.wait()


if __name__ == '__main__':
    main()
