#!/usr/bin/env python3
"""Runs a Win32 test program under Wine on an X display of its own, for tests that need real windows.

    display_fixture.py [--timeout SECONDS] PROGRAM.exe [ARGS...]

Starts Xvfb on a free display number (-displayfd), runs the program there in a private Wine prefix
(tools/wine-ports-session): that prefix's own server and desktop process use this display, so the run may go
beside other Wine tests and never sees their windows. Then ends Wine's server, and the display after it. Exits
with the program's exit code; the whole run is bounded by --timeout seconds.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import wine_session


def start_display(log):
    """Starts Xvfb; returns the process and its display name once it accepts clients."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    # Xvfb writes the number once it listens, and closes the pipe if it fails to start.
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.endswith(b"\n"):
        stop_display(xvfb)
        return None, None
    return xvfb, ":" + number.decode().strip()


def stop_display(xvfb):
    xvfb.terminate()
    try:
        xvfb.wait(10)
    except subprocess.TimeoutExpired:
        xvfb.kill()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    with tempfile.TemporaryFile() as log:
        xvfb, display = start_display(log)
        if xvfb is None:
            log.seek(0)
            print("display_fixture: Xvfb did not start:\n" + log.read().decode(errors="replace"), file=sys.stderr)
            return 1
        try:
            env = dict(os.environ, DISPLAY=display)
            # The session has ended Wine's server, and every window with it, by the time it returns.
            return wine_session.run(options.program, options.args, [], env, options.timeout, "display_fixture")
        finally:
            stop_display(xvfb)


if __name__ == "__main__":
    sys.exit(main())
