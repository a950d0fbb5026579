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


def wine_failed_to_start(output):
    """Whether Wine's output says that it could not start the program (a clash in the address space
    that a new start does not meet again)."""
    return 'failed to map the shared user data' in output or 'virtual_alloc_first_teb' in output


def read_text(path):
    with open(path, errors='replace') as f:
        return f.read()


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

    def start_lorvane(self, folder='program', hook_library=True):
        """Starts Lorvane.exe from a folder of its own, with Velmora.dll beside it as the build leaves it
        unless `hook_library` is false. Returns the handle of its main window once it shows; self.lorvane is
        the first program started that is still running."""
        program_dir = os.path.join(self.dir, folder)
        os.makedirs(program_dir, exist_ok=True)
        exe = os.path.join(program_dir, 'Lorvane.exe')
        shutil.copy(self.args.exe, exe)
        library = os.path.join(os.path.dirname(os.path.abspath(self.args.exe)), 'Velmora.dll')
        if hook_library and os.path.exists(library):
            shutil.copy(library, program_dir)
        before = self.monitor_windows()
        log = 'lorvane.log' if folder == 'program' else f'{folder}.log'
        new = []

        def shown():
            new[:] = [window for window in self.monitor_windows() if window not in before]
            return new

        for attempt in range(2):
            process = subprocess.Popen([os.path.join(TOOLS, 'wine-run'), exe], env=self.env,
                                       stdout=open(os.path.join(self.dir, log), 'a'), stderr=subprocess.STDOUT)
            # A program started after the first one has exited takes its place.
            if self.lorvane is None or self.lorvane.poll() is not None:
                self.lorvane = process
            else:
                self.procs.append(process)
            check(wait_until(lambda: shown() or process.poll() is not None, WAIT), f'the main window of {folder} shows')
            # A process that Wine could not start ends before it has a window: it is started once more.
            if new or attempt == 1 or not wine_failed_to_start(read_text(os.path.join(self.dir, log))):
                break
        check(new, f'the main window of {folder} shows (the program ended with {process.poll()})')
        window = new[0]

        # The window exists from the start of its creation; it is ready once it is shown, or once creation
        # stops at an error box (a settings file that cannot be read).
        def ready():
            visible = json.loads(self.driver_ok('--window', window, 'placement'))['visible']
            return visible or self.driver_ok('count-boxes', 'Lorvane').strip() != '0'

        check(wait_until(ready, WAIT), f'the main window of {folder} finishes its creation')
        return window

    def monitor_windows(self):
        """The handles of every main window, in the order the system lists them."""
        return self.driver_ok('find-all').split()

    # Questions that change nothing, and so may be asked again.
    QUERIES = {'tips', 'state', 'gettext', 'focus', 'menu-depth', 'placement', 'count-boxes', 'find-all', 'find',
               'linecount', 'clipboard', 'dialog-text', 'dialog-rect'}

    def driver(self, *args, timeout=WAIT + 30):
        code, out = self.run_driver(args, timeout)
        # Under load a Wine program now and then ends before it runs at all: with Wine's own message, or
        # with code 1 and no message; it is then run once more (only a question, in the second case, as
        # the driver says why when it fails a question itself).
        query = next((a for a in args if str(a) in self.QUERIES), None)
        silent_query = code == 1 and not self.wine_errors() and query is not None
        # A driver that Wine could not start ran no command at all, whatever the command.
        if code != 0 and not out and (silent_query or wine_failed_to_start(self.driver_errors)):
            code, out = self.run_driver(args, timeout)
        return code, out

    def wine_errors(self):
        return '\n'.join(line for line in self.driver_errors.splitlines()
                         if 'wine32' not in line and 'multiarch' not in line and 'i386' not in line)

    def run_driver(self, args, timeout):
        # Output goes through files: Wine's service processes, started by whichever Wine program
        # comes first, inherit its handles and would hold a pipe open long after the driver ended.
        with tempfile.TemporaryFile(dir=self.dir) as out, tempfile.TemporaryFile(dir=self.dir) as err:
            code = subprocess.run(['wine', self.args.driver] + [str(a) for a in args], stdout=out,
                                  stderr=err, timeout=timeout,
                                  env=dict(self.env, WINEPREFIX=self.env['LORVANE_WINEPREFIX'])).returncode
            out.seek(0)
            err.seek(0)
            # Kept for the failure message: what Wine itself said when the driver did not run.
            self.driver_errors = err.read().decode('utf-8', 'replace')
            return code, out.read().decode('utf-8', 'replace')

    def driver_ok(self, *args):
        code, out = self.driver(*args)
        check(code == 0,
              f'driver {" ".join(map(str, args))} failed ({code}): {out[-2000:]!r} {self.wine_errors()[-2000:]!r}')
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


# ---- the upload-click hook

UPLOAD_NOTE = 'Разъединились по событию нажатия кнопки «Загрузить» в Arduino IDE.'


class FakeIde:
    """tests/e2e/ide's program: a "SunAwtFrame" window with a child, in a process of its own, that writes
    every press it receives to a file."""

    def __init__(self, session, left=600, top=480):
        self.session = session
        self.log = os.path.join(session.dir, 'ide.log')
        exe = os.path.join(os.path.dirname(os.path.abspath(session.args.exe)), 'fake-ide.exe')
        self.process = subprocess.Popen([os.path.join(TOOLS, 'wine-run'), exe, str(left), str(top)],
                                        env=session.env, stdout=open(self.log, 'w'), stderr=subprocess.DEVNULL)
        session.procs.append(self.process)
        check(wait_until(lambda: self.lines()[:1] and self.lines()[0].startswith('ready '), WAIT), 'the IDE shows')
        self.left, self.top = map(int, self.lines()[0].split()[1:3])

    def lines(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def click(self, x, y, button=1, expect='frame left'):
        """Clicks at the frame's client point (x, y) with xdotool; returns once the IDE has the press, which
        is after the hook has seen it. `expect` names the window and button that should receive it."""
        count = len(self.lines())
        self.session.xdotool('mousemove', self.left + x, self.top + y, 'click', button)
        check(wait_until(lambda: len(self.lines()) > count, WAIT), f'the IDE receives the click at ({x}, {y})')
        got = self.lines()[count]
        check(got.startswith(expect), f'the click at ({x}, {y}) reaches the IDE as "{expect}", not {got!r}')


def hook_driver(session, window, *args):
    return session.driver_ok('--window', window, *args)


def hook_state(session, window):
    return json.loads(hook_driver(session, window, 'state'))


def settle(session, window):
    """Returns once the window has handled every message posted to it so far: a command posted after them
    shows its effect only then. Anything the hook posted for a click the IDE has received is among them."""
    shown = hook_state(session, window)['controls']['ToolBar']['visible']
    hook_driver(session, window, 'command', 'aToolBar')
    check(wait_until(lambda: hook_state(session, window)['controls']['ToolBar']['visible'] != shown, WAIT),
          'the window handles a posted command')


def connect(session, window):
    hook_driver(session, window, 'command', 'aConnect')
    check(wait_until(lambda: hook_state(session, window)['controls']['DisconnectButton']['visible'], WAIT),
          'connected')


def connected(session, window):
    return hook_state(session, window)['controls']['DisconnectButton']['visible']


def notes(session, window):
    return hook_driver(session, window, 'gettext', 'FSyn').count(UPLOAD_NOTE)


def expect_untouched(session, window, what):
    settle(session, window)
    check(connected(session, window), f'{what} leaves the port connected')
    check(notes(session, window) == 0, f'{what} adds no note')


def hook_action(session, window):
    action = hook_state(session, window)['actions']['aHookUpload']
    return action['buttonEnabled'], action['buttonChecked']


def scene_hook(session):
    """A monitor with its hook on beside an IDE: only a left press on the Upload button of the IDE's frame
    disconnects it, and the IDE receives every click."""
    ide = FakeIde(session)
    window = session.start_lorvane()
    check(hook_action(session, window) == (True, True), 'the IDE action is enabled and on with the library there')
    connect(session, window)

    ide.click(57, 30)
    expect_untouched(session, window, 'a press right of the Upload button')
    ide.click(47, 39, expect='child left 3 5')
    expect_untouched(session, window, 'a press on a child window over the Upload button')
    ide.click(40, 30, button=3, expect='frame right')
    expect_untouched(session, window, 'a right press on the Upload button')
    hook_driver(session, window, 'post-hook', 0x201, 101)
    expect_untouched(session, window, 'the message with another marker')

    ide.click(40, 30)
    check(wait_until(lambda: not connected(session, window), WAIT), 'a press on the Upload button disconnects')
    settle(session, window)
    text = hook_driver(session, window, 'gettext', 'FSyn')
    check(text.count(UPLOAD_NOTE) == 1 and text.rstrip('\r\n').endswith(UPLOAD_NOTE),
          f'the note shows once, last: {text[-300:]!r}')
    session.screenshot('disconnected-by-upload')

    hook_driver(session, window, 'command', 'aHookUpload')
    check(wait_until(lambda: hook_action(session, window) == (True, False), WAIT), 'the action goes off')
    connect(session, window)
    ide.click(40, 30)
    expect_untouched(session, window, 'with the action off, a press on the Upload button')

    hook_driver(session, window, 'command', 'aHookUpload')
    check(wait_until(lambda: hook_action(session, window) == (True, True), WAIT), 'the action goes on again')
    ide.click(40, 30)
    check(wait_until(lambda: not connected(session, window), WAIT), 'with the action on again, the press disconnects')
    check(notes(session, window) == 1, 'the note shows once')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')
    check(ide.process.poll() is None, 'the IDE runs on')


def scene_hook_monitors(session):
    """Two monitors with their hooks on: a press disconnects the one that the class lookup finds, once.
    Then a monitor without the library beside it: the action is disabled and the rest works."""
    ide = FakeIde(session)
    first = session.start_lorvane()
    second = session.start_lorvane('second')
    second_process = session.procs[-1]
    for window in (first, second):
        check(hook_action(session, window) == (True, True), 'the IDE action is on in both')
        connect(session, window)
    found = session.driver_ok('find').strip()
    check(found in (first, second), f'the lookup finds one of the two: {found}')
    other = second if found == first else first

    ide.click(40, 30)
    check(wait_until(lambda: not connected(session, found), WAIT), 'the monitor that the lookup finds disconnects')
    settle(session, found)
    settle(session, other)
    check(notes(session, found) == 1, 'with both posts in, the note shows once')
    check(connected(session, other) and notes(session, other) == 0, 'the other monitor stays connected')
    session.screenshot('two-monitors')
    for window in (found, other):
        hook_driver(session, window, 'close')
        check(wait_until(lambda: window not in session.monitor_windows(), WAIT), 'each monitor closes')
    check(session.lorvane.wait(WAIT) == 0, 'the first monitor exits with code 0')
    check(second_process.wait(WAIT) == 0, 'the second monitor exits with code 0')

    window = session.start_lorvane('without-library', hook_library=False)
    check(hook_action(session, window) == (False, True), 'without the library the action is disabled, still checked')
    connect(session, window)
    session.board_command('line after the hook')
    session.board_command('line .')
    hook_driver(session, window, 'wait-text', 'FSyn', 'after the hook', WAIT)
    ide.click(40, 30)
    expect_untouched(session, window, 'a press on the Upload button, with no hook installed anywhere,')
    # Another monitor's hook may still post to this window.
    hook_driver(session, window, 'post-hook', 0x201, 100)
    check(wait_until(lambda: not connected(session, window), WAIT), 'the message disconnects all the same')
    check(notes(session, window) == 1, 'with its note')
    hook_driver(session, window, 'close')
    check(wait_until(lambda: not session.monitor_windows(), WAIT), 'the monitor closes')
    check(ide.process.poll() is None, 'the IDE runs on')


def board_received(session):
    """Every byte the board has received so far."""
    answer = session.board_command('received')
    return bytes.fromhex(answer[2:].strip())


def expect_received(session, expected, what):
    check(wait_until(lambda: board_received(session) == expected, WAIT),
          f'{what}: the board got {board_received(session)!r}, not {expected!r}')


def focus_send_box(session):
    session.xdotool('search', '--name', '^Lorvane 1.7$', 'windowfocus', '--sync')
    x, y = session.window_origin()
    session.xdotool('mousemove', x + 100, y + 16, 'click', '1')
    check(wait_until(lambda: session.driver_ok('focus').strip() == 'eData', 10), 'the send box has the focus')


def send_box_text(session):
    return session.driver_ok('gettext', 'eData')


def type_and_wait(session, text, expected_box):
    """Types with real keys; once the box shows them, every key before them has been handled."""
    session.xdotool('type', '--delay', '20', text)
    check(wait_until(lambda: send_box_text(session) == expected_box, 15),
          f'the send box shows {expected_box!r}, not {send_box_text(session)!r}')


def scene_send(session):
    """Typed lines and released keys reach the board as the choices say."""
    session.start_lorvane()
    session.board_command('echo off')
    check(not session.state()['controls']['bSend']['enabled'], 'the send button starts disabled')
    focus_send_box(session)

    # Disconnected: Enter sends nothing and shows nothing, and the button follows the text alone.
    type_and_wait(session, 'Hi', 'Hi')
    check(session.state()['controls']['bSend']['enabled'], 'text in the box enables the button')
    session.xdotool('key', 'Return')
    type_and_wait(session, '!', 'Hi!')
    check(session.driver('find-box', 'Lorvane', 0)[0] != 0, 'no box while disconnected')
    check(session.view_text() == '', 'nothing is shown')
    session.xdotool('key', 'BackSpace')
    check(wait_until(lambda: send_box_text(session) == 'Hi', 10), 'the box is back to Hi')

    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    expected = b''
    # Enter with each line ending: NL & CR is LF then CR.
    for postfix, ending in ((0, b''), (1, b'\n'), (2, b'\r'), (3, b'\n\r')):
        session.driver_ok('select', 'cbPostfix', postfix)
        check(wait_until(lambda: session.state()['controls']['cbPostfix']['index'] == postfix, 10),
              f'line ending {postfix} chosen')
        session.xdotool('key', 'Return')
        expected += b'Hi' + ending
        expect_received(session, expected, f'Enter with line ending {postfix}')
    check(send_box_text(session) == 'Hi', 'the box keeps its text after sending')
    check(session.view_text() == '', 'nothing sent is echoed into the view')
    session.screenshot('sent')

    # The text in each encoding, sent with the button.
    session.driver_ok('select', 'cbPostfix', 0)
    session.driver_ok('settext', 'eData', 'Привет')
    for encoding, bytes_ in ((1, 'Привет'.encode('utf-8')), (3, 'Привет'.encode('cp866')), (0, b'??????')):
        session.driver_ok('select', 'cbEncoding', encoding)
        check(wait_until(lambda: session.state()['controls']['cbEncoding']['index'] == encoding, 10),
              f'encoding {encoding} chosen')
        session.driver_ok('click', 'bSend')
        expected += bytes_
        expect_received(session, expected, f'the button under encoding {encoding}')

    # HEX: only the tokens that read, each as its lowest byte.
    session.driver_ok('select', 'cbEncoding', 4)
    session.driver_ok('select', 'cbPostfix', 1)
    session.driver_ok('settext', 'eData', '')
    focus_send_box(session)  # the clicks left the focus on the button
    type_and_wait(session, '48 65 6C  6C 6F 1FF 0x41 G1', '48 65 6C  6C 6F 1FF 0x41 G1')
    session.xdotool('key', 'Return')
    expected += b'Hello\xff\n'
    expect_received(session, expected, 'HEX tokens')

    # Keyboard mode: every released key is one byte, its virtual-key code; the box sees nothing.
    session.driver_ok('command', 'aGame')
    check(wait_until(lambda: session.state()['actions']['aGame']['buttonChecked'], 10), 'keyboard mode is on')
    box = send_box_text(session)
    session.xdotool('key', 'a')
    expected += b'A'
    expect_received(session, expected, 'releasing A')
    session.xdotool('keydown', 'shift', 'keydown', 'a', 'keyup', 'a', 'keyup', 'shift')
    expected += b'A\x10'  # A, then the Shift key's own release
    expect_received(session, expected, 'releasing Shift+A')
    session.xdotool('key', 'Left')
    expected += b'\x25'
    expect_received(session, expected, 'releasing Left')
    session.xdotool('key', 'Return')
    expected += b'\x0d'
    expect_received(session, expected, 'releasing Enter sends its code, not the box')
    check(send_box_text(session) == box, f'the box keeps {box!r}: {send_box_text(session)!r}')
    # Alt combinations and F10 still reach the menu.
    session.xdotool('key', 'F10')
    check(wait_until(lambda: session.driver_ok('menu-depth').strip() == '1', 15), 'F10 opens the menu bar')
    session.xdotool('key', 'Escape')
    check(wait_until(lambda: session.driver_ok('menu-depth').strip() == '0', 15), 'Escape leaves it')
    expected += b'\x1b'  # the Escape's release comes back to the window, which is in keyboard mode
    expect_received(session, expected, 'the Escape release')
    session.screenshot('keyboard-mode')

    # Keyboard mode on but disconnected: the keyboard types as usual.
    session.driver_ok('command', 'aDisconnect')
    check(wait_until(lambda: session.state()['controls']['ConnectButton']['visible'], WAIT), 'disconnected')
    focus_send_box(session)
    session.xdotool('key', 'End')
    type_and_wait(session, 'q', box + 'q')
    check(board_received(session) == expected, 'nothing more reached the board')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')


class SpeedWatch:
    """Samples the speed that the program sets on its end of the pty, and keeps each change."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        self.speeds = []
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        import termios
        while self.running:
            speed = termios.tcgetattr(self.fd)[5]
            if not self.speeds or self.speeds[-1] != speed:
                self.speeds.append(speed)
            time.sleep(0.005)

    def stop(self):
        self.running = False
        self.thread.join()
        os.close(self.fd)


def scene_port_choice(session):
    """A port that appears is listed when the list opens; the reset seen from the board's side."""
    import termios
    session.start_lorvane()
    ports = session.state()['controls']['cbPort']['items']
    check('COM1' in ports and 'COM42' not in ports, f'the ports at start: {ports}')

    # A port appears while the program runs: opening the list lists it, and the choice stays COM1.
    subprocess.run(['wine', 'reg', 'add', r'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM', '/v', 'Lorvane42', '/d', 'COM42',
                    '/f'], env=dict(session.env, WINEPREFIX=session.env['LORVANE_WINEPREFIX']), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = session.state()['controls']['cbPort']
    session.xdotool('search', '--name', '^Lorvane 1.7$', 'windowfocus', '--sync')
    session.xdotool('mousemove', box['left'] + 10, box['top'] + 8, 'click', '1')
    check(wait_until(lambda: 'COM42' in session.state()['controls']['cbPort']['items'], 15),
          f'the opened list shows the new port: {session.state()["controls"]["cbPort"]["items"]}')
    session.screenshot('list-open')
    session.xdotool('key', 'Escape')
    check(session.state()['controls']['cbPort']['item'] == 'COM1', 'the current port stays selected')

    # The reset: the port goes to 1200 baud for a moment, then back to the chosen speed.
    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    watch = SpeedWatch(os.path.join(session.dir, 'host'))
    try:
        check(wait_until(lambda: watch.speeds[-1:] == [termios.B9600], 10), f'9600 baud at first: {watch.speeds}')
        session.driver_ok('command', 'aReset')
        check(wait_until(lambda: watch.speeds[-3:] == [termios.B9600, termios.B1200, termios.B9600], WAIT),
              f'the speed went to 1200 baud and back: {watch.speeds}')
    finally:
        watch.stop()
    state = session.state()
    check(state['controls']['DisconnectButton']['visible'], 'the window stays connected through the reset')
    session.board_command('line after the reset')
    session.wait_view('after the reset')

    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')


# ---- the settings file

def settings_path(session):
    return os.path.join(session.dir, 'program', 'Lorvane.ini')


def read_bytes(path):
    with open(path, 'rb') as f:
        return f.read()


def write_settings(session, text):
    """Puts a settings file beside the program before it starts: lines joined with CR LF, no byte-order mark."""
    os.makedirs(os.path.dirname(settings_path(session)), exist_ok=True)
    with open(settings_path(session), 'wb') as f:
        f.write(''.join(line + '\r\n' for line in text.split('\n')).encode('utf-8'))


def settings_values(data):
    """(section, key) -> value of a written file, as the program wrote it."""
    check(data.startswith(b'\xef\xbb\xbf'), f'the file starts with the byte-order mark: {data[:8]!r}')
    values, section = {}, None
    for line in data[3:].decode('utf-8').split('\r\n'):
        if line.startswith('['):
            section = line[1:-1]
        elif '=' in line:
            key, value = line.split('=', 1)
            values.setdefault((section, key), value)
    return values


def placement(session):
    return json.loads(session.driver_ok('placement'))


def close_lorvane(session):
    session.driver_ok('close')
    session.driver_ok('wait-gone', WAIT)
    check(session.lorvane.wait(WAIT) == 0, 'the program exits with code 0 after close')


def first_run_file(bounds, port):
    left, top, width, height = bounds
    lines = ['[MainForm]', f'Left={left}', f'Top={top}', f'Width={width}', f'Height={height}', 'Maximized=0', '',
             '[Font]', 'Name=Courier New', 'Size=10', 'Color=clWindowText', '',
             '[Settings]', 'AutoScroll=1', 'AutoConnect=0', 'DTR=0', 'Postfix=0', 'Speed=4', 'HookUpload=1',
             'Encoding=1', 'GameMode=0', f'Port={port}', '',
             '[Visible]', 'ToolBar=0', 'TopPanel=1', 'AutoScroll=0', 'Encoding=0', 'DTR=0', 'Postfix=0', 'Port=1',
             'Speed=1', 'BottomPanel=1', '']
    return b'\xef\xbb\xbf' + ''.join(line + '\r\n' for line in lines).encode('utf-8')


def scene_settings_round_trip(session):
    """No file at the first start; the file written at exit; what a run changes comes back at the next start."""
    path = settings_path(session)
    session.start_lorvane()
    check(not os.path.exists(path), 'no settings file before the first exit')
    bounds = placement(session)['bounds']
    close_lorvane(session)
    written = read_bytes(path)
    expected = first_run_file(bounds, 'COM1')
    check(written == expected, f'the first exit writes\n{written!r}\nnot\n{expected!r}')
    left = sorted(os.listdir(os.path.dirname(path)))
    check(left == ['Lorvane.exe', 'Lorvane.ini', 'Velmora.dll'], f'nothing else is left beside the program: {left}')

    session.start_lorvane()
    for action in ('aToolBar', 'aEncoding', 'aDTR', 'aPostfix', 'aAutoScroll', 'aPort', 'aGame', 'aHookUpload'):
        session.driver_ok('command', action)
    for control, index in (('cbSpeed', 9), ('cbEncoding', 3), ('cbDTR', 2), ('cbPostfix', 3)):
        session.driver_ok('select', control, index)
    session.driver_ok('click', 'cbAutoScroll')
    session.driver_ok('place', 40, 30, 820, 560)

    def changed(state):
        c, a = state['controls'], state['actions']
        return (c['ToolBar']['visible'] and not c['cbPort']['visible'] and c['cbPostfix']['visible'] and
                not c['cbAutoScroll']['checked'] and c['cbPostfix']['index'] == 3 and a['aGame']['buttonChecked']
                and not a['aHookUpload']['buttonChecked'])
    check(wait_until(lambda: changed(session.state()), 15), f'the run takes every change: {session.state()}')
    check(placement(session)['bounds'] == [40, 30, 820, 560], f'the window moves: {placement(session)}')
    session.screenshot('changed')
    close_lorvane(session)
    values = settings_values(read_bytes(path))
    stored = {key: values.get(key) for key in [
        ('MainForm', 'Left'), ('MainForm', 'Top'), ('MainForm', 'Width'), ('MainForm', 'Height'),
        ('Settings', 'Speed'), ('Settings', 'Encoding'), ('Settings', 'DTR'), ('Settings', 'Postfix'),
        ('Settings', 'AutoScroll'), ('Settings', 'GameMode'), ('Settings', 'HookUpload'),
        ('Visible', 'ToolBar'), ('Visible', 'Port'), ('Visible', 'AutoScroll')]}
    check(list(stored.values()) == ['40', '30', '820', '560', '9', '3', '2', '3', '0', '1', '0', '1', '0', '1'],
          f'the second exit stores the changes: {stored}')

    session.start_lorvane()
    state = session.state()
    session.screenshot('restored')
    c, a = state['controls'], state['actions']
    shown = {name for name in ('ToolBar', 'TopPanel', 'cbAutoScroll', 'cbEncoding', 'cbDTR', 'cbPostfix', 'cbPort',
                               'cbSpeed', 'BottomPanel') if c[name]['visible']}
    check(shown == {'ToolBar', 'TopPanel', 'cbAutoScroll', 'cbEncoding', 'cbDTR', 'cbPostfix', 'cbSpeed',
                    'BottomPanel'}, f'the visibilities come back: {sorted(shown)}')
    chosen = {name: c[name]['index'] for name in ('cbSpeed', 'cbEncoding', 'cbDTR', 'cbPostfix')}
    check(chosen == {'cbSpeed': 9, 'cbEncoding': 3, 'cbDTR': 2, 'cbPostfix': 3}, f'the lists\' choices: {chosen}')
    check(not c['cbAutoScroll']['checked'], 'auto-scroll stays off')
    check(a['aGame']['buttonChecked'], 'keyboard mode is on again')
    check(not a['aHookUpload']['buttonChecked'], 'the IDE option stays off')
    check(placement(session)['bounds'] == [40, 30, 820, 560], f'the bounds come back: {placement(session)}')
    check(not placement(session)['maximized'], 'not maximised')
    close_lorvane(session)


def scene_settings_placement(session):
    """The window's minimum size holds stored sizes; a maximised window comes back maximised over its bounds."""
    path = settings_path(session)
    write_settings(session, '[MainForm]\nLeft=30\nTop=20\nWidth=100\nHeight=50')
    session.start_lorvane()
    check(wait_until(lambda: placement(session)['visible'], 15), 'the window shows')
    check(placement(session)['bounds'] == [30, 20, 680, 190],
          f'sizes below 680 x 190 are raised to it: {placement(session)}')
    session.driver_ok('maximize')
    check(wait_until(lambda: placement(session)['maximized'], 15), 'the window maximises')
    maximised = placement(session)['bounds']
    print(f'maximised bounds: {maximised}')
    session.screenshot('maximised')
    close_lorvane(session)
    values = settings_values(read_bytes(path))
    stored = [int(values[('MainForm', key)]) for key in ('Left', 'Top', 'Width', 'Height')]
    check(stored == maximised and values[('MainForm', 'Maximized')] == '1',
          f'a maximised window stores its maximised bounds: {stored} {values[("MainForm", "Maximized")]}, '
          f'not {maximised}')

    session.start_lorvane()
    check(wait_until(lambda: placement(session)['visible'], 15), 'the window shows')
    now = placement(session)
    check(now['maximized'] and now['bounds'] == maximised, f'it opens maximised: {now}')
    session.driver_ok('restore')
    check(wait_until(lambda: not placement(session)['maximized'], 15), 'it restores')
    check(placement(session)['bounds'] == maximised,
          f'restored, it takes the stored bounds {maximised}: {placement(session)}')
    session.driver_ok('place', 60, 50, 700, 300)
    check(wait_until(lambda: placement(session)['bounds'] == [60, 50, 700, 300], 15), 'the window moves')
    session.driver_ok('minimize')
    check(wait_until(lambda: placement(session)['minimized'], 15), 'the window minimises')
    close_lorvane(session)
    values = settings_values(read_bytes(path))
    stored = [int(values[('MainForm', key)]) for key in ('Left', 'Top', 'Width', 'Height')]
    check(stored == [60, 50, 700, 300] and values[('MainForm', 'Maximized')] == '0',
          f'a minimised window stores the bounds it has when restored: {stored}, '
          f'Maximized={values[("MainForm", "Maximized")]}')


def scene_settings_auto_connect(session):
    """AutoConnect=1 with the port not to be had: one box a second, and a connection once the port comes."""
    # The mapped path leads to a folder, which Wine refuses to open as a port (access denied), the way a
    # port that another program holds is refused. Wine would open a path that does not exist and only
    # fail to configure it, which leaves the port open. Then the path is swapped for the pty at once.
    mapped = os.path.join(session.dir, 'unplugged')
    busy = os.path.join(session.dir, 'busy')
    os.mkdir(busy)
    os.symlink(busy, mapped)
    write_settings(session, '[Settings]\nAutoConnect=1\nPort=COM42')
    session.start_lorvane()
    first = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
    started = time.monotonic()
    check(first == 'Порт занят другой программой.', f'the attempt fails with {first!r}')
    state = session.state()
    check(state['controls']['cbPort']['item'] == 'COM42', f'the stored port is chosen: {state["controls"]["cbPort"]}')
    check(wait_until(lambda: int(session.driver_ok('count-boxes', 'Lorvane')) >= 2, 15),
          'the attempt repeats while its box is open')
    print(f'a second box came {time.monotonic() - started:.1f} s after the first')
    session.screenshot('boxes')

    session.start_board()
    swap = mapped + '.new'
    os.symlink(os.path.join(session.dir, 'host'), swap)
    os.replace(swap, mapped)
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT),
          'it connects once the port can be opened')
    session.board_command('line auto-connected')
    session.wait_view('auto-connected')
    boxes = int(session.driver_ok('count-boxes', 'Lorvane'))
    print(f'{boxes} boxes were open when the port came')
    session.driver_ok('close-boxes', 'Lorvane')
    check(wait_until(lambda: session.driver_ok('count-boxes', 'Lorvane').strip() == '0', 15), 'the boxes close')
    check(session.state()['controls']['DisconnectButton']['visible'], 'still connected after the boxes')
    session.board_command('line still here')
    session.wait_view('still here')
    close_lorvane(session)
    values = settings_values(read_bytes(settings_path(session)))
    check(values[('Settings', 'AutoConnect')] == '1', 'AutoConnect=1 goes back unchanged')


def scene_settings_dtr_off(session):
    """DTR=3: the first connection opens with DTR and RTS off, as far as Wine's comm trace shows the lines."""
    write_settings(session, '[Settings]\nDTR=3')
    session.env['LORVANE_WINEDEBUG'] = '-all,+comm'
    session.start_lorvane()
    check(session.state()['controls']['cbDTR']['index'] == 3, 'the line choice is restored')
    session.driver_ok('command', 'aConnect')
    check(wait_until(lambda: session.state()['controls']['DisconnectButton']['visible'], WAIT), 'connected')
    session.board_command('line lines')
    session.wait_view('lines')
    close_lorvane(session)
    with open(os.path.join(session.dir, 'lorvane.log'), encoding='utf-8', errors='replace') as log:
        calls = [line.split('IOCTL_SERIAL_')[1].split()[0] for line in log if 'IOCTL_SERIAL_' in line]
    check('SET_BAUD_RATE' in calls, f'the trace shows the port being set up: {calls[:20]}')
    lines = [call for call in calls if call in ('SET_DTR', 'CLR_DTR', 'SET_RTS', 'CLR_RTS')]
    check(lines == ['CLR_RTS', 'CLR_DTR'], f'the port opens with both lines off, and nothing switches them: {lines}')


def scene_settings_read_only(session):
    """A program folder that cannot be written at exit: the box, and the old file whole."""
    path = settings_path(session)
    write_settings(session, '[Settings]\nSpeed=7\n[Extra]\nkept=1')
    old = read_bytes(path)
    folder = os.path.dirname(path)
    session.start_lorvane()
    check(session.state()['controls']['cbSpeed']['index'] == 7, 'the file is read')
    session.driver_ok('select', 'cbSpeed', 2)
    os.chmod(folder, 0o555)
    # Root writes whatever the mode says: the immutable flag stops it.
    immutable = os.geteuid() == 0 and subprocess.run(['chattr', '+i', folder], stderr=subprocess.DEVNULL).returncode == 0
    try:
        probe = os.path.join(folder, 'probe')
        try:
            open(probe, 'w').close()
            os.remove(probe)
            print('SKIP: the program folder stays writable here')
            close_lorvane(session)
            return
        except OSError:
            pass
        session.driver_ok('close')
        text = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
        session.screenshot('cannot-create')
        windows_path = 'Z:' + path.replace('/', '\\')
        check(text.startswith(f'Cannot create file "{windows_path}". ') and text.endswith('.') and
              len(text) > len(f'Cannot create file "{windows_path}". .'), f'the box says {text!r}')
        session.driver_ok('close-box', 'Lorvane')
        session.driver_ok('wait-gone', WAIT)
        check(session.lorvane.wait(WAIT) == 0, 'the program still exits with code 0')
        check(read_bytes(path) == old, 'the old file stays whole')
        check(sorted(os.listdir(folder)) == ['Lorvane.exe', 'Lorvane.ini', 'Velmora.dll'],
              f'nothing is left: {os.listdir(folder)}')
    finally:
        if immutable:
            subprocess.run(['chattr', '-i', folder])
        os.chmod(folder, 0o755)


def scene_settings_unreadable(session):
    """An unreadable colour and a file held by another program: a box each, and the window still comes up."""
    path = settings_path(session)
    write_settings(session, '[Font]\nColor=red\nSize=12\n[Settings]\nSpeed=7\n[Visible]\nToolBar=1')
    session.start_lorvane()
    text = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
    check(text == "'red' is not a valid integer value.", f'the box says {text!r}')
    session.driver_ok('close-box', 'Lorvane')
    check(wait_until(lambda: placement(session)['visible'], 15), 'the window shows after the box')
    c = session.state()['controls']
    check(c['cbSpeed']['index'] == 7 and c['ToolBar']['visible'], 'the keys after the colour are read')
    check('COM1' in c['cbPort']['items'] and c['cbPort']['item'] == 'COM1', f'the port list is filled: {c["cbPort"]}')
    session.screenshot('after-colour-box')
    close_lorvane(session)
    values = settings_values(read_bytes(path))
    check(values[('Font', 'Color')] == 'clWindowText' and values[('Font', 'Size')] == '12',
          f'the colour stays as it was: {values[("Font", "Color")]}')

    # Another program holds the file while Lorvane starts.
    held = read_bytes(path)
    release = os.path.join(session.dir, 'release')
    windows = lambda p: 'Z:' + p.replace('/', '\\')
    holder_out = os.path.join(session.dir, 'holder.txt')
    with open(holder_out, 'w') as out:
        holder = subprocess.Popen(['wine', session.args.driver, 'hold-file', windows(path), windows(release),
                                   str(WAIT * 4)], stdout=out, stderr=subprocess.DEVNULL,
                                  env=dict(session.env, WINEPREFIX=session.env['LORVANE_WINEPREFIX']))
    try:
        check(wait_until(lambda: open(holder_out).read().strip() == 'held', WAIT), 'another program holds the file')
        session.start_lorvane()
        text = session.driver_ok('find-box', 'Lorvane', WAIT).strip()
        check(text.startswith(f'Cannot open file "{windows(path)}". ') and text.endswith('.') and
              len(text) > len(f'Cannot open file "{windows(path)}". .'), f'the box says {text!r}')
        session.screenshot('cannot-open')
        session.driver_ok('close-box', 'Lorvane')
        check(wait_until(lambda: placement(session)['visible'], 15), 'the window shows after the box')
    finally:
        open(release, 'w').close()
        holder.wait(WAIT)
    c = session.state()['controls']
    check(c['cbSpeed']['index'] == 4 and not c['ToolBar']['visible'], 'the window starts with the defaults')
    session.driver_ok('select', 'cbSpeed', 2)
    check(wait_until(lambda: session.state()['controls']['cbSpeed']['index'] == 2, 15), 'a change in this run')
    close_lorvane(session)
    check(read_bytes(path) == held, 'a file this run could not read is not overwritten')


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
        release = os.path.join(session.dir, 'release-save')
        holder = subprocess.Popen(['wine', session.args.driver, 'hold-file', windows_path(locked),
                                   windows_path(release), str(WAIT * 4)],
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
        open(release, 'w').close()
        holder.wait(WAIT)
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

    close_lorvane(session)
    values = settings_values(read_bytes(settings_path(session)))
    check(values[('Font', 'Color')] == 'clRed', f'the settings file keeps the red by name: {values[("Font", "Color")]!r}')
    check(values[('Font', 'Name')] == 'Courier New' and values[('Font', 'Size')] == '10', 'and the face and size')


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
    'send': (scene_send, 'COM1', True),
    'port_choice': (scene_port_choice, 'COM1', True),
    'hook': (scene_hook, 'COM1', True),
    'hook_monitors': (scene_hook_monitors, 'COM1', True),
    'settings_round_trip': (scene_settings_round_trip, 'COM1', True),
    'settings_placement': (scene_settings_placement, 'COM1', True),
    'settings_auto_connect': (scene_settings_auto_connect, 'COM42', False),
    'settings_dtr_off': (scene_settings_dtr_off, 'COM1', True),
    'settings_read_only': (scene_settings_read_only, 'COM1', True),
    'settings_unreadable': (scene_settings_unreadable, 'COM1', True),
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
