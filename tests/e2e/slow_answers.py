# SPDX-License-Identifier: GPL-2.0-or-later
"""The terminal's answer to the device-attributes query on a slow link: the real program on a
pseudo-terminal that plays the terminal and answers late, in pieces. No piece may change the
screen or be typed: at the main menu the answer's final c must not open the base values, at a
number prompt none of ?62;4c may be echoed, nor its Escape erase what was typed.

Usage: slow_answers.py PATH-TO-DORVANTIX
"""
import concurrent.futures
import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

BIN = os.path.realpath(sys.argv[1])
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
QUERY = b"\x1b[c"
ANSWER = b"\x1b[?62;4c"
# Ways a slow link hands the answer over: the pieces, and the seconds between them.
SPLITS = {
    "three-pieces-600ms-apart": ([ANSWER[:4], ANSWER[4:7], ANSWER[7:]], 0.6),
    "escape-alone-then-two-pieces-600ms-apart": ([ANSWER[:1], ANSWER[1:5], ANSWER[5:]], 0.6),
    "byte-by-byte-150ms-apart": ([ANSWER[i:i + 1] for i in range(len(ANSWER))], 0.15),
}


class Failure(Exception):
    pass


class Program:
    """dorvantix on a pseudo-terminal of 80 x 25; this side is the terminal."""

    def __init__(self, work):
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
                       "TERM": "xterm", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        # A sanitizer build keeps the options its run was given.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(work)
                os.execve(BIN, [BIN], environment)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""
        self.mark = 0

    def read(self, seconds):
        """What the program writes within the given time."""
        got = b""
        until = time.monotonic() + seconds
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return got
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return got
            got += chunk
            self.seen += chunk

    def read_until(self, text, what, seconds=10):
        """Reads until the program has written the text since the text waited for last."""
        until = time.monotonic() + seconds
        while text not in self.seen[self.mark:]:
            if time.monotonic() >= until:
                raise Failure("timed out waiting for %s; last output %r" % (what, self.seen[-300:]))
            self.read(0.02)
        self.mark = self.seen.index(text, self.mark) + len(text)

    def type(self, data):
        os.write(self.fd, data)

    def end(self):
        """Leaves through the exit confirmation; the exit status."""
        self.type(b"j")
        self.read_until(b"Are you sure", "the exit confirmation")
        self.type(b"y")
        until = time.monotonic() + 10
        while time.monotonic() < until:
            self.read(0.05)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                return os.waitstatus_to_exitcode(status)
        raise Failure("the program did not end")

    def kill(self):
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def answer_slowly(program, pieces, gap):
    """Sends the pieces with the gap between them; nothing may come back meanwhile or after."""
    for number, piece in enumerate(pieces):
        if number > 0:
            written = program.read(gap)
            if written:
                raise Failure("the screen changed after piece %d: %r" % (number, written))
        program.type(piece)
    written = program.read(1.0)
    if written:
        raise Failure("the screen changed after the last piece: %r" % written)


def at_the_main_menu(program, pieces, gap):
    answer_slowly(program, pieces, gap)


def at_a_prompt(program, pieces, gap):
    program.type(b"i")
    program.read_until(b"Enter your selection", "the conversions menu")
    program.type(b"1")
    program.read_until(b"Inches", "the From list")
    program.type(b"\r")
    program.read_until(b"To", "the To list")
    program.type(b"\x1b[C\r")
    program.read_until(b"How many", "the amount prompt")
    program.type(b"5")
    program.read_until(b"5", "the echo of the digit")
    program.read(0.1)
    answer_slowly(program, pieces, gap)
    # Once answered, keys are keys: an Escape erases the line at once.
    program.type(b"\x1b")
    erased = program.read(0.3)
    if not erased:
        raise Failure("an Escape after the answer did not erase the line")
    program.type(b"5")
    program.read(0.1)
    # The line holds the 5 alone: 5 inches are 0.4167 feet.
    program.type(b"\r")
    program.read_until(b".4167", "the result of 5")
    program.type(b" ")
    program.read_until(b"Enter your selection", "the conversions menu again")
    program.type(b"0")
    program.read_until(b"Your selection", "the main menu again")


def run(road, pieces, gap):
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(TOP, "CURRENCY.DAT"), work)
        program = Program(work)
        try:
            # The terminal answers late: only once the menu stands, drawn after the question.
            program.read_until(QUERY, "the device-attributes query")
            program.read_until(b"Your selection", "the main menu")
            program.read(0.1)
            road(program, pieces, gap)
            status = program.end()
            if status != 0:
                raise Failure("exit status %d" % status)
        finally:
            program.kill()


def main():
    roads = [("%s-%s" % (place, split), road, pieces, gap)
             for place, road in (("main-menu", at_the_main_menu), ("prompt", at_a_prompt))
             for split, (pieces, gap) in SPLITS.items()]

    def attempt(name, road, pieces, gap):
        try:
            run(road, pieces, gap)
            return "ok   " + name
        except Failure as failure:
            return "FAIL %s: %s" % (name, failure)

    # Each road waits on its own slow link most of the time: they run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(roads)) as pool:
        results = list(pool.map(lambda road: attempt(*road), roads))
    for result in results:
        print(result)
    return 1 if any(result.startswith("FAIL") for result in results) else 0


if __name__ == "__main__":
    sys.exit(main())
