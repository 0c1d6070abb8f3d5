#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""dorvantix-rates against servers of the test's own on 127.0.0.1, never the real network.

Plain HTTP, HTTPS with a certificate from a test authority that only the test trusts (made by
openssl here), and HTTPS with a self-signed certificate that nobody trusts. Each source's format
updates the right records and keeps the rest; --dry-run writes nothing; an edit saved by the
editor's save path while the update waits for its feed is kept; every refusal leaves the file's
bytes as they were.

Usage: servers_test.py PATH-TO-DORVANTIX-RATES PATH-TO-SAVE_VALUE
"""

import http.server
import os
import pathlib
import pty
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

RATES = SAVE_VALUE = None
TOP = pathlib.Path(__file__).resolve().parent.parent.parent
SHIPPED = (TOP / "CURRENCY.DAT").read_bytes()
FIXTURES = pathlib.Path(__file__).resolve().parent / "fixtures"
TREASURY = (FIXTURES / "treasury.json").read_bytes()
ECB = (FIXTURES / "eurofxref-daily.xml").read_bytes()


def ecb_with(rates):
    cubes = "".join(f"<Cube currency='{code}' rate='{rate}'/>" for code, rate in rates)
    return (f"<?xml version='1.0'?><Envelope><Cube><Cube time='2026-12-18'>{cubes}"
            "</Cube></Cube></Envelope>").encode()


# Answers by path: (status, body).
BODIES = {
    "/treasury.json": TREASURY,
    "/eurofxref-daily.xml": ECB,
    "/cut-json": TREASURY[:700],
    "/not-a-feed": b"<html><body>Service unavailable</body></html>",
    "/no-dollar": ecb_with([("JPY", "182.5"), ("GBP", "0.87")]),
    "/zero": ecb_with([("USD", "1.16"), ("JPY", "0")]),
    "/negative": ecb_with([("USD", "1.16"), ("JPY", "-182.5")]),
    "/not-finite": ecb_with([("USD", "1.16"), ("JPY", "inf")]),
    "/out-of-proportion": ecb_with([("USD", "1.16"), ("JPY", "18250")]),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    gate = threading.Event()
    requested = threading.Event()

    def log_message(self, *args):
        pass

    def answer(self, body, status=200, length=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        try:
            if path in BODIES:
                self.answer(BODIES[path])
            elif path == "/gated":
                # The update waits here while the test saves an edit.
                Handler.requested.set()
                Handler.gate.wait(30)
                self.answer(TREASURY)
            elif path == "/slow":
                time.sleep(5)
                self.answer(TREASURY)
            elif path == "/endless":
                self.send_response(200)
                self.end_headers()
                chunk = b"<Cube currency='JPY' rate='182.5'/>" * 1000
                while True:
                    self.wfile.write(chunk)
            elif path == "/cut-short":
                self.answer(TREASURY[:500], length=len(TREASURY))
                self.close_connection = True
            elif path.startswith("/redirect?"):
                self.send_response(302)
                self.send_header("Location", path.split("?", 1)[1])
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.answer(b"not here", status=404)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


def serve(context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_certificates(directory):
    """A test authority and a server certificate it signs; a self-signed one besides."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=DORVANTIX test authority", "-keyout", "ca.key", "-out", "ca.pem", cwd=directory)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
            "server.key", "-out", "server.csr", cwd=directory)
    (directory / "san.cnf").write_text("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "san.cnf", "-out", "server.pem",
            cwd=directory)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", "self.key",
            "-out", "self.pem", cwd=directory)


def tls_context(directory, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(directory / f"{name}.pem", directory / f"{name}.key")
    return context


def lines_of(data):
    return data.split(b"\r\n")


class RatesAgainstServers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="dorvantix-rates-"))
        make_certificates(cls.work)
        cls.http = serve()
        cls.https = serve(tls_context(cls.work, "server"))
        cls.untrusted = serve(tls_context(cls.work, "self"))
        cls.ca = str(cls.work / "ca.pem")
        # A port with nothing listening: what a machine without its network meets.
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        cls.closed_port = probe.getsockname()[1]
        probe.close()

    @classmethod
    def tearDownClass(cls):
        Handler.gate.set()
        for server in (cls.http, cls.https, cls.untrusted):
            server.shutdown()
        shutil.rmtree(cls.work, ignore_errors=True)

    def url(self, server, path):
        scheme = "http" if server is self.http else "https"
        return f"{scheme}://127.0.0.1:{server.server_address[1]}{path}"

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(dir=self.work))
        self.file = self.dir / "CURRENCY.DAT"
        self.file.write_bytes(SHIPPED)

    def run_rates(self, *args, cwd=None, timeout=30):
        environment = dict(os.environ, NO_PROXY="*", no_proxy="*")
        for name in ("http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"):
            environment.pop(name, None)
        command = [RATES, "--ca-file", self.ca, *args]
        if cwd is None:
            command[1:1] = ["--file", str(self.file)]
        return subprocess.run(command, cwd=cwd or self.dir, env=environment, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=timeout)

    def changed_lines(self):
        old, new = lines_of(SHIPPED), lines_of(self.file.read_bytes())
        self.assertEqual(len(new), len(old))
        return {number + 1: new[number].decode() for number in range(len(old))
                if old[number] != new[number]}

    def assert_untouched(self):
        self.assertEqual(self.file.read_bytes(), SHIPPED)
        self.assertEqual(sorted(os.listdir(self.dir)), ["CURRENCY.DAT"])

    def test_each_source_updates_its_records_and_keeps_the_rest(self):
        euros = [9, 16, 49, 50, 54, 57, 70, 72, 85, 101, 115, 135]
        treasury = {28: "Dollar_Canada,1.3875", 69: "Dinar_Iraq,1520", 74: "Yen_Japan,149.82",
                    125: "Franc_Senegal,575.5", 154: "Pound_United Kingdom,0.741"}
        ecb = {74: "Yen_Japan,157.328", 139: "Krona_Sweden,9.47198",
               140: "Franc_Switzerland,0.801724", 154: "Pound_United Kingdom,0.752155"}
        cases = [
            ("the Treasury over https", self.url(self.https, "/treasury.json"), treasury, "0.857"),
            ("the ECB over http", self.url(self.http, "/eurofxref-daily.xml"), ecb, "0.862069"),
            ("a saved copy", (FIXTURES / "treasury.json").as_uri(), treasury, "0.857"),
            ("a redirect to https",
             self.url(self.http, "/redirect?" + self.url(self.https, "/eurofxref-daily.xml")),
             ecb, "0.862069"),
        ]
        for what, url, expected, euro in cases:
            with self.subTest(what):
                self.file.write_bytes(SHIPPED)
                done = self.run_rates("--url", url)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b"")  # no progress without a terminal
                want = dict(expected)
                for number in euros:
                    want[number] = lines_of(SHIPPED)[number - 1].decode().split(",")[0] + "," + euro
                self.assertEqual(self.changed_lines(), want)
                self.assertTrue(self.file.read_bytes().endswith(b"\r\n"))
                out = done.stdout.decode()
                self.assertIn(f"{len(want)} values changed", out)
                self.assertIn("Kept, no rate in the feed", out)
                self.assertIn("Afghani_Afghanistan", out)
                self.assertIn("Largest changes:", out)
                self.assertTrue(out.endswith("Written.\n"), out)
                # The same feed again finds nothing to do and writes nothing.
                before = os.stat(self.file)
                again = self.run_rates("--url", url)
                self.assertEqual(again.returncode, 0, again.stderr)
                self.assertIn("0 values changed", again.stdout.decode())
                self.assertEqual(os.stat(self.file).st_ino, before.st_ino)

    def test_the_current_directorys_file_is_the_one_updated(self):
        done = self.run_rates("--url", self.url(self.https, "/treasury.json"), cwd=self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("CURRENCY.DAT: 17 values changed", done.stdout.decode())
        self.assertEqual(self.changed_lines()[28], "Dollar_Canada,1.3875")

    def test_a_dry_run_shows_the_changes_and_writes_nothing(self):
        done = self.run_rates("--dry-run", "--url", self.url(self.https, "/treasury.json"))
        self.assertEqual(done.returncode, 0, done.stderr)
        out = done.stdout.decode()
        self.assertIn("17 values would change", out)
        self.assertIn("Dollar_Canada", out)
        self.assertTrue(out.endswith("Dry run: nothing written.\n"), out)
        self.assert_untouched()
        # A file no save could write: the dry run says so.
        self.file.chmod(0o444)
        try:
            done = self.run_rates("--dry-run", "--url", self.url(self.https, "/treasury.json"))
            self.assertEqual(done.returncode, 1)
            self.assertIn(b"could not be written: the file is read-only", done.stderr)
        finally:
            self.file.chmod(0o644)
        # A file another user owns: it may be read but not written, which only a user other than
        # the superuser meets.
        if os.geteuid() == 0:
            self.dir.chmod(0o755)
            self.work.chmod(0o755)
            nobody = 65534
            done = subprocess.run(
                [RATES, "--file", str(self.file), "--dry-run", "--url",
                 (FIXTURES / "treasury.json").as_uri()],
                capture_output=True, stdin=subprocess.DEVNULL, timeout=30,
                preexec_fn=lambda: (os.setgroups([]), os.setgid(nobody), os.setuid(nobody)))
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn(b"could not be written: Permission denied", done.stderr)
            self.assert_untouched()

    def test_an_edit_saved_meanwhile_is_kept(self):
        Handler.requested.clear()
        Handler.gate.clear()
        environment = dict(os.environ, NO_PROXY="*", no_proxy="*")
        update = subprocess.Popen(
            [RATES, "--file", str(self.file), "--url", self.url(self.http, "/gated")],
            env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            stdin=subprocess.DEVNULL)
        try:
            self.assertTrue(Handler.requested.wait(20), "the update asked for no feed")
            # The editor saves a value the feed changes and one it does not, as it writes them.
            for number, value in ((28, " 1.3"), (1, " 12.5")):
                subprocess.run([SAVE_VALUE, str(self.file), str(number), value], check=True)
        finally:
            Handler.gate.set()
        out, err = update.communicate(timeout=30)
        self.assertEqual(update.returncode, 0, err)
        # Both edits are there, in the written form every save gives the lines it reads.
        changed = self.changed_lines()
        self.assertEqual(changed[1], "Afghani_Afghanistan,12.5")
        self.assertEqual(changed[28], "Dollar_Canada,1.3")
        self.assertEqual(changed[74], "Yen_Japan,149.82")
        self.assertIn("Kept, saved meanwhile by another program (1): Dollar_Canada", out.decode())
        self.assertIn("16 values changed", out.decode())

    def test_force_takes_a_rate_out_of_proportion(self):
        done = self.run_rates("--force", "--url", self.url(self.http, "/out-of-proportion"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.changed_lines()[74], "Yen_Japan,15732.8")

    def test_progress_is_shown_on_a_terminal(self):
        leader, follower = pty.openpty()
        try:
            done = subprocess.run(
                [RATES, "--file", str(self.file), "--dry-run", "--url",
                 self.url(self.http, "/eurofxref-daily.xml")],
                stdout=subprocess.PIPE, stderr=follower, stdin=subprocess.DEVNULL, timeout=30,
                env=dict(os.environ, NO_PROXY="*", no_proxy="*"))
            os.close(follower)
            follower = -1
            shown = b""
            while True:
                try:
                    piece = os.read(leader, 4096)
                except OSError:
                    break
                if not piece:
                    break
                shown += piece
        finally:
            if follower >= 0:
                os.close(follower)
            os.close(leader)
        self.assertEqual(done.returncode, 0)
        # A bar, since the server sends the length; the line is cleared after it.
        self.assertIn(b"dorvantix-rates: downloading [", shown)
        self.assertIn(b"100% of 0.6 kB", shown)
        self.assertTrue(shown.endswith(b"\r\x1b[K"), shown)

    def test_every_refusal_leaves_the_file_as_it_was(self):
        timeouts = ("--connect-timeout", "2", "--timeout", "2")
        cases = [
            ("no network", [f"https://127.0.0.1:{self.closed_port}/treasury.json"],
             "cannot connect"),
            # Found nowhere, or on a machine whose resolver is out of reach, not in time.
            ("a host that does not exist", ["https://rates.dorvantix.invalid/treasury.json"],
             ("cannot find the host", "no complete answer in the time")),
            ("an untrusted certificate", [self.url(self.untrusted, "/treasury.json")],
             "the secure connection failed"),
            ("an HTTP error", [self.url(self.https, "/missing")], "HTTP error 404"),
            ("an answer cut short", [self.url(self.http, "/cut-short")], "cut short"),
            ("a truncated feed", [self.url(self.https, "/cut-json")], "not complete JSON"),
            ("not a feed", [self.url(self.https, "/not-a-feed")], "no dated rates"),
            ("no dollar", [self.url(self.https, "/no-dollar")], "no rate for the US dollar"),
            ("a zero rate", [self.url(self.https, "/zero")], "JPY, 0, is not above 0"),
            ("a negative rate", [self.url(self.https, "/negative")], "is not above 0"),
            ("a rate not finite", [self.url(self.https, "/not-finite")], "not a finite number"),
            ("a rate out of proportion", [self.url(self.https, "/out-of-proportion")],
             "Yen_Japan (JPY), 15732.8, is more than 10 times the file's value 157.09"),
            ("a slow server", [self.url(self.http, "/slow")], "no complete answer in the time"),
            ("an endless answer", [self.url(self.https, "/endless")], "larger than the 4194304"),
            ("a redirect to plain http",
             [self.url(self.https, "/redirect?" + self.url(self.http, "/treasury.json"))],
             "https alone"),
            ("a scheme not taken", ["ftp://127.0.0.1/rates.json"], "https, http or file"),
            ("a missing saved copy", [(self.work / "nothing.json").as_uri()], "cannot read"),
        ]
        for what, arguments, reason in cases:
            with self.subTest(what):
                self.file.write_bytes(SHIPPED)
                started = time.monotonic()
                done = self.run_rates(*timeouts, "--url", *arguments)
                self.assertLess(time.monotonic() - started, 15)
                self.assertEqual(done.returncode, 1, done.stdout)
                err = done.stderr.decode()
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("dorvantix-rates: "), err)
                reasons = (reason,) if isinstance(reason, str) else reason
                self.assertTrue(any(text in err for text in reasons), err)
                self.assertTrue(err.endswith(" is unchanged\n"), err)
                self.assert_untouched()

    def test_a_file_that_does_not_load_is_refused_before_any_download(self):
        self.file.write_bytes(SHIPPED[:500])
        done = self.run_rates("--url", f"https://127.0.0.1:{self.closed_port}/")
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"Input past end of file", done.stderr)
        self.assertEqual(self.file.read_bytes(), SHIPPED[:500])

    def test_what_would_hold_it_and_what_it_cannot_split_are_refused_at_once(self):
        fifo = self.work / f"fifo-{os.getpid()}"
        if not fifo.exists():
            os.mkfifo(fifo)
        feed = (FIXTURES / "treasury.json").as_uri()
        cases = [
            ("a FIFO as the saved copy", ["--url", fifo.as_uri()], "is not a regular file"),
            ("a FIFO as the authorities", ["--url", feed, "--ca-file", str(fifo)],
             "is not a regular file"),
        ]
        stray = b"\r\n" + SHIPPED
        for what, arguments, reason in cases:
            with self.subTest(what):
                started = time.monotonic()
                done = self.run_rates("--timeout", "2", *arguments, timeout=20)
                self.assertLess(time.monotonic() - started, 10)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(reason.encode(), done.stderr)
                self.assertTrue(done.stderr.endswith(b" is unchanged\n"), done.stderr)
                self.assert_untouched()
        # An empty line before record 1 moves every field: record 1's name is empty.
        for dry in ([], ["--dry-run"]):
            with self.subTest("a stray line", dry=dry):
                self.file.write_bytes(stray)
                done = self.run_rates(*dry, "--url", feed)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertEqual(done.stderr.decode(),
                                 f"dorvantix-rates: record 1 has no underscore in its name; "
                                 f"{self.file} is unchanged\n")
                self.assertEqual(self.file.read_bytes(), stray)

    def test_a_report_that_cannot_be_written_fails(self):
        feed = (FIXTURES / "treasury.json").as_uri()
        for dry in (["--dry-run"], []):
            with self.subTest(dry=dry), open("/dev/full", "w") as full:
                self.file.write_bytes(SHIPPED)
                done = subprocess.run([RATES, "--file", str(self.file), *dry, "--url", feed],
                                      stdout=full, stderr=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL, timeout=30)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"cannot write the report to the standard output", done.stderr)

    def expected_update(self):
        """The bytes a save of the fixture's rates gives the shipped file."""
        self.file.write_bytes(SHIPPED)
        done = self.run_rates("--url", (FIXTURES / "treasury.json").as_uri())
        self.assertEqual(done.returncode, 0, done.stderr)
        return self.file.read_bytes()

    def assert_told_truly(self, done, new):
        """What the run says of the file is true of its bytes."""
        # The program's own line; what a coverage build's runtime adds after it does not count.
        err, now = done.stderr.decode(), self.file.read_bytes()
        if err.startswith("dorvantix-rates: "):
            err = err.splitlines()[0] + "\n"
        if done.returncode == 0:
            self.assertEqual(now, new)
        elif "cannot write the report" in err:
            self.assertEqual(now, new, err)
        elif (err.endswith("keeps its bytes\n") or err.endswith("is unchanged\n") or
              err.startswith("dorvantix-rates: cannot read ")):
            self.assertEqual(now, SHIPPED, err)
        elif err.endswith("holds the new values\n"):
            self.assertEqual(now, new, err)
        else:
            self.assertTrue(err.endswith("may be damaged\n"), err)
        leftovers = [name for name in os.listdir(self.dir) if name not in ("CURRENCY.DAT", "OTHER.DAT")]
        self.assertEqual(leftovers, [])

    def fresh_file(self, linked):
        """The shipped file again; linked, with a second hard link (OTHER.DAT), which keeps a save
        in place. The second name's path."""
        self.file.write_bytes(SHIPPED)
        other = self.dir / "OTHER.DAT"
        if other.exists():
            other.unlink()
        if linked:
            os.link(self.file, other)
        return other

    def test_every_failed_save_says_what_the_file_holds(self):
        if subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
            self.skipTest("strace cannot trace here (Debian: strace)")
        new = self.expected_update()
        feed = (FIXTURES / "treasury.json").as_uri()
        for linked in (False, True):
            for call in ("pwrite64", "write", "ftruncate", "fsync", "rename", "link",
                         "openat-file", "openat-folder", "flock", "fchmod"):
                for error in ("ENOSPC", "EIO"):
                    for when in ("1", "2", "3+"):
                        with self.subTest(linked=linked, call=call, error=error, when=when):
                            other = self.fresh_file(linked)
                            only, injected = [], call
                            if call.startswith("openat-"):
                                injected = "openat"
                                only = ["-P", str(self.file if call == "openat-file" else self.dir)]
                            command = ["strace", "-f", "-qq", "-o", "/dev/null", *only,
                                       "-e", f"inject={injected}:error={error}:when={when}",
                                       RATES, "--file", str(self.file), "--url", feed]
                            # The leak checker cannot run in a traced process.
                            untraced = dict(os.environ, ASAN_OPTIONS=os.environ.get(
                                "ASAN_OPTIONS", "") + ":detect_leaks=0")
                            done = subprocess.run(command, capture_output=True, env=untraced,
                                                  stdin=subprocess.DEVNULL, timeout=60)
                            self.assertIn(done.returncode, (0, 1), done.stderr)
                            self.assert_told_truly(done, new)
                            if linked:
                                self.assertTrue(os.path.samefile(self.file, other))

    def test_a_file_size_limit_never_cuts_a_save(self):
        import resource
        new = self.expected_update()
        feed = (FIXTURES / "treasury.json").as_uri()
        # Every size up to the first changed byte and a little past it, then in steps to the end.
        first = next(at for at in range(len(new)) if new[at] != SHIPPED[at])
        sizes = sorted(set(range(0, first + 64)) | set(range(first + 64, len(new), 37)))
        for linked in (False, True):
            for size in sizes:
                with self.subTest(linked=linked, size=size):
                    self.fresh_file(linked)
                    done = subprocess.run(
                        [RATES, "--file", str(self.file), "--url", feed], capture_output=True,
                        stdin=subprocess.DEVNULL, timeout=30,
                        preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE,
                                                              (size, resource.RLIM_INFINITY)))
                    self.assertIn(done.returncode, (0, 1), done.stderr)
                    if size < len(new) and not linked:
                        self.assertEqual(done.returncode, 1)
                    self.assert_told_truly(done, new)

    def test_the_command_line(self):
        done = subprocess.run([RATES, "--help"], capture_output=True)
        self.assertEqual(done.returncode, 0)
        for text in (b"treasury", b"public domain", b"ecb", b"information only", b"--url",
                     b"--dry-run", b"--force", b"factor of 10"):
            self.assertIn(text, done.stdout)
        for arguments in (["--bogus"], ["--source", "imf"], ["--timeout", "soon"], ["--url"]):
            done = subprocess.run([RATES, *arguments], capture_output=True)
            self.assertEqual(done.returncode, 2, arguments)
            self.assertEqual(done.stderr.count(b"\n"), 1)
            self.assertIn(b"--help", done.stderr)


if __name__ == "__main__":
    RATES, SAVE_VALUE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
