#!/usr/bin/env python3
"""Feeds a pseudo-terminal at a set rate, as a board would, and counts the time it could not write.

    pty_feeder.py --fd N --mode lines|random --rate BYTES_PER_S --warmup S --seconds S

Writes to the pty's master end (inherited as file descriptor N, non-blocking) at RATE bytes a second:
numbered 60-byte CR LF lines (see line()) or seeded random bytes. A reader that takes less than
that leaves the pty full; the feeder then waits in poll() and sums that wait as its blocked time,
while what it still owes piles up, so that it offers RATE the whole time. After WARMUP seconds it
prints "start T", after SECONDS more "end T WRITTEN BLOCKED" (bytes written and seconds blocked
inside the window), then finishes the line it is in and prints "done BYTES LINES". Times are
CLOCK_MONOTONIC_RAW seconds, the clock Wine's QueryPerformanceCounter reads.
"""
import argparse
import os
import random
import select
import sys
import time

LINE_BYTES = 60
_FILLER = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit sed do eiusmod'


def now():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def line(number):
    """Line NUMBER of the lines feed: 58 characters and CR LF, unique by its number."""
    text = f'{number:08d} {_FILLER}'[:LINE_BYTES - 2] + '\r\n'
    return text.encode('ascii')


def lines_block(first, count):
    return b''.join(line(n) for n in range(first, first + count))


def random_block(size=1 << 20):
    """Seeded random bytes with neither of the program's clear markers in them, even across the
    block's end when it is fed again and again: a clear would empty the view and its memory mid-run."""
    data = bytearray(random.Random(1).randbytes(size))
    for marker in (b'@clear@', b'\x1b[J'):
        while True:
            index = (data + data[:len(marker)]).find(marker)
            if index < 0:
                break
            data[index % size] ^= 0x20
    return bytes(data)


class Source:
    """The feed's bytes in order, made as they are needed, handed out without copying them."""

    def __init__(self, mode):
        self.mode = mode
        self.offset = 0
        self.next_line = 0
        if mode == 'random':
            block = random_block()
            self.period = len(block)
            self.buffer = block + block  # any slice up to a block long is contiguous
        else:
            self.buffer = b''

    def take(self, size):
        if self.mode == 'random':
            size = min(size, self.period)
        else:
            while len(self.buffer) - self.offset < size:
                self.buffer = self.buffer[self.offset:] + lines_block(self.next_line, 1000)
                self.offset = 0
                self.next_line += 1000
        return memoryview(self.buffer)[self.offset:self.offset + size]

    def advance(self, count):
        self.offset += count
        if self.mode == 'random':
            self.offset %= self.period


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--fd', type=int, required=True)
    parser.add_argument('--mode', choices=('lines', 'random'), required=True)
    parser.add_argument('--rate', type=float, required=True)
    parser.add_argument('--warmup', type=float, default=2.0)
    parser.add_argument('--seconds', type=float, required=True)
    args = parser.parse_args()

    fd = args.fd
    os.set_blocking(fd, False)
    poller = select.poll()
    poller.register(fd, select.POLLOUT)
    source = Source(args.mode)
    # At the sketch rate a write per line, as a board's bytes come in continuously; faster feeds
    # wake every 2 ms and write what is due, which keeps the feeder's own CPU small.
    step = max(LINE_BYTES, int(args.rate * 0.002))

    start = now()
    window_start = start + args.warmup
    window_end = window_start + args.seconds
    sent = 0
    blocked = 0.0
    written_at_start = None  # set when the window opens

    def clipped(a, b):  # the part of [a, b] inside the window
        return max(0.0, min(b, window_end) - max(a, window_start))

    while True:
        t = now()
        if written_at_start is None and t >= window_start:
            written_at_start = sent
            print(f'start {t:.7f}', flush=True)
        if written_at_start is not None and t >= window_end:
            print(f'end {t:.7f} {sent - written_at_start} {blocked:.6f}', flush=True)
            break
        due = int(args.rate * (t - start)) - sent
        if due < step:
            time.sleep(max(0.0005, start + (sent + step) / args.rate - t))
            continue
        chunk = source.take(min(due, 1 << 16))
        try:
            count = os.write(fd, chunk)
        except BlockingIOError:
            count = 0
        sent += count
        source.advance(count)
        if count < len(chunk):
            # Full: wait until the reader makes room, no longer than to the next window boundary.
            wait_from = now()
            boundary = window_start if wait_from < window_start else window_end
            poller.poll(max(1, int((boundary - wait_from) * 1000) + 1))
            blocked += clipped(wait_from, now())

    # Whole lines only, so that the reader's view ends with the last line complete.
    os.set_blocking(fd, True)
    if args.mode == 'lines' and sent % LINE_BYTES:
        rest = LINE_BYTES - sent % LINE_BYTES
        os.write(fd, source.take(rest))
        sent += rest
    print(f'done {sent} {sent // LINE_BYTES if args.mode == "lines" else 0}', flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
