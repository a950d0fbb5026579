#!/usr/bin/env python3
"""End-to-end scenes: the real Lorvane.exe under Wine on a virtual display, with a simulated board.

    e2e_test.py SCENE --exe Lorvane.exe --driver lorvane-driver.exe --artifacts DIR

Each run starts its own Xvfb, a private copy of the Wine prefix with COM1 mapped, a pty pair with the
board simulator on its far end, and a fresh folder for the program (so no settings file is there).
The driver program works the window through window messages; xdotool supplies real input where the
path goes through the message loop. Every wait is on a condition with a generous bound. Screenshots
of each step land in DIR/SCENE/.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import tty

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
TOOLS = os.path.join(ROOT, 'tools')
WAIT = 30  # seconds: generous, Wine can be slow to start on a loaded machine

# Windows reports a port whose device is gone as missing. Wine still opens a mapped port whose
# device is gone, as an object that no line settings fit, so the configuration step fails instead.
MISSING_PORT_ERRORS = ['Попытка открыть несуществующий COM-порт.', 'Не удалось настроить COM-порт.']

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout=WAIT, interval=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def wait_for_change(read, before, timeout=WAIT, interval=0.1):
    """Polls read() until it gives something other than `before`; returns what it gave last."""
    end = time.monotonic() + timeout
    while True:
        now = read()
        if now != before or time.monotonic() >= end:
            return now
        time.sleep(interval)


class Session:
    """Xvfb, Wine prefix, pty pair, board simulator and the program, torn down in reverse."""

    def __init__(self, scene, args, port_name='COM1', board=True):
        self.args = args
        self.dir = os.path.join(os.path.abspath(args.artifacts), scene)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.procs = []
        self.env = dict(os.environ)
        self.env.update(LORVANE_WINEPREFIX=os.path.join(self.dir, 'prefix'), LORVANE_WINEDEBUG='-all')
        self.shots = 0
        self.lorvane = None
        self.server_started = False
        self.port_name = port_name
        self.with_board = board

    # ---- set-up

    def __enter__(self):
        try:
            self.start_display()
            self.start_prefix()
            if self.with_board:
                self.start_board()
            # Without a board the port leads to a path that never exists: a board unplugged.
            self.map_port(self.port_name, os.path.join(self.dir, 'host' if self.with_board else 'unplugged'))
            self.start_wineserver()
            return self
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def start_display(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24', '-nolisten',
                                 'tcp'], pass_fds=[write_end], stderr=open(os.path.join(self.dir, 'xvfb.log'), 'w'))
        os.close(write_end)
        self.procs.append(xvfb)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure('Xvfb did not start')
            number += chunk
        os.close(read_end)
        self.env['DISPLAY'] = ':' + number.decode().strip()

    def start_prefix(self):
        # Copied from the shared prefix, which is made first if needed.
        shared = {k: v for k, v in self.env.items() if k != 'LORVANE_WINEPREFIX'}
        subprocess.run([os.path.join(TOOLS, 'wine-prefix'), '--copy', self.env['LORVANE_WINEPREFIX']], check=True,
                       env=shared)

    def start_board(self):
        board, host = os.path.join(self.dir, 'board'), os.path.join(self.dir, 'host')
        socat = subprocess.Popen(['socat', f'pty,raw,echo=0,link={board}', f'pty,raw,echo=0,link={host}'],
                                 stderr=subprocess.DEVNULL)
        self.procs.append(socat)
        check(wait_until(lambda: os.path.exists(board) and os.path.exists(host), 10), 'socat made no ptys')
        self.control = os.path.join(self.dir, 'board.sock')
        sim = subprocess.Popen([sys.executable, os.path.join(TOOLS, 'board-sim'), board, '--control', self.control,
                                '--log', os.path.join(self.dir, 'board.log')])
        self.procs.append(sim)
        check(wait_until(lambda: os.path.exists(self.control), 10), 'board simulator did not start')
        self.board = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.board.connect(self.control)
        self.board_buffer = b''

    def map_port(self, name, path):
        subprocess.run([os.path.join(TOOLS, 'wine-map-port'), name, path], check=True, env=self.env,
                       stdout=subprocess.DEVNULL)

    def start_wineserver(self):
        # Its own, with output in a file: a mapped pty may become the server's controlling terminal.
        env = dict(self.env, WINEPREFIX=self.env['LORVANE_WINEPREFIX'])
        subprocess.run(['wineserver', '-p'], env=env, stderr=open(os.path.join(self.dir, 'wineserver.log'), 'w'),
                       check=True)
        self.server_started = True

    # ---- tear-down

    def __exit__(self, *exc):
        if self.lorvane and self.lorvane.poll() is None:
            self.screenshot('at-exit')
        env = dict(self.env, WINEPREFIX=self.env['LORVANE_WINEPREFIX'])
        if os.path.isdir(self.env['LORVANE_WINEPREFIX']):
            # The server goes before the pty's far end, whose hang-up it would otherwise report at length.
            subprocess.run(['wineserver', '-k'], env=env, stderr=subprocess.DEVNULL)
            subprocess.run(['wineserver', '-w'], env=env, stderr=subprocess.DEVNULL)
        if self.lorvane and self.lorvane.poll() is None:
            self.lorvane.kill()
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(self.env['LORVANE_WINEPREFIX'], ignore_errors=True)
        return False

    # ---- the program

    def start_lorvane(self):
        program_dir = os.path.join(self.dir, 'program')
        os.makedirs(program_dir, exist_ok=True)
        exe = os.path.join(program_dir, 'Lorvane.exe')
        shutil.copy(self.args.exe, exe)
        self.lorvane = subprocess.Popen([os.path.join(TOOLS, 'wine-run'), exe], env=self.env,
                                        stdout=open(os.path.join(self.dir, 'lorvane.log'), 'w'),
                                        stderr=subprocess.STDOUT)
        self.driver_ok('wait-window', WAIT)

    def driver(self, *args, timeout=WAIT + 30):
        # Output goes through a file: Wine's service processes, started by whichever Wine program
        # comes first, inherit its handles and would hold a pipe open long after the driver ended.
        with tempfile.TemporaryFile(dir=self.dir) as out:
            code = subprocess.run(['wine', self.args.driver] + [str(a) for a in args], stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=timeout,
                                  env=dict(self.env, WINEPREFIX=self.env['LORVANE_WINEPREFIX'])).returncode
            out.seek(0)
            return code, out.read().decode('utf-8', 'replace')

    def driver_ok(self, *args):
        code, out = self.driver(*args)
        check(code == 0, f'driver {" ".join(map(str, args))} failed ({code}): {out[-2000:]!r}')
        return out

    def state(self):
        return json.loads(self.driver_ok('state'))

    def view_text(self):
        return self.driver_ok('gettext', 'FSyn')

    def wait_view(self, text, mode='wait-text'):
        return self.driver_ok(mode, 'FSyn', text, WAIT)

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.dir, f'{self.shots:02d}-{name}.png')
        subprocess.run(['import', '-window', 'root', path], env=self.env, stderr=subprocess.DEVNULL)
        return path

    def board_command(self, line):
        self.board.sendall(line.encode('utf-8') + b'\n')
        while b'\n' not in self.board_buffer:
            chunk = self.board.recv(65536)
            check(chunk, 'board simulator went away')
            self.board_buffer += chunk
        answer, self.board_buffer = self.board_buffer.split(b'\n', 1)
        answer = answer.decode('utf-8')
        check(answer.startswith('ok'), f'board: {line}: {answer}')
        return answer

    def xdotool(self, *args):
        subprocess.run(['xdotool'] + [str(a) for a in args], env=self.env, check=True)

    def window_origin(self):
        """The screen position of the main window's client area."""
        state = self.state()
        return state['clientLeft'], state['clientTop']


# ---- scenes

def expect_initial_state(state):
    c = state['controls']
    check(state['caption'] == 'Lorvane 1.7', f'caption {state["caption"]!r}')
    check(not c['ToolBar']['visible'], 'the tool bar is hidden at start')
    check(c['TopPanel']['visible'] and c['eData']['showing'] and c['bSend']['showing'], 'the send panel shows')
    check(c['BottomPanel']['visible'], 'the bottom panel shows')
    shown = {name for name in ('cbAutoScroll', 'cbEncoding', 'cbDTR', 'cbPostfix', 'cbPort', 'cbSpeed')
             if c[name]['visible']}
    check(shown == {'cbPort', 'cbSpeed'}, f'only the port and speed lists show, not {sorted(shown)}')
    check(c['cbSpeed']['item'] == '9600 бод', f'speed {c["cbSpeed"]["item"]!r}')
    check(c['cbEncoding']['item'] == 'UTF8 (Default)', f'encoding {c["cbEncoding"]["item"]!r}')
    check(c['cbAutoScroll']['checked'], 'auto-scroll is on')
    check(not c['bSend']['enabled'], 'the send button starts disabled')
    check(c['bSend']['text'] == 'Отправить', f'send button caption {c["bSend"]["text"]!r}')
    check(c['ConnectButton']['visible'] and not c['DisconnectButton']['visible'], 'Connect shows, not Disconnect')
    check(not state['actions']['aReset']['buttonEnabled'], 'Reset is disabled while disconnected')
    view = state['view']
    # A 704 x 321 client area less the send panel (33) and the bottom panel (31).
    check(view['showing'] and (view['width'], view['height']) == (704, 257), f'the text view fills the middle: {view}')


def scene_initial_state(session):
    session.start_lorvane()
    session.screenshot('initial')
    expect_initial_state(session.state())
    check(session.view_text() == '', 'the view starts empty')

    # Real keys through the message loop and the menu: View > Show > Tool bar. Each key goes once the menus
    # show what the keys before it did.
    session.xdotool('search', '--name', '^Lorvane 1.7$', 'windowfocus', '--sync')
    for keys, depth in ((['F10'], 1), (['Right', 'Down'], 2), (['Right'], 3)):
        session.xdotool('key', *keys)
        check(wait_until(lambda: session.driver_ok('menu-depth').strip() == str(depth), 15),
              f'{"+".join(keys)} takes the keyboard {depth} deep into the menus, not '
              f'{session.driver_ok("menu-depth").strip()}')
    session.xdotool('key', 'Return')
    check(wait_until(lambda: session.state()['controls']['ToolBar']['visible'], 15),
          'View > Show > tool bar shows the tool bar')
    session.screenshot('tool-bar-shown')

    # The tool buttons' hints show when the mouse rests on them.
    x, y = session.window_origin()
    session.xdotool('mousemove', x + 60, y + 60)
    session.xdotool('mousemove', x + 18, y + 18)
    session.xdotool('mousemove', x + 19, y + 19)
    check(wait_until(lambda: 'Установит соединение.' in session.driver_ok('tips'), 15),
          f'the hint of the Connect button shows: {session.driver_ok("tips")!r}')
    session.screenshot('hint')

    session.driver_ok('command', 'aToolBar')
    check(wait_until(lambda: not session.state()['controls']['ToolBar']['visible'], 15),
          'the tool bar action hides it again')

    # Tab walks the controls that show and are enabled: the send box, the two lists, the view.
    session.xdotool('mousemove', x + 100, y + 16, 'click', '1')
    check(wait_until(lambda: session.driver_ok('focus').strip() == 'eData', 10),
          f'a click puts the focus in eData, not {session.driver_ok("focus")!r} ({x}, {y})')
    order = ['eData']
    for _ in range(4):
        session.xdotool('key', 'Tab')
        order.append(wait_for_change(lambda: session.driver_ok('focus').strip(), order[-1], 10))
    check(order[1:] == ['cbPort', 'cbSpeed', 'FSyn', 'eData'], f'Tab order {order[1:]}')

    # Sizes below 680 x 190 are raised to it, whoever asks.
    width, height = map(int, session.driver_ok('resize', 300, 100).split())
    check((width, height) == (680, 190), f'a window made too small stops at 680 x 190, not {width} x {height}')
    width, height = map(int, session.driver_ok('resize', 900, 150).split())
    check((width, height) == (900, 190), f'only the bound that is crossed is raised: {width} x {height}')
    session.screenshot('smallest')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')


def scene_missing_port(session):
    session.start_lorvane()
    ports = session.state()['controls']['cbPort']['items']
    check('COM199' in ports, f'the mapped port is listed: {ports}')
    session.driver_ok('select', 'cbPort', ports.index('COM199'))
    for attempt in range(2):
        session.driver_ok('command', 'aConnect')
        text = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
        session.screenshot(f'error-box-{attempt + 1}')
        check(text in MISSING_PORT_ERRORS, f'error box text {text!r}')
        state = session.state()
        check(state['controls']['ConnectButton']['visible'], 'the Connect button still shows')
        check(not state['controls']['DisconnectButton']['visible'], 'the Disconnect button stays hidden')
        check(not state['actions']['aReset']['buttonEnabled'], 'Reset stays disabled')
        session.driver_ok('close-box', 'Lorvane')
        check(wait_until(lambda: session.driver('find-box', 'Lorvane', 0)[0] != 0, 15), 'the box closes')
        # The program carries on. A port that failed while being configured stays open until
        # Disconnect, and only a closed port is opened (and fails) again.
        session.driver_ok('command', 'aDisconnect')
    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')


def scene_receive(session):
    session.start_lorvane()
    state = session.state()
    check(state['controls']['cbPort']['item'] == 'COM1', f'port {state["controls"]["cbPort"]["item"]!r}')

    # Connect through the tool bar with a real click.
    session.driver_ok('command', 'aToolBar')
    check(wait_until(lambda: session.state()['controls']['ToolBar']['visible'], 15), 'tool bar shows')
    x, y = session.window_origin()
    session.xdotool('mousemove', x + 19, y + 19, 'click', '1')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT),
          'clicking Connect connects: the Disconnect button shows')
    state = session.state()
    check(not state['controls']['ConnectButton']['visible'], 'the Connect button hides once connected')
    check(state['actions']['aReset']['buttonEnabled'], 'Reset is enabled while connected')

    session.board_command('line Hello from the board')
    session.board_command('line Привет, мир! UTF-8')
    session.board_command('ping')
    session.wait_view('Привет, мир! UTF-8')
    text = session.view_text()
    check('Hello from the board\r\nПривет, мир! UTF-8\r\n' in text, f'lines as sent: {text!r}')
    session.screenshot('receiving')

    # Connect while connected: the view empties, the port stays open.
    session.driver_ok('command', 'aConnect')
    session.driver_ok('wait-equals', 'FSyn', '', WAIT)
    session.board_command('line Still connected')
    session.board_command('line .')
    session.wait_view('Still connected\r\n')

    session.board_command('clear')
    session.board_command('line After the clear')
    session.board_command('line tail')
    session.wait_view('tail')
    text = session.wait_view('Still connected', 'wait-no-text')
    check(text.startswith('After the clear\r\n'), f'@clear@ empties what came before: {text!r}')
    session.screenshot('after-clear')

    session.board_command('esc-clear')  # ESC [ J: the same, but its line end stays as an empty line
    session.board_command('line After ESC')
    session.board_command('line .')
    text = session.wait_view('After the clear', 'wait-no-text')
    check(text.startswith('\r\nAfter ESC\r\n'), f'ESC [ J empties what came before: {text!r}')

    session.driver_ok('select', 'cbEncoding', 3)
    session.board_command('cp866 Код 866')
    session.board_command('line .')
    session.wait_view('Код 866')

    session.driver_ok('select', 'cbEncoding', 4)
    # Hiding the list through View > Show > Encoding keeps the choice in force.
    session.driver_ok('command', 'aEncoding')
    check(wait_until(lambda: session.state()['controls']['cbEncoding']['visible'], 10), 'the encoding list shows')
    session.driver_ok('command', 'aEncoding')
    check(wait_until(lambda: not session.state()['controls']['cbEncoding']['visible'], 10), 'and hides again')
    session.board_command('hex ' + ' '.join(f'{b:02X}' for b in range(0x30, 0x40)) + ' 41')
    row = '00000000   30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  0123456789:;<=>?\r\n00000010   41 '
    text = session.wait_view(row)
    session.screenshot('hex')

    session.driver_ok('command', 'aClear')
    session.driver_ok('wait-equals', 'FSyn', '', WAIT)

    session.driver_ok('select', 'cbEncoding', 1)
    session.board_command('rate 20')
    session.wait_view('Line 5')
    session.screenshot('streaming')

    # A sketch that ends its lines with LF alone still shows them as lines.
    session.board_command('rate 0')
    session.board_command('lf on')
    session.board_command('line lf-one')
    session.board_command('line lf-two')
    session.wait_view('\r\nlf-one\r\nlf-two\r\n')
    session.board_command('lf off')

    session.driver_ok('command', 'aDisconnect')
    check(wait_until(lambda: session.state()['controls']['ConnectButton']['visible'], WAIT), 'disconnected')
    session.board_command('rate 0')
    before = session.view_text()
    session.board_command('line not shown')
    time.sleep(0.5)  # a negative check: gives ticks a chance to (wrongly) show it
    check('not shown' not in session.view_text(), 'nothing arrives after Disconnect')
    check(session.view_text() == before, 'the view stays as it was after Disconnect')

    session.driver_ok('command', 'aClose')  # File > Exit
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')

def scene_text_view(session):
    """Selection, copying and scrolling in the text view, by real mouse and keys."""
    session.start_lorvane()
    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    session.board_command('line alpha beta')
    session.board_command('line gamma')
    session.board_command('line delta')
    session.wait_view('delta')
    view = session.state()['view']
    line_height = 16  # Courier New 10 pt at 96 dpi under Wine; only used to aim at the first line
    session.xdotool('mousemove', view['left'] + 2 + 8 * 8, view['top'] + line_height // 2)
    session.xdotool('click', '--repeat', '2', '--delay', '80', '1')
    session.driver_ok('clear-clipboard')
    session.xdotool('key', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == 'beta', 10),
          f'a double click selects the word: {session.driver_ok("clipboard")!r}')
    session.screenshot('word-selected')

    session.xdotool('key', 'ctrl+a', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == session.view_text(), 10),
          'Ctrl+A, Ctrl+C copies the whole text')
    session.xdotool('key', 'ctrl+Home', 'shift+End', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == 'alpha beta', 10),
          f'Shift+End selects to the end of the line: {session.driver_ok("clipboard")!r}')
    session.xdotool('key', 'Down', 'Home', 'shift+Down', 'shift+Right', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == 'gamma\r\nd', 10),
          f'Shift+arrows extend across lines: {session.driver_ok("clipboard")!r}')

    # Shift+click and dragging select from the caret, and from the press.
    left, top = view['left'] + 2, view['top']
    session.xdotool('mousemove', left + 1, top + line_height + 4, 'click', '1')
    session.xdotool('keydown', 'shift', 'mousemove', left + 2 * 8 + 1, top + 2 * line_height + 4, 'click', '1',
                    'keyup', 'shift', 'key', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == 'gamma\r\nde', 10),
          f'Shift+click selects from the caret: {session.driver_ok("clipboard")!r}')
    session.xdotool('mousemove', left + 1, top + 4, 'mousedown', '1', 'mousemove', left + 3 * 8, top + 5,
                    'mousemove', left + 5 * 8 + 1, top + 4, 'mouseup', '1', 'key', 'ctrl+c')
    check(wait_until(lambda: session.driver_ok('clipboard') == 'alpha', 10),
          f'dragging selects: {session.driver_ok("clipboard")!r}')

    # With auto-scroll off, arriving lines leave the view where the user put it.
    session.driver_ok('command', 'aAutoScroll')
    check(wait_until(lambda: session.state()['controls']['cbAutoScroll']['visible'], 10), 'auto-scroll box shows')
    session.driver_ok('click', 'cbAutoScroll')
    check(wait_until(lambda: not session.state()['controls']['cbAutoScroll']['checked'], 10), 'auto-scroll off')
    session.xdotool('mousemove', left + 1, top + 4, 'click', '1')  # caret to the top, keys to the view
    session.board_command('lines 60')
    session.board_command('line .')
    check(wait_until(lambda: session.state()['view']['lineCount'] == 65, WAIT), 'sixty more lines')
    check(session.state()['view']['firstVisibleLine'] == 0, 'the view stays at the top')
    session.xdotool('key', 'ctrl+c')  # nothing selected: the clipboard keeps what it had
    session.driver_ok('click', 'cbAutoScroll')
    check(wait_until(lambda: session.state()['controls']['cbAutoScroll']['checked'], 10), 'auto-scroll on')
    session.xdotool('mousemove', left + 40, top + 40, 'click', '1')  # the keys go to the view again
    session.board_command('line back at the end')
    session.board_command('line .')
    check(wait_until(lambda: session.state()['view']['firstVisibleLine'] > 40, WAIT),
          'with auto-scroll on again, the view follows the end')
    session.screenshot('auto-scroll')

    # More lines than a 16-bit scroll position holds; empty ones, as the port reads slowly under Wine.
    count = 100000
    session.board_command(f'blank {count}')
    session.board_command('line the end')
    session.board_command('line .')
    expected = 66 + count + 3  # 66 lines before, the blank ones, the end, '.', the empty last line
    check(wait_until(lambda: session.state()['view']['lineCount'] == expected, 60),
          f'line count {session.state()["view"]["lineCount"]}, not {expected}')
    check(session.view_text().endswith('\r\n\r\nthe end\r\n.\r\n'), 'the last lines arrive')
    view = session.state()['view']
    bottom_top = view['firstVisibleLine']
    check(bottom_top > 65535 and bottom_top + 30 > count, f'auto-scroll shows the end: top line {bottom_top}')
    session.screenshot('hundred-thousand-lines')

    session.xdotool('mousemove', view['left'] + view['width'] // 2, view['top'] + view['height'] // 2)
    session.xdotool('click', '4')  # wheel up
    check(wait_until(lambda: session.state()['view']['firstVisibleLine'] < bottom_top, 10), 'the wheel scrolls up')
    session.xdotool('key', 'ctrl+Home')
    check(wait_until(lambda: session.state()['view']['firstVisibleLine'] == 0, 10), 'Ctrl+Home goes to the top')
    session.xdotool('key', 'ctrl+End')
    check(wait_until(lambda: session.state()['view']['firstVisibleLine'] == bottom_top, 10),
          'Ctrl+End goes back to the end')

    # Dragging the thumb from the bottom to the middle of the bar: a tip names the top line.
    bar_x = view['left'] + view['width'] - 8
    session.xdotool('mousemove', bar_x, view['top'] + view['height'] - 24, 'mousedown', '1')
    session.xdotool('mousemove', bar_x, view['top'] + view['height'] // 2)
    session.xdotool('mousemove', bar_x, view['top'] + view['height'] // 2 + 1)
    check(wait_until(lambda: session.driver_ok('tips').startswith('Строка '), 10),
          f'a tip shows while the thumb is dragged: {session.driver_ok("tips")!r}')
    tip = session.driver_ok('tips').split('\n')[0]
    session.screenshot('thumb-drag')
    session.xdotool('mouseup', '1')
    top = session.state()['view']['firstVisibleLine']
    check(count * 0.3 < top < count * 0.7, f'the thumb reaches the middle of a long text: top line {top}')
    check(tip == f'Строка {top + 1}', f'the tip names the top line: {tip!r}, top line {top}')
    check(wait_until(lambda: session.driver_ok('tips').strip() == '', 10), 'the tip goes when the thumb is let go')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)

def scene_fast_stream(session):
    """A board that prints faster than one read of the port takes: every tick takes what the port
    holds, and every line arrives once. The pty here has no simulator behind it, so the test knows
    exactly what waits in it."""
    board, host = os.openpty()
    try:
        tty.setraw(host)
        session.map_port('COM1', os.ttyname(host))
        session.start_lorvane()
        session.driver_ok('command', 'aConnect')
        check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
        os.write(board, b'start\r\n')
        session.wait_view('start\r\n')
        # A read of a pty hands over 4095 bytes at most, and a pty holds about 11.5 KB: a board
        # that keeps the pty full gets more than one read's worth into a tick. One read's worth
        # can raise the line count by 129 at most (127 whole lines and the ends of two more).
        line_bytes = 32
        one_read = 4095 // line_bytes + 2
        sent = 3000
        lines = b''.join(b'fast %05d ...................\r\n' % i for i in range(sent))
        assert len(lines) == sent * line_bytes
        before = int(session.state()['view']['lineCount'])

        def feed():
            view = memoryview(lines)
            while view:
                view = view[os.write(board, view):]

        # The driver watches from before the first byte goes out, or it could miss the rises.
        out_path = os.path.join(session.dir, 'line-count.txt')
        with open(out_path, 'w') as out:
            watcher = subprocess.Popen(['wine', session.args.driver, 'wait-line-count', str(before + sent), str(WAIT)],
                                       stdout=out, stderr=subprocess.DEVNULL,
                                       env=dict(session.env, WINEPREFIX=session.env['LORVANE_WINEPREFIX']))

        def output():
            with open(out_path) as f:
                return f.read().split()

        check(wait_until(lambda: output()[:1] == ['watching'], WAIT), 'the driver watches the line count')
        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        check(watcher.wait(WAIT + 30) == 0, f'the lines arrive: {output()}')
        feeder.join()
        count, rise = map(int, output()[1:3])
        print(f'{sent} lines arrived; the most one tick took: {rise} lines ({rise * line_bytes} bytes)')
        check(count == before + sent, f'every line arrives: {count - before} of {sent}')
        check(rise > 2 * one_read, f'a tick takes more than two reads\' worth of lines, not {rise}')

        text = session.view_text()
        shown = text.split('\r\n')
        check(shown[0] == 'start', f'first line {shown[0]!r}')
        expected = [f'fast {i:05d} ...................' for i in range(sent)]
        check(shown[1:-1] == expected, 'every line shows once, in order')
        check(shown[-1] == '', f'the last line is the empty one after the last line end: {shown[-1]!r}')
        session.screenshot('fast-stream')
        session.driver_ok('close')
        session.driver_ok('wait-gone', WAIT)
    finally:
        os.close(board)
        os.close(host)


# ---- saving, the font dialog and the web links

def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return 'Z:' + path.replace('/', '\\')


def save_through_dialog(session, name, expect_proposed=None):
    """Runs Save and confirms `name` (a Linux path) in the real save dialog, or what it proposes when
    `name` is None."""
    session.driver_ok('command', 'aSave')
    title = session.driver_ok('dialog', WAIT).strip()
    if expect_proposed is not None:
        # Given a full name, the dialog opens in its folder and shows the file's own name.
        proposed = session.driver_ok('dialog-text', 'filename').rstrip('\n')
        check(proposed == expect_proposed, f'the dialog proposes {expect_proposed!r}, not {proposed!r}')
    if name is not None:
        session.driver_ok('dialog-set', 'filename', windows_path(name))
    session.driver_ok('dialog-press', 1)
    return title


def wait_message_box(session):
    """Waits for a message box in front (the save dialog closes or steps back behind it only once it is
    there); returns its title and text."""
    check(wait_until(lambda: session.driver('dialog-text', 0xFFFF)[0] == 0, WAIT), 'a message box shows')
    return session.driver_ok('dialog', WAIT).strip(), session.driver_ok('dialog-text', 0xFFFF).strip()


def wait_file(path, expected):
    """Waits until the file holds exactly `expected`; returns what it holds."""
    def read():
        try:
            with open(path, 'rb') as f:
                return f.read()
        except OSError:
            return None
    wait_until(lambda: read() == expected)
    return read()


def scene_save(session):
    """A save through the real dialog under each encoding gives the exact bytes; cancel creates nothing;
    a second save proposes the name confirmed before and asks before replacing it."""
    session.start_lorvane()
    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    # Two finished lines and a pending one: the file ends without a separator.
    session.board_command('hex ' + ('abc\r\nКод\r\ngh'.encode('utf-8')).hex())
    session.wait_view('abc\r\nКод\r\ngh', 'wait-equals')
    folder = os.path.join(session.dir, 'saved')
    os.makedirs(folder)

    utf8 = 'abc\r\nКод\r\ngh'.encode('utf-8')
    # Wine's ANSI code page here is 1252: no Cyrillic, so "?" for each letter, as in US-ASCII.
    cases = [(1, 'utf8', b'\xef\xbb\xbf' + utf8), (0, 'ascii', b'abc\r\n???\r\ngh'), (2, 'ansi', b'abc\r\n???\r\ngh'),
             (3, 'oem866', b'abc\r\n\x8a\xae\xa4\r\ngh'), (4, 'hex', b'abc\r\n???\r\ngh')]
    proposed = ''
    for index, name, expected in cases:
        session.driver_ok('select', 'cbEncoding', index)
        check(wait_until(lambda: session.state()['controls']['cbEncoding']['index'] == index, 10), 'encoding chosen')
        # Typed without an extension: the dialog adds ".txt".
        title = save_through_dialog(session, os.path.join(folder, name), proposed)
        path = os.path.join(folder, name + '.txt')
        got = wait_file(path, expected)
        check(got == expected, f'{name}: the file holds {got!r}, not {expected!r} (dialog {title!r})')
        session.driver_ok('wait-no-dialog', WAIT)
        proposed = name + '.txt'
    session.screenshot('saved')

    # The name proposed, the last one confirmed, taken as it is: the dialog asks before replacing the
    # file, and yes replaces it.
    session.driver_ok('select', 'cbEncoding', 1)
    check(wait_until(lambda: session.state()['controls']['cbEncoding']['index'] == 1, 10), 'UTF-8 again')
    save_through_dialog(session, None, proposed)
    title, question = wait_message_box(session)
    # The dialog's own box (Wine's words: "File already exists. Do you want to replace it?").
    check(title != 'Lorvane' and 'replace' in question.lower(), f'a question before replacing: {title!r}, {question!r}')
    session.screenshot('replace-question')
    session.driver_ok('dialog-press', 6)  # Yes
    got = wait_file(os.path.join(folder, 'hex.txt'), b'\xef\xbb\xbf' + utf8)
    check(got == b'\xef\xbb\xbf' + utf8, f'the replaced file holds {got!r}')
    session.driver_ok('wait-no-dialog', WAIT)

    # Cancel: no file is touched, even with a name typed in.
    session.driver_ok('command', 'aSave')
    session.driver_ok('dialog', WAIT)
    session.driver_ok('dialog-set', 'filename', windows_path(os.path.join(folder, 'cancelled')))
    session.driver_ok('dialog-press', 2)
    session.driver_ok('wait-no-dialog', WAIT)
    session.board_command('ping')  # a round trip through the program's message loop after the cancel
    session.driver_ok('state')
    check(sorted(os.listdir(folder)) == ['ansi.txt', 'ascii.txt', 'hex.txt', 'oem866.txt', 'utf8.txt'],
          f'cancel creates nothing: {sorted(os.listdir(folder))}')

    # A file another program holds open: the error box names it with the system's reason.
    locked = os.path.join(folder, 'locked.txt')
    with open(locked, 'wb') as f:
        f.write(b'old')
    held_out = os.path.join(session.dir, 'held.txt')
    with open(held_out, 'w') as out:
        holder = subprocess.Popen(['wine', session.args.driver, 'hold-file', windows_path(locked), str(WAIT + 30)],
                                  stdout=out, stderr=subprocess.DEVNULL,
                                  env=dict(session.env, WINEPREFIX=session.env['LORVANE_WINEPREFIX']))
    try:
        check(wait_until(lambda: open(held_out).read().strip() == 'held', WAIT), 'another program holds the file')
        save_through_dialog(session, locked)
        title, _ = wait_message_box(session)
        if title != 'Lorvane':
            session.driver_ok('dialog-press', 6)  # the dialog's own question about replacing it
            check(wait_until(lambda: session.driver('find-box', 'Lorvane', 0)[0] == 0, WAIT), 'the error box shows')
        text = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
        session.screenshot('cannot-create')
        prefix = f'Cannot create file "{windows_path(locked)}". '
        check(text.startswith(prefix) and len(text) > len(prefix), f'error box {text!r}')
        session.driver_ok('close-box', 'Lorvane')
        session.driver_ok('wait-no-dialog', WAIT)
    finally:
        holder.kill()
        holder.wait()
    with open(locked, 'rb') as f:
        check(f.read() == b'old', 'the held file stays as it was')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)


def reddish_pixels(session, name):
    """Screenshots the screen; counts the text view's clearly red pixels, and its dark ones."""
    view = session.state()['view']
    shot = session.screenshot(name)
    histogram = subprocess.run(['convert', shot, '-crop', f'{view["width"]}x{view["height"]}+{view["left"]}+{view["top"]}',
                                '+repage', '-format', '%c', 'histogram:info:-'], capture_output=True, text=True,
                               check=True).stdout
    red = dark = 0
    for line in histogram.splitlines():
        count, _, rest = line.partition(':')
        values = rest.strip().split(')')[0].strip('( ').split(',')
        r, g, b = (int(float(v)) for v in values[:3])
        if r > 180 and g < 90 and b < 90:
            red += int(count)
        elif r < 90 and g < 90 and b < 90:
            dark += int(count)
    return red, dark


def scene_font(session):
    """The font dialog: a confirm without touching the colour keeps the system's window-text colour;
    picking red makes the text red; a cancel changes nothing."""
    session.start_lorvane()
    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    for _ in range(3):
        session.board_command('line ' + 'W' * 40)
    session.board_command('line .')
    session.wait_view('W' * 40 + '\r\n.\r\n')
    red, dark = reddish_pixels(session, 'before')
    check(red == 0 and dark > 500, f'the text starts in the window-text colour: {red} red, {dark} dark pixels')

    session.driver_ok('command', 'aFont')
    session.driver_ok('dialog', WAIT)
    check(session.driver_ok('dialog-text', 0x470).strip() == 'Courier New', 'the dialog shows the view\'s face')
    check(session.driver_ok('dialog-text', 0x472).strip() == '10', 'and its size')
    session.driver_ok('dialog-press', 1)
    session.driver_ok('wait-no-dialog', WAIT)
    red, dark = reddish_pixels(session, 'confirmed-untouched')
    check(red == 0 and dark > 500, f'a confirm without a colour keeps the text colour: {red} red, {dark} dark')

    # Picking red with real input: the colour list drops down at a click, a key selects, Return takes it.
    session.driver_ok('command', 'aFont')
    session.driver_ok('dialog', WAIT)
    left, top, width, height = map(int, session.driver_ok('dialog-rect', 0x473).split())
    # A click drops the list down and a second one closes it, leaving the keys with the list; a key
    # picks the colour by its name, and Return is the dialog's default button, OK.
    session.xdotool('mousemove', left + width // 2, top + height // 2, 'click', '1')
    session.xdotool('click', '1')
    session.xdotool('key', 'r')
    check(wait_until(lambda: session.driver_ok('dialog-text', 0x473).strip() == 'Red', 10),
          f'red is chosen in the list: {session.driver_ok("dialog-text", 0x473)!r}')
    session.screenshot('red-chosen')
    session.xdotool('key', 'Return')
    session.driver_ok('wait-no-dialog', WAIT)
    check(wait_until(lambda: reddish_pixels(session, 'red')[0] > 300, 10), 'the text turns red')

    # A cancel keeps the red.
    session.driver_ok('command', 'aFont')
    session.driver_ok('dialog', WAIT)
    check(session.driver_ok('dialog-text', 0x473).strip() == 'Red', 'the dialog starts from the red')
    session.driver_ok('dialog-press', 2)
    session.driver_ok('wait-no-dialog', WAIT)
    check(reddish_pixels(session, 'cancelled')[0] > 300, 'cancel leaves the text red')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)


def scene_web_links(session):
    """Each web link reaches the default browser, here a command registered in the prefix as Wine's
    browser, which notes the address it is given."""
    opened = os.path.join(session.dir, 'opened.txt')
    browser = os.path.join(session.dir, 'browser')
    with open(browser, 'w') as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> {opened}\n')
    os.chmod(browser, 0o755)
    env = dict(session.env, WINEPREFIX=session.env['LORVANE_WINEPREFIX'])
    subprocess.run(['wine', 'reg', 'add', r'HKCU\Software\Wine\WineBrowser', '/v', 'Browsers', '/d', browser, '/f'],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.start_lorvane()

    def addresses():
        try:
            with open(opened) as f:
                return f.read().splitlines()
        except OSError:
            return []

    # The site through the real menu: F10, the sixth menu (About), its first item (Site).
    # The window may be found before it can take the focus: both are waited for.
    check(wait_until(lambda: subprocess.run(['xdotool', 'search', '--name', '^Lorvane 1.7$', 'windowfocus', '--sync'],
                                            env=session.env, capture_output=True).returncode == 0, WAIT),
          'the window takes the focus')
    for keys, depth in ((['F10'], 1), (['Right'] * 5 + ['Down'], 2)):
        session.xdotool('key', *keys)
        check(wait_until(lambda: session.driver_ok('menu-depth').strip() == str(depth), 15),
              f'{"+".join(keys)} takes the keyboard {depth} deep into the menus')
    session.screenshot('about-menu')
    session.xdotool('key', 'Return')
    # Wine's browser launcher writes an address in its canonical form, which gives a bare host its "/";
    # the program's own address for the site has none (the unit tests check the addresses exactly).
    site = 'http://lorvane.ru/'
    check(wait_until(lambda: addresses() == [site], WAIT), f'the site opens: {addresses()}')

    expected = [site]
    for name, path in (('nSyntax', '/syntax'), ('nMatrix5x7', '/redaktor-simvolov-dlya-matric-5h7'),
                       ('nMatrix', '/matrix-font'), ('nLcd', '/lcdchargenerator'),
                       ('n7Segment', '/seven-segment-generator'),
                       ('nResCalc', '/kalkulyator-cvetovoy-markirovki-rezistorov'), ('nSite', ''),
                       ('nForum', '/forum/')):
        session.driver_ok('link', name)
        expected.append('http://lorvane.ru' + (path or '/'))
        check(wait_until(lambda: addresses() == expected, WAIT), f'{name}: {addresses()[len(expected) - 2:]}')
    check(session.driver('dialog', 0)[0] != 0, 'opening a page shows nothing in the program')
    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)


SCENES = {
    'initial_state': (scene_initial_state, 'COM1', True),
    'missing_port': (scene_missing_port, 'COM199', False),
    'receive': (scene_receive, 'COM1', True),
    'text_view': (scene_text_view, 'COM1', True),
    'fast_stream': (scene_fast_stream, 'COM1', False),
    'save': (scene_save, 'COM1', True),
    'font': (scene_font, 'COM1', True),
    'web_links': (scene_web_links, 'COM1', False),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('scene', choices=sorted(SCENES))
    parser.add_argument('--exe', required=True)
    parser.add_argument('--driver', required=True)
    parser.add_argument('--artifacts', required=True)
    args = parser.parse_args()
    for tool in ('Xvfb', 'wine', 'socat', 'xdotool', 'import'):
        if shutil.which(tool) is None:
            print(f'{tool} is missing: run tools/setup')
            return 1
    scene, port, board = SCENES[args.scene]
    started = time.monotonic()
    try:
        with Session(args.scene, args, port, board) as session:
            scene(session)
    except Failure as failure:
        print(f'FAIL {args.scene}: {failure}')
        print(f'screenshots and logs: {os.path.join(os.path.abspath(args.artifacts), args.scene)}')
        return 1
    print(f'PASS {args.scene} in {time.monotonic() - started:.1f} s')
    return 0


if __name__ == '__main__':
    sys.exit(main())
