#!/usr/bin/env python3
"""Streams a pseudo-terminal into the real Lorvane.exe under Wine, and into CuteCom beside it, and
prints what each program drains, what it costs in CPU by process, its memory and a line's latency.

    python3 bench/wine_stream_bench.py [--scenario NAME ...] [--seconds S] [--skip-cutecom]

Build first (cmake --preset mingw && cmake --build --preset mingw -j2). Each program gets its own
Xvfb, so that the X server's CPU is its own; Lorvane runs in a private copy of the Wine prefix with
COM1 mapped straight to the pty (no socat in between), CuteCom with a private HOME whose settings
name the pty. The feeder (bench/pty_feeder.py) holds the pty's master end and writes at a set rate;
the programs read the other end. Scenarios (see SCENARIOS) run one program after the other, each on
a fresh start of the program; per scenario the table gives, over a window of S seconds after a short
warm-up:

  drained     bytes a second the program took from the pty (written less what is left in it)
  blocked     share of the window the feeder waited on a full pty
  CPU s/min   CPU seconds a minute of wall time of every process of the program's session, by
              process (/proc/PID/stat utime+stime, 10 ms ticks), and of the rest of the machine
  RSS         the program's resident size at the end, and its growth over the window per byte drained
  latency     p50/p95 from writing one 60-byte line (alone, at a low rate) until the view's text
              length changes, seen by lorvane-driver watch-length polling WM_GETTEXTLENGTH (Lorvane
              only: CuteCom's Qt view has no such cheap question from outside)
  shown       for line feeds: the view holds every line once, in order, and ends with the last one

Logs, screenshots and results.json go to build/bench/wine-stream/. Other work on the machine shows
as "rest"; keep figures taken when that and the load average are low.
"""
import argparse
import fcntl
import json
import os
import random
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time
import tty

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
TOOLS = os.path.join(ROOT, 'tools')
sys.path.insert(0, BENCH)
import pty_feeder  # noqa: E402  (beside this file)

SKETCH_RATE = 11520  # 115200 baud, 8N1
FAST_RATE = 1_200_000
HEX_INDEX = 4  # the encoding list's "HEX"
CLK_TCK = os.sysconf('SC_CLK_TCK')
WAIT = 60  # seconds: a generous bound for anything to start or settle
SETTLE = 2.0  # seconds after connecting before the feed starts: start-up work dies down
WARMUP = 2.0  # seconds of feed before the window: the pty fills, the program reaches its pace
BUSY = 15  # CPU s/min of other work on the machine above which a window's figures are flagged

# name: (feed, rate, hex view, what it is)
SCENARIOS = {
    'idle': (None, 0, False, 'connected, nothing arriving'),
    'sketch': ('lines', SKETCH_RATE, False, '11.5 KB/s of lines (a sketch at 115200 baud)'),
    'lines': ('lines', FAST_RATE, False, '1.2 MB/s of lines'),
    'random': ('random', FAST_RATE, False, '1.2 MB/s of random bytes, text view'),
    'random-hex': ('random', FAST_RATE, True, '1.2 MB/s of random bytes, hex view'),
    'lines-hex': ('lines', FAST_RATE, True, '1.2 MB/s of lines, hex view'),
}
DEFAULT_SCENARIOS = ['idle', 'sketch', 'lines', 'random', 'random-hex']


class BenchError(Exception):
    pass


def wait_until(predicate, timeout=WAIT, interval=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(interval)
    return predicate()


def raw_clock():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def queued(fd):
    """Bytes waiting in a pty for its reader (its line discipline's buffer)."""
    return struct.unpack('i', fcntl.ioctl(fd, termios.FIONREAD, b'\0\0\0\0'))[0]


# ---- the pty's own capacity

def measure_pty():
    """How much a pty holds before its writer blocks, what its reader sees waiting, and what each
    read returns (reads of 64 KB, as Lorvane asks for) until it is empty, by the writer's write size."""
    result = {}
    for label, size in (('60-byte writes', 60), ('64 KB writes', 65536)):
        master, slave = os.openpty()
        try:
            tty.setraw(slave, termios.TCSANOW)
            os.set_blocking(master, False)
            os.set_blocking(slave, False)
            held = 0
            # The kernel moves bytes to the reader's side in a worker: a blocked writer gets a moment
            # for room to appear before the pty counts as full, and so does a reader finding it empty.
            while True:
                try:
                    held += os.write(master, b'x' * size)
                except BlockingIOError:
                    if not select.select([], [master], [], 0.2)[1]:
                        break
            ready = queued(slave)
            reads = []
            while select.select([slave], [], [], 0.2)[0]:
                reads.append(len(os.read(slave, 65536)))
            result[label] = {'held': held, 'ready': ready, 'reads': reads}
        finally:
            os.close(master)
            os.close(slave)
    return result


# ---- processes and their CPU

def read_file(path, mode='r'):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError:
        return None


class Proc:
    __slots__ = ('pid', 'start', 'comm', 'cmdline', 'ticks')


def scan(tag):
    """Every process whose environment carries BENCH_SESSION=tag."""
    marker = f'BENCH_SESSION={tag}'.encode()
    found = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        environ = read_file(f'/proc/{name}/environ', 'rb')
        if not environ or marker not in environ.split(b'\0'):
            continue
        stat = read_file(f'/proc/{name}/stat')
        if stat is None:
            continue
        close = stat.rindex(')')
        fields = stat[close + 2:].split()
        p = Proc()
        p.pid = int(name)
        p.comm = stat[stat.index('(') + 1:close]
        p.ticks = int(fields[11]) + int(fields[12])  # utime, stime
        p.start = int(fields[19])
        p.cmdline = (read_file(f'/proc/{name}/cmdline', 'rb') or b'').replace(b'\0', b' ').decode('utf-8', 'replace')
        found[p.pid] = p
    return found


def machine_busy():
    fields = [int(x) for x in read_file('/proc/stat').split('\n', 1)[0].split()[1:]]
    idle = fields[3] + fields[4]
    return sum(fields[:8]) - idle


def own_ticks(pids):
    total = 0
    for pid in pids:
        stat = read_file(f'/proc/{pid}/stat')
        if stat:
            fields = stat[stat.rindex(')') + 2:].split()
            total += int(fields[11]) + int(fields[12])
    return total


class Snapshot:
    def __init__(self, tag, extra_pids):
        self.time = time.monotonic()
        self.procs = scan(tag)
        self.busy = machine_busy()
        self.extra = own_ticks(extra_pids)


def cpu_between(a, b, classify):
    """CPU seconds a minute by process and by class over the time between two snapshots."""
    minutes = (b.time - a.time) / 60
    by_process = {}
    by_class = {}
    tree = 0
    for pid, p in b.procs.items():
        before = a.procs.get(pid)
        ticks = p.ticks - (before.ticks if before and before.start == p.start else 0)
        tree += ticks
        seconds = ticks / CLK_TCK / minutes
        label = f'{p.comm}[{pid}]'
        by_process[label] = by_process.get(label, 0) + seconds
        cls = classify(p)
        by_class[cls] = by_class.get(cls, 0) + seconds
    busy = (b.busy - a.busy) / CLK_TCK / minutes
    rest = busy - tree / CLK_TCK / minutes - (b.extra - a.extra) / CLK_TCK / minutes
    return {'classes': by_class, 'processes': by_process, 'total': sum(by_class.values()),
            'rest': max(0.0, rest), 'instrument': (b.extra - a.extra) / CLK_TCK / minutes}


def rss_kb(pid):
    status = read_file(f'/proc/{pid}/status') or ''
    for line in status.splitlines():
        if line.startswith('VmRSS:'):
            return int(line.split()[1])
    return 0


def load_average():
    return float(read_file('/proc/loadavg').split()[0])


# ---- X

def start_xvfb(env, log):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                            pass_fds=[write_end], stderr=open(log, 'w'), env=env)
    os.close(write_end)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise BenchError('Xvfb did not start')
        number += chunk
    os.close(read_end)
    return xvfb, ':' + number.decode().strip()


def screenshot(env, path):
    subprocess.run(['import', '-window', 'root', path], env=env, stderr=subprocess.DEVNULL)


def stop(proc, timeout=5):
    if proc and proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


# ---- one program's session

class PtySession:
    """A pty whose master end the feeder writes, and the display and processes of one program."""
    name = ''

    def __init__(self, args, directory):
        self.args = args
        self.dir = directory
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.tag = f'{self.name}-{os.getpid()}'
        self.env = dict(os.environ, BENCH_SESSION=self.tag)
        self.xvfb = None
        self.master, self.slave = os.openpty()
        # Raw before anyone opens it: with the default echo, the feed would come back to the master,
        # which nobody reads, and CR would turn into LF.
        tty.setraw(self.slave, termios.TCSANOW)
        self.device = os.ttyname(self.slave)

    def start_display(self):
        self.xvfb, self.env['DISPLAY'] = start_xvfb(self.env, os.path.join(self.dir, 'xvfb.log'))

    def close(self):
        stop(self.xvfb)
        for fd in (self.master, self.slave):
            if fd >= 0:
                os.close(fd)
        self.master = self.slave = -1

    def flush(self):
        termios.tcflush(self.slave, termios.TCIFLUSH)

    def check_raw(self):
        lflag = termios.tcgetattr(self.slave)[3]
        if lflag & (termios.ECHO | termios.ICANON):
            raise BenchError(f'the program left the pty echoing or canonical (lflag {lflag:#o})')


class LorvaneSession(PtySession):
    name = 'lorvane'

    def __enter__(self):
        self.lorvane = None
        self.prefix = os.path.join(self.dir, 'prefix')
        self.env['LORVANE_WINEPREFIX'] = self.prefix
        self.env['LORVANE_WINEDEBUG'] = '-all'
        self.wine_env = dict(self.env, WINEPREFIX=self.prefix, WINEARCH='win64', WINEDEBUG='-all',
                             WINEDLLOVERRIDES='mscoree,mshtml=')
        try:
            self.start_display()
            self.wine_env['DISPLAY'] = self.env['DISPLAY']
            shared = {k: v for k, v in self.env.items() if k != 'LORVANE_WINEPREFIX'}
            subprocess.run([os.path.join(TOOLS, 'wine-prefix'), '--copy', self.prefix], check=True, env=shared)
            subprocess.run([os.path.join(TOOLS, 'wine-map-port'), 'COM1', self.device], check=True, env=self.env,
                           stdout=subprocess.DEVNULL)
            # Its own server, with output in a file: the mapped pty may become its controlling terminal.
            subprocess.run(['wineserver', '-p'], env=self.wine_env, check=True,
                           stderr=open(os.path.join(self.dir, 'wineserver.log'), 'w'))
            return self
        except BaseException:
            self.__exit__()
            raise

    def __exit__(self, *exc):
        self.quit_program()
        if os.path.isdir(self.prefix):
            # The server goes before the pty, whose hang-up it would otherwise report at length.
            subprocess.run(['wineserver', '-k'], env=self.wine_env, stderr=subprocess.DEVNULL)
            subprocess.run(['wineserver', '-w'], env=self.wine_env, stderr=subprocess.DEVNULL)
            shutil.rmtree(self.prefix, ignore_errors=True)
        self.close()
        return False

    @staticmethod
    def classify(p):
        if p.comm == 'Lorvane.exe' or 'Lorvane.exe' in p.cmdline:
            return 'program'
        if 'lorvane-driver' in p.cmdline:
            return 'watcher'
        if p.comm.startswith('wineserver'):
            return 'wineserver'
        if p.comm == 'Xvfb':
            return 'X'
        if '.exe' in p.cmdline or p.comm.endswith('.exe') or 'wine' in p.comm:
            return 'other wine'
        return 'other'

    def driver(self, *args, timeout=WAIT + 30):
        # Through a file: Wine's services, started by whichever Wine program comes first, inherit its
        # handles and would hold a pipe open long after the driver ended.
        out_path = os.path.join(self.dir, 'driver.out')
        with open(out_path, 'w+b') as out:
            code = subprocess.run(['wine', self.args.driver] + [str(a) for a in args], stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=timeout, env=self.wine_env).returncode
            out.seek(0)
            return code, out.read().decode('utf-8', 'replace')

    def driver_ok(self, *args, **kwargs):
        code, out = self.driver(*args, **kwargs)
        if code != 0:
            raise BenchError(f'driver {" ".join(map(str, args))} failed ({code}): {out[-500:]!r}')
        return out

    def start_program(self, scene_dir, hex_view):
        program_dir = os.path.join(scene_dir, 'program')  # a fresh folder: no settings file
        os.makedirs(program_dir, exist_ok=True)
        exe = os.path.join(program_dir, 'Lorvane.exe')
        shutil.copy(self.args.exe, exe)
        self.lorvane = subprocess.Popen([os.path.join(TOOLS, 'wine-run'), exe], env=self.env,
                                        stdout=open(os.path.join(scene_dir, 'lorvane.log'), 'w'),
                                        stderr=subprocess.STDOUT)
        self.driver_ok('wait-window', WAIT)
        if hex_view:
            self.driver_ok('select', 'cbEncoding', HEX_INDEX)
        self.driver_ok('command', 'aConnect')
        if not wait_until(lambda: json.loads(self.driver_ok('state'))['controls']['DisconnectButton']['visible'],
                          WAIT, 0.3):
            raise BenchError('Lorvane did not connect')
        state = json.loads(self.driver_ok('state'))
        want = 'HEX' if hex_view else 'UTF8 (Default)'
        if state['controls']['cbEncoding']['item'] != want:
            raise BenchError(f'encoding {state["controls"]["cbEncoding"]["item"]!r}, not {want!r}')
        self.check_raw()
        self.flush()
        procs = [p for p in scan(self.tag).values() if self.classify(p) == 'program']
        if len(procs) != 1:
            raise BenchError(f'expected one Lorvane.exe process, found {len(procs)}')
        return procs[0].pid

    def counts(self):
        lines, length = map(int, self.driver_ok('linecount', 'FSyn').split())
        return lines, length

    def quit_program(self):
        if self.lorvane is None:
            return
        if self.lorvane.poll() is None:
            try:
                self.driver('close', timeout=30)
                self.driver('wait-gone', 30, timeout=40)
                self.lorvane.wait(30)
            except subprocess.TimeoutExpired:
                pass
        if self.lorvane.poll() is None:
            # Only this program's own processes: the server and services stay for the next scenario.
            for p in scan(self.tag).values():
                if self.classify(p) == 'program':
                    os.kill(p.pid, signal.SIGKILL)
            stop(self.lorvane)
        self.lorvane = None


class CuteComSession(PtySession):
    name = 'cutecom'

    def __enter__(self):
        self.cutecom = None
        try:
            self.start_display()
            return self
        except BaseException:
            self.__exit__()
            raise

    def __exit__(self, *exc):
        self.quit_program()
        self.close()
        return False

    @staticmethod
    def classify(p):
        if p.comm == 'cutecom':
            return 'program'
        if p.comm == 'Xvfb':
            return 'X'
        return 'other'

    def write_settings(self, home):
        # A whole session, or CuteCom makes its own with /dev/ttyUSB0. FlowControl=1 (hardware) keeps
        # it from setting the modem lines, which a pty does not have; the window is about Lorvane's size.
        # Debian's CuteCom 0.51 reads CuteCom5.conf; CuteCom.conf is the name of other builds.
        config = os.path.join(home, '.config', 'CuteCom')
        os.makedirs(config, exist_ok=True)
        for name in ('CuteCom.conf', 'CuteCom5.conf'):
            with open(os.path.join(config, name), 'w') as f:
                f.write('[CuteCom]\nsession=Default\nWindowGeometry=@Rect(0 0 760 440)\n\n'
                        '[sessions]\nsize=1\n1\\name=Default\n1\\BaudRate=115200\n1\\DataBits=8\n1\\Parity=0\n'
                        '1\\StopBits=1\n1\\FlowControl=1\n1\\OpenMode=3\n1\\autoReconnect=false\n'
                        f'1\\Device={self.device}\n1\\showCtrlCharacters=false\n1\\showTimestamp=false\n')

    def holds_device(self, pid):
        try:
            return any(os.readlink(f'/proc/{pid}/fd/{fd}') == self.device for fd in os.listdir(f'/proc/{pid}/fd'))
        except OSError:
            return False

    def xdotool(self, *args, timeout=WAIT):
        return subprocess.run(['xdotool'] + [str(a) for a in args], env=self.env, check=True, timeout=timeout,
                              stdout=subprocess.PIPE, text=True).stdout

    def start_program(self, scene_dir, hex_view):
        home = os.path.join(scene_dir, 'home')
        runtime = os.path.join(scene_dir, 'runtime')
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.write_settings(home)
        env = dict(self.env, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   QT_ACCESSIBILITY='0', NO_AT_BRIDGE='1', DBUS_SESSION_BUS_ADDRESS='disabled:')
        self.cutecom = subprocess.Popen(['cutecom'], env=env, stdout=open(os.path.join(scene_dir, 'cutecom.log'), 'w'),
                                        stderr=subprocess.STDOUT)
        window = self.xdotool('search', '--sync', '--onlyvisible', '--name', 'CuteCom').split()[0]
        self.xdotool('windowfocus', '--sync', window)
        # Real key events (XTEST): Qt ignores the synthetic ones that --window would send.
        self.xdotool('key', 'alt+o')  # the Open button, "&Open"
        if not wait_until(lambda: self.holds_device(self.cutecom.pid), WAIT):
            raise BenchError(f'CuteCom did not open {self.device}')
        if hex_view:
            self.xdotool('key', 'alt+x')  # "He&x output"
        self.check_raw()
        self.flush()
        return self.cutecom.pid

    def quit_program(self):
        stop(self.cutecom)
        self.cutecom = None


# ---- one scenario on one program

def run_feed(session, scene, pid, result):
    feed, rate, _, _ = SCENARIOS[scene]
    args = session.args
    feeder = subprocess.Popen([sys.executable, os.path.join(BENCH, 'pty_feeder.py'), '--fd', str(session.master),
                               '--mode', feed, '--rate', str(rate), '--warmup', str(WARMUP),
                               '--seconds', str(args.seconds)],
                              pass_fds=[session.master], stdout=subprocess.PIPE, text=True)
    try:
        words = feeder.stdout.readline().split()
        if not words or words[0] != 'start':
            raise BenchError(f'feeder: {words}')
        window_start = float(words[1])
        queued_start = queued(session.slave)
        rss_start = rss_kb(pid)
        a = Snapshot(session.tag, [feeder.pid, os.getpid()])
        words = feeder.stdout.readline().split()
        b = Snapshot(session.tag, [feeder.pid, os.getpid()])
        rss_end = rss_kb(pid)
        queued_end = queued(session.slave)
        if not words or words[0] != 'end':
            raise BenchError(f'feeder: {words}')
        seconds = float(words[1]) - window_start
        written, blocked = int(words[2]), float(words[3])
        words = feeder.stdout.readline().split()
        feeder.wait(WAIT)
    finally:
        stop(feeder)
    drained = written - (queued_end - queued_start)
    result.update(offered=rate, drained=drained / seconds, blocked=blocked / seconds, rss=rss_end,
                  growth=(rss_end - rss_start) * 1024 / drained if drained > 0 else None,
                  cpu=cpu_between(a, b, session.classify), load=load_average())
    return int(words[2])  # the lines written, all whole


def run_idle(session, pid, result, seconds):
    a = Snapshot(session.tag, [os.getpid()])
    time.sleep(seconds)
    b = Snapshot(session.tag, [os.getpid()])
    result.update(rss=rss_kb(pid), growth=None, cpu=cpu_between(a, b, session.classify), load=load_average())


def drain(session, expected_lines=None):
    """Waits until the program has taken everything from the pty and, for a line feed, shows it all."""
    if not wait_until(lambda: queued(session.slave) == 0, WAIT, 0.05):
        raise BenchError(f'{queued(session.slave)} bytes still in the pty')
    if expected_lines is None:
        time.sleep(0.3)  # a tick or so for what was read last to reach the view
        return
    wait_until(lambda: session.counts()[0] >= expected_lines + 1, WAIT, 0.2)


def check_lines(session, total_lines, scene_dir):
    """The view holds lines 0..N-1 of the feed, each once and in order, and then the empty last line."""
    lines, length = session.counts()
    text = session.driver_ok('gettext', 'FSyn', timeout=300)
    with open(os.path.join(scene_dir, 'view.txt'), 'w', encoding='utf-8') as f:
        f.write(text)
    shown = text.split('\r\n')
    last = shown[-2] if len(shown) >= 2 else ''
    if shown[-1] != '' or len(shown) - 1 != total_lines:
        return (False, f'{len(shown) - 1} lines shown of {total_lines} (line count {lines}, length {length}); '
                       f'last {last[:20]!r}')
    for number, text_line in enumerate(shown[:-1]):
        if text_line != pty_feeder.line(number).decode().rstrip('\r\n'):
            return False, f'line {number} is {text_line[:24]!r}'
    return True, f'{total_lines}/{total_lines} lines once, in order, the last ({last[:8]}) whole'


def measure_latency(session, scene_dir, count, poll_ms):
    """Writes COUNT lines one at a time and times each until the view's length changes."""
    rng = random.Random(7)
    # Apart by more than a read tick and its painting, so that a line meets a quiet program; at
    # random, so that the writes fall at every phase of the program's 50 ms timer.
    gaps = [rng.uniform(0.12, 0.2) for _ in range(count)]
    watch_seconds = sum(gaps) + 3
    out_path = os.path.join(scene_dir, 'watch.txt')
    with open(out_path, 'w') as out:
        before = raw_clock()
        watcher = subprocess.Popen(['wine', session.args.driver, 'watch-length', 'FSyn', f'{watch_seconds:.1f}',
                                    str(poll_ms)], stdout=out, stderr=subprocess.DEVNULL, env=session.wine_env)
    try:
        if not wait_until(lambda: os.path.getsize(out_path) > 0, WAIT, 0.02):
            raise BenchError('watch-length printed nothing')
        first_time = float(open(out_path).read().split()[0])
        after = raw_clock()
        # The driver's clock must be this one (Wine reads CLOCK_MONOTONIC_RAW): its first reading
        # falls between the start and the first look at its output.
        if not before <= first_time <= after:
            raise BenchError(f'the driver\'s clock is not CLOCK_MONOTONIC_RAW ({before} {first_time} {after})')
        a = Snapshot(session.tag, [os.getpid()])
        writes = []
        os.set_blocking(session.master, True)
        for number, gap in enumerate(gaps):
            time.sleep(gap)
            data = f'LAT{number:05d} latency probe, one line on its own'.ljust(58).encode() + b'\r\n'
            writes.append(raw_clock())
            os.write(session.master, data)
        b = Snapshot(session.tag, [os.getpid()])
        watcher.wait(watch_seconds + WAIT)
    finally:
        stop(watcher)
    events = []
    polls = 0
    for line in open(out_path):
        words = line.split()
        if words[0] == 'polls':
            polls = int(words[1])
        else:
            events.append((float(words[0]), int(words[1])))
    # A line shows with the first change after it was written: a change brings in everything the
    # program has read by then, so a line that waited past the next one's write shows with that one.
    changes = [t for t, _ in events[1:]]
    latencies = []
    missed = 0
    for written in writes:
        seen = next((t for t in changes if t >= written), None)
        if seen is None:
            missed += 1
        else:
            latencies.append(seen - written)
    return {'latencies': latencies, 'missed': missed, 'period': watch_seconds / polls if polls else None,
            'cpu': cpu_between(a, b, session.classify)}


def run_scenario(session, scene, result):
    feed, _, hex_view, _ = SCENARIOS[scene]
    scene_dir = os.path.join(session.dir, scene)
    os.makedirs(scene_dir, exist_ok=True)
    args = session.args
    try:
        pid = session.start_program(scene_dir, hex_view)
        time.sleep(SETTLE)
        if feed is None:
            seconds = min(args.seconds, 10)
            run_idle(session, pid, result, seconds)
            if isinstance(session, LorvaneSession):
                # The watcher's own cost: the same idle window with it polling.
                probe = measure_watcher_cost(session, seconds)
                result['watcher'] = probe
        else:
            total_lines = run_feed(session, scene, pid, result)
            is_lorvane = isinstance(session, LorvaneSession)
            drain(session, total_lines if feed == 'lines' and not hex_view and is_lorvane else None)
            if is_lorvane:
                if feed == 'lines' and not hex_view:
                    result['shown'] = check_lines(session, total_lines, scene_dir)
                result['latency'] = measure_latency(session, scene_dir, args.latency_lines, args.poll_ms)
        screenshot(session.env, os.path.join(scene_dir, 'end.png'))
    except (BenchError, subprocess.SubprocessError, OSError, ValueError) as error:
        result['error'] = str(error)
        screenshot(session.env, os.path.join(scene_dir, 'error.png'))
    finally:
        session.quit_program()
        session.flush()


def measure_watcher_cost(session, seconds):
    with open(os.path.join(session.dir, 'idle-watch.txt'), 'w') as out:
        watcher = subprocess.Popen(['wine', session.args.driver, 'watch-length', 'FSyn', f'{seconds + 4:.1f}',
                                    str(session.args.poll_ms)], stdout=out, stderr=subprocess.DEVNULL,
                                   env=session.wine_env)
    try:
        time.sleep(1.5)  # the watcher's Wine start-up is not its polling
        a = Snapshot(session.tag, [os.getpid()])
        time.sleep(seconds)
        b = Snapshot(session.tag, [os.getpid()])
        watcher.wait(WAIT)
    finally:
        stop(watcher)
    return cpu_between(a, b, session.classify)


# ---- report

def kb(value):
    return f'{value / 1000:.1f} KB/s' if value < 1e6 else f'{value / 1e6:.2f} MB/s'


def percentile(values, q):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(round(q * (len(ordered) - 1)))))
    return ordered[index]


def report(results, args, pty):
    print()
    print('CPU in seconds a minute of wall time (2 cores = 120 at most); 10 ms tick resolution a process.')
    header = (f'{"scenario":<11} {"program":<8} {"offered":>10} {"drained":>10} {"blocked":>7} | {"total":>6} '
              f'{"program":>7} {"wineserv":>8} {"X":>5} {"oth.wine":>8} {"other":>5} | {"ratio":>5} | '
              f'{"rest":>5} {"load":>4}')
    print(header)
    print('-' * len(header))
    for scene in args.scenarios:
        lorvane_total = None
        for program in ('Lorvane', 'CuteCom'):
            r = results.get((scene, program))
            if r is None:
                continue
            if 'cpu' not in r:
                print(f'{scene:<11} {program:<8} failed: {r.get("error")}')
                continue
            c = r['cpu']['classes']
            offered = kb(r['offered']) if r.get('offered') else '-'
            drained = kb(r['drained']) if 'drained' in r else '-'
            blocked = f'{r["blocked"] * 100:.0f}%' if 'blocked' in r else '-'
            total = r['cpu']['total'] - c.get('watcher', 0)
            ratio = ''
            if program == 'Lorvane':
                lorvane_total = total
            elif lorvane_total is not None and total > 0:
                ratio = f'{lorvane_total / total:.2f}'
            # CPU seconds for each MB taken from the pty: what the programs pay per byte, whatever they drain.
            per_mb = f'{total / (r["drained"] * 60 / 1e6):5.2f}' if r.get('drained') else '-'
            print(f'{scene:<11} {program:<8} {offered:>10} {drained:>10} {blocked:>7} | {total:6.2f} '
                  f'{c.get("program", 0):7.2f} {c.get("wineserver", 0):8.2f} {c.get("X", 0):5.2f} '
                  f'{c.get("other wine", 0):8.2f} {c.get("other", 0):5.2f} | {ratio:>5} | {per_mb:>5} | '
                  f'{r["cpu"]["rest"]:5.1f} {r["load"]:4.2f}')
            if 'error' in r:
                print(f'{"":<20} note: {r["error"]}')
    print('ratio: Lorvane\'s total over CuteCom\'s. s/MB: total CPU seconds per MB drained. rest: the rest of '
          'the machine\'s CPU\n(other agents\' builds; not the feeder or this script), s/min; load: 1-minute load '
          'average at the end of the window.')
    for scene in args.scenarios:
        print(f'  {scene:<11} {SCENARIOS[scene][3]}')
    busy = [f'{scene} {program}' for (scene, program), r in results.items() if r.get('cpu', {}).get('rest', 0) > BUSY]
    if busy:
        print(f'Other work took more than {BUSY} CPU s/min of the machine during: {", ".join(busy)}; on 2 cores '
              'it competes with the programs, so their figures there are less sure.')

    print()
    header = (f'{"scenario":<11} {"program":<8} {"RSS MB":>7} {"growth B/B":>10} | {"p50 ms":>6} {"p95 ms":>6} '
              f'{"max ms":>6} {"n":>4} | shown')
    print(header)
    print('-' * len(header))
    for scene in args.scenarios:
        for program in ('Lorvane', 'CuteCom'):
            r = results.get((scene, program))
            if r is None or 'rss' not in r:
                continue
            growth = f'{r["growth"]:.2f}' if r.get('growth') is not None else '-'
            lat = r.get('latency')
            if lat and lat['latencies']:
                ms = [x * 1000 for x in lat['latencies']]
                latency = (f'{statistics.median(ms):6.1f} {percentile(ms, 0.95):6.1f} {max(ms):6.1f} '
                           f'{len(ms):>4}')
                if lat['missed']:
                    latency += f' ({lat["missed"]} never seen)'
            else:
                latency = f'{"-":>6} {"-":>6} {"-":>6} {"-":>4}'
            shown = r.get('shown')
            shown_text = ('ok: ' if shown[0] else 'WRONG: ') + shown[1] if shown else '-'
            print(f'{scene:<11} {program:<8} {r["rss"] / 1024:7.1f} {growth:>10} | {latency} | {shown_text}')

    print()
    print('CPU by process (s/min):')
    for scene in args.scenarios:
        for program in ('Lorvane', 'CuteCom'):
            r = results.get((scene, program))
            if r is None or 'cpu' not in r:
                continue
            parts = sorted(r['cpu']['processes'].items(), key=lambda kv: -kv[1])
            print(f'  {scene:<11} {program:<8} ' + ', '.join(f'{name} {value:.2f}' for name, value in parts))

    lat_cost = [(scene, results[(scene, 'Lorvane')]['latency']) for scene in args.scenarios
                if 'latency' in results.get((scene, 'Lorvane'), {})]
    watcher = results.get(('idle', 'Lorvane'), {}).get('watcher')
    idle = results.get(('idle', 'Lorvane'), {}).get('cpu')
    print()
    print(f'Latency: the view\'s text length is polled with WM_GETTEXTLENGTH every {args.poll_ms} ms by '
          'lorvane-driver watch-length; times are CLOCK_MONOTONIC_RAW on both sides.')
    if lat_cost:
        period = [lat['period'] for _, lat in lat_cost if lat['period']]
        if period:
            print(f'  resolution: one poll every {statistics.mean(period) * 1000:.2f} ms on average (Sleep '
                  f'overshoot and the message\'s round trip included); a change is seen up to that late.')
    if watcher and idle:
        w, i = watcher['classes'], idle['classes']
        print(f'  cost, idle Lorvane with and without the watcher: the watcher itself {w.get("watcher", 0):.2f} '
              f's/min; Lorvane.exe {i.get("program", 0):.2f} -> {w.get("program", 0):.2f}, wineserver '
              f'{i.get("wineserver", 0):.2f} -> {w.get("wineserver", 0):.2f}. The stream windows run without it.')

    print()
    print('The pty (Linux ' + os.uname().release + '), written without reading until the writer blocks:')
    for label, figures in pty.items():
        print(f'  {label}: it holds {figures["held"]} bytes; the reader sees {figures["ready"]} ready (FIONREAD); '
              f'64 KB reads return {", ".join(str(n) for n in figures["reads"])}')
    one_read = max(max(figures['reads']) for figures in pty.values())
    print(f'  one read returns at most {one_read} bytes: a read a 50 ms tick drains at most '
          f'{one_read} x 20 = {one_read * 20 / 1000:.1f} KB/s')
    held = [figures['held'] for figures in pty.values()]
    print(f'  reading a tick until the pty is empty takes what it holds, {min(held)}-{max(held)} bytes: '
          f'{min(held) * 20 / 1000:.0f}-{max(held) * 20 / 1000:.0f} KB/s at 20 ticks/s, plus what the writer '
          'adds while the reads go on')
    for scene in args.scenarios:
        r = results.get((scene, 'Lorvane'), {})
        if r.get('drained') and r.get('blocked', 0) > 0.5:
            print(f'  {scene}: Lorvane drained {kb(r["drained"])} = {r["drained"] / 20:.0f} bytes a tick at 20 '
                  'ticks/s')


# ---- main

def ensure_cutecom():
    if shutil.which('cutecom'):
        return True
    if os.geteuid() != 0:
        print('cutecom is missing (apt-get install cutecom as root); running without it')
        return False
    print('installing cutecom with apt-get')
    env = dict(os.environ, DEBIAN_FRONTEND='noninteractive')
    if subprocess.run(['apt-get', 'install', '-y', '-qq', 'cutecom'], env=env).returncode != 0:
        subprocess.run(['apt-get', 'update', '-qq'], env=env)
        subprocess.run(['apt-get', 'install', '-y', '-qq', 'cutecom'], env=env)
    return shutil.which('cutecom') is not None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--scenario', action='append', choices=sorted(SCENARIOS),
                        help=f'one scenario (repeatable); default: {" ".join(DEFAULT_SCENARIOS)}')
    parser.add_argument('--seconds', type=float, default=20, help='the measuring window of a scenario (20)')
    parser.add_argument('--skip-cutecom', action='store_true')
    parser.add_argument('--latency-lines', type=int, default=60, help='lines timed one by one (60)')
    parser.add_argument('--poll-ms', type=int, default=1, help='the latency watcher\'s poll interval (1)')
    parser.add_argument('--exe', default=os.path.join(ROOT, 'build', 'mingw', 'bin', 'Lorvane.exe'))
    parser.add_argument('--driver', default=os.path.join(ROOT, 'build', 'mingw', 'bin', 'lorvane-driver.exe'))
    parser.add_argument('--artifacts', default=os.path.join(ROOT, 'build', 'bench', 'wine-stream'))
    args = parser.parse_args()
    args.scenarios = args.scenario or DEFAULT_SCENARIOS
    for path in (args.exe, args.driver):
        if not os.path.isfile(path):
            print(f'{path} is missing: cmake --preset mingw && cmake --build --preset mingw -j2')
            return 1
    for tool in ('Xvfb', 'wine', 'wineserver', 'xdotool', 'import'):
        if shutil.which(tool) is None:
            print(f'{tool} is missing: run tools/setup')
            return 1
    with_cutecom = not args.skip_cutecom and ensure_cutecom()

    wine = subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()
    cutecom = subprocess.run(['dpkg-query', '-W', '-f', '${Version}', 'cutecom'], capture_output=True,
                             text=True).stdout.strip() if with_cutecom else 'skipped'
    print(f'{time.strftime("%Y-%m-%d %H:%M")}  {os.cpu_count()} cores, load {read_file("/proc/loadavg").strip()}; '
          f'{wine}; CuteCom {cutecom}; window {args.seconds:g} s after {WARMUP:g} s of warm-up')
    pty = measure_pty()
    os.makedirs(args.artifacts, exist_ok=True)
    results = {}
    started = time.monotonic()
    sessions = [('Lorvane', LorvaneSession)] + ([('CuteCom', CuteComSession)] if with_cutecom else [])
    opened = []
    try:
        live = {}
        for program, kind in sessions:
            session = kind(args, os.path.join(args.artifacts, kind.name))
            opened.append(session)
            live[program] = session.__enter__()
        for scene in args.scenarios:
            for program, _ in sessions:
                result = {}
                results[(scene, program)] = result
                print(f'[{time.monotonic() - started:5.0f} s] {scene}: {program} ...', flush=True)
                run_scenario(live[program], scene, result)
                if 'error' in result:
                    print(f'          failed: {result["error"]}', flush=True)
    finally:
        for session in reversed(opened):
            session.__exit__()
    report(results, args, pty)
    # The figures as data too, to set an "after" run beside a "before" one.
    with open(os.path.join(args.artifacts, 'results.json'), 'w') as f:
        json.dump({'seconds': args.seconds, 'pty': pty, 'results': [dict(scenario=scene, program=program, **r)
                                                                     for (scene, program), r in results.items()]},
                  f, indent=1)
    print(f'\n{time.monotonic() - started:.0f} s; logs and screenshots in {args.artifacts}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
