"""One bounded run of a Windows program in a private Wine prefix, for the fixtures of the Win32 tests.

The prefix is a copy made by tools/wine-ports-session, with its own server, so a run may go beside other Wine
tests; the session ends that server and deletes the copy however the run ends.
"""
import pathlib
import signal
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def run(program, args, mappings, env, timeout, name):
    """Runs the Windows `program` under tools/wine-run in a session with the COM port `mappings` ("COMn=PATH");
    returns its exit code, 124 when it ran out of time. `name` signs the time-out's message."""
    command = [str(ROOT / "tools/wine-ports-session"), *mappings, "--", str(ROOT / "tools/wine-run"), program, *args]
    session = subprocess.Popen(command, env=env)
    try:
        return session.wait(timeout)
    except subprocess.TimeoutExpired:
        print(f"{name}: no end after {timeout} s, stopping", file=sys.stderr)
        session.send_signal(signal.SIGTERM)  # the session ends its server and removes its prefix
        try:
            session.wait(30)
        except subprocess.TimeoutExpired:
            session.kill()
            session.wait()
        return 124
