#!/usr/bin/env python3
"""Runs a Win32 test program under Wine with COM ports mapped to pseudo-terminals (the ports of PortFixtureTest.h).

    port_fixture.py PROGRAM.exe [ARGS...]

COM7 is an echo board: before the program starts it sends a greeting (which the program's opening must
purge), then it sends back every byte it receives. COM9 is a board that is unplugged when it receives anything:
its end of the pty closes. COM1, COM10 and COM3 are idle ptys for the listing; COM8 is mapped to a directory. The program runs in a private Wine prefix (tools/wine-ports-session), so this may run
beside other Wine tests. Exits with the program's exit code; the whole run is bounded by --timeout seconds.
"""
import argparse
import os
import select
import sys
import tempfile
import threading
import termios
import tty

import wine_session

BOARD_PORT = "COM7"
BUSY_PORT = "COM8"
UNPLUGGED_PORT = "COM9"
IDLE_PORTS = ("COM3", "COM1", "COM10")


class Pty:
    """A pty pair; the slave stays open here too, so Wine closing it never hangs up the line."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        # TCSANOW: a flush would throw away bytes that are already on their way.
        tty.setraw(self.slave, termios.TCSANOW)
        self.path = os.ttyname(self.slave)

    def close(self):
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        self.master = self.slave = None


class EchoBoard(threading.Thread):
    def __init__(self, pty, unplug_when_spoken_to=False):
        super().__init__(daemon=True)
        self.pty = pty
        self.unplug = unplug_when_spoken_to
        self.stop_read, self.stop_write = os.pipe()
        os.write(pty.master, b"Board ready\r\n")

    def run(self):
        while True:
            ready, _, _ = select.select([self.pty.master, self.stop_read], [], [])
            if self.stop_read in ready:
                return
            try:
                data = os.read(self.pty.master, 4096)
            except OSError:
                return
            if self.unplug:
                self.pty.close()
                return
            os.write(self.pty.master, data)

    def stop(self):
        os.write(self.stop_write, b"x")
        self.join(5)
        os.close(self.stop_read)
        os.close(self.stop_write)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    ptys = {name: Pty() for name in (BOARD_PORT, UNPLUGGED_PORT) + IDLE_PORTS}
    boards = [EchoBoard(ptys[BOARD_PORT]), EchoBoard(ptys[UNPLUGGED_PORT], unplug_when_spoken_to=True)]
    for board in boards:
        board.start()
    with tempfile.TemporaryDirectory(prefix="lorvane-busy-port-") as busy:
        mappings = [f"{name}={pty.path}" for name, pty in ptys.items()] + [f"{BUSY_PORT}={busy}"]
        env = dict(os.environ, LORVANE_PORT_FIXTURE="1")
        code = wine_session.run(options.program, options.args, mappings, env, options.timeout, "port_fixture")
    # Only now that Wine's server is gone may the ptys go.
    for board in boards:
        board.stop()
    for pty in ptys.values():
        pty.close()
    return code


if __name__ == "__main__":
    sys.exit(main())
