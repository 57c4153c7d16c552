#!/usr/bin/python3
"""An FTP server on 127.0.0.1 that behaves like the station's, for the tests.

It serves the files of --root under their literal names ("E:\\Event.bin" is a
file of that name in the root), writes every command line it receives to
--log (a line "<connect>" for each new control connection), and prints
"PORT <n>" on standard output once it listens. Switches make it misbehave.

For a test program that cannot hold the server's standard streams or wait
for its end (a Windows test under Wine starts this Linux program without a
handle to it), --port-file gets the "PORT <n>" line instead, the server ends
once --stop-file exists or --max-seconds have passed, and --drive-folders
serves "E:\\Event.bin" from the file E/Event.bin, since no Windows folder can
hold a file of the literal name.

It listens on a free port unless --port names one (the desktop program
fetches from the station's port 21, so trying it by hand needs that one).

Users: "anonymous" with any password, and --user NAME:PASSWORD.

A station that changes between fetches: with --steps DIR the Nth control
connection (N = 1, 2, ...) is served the files of the folder DIR/N instead of
--root; without such a folder that connection is greeted with 421 and closed,
as a station that cannot be reached at that moment. A slow station: --slow
SECONDS waits that long before each greeting, or until --release-file exists.
A station on a poor line: --trickle BYTES:SECONDS sends every file BYTES at a
time with a pause of SECONDS after each piece (its 150 reply announcing the
size, as many servers do).
"""

import argparse
import logging
import os
import re
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

SWITCHES = {
    "refuse-logon": "answer every PASS with 530",
    "acct": "ask for an account (332) after PASS, log on after ACCT",
    "refuse-retr": "answer RETR with 550",
    "refuse-port": "answer PORT with 502, as a server with active mode disabled does "
                   "(the reply ends in a terminal escape sequence)",
    "no-data-connection": "accept PORT and RETR (150) but never connect",
    "drop-mid-transfer": "send half the file, then close data and control connection",
    "stall-mid-transfer": "send half the file, then keep the data connection silent",
    "short-data": "send half the file, then confirm the transfer with 226",
    "fail-after-data": "send the whole file, then answer 451",
    "foreign-data-connection": "before the real data connection, another host "
                               "(127.0.0.2) connects to the PORT address and sends forged bytes",
    "multiline": "give every reply as a multi-line reply",
    "split-replies": "send every reply in several pieces with pauses between them",
    "never-answer": "accept the connection but never send a greeting or a reply",
    "greet-421": "greet every connection with 421, as a station with too many sessions, "
                 "and close it",
    "trickle-greeting": "send the greeting one byte every 100 ms",
}

# Switches under which the server handles PORT and RETR itself.
OWN_DATA_CONNECTION = {
    "no-data-connection", "drop-mid-transfer", "stall-mid-transfer", "short-data",
    "fail-after-data", "foreign-data-connection",
}


DRIVE_PATH = re.compile(r"^/?([A-Za-z]):\\(.*)$")


class DriveFolders(AbstractedFS):
    """The station's "X:\\path" names as folder X of the root."""

    def ftp2fs(self, ftppath):
        match = DRIVE_PATH.match(ftppath)
        if match:
            ftppath = "/" + match.group(1) + "/" + match.group(2).replace("\\", "/")
        return super().ftp2fs(ftppath)


class StationHandler(FTPHandler):
    switches = set()
    log_path = None
    steps_root = None
    slow_seconds = 0.0
    release_file = None
    trickle = None  # (bytes, seconds)
    connections = 0
    # Refused logons are answered at once, not after pyftpdlib's pause.
    auth_failed_timeout = 0
    proto_cmds = dict(FTPHandler.proto_cmds)
    proto_cmds["ACCT"] = dict(perm=None, auth=False, arg=None,
                              help="Syntax: ACCT <SP> account-information.")

    def _record(self, line):
        with open(self.log_path, "a", encoding="utf-8", newline="\n") as log:
            log.write(line + "\n")

    def handle(self):
        self._record("<connect>")
        self._data_address = None
        self._held_sockets = []
        self._account_password = None
        self._step_home = None
        StationHandler.connections += 1
        if self.slow_seconds > 0:
            deadline = time.monotonic() + self.slow_seconds
            while time.monotonic() < deadline:
                if self.release_file and os.path.exists(self.release_file):
                    break
                time.sleep(0.01)
        if self.steps_root is not None:
            step = os.path.join(self.steps_root, str(StationHandler.connections))
            if not os.path.isdir(step):
                self._record("<not reachable>")
                try:
                    self.socket.sendall(b"421 Service not available.\r\n")
                except OSError:
                    pass
                self.close()
                return
            self._step_home = os.path.realpath(step)
        if "never-answer" in self.switches:
            return
        if "greet-421" in self.switches:
            try:
                self.socket.sendall(b"421 Too many sessions, try again later.\r\n")
            except OSError:
                pass
            self.close()
            return
        if "trickle-greeting" in self.switches:
            greeting = b"220 " + b"." * 60 + b"\r\n"
            try:
                for i in range(len(greeting)):
                    self.socket.sendall(greeting[i:i + 1])
                    time.sleep(0.1)
            except OSError:
                pass
            return
        super().handle()

    def pre_process_command(self, line, cmd, arg):
        self._record(line)
        if "never-answer" in self.switches or "trickle-greeting" in self.switches:
            return
        super().pre_process_command(line, cmd, arg)

    def respond(self, resp, logfun=logging.debug):
        self._last_response = resp
        text = resp
        if "multiline" in self.switches and len(resp) >= 3 and resp[:3].isdigit():
            code, rest = resp[:3], resp[4:]
            other = "100" if code != "100" else "101"
            text = (f"{code}-{rest}\r\n"
                    f" indented line\r\n"
                    f"{other} a line that looks like the end of another reply\r\n"
                    f"{code}-still the same reply\r\n"
                    f"{code}{rest and ' '}{rest}")
        data = (text + "\r\n").encode("utf-8")
        if "split-replies" in self.switches and not self.producer_fifo:
            # Cut inside the code, inside the text and between CR and LF.
            cuts = sorted({2, len(data) // 2, len(data) - 1})
            start = 0
            try:
                for cut in cuts + [len(data)]:
                    self.socket.sendall(data[start:cut])
                    start = cut
                    time.sleep(0.01)
            except OSError:
                self.close()
            return
        self.push(text + "\r\n")

    def handle_auth_success(self, home, password, msg_login):
        super().handle_auth_success(self._step_home or home, password, msg_login)

    def ftp_SIZE(self, path):
        # The station answers SIZE whatever the transfer type.
        saved = self._current_type
        self._current_type = "i"
        try:
            return super().ftp_SIZE(path)
        finally:
            self._current_type = saved

    def ftp_PASS(self, line):
        if "refuse-logon" in self.switches:
            self.respond("530 Authentication failed.")
            return
        if "acct" in self.switches and not self.authenticated:
            self._account_password = line
            self.respond("332 Need account for login.")
            return
        super().ftp_PASS(line)

    def ftp_ACCT(self, line):
        if self._account_password is None:
            self.respond("503 Login with USER first.")
            return
        password, self._account_password = self._account_password, None
        super().ftp_PASS(password)

    def _own_data_connection(self):
        return bool(self.switches & OWN_DATA_CONNECTION) or self.trickle is not None

    def ftp_PORT(self, line):
        if "refuse-port" in self.switches:
            self.respond("502 Active mode is disabled.\x1b]0;station\x07")
            return
        if not self._own_data_connection():
            return super().ftp_PORT(line)
        try:
            parts = [int(x) for x in line.split(",")]
            if len(parts) != 6:
                raise ValueError
            self._data_address = (".".join(map(str, parts[:4])), parts[4] * 256 + parts[5])
        except ValueError:
            self.respond("501 Invalid PORT format.")
            return
        self.respond("200 PORT command successful.")

    def ftp_RETR(self, file):
        if "refuse-retr" in self.switches:
            self.respond("550 Permission denied.")
            return
        if not self._own_data_connection():
            return super().ftp_RETR(file)
        try:
            with open(file, "rb") as f:
                content = f.read()
        except OSError as err:
            self.respond("550 %s." % err.strerror)
            return
        if self.trickle is not None:
            self.respond("150 Opening BINARY mode data connection (%d bytes)." % len(content))
            self._trickle(content)
            return
        self.respond("150 Opening BINARY mode data connection.")
        if "no-data-connection" in self.switches or self._data_address is None:
            return
        if "foreign-data-connection" in self.switches:
            intruder = socket.create_connection(self._data_address, timeout=5,
                                                source_address=("127.0.0.2", 0))
            try:
                intruder.sendall(b"forged event history")
            except OSError:
                pass  # turned away before the bytes went out
            intruder.close()
        data = socket.create_connection(self._data_address, timeout=5)
        half = content[:len(content) // 2]
        if "drop-mid-transfer" in self.switches:
            data.sendall(half)
            data.close()
            self.close()
        elif "stall-mid-transfer" in self.switches:
            data.sendall(half)
            self._held_sockets.append(data)
        elif "short-data" in self.switches:
            data.sendall(half)
            data.close()
            self.respond("226 Transfer complete.")
        elif "fail-after-data" in self.switches:
            data.sendall(content)
            data.close()
            self.respond("451 Local error in processing.")
        elif "foreign-data-connection" in self.switches:
            data.sendall(content)
            data.close()
            self.respond("226 Transfer complete.")


    def _trickle(self, content):
        if self._data_address is None:
            return
        piece, pause = self.trickle
        data = socket.create_connection(self._data_address, timeout=5)
        try:
            for start in range(0, len(content), piece):
                data.sendall(content[start:start + piece])
                time.sleep(pause)
            data.close()
        except OSError:
            # The client broke the transfer off.
            data.close()
            self.respond("426 Connection closed; transfer aborted.")
            return
        self.respond("226 Transfer complete.")


def trickle_argument(text):
    piece, _, pause = text.partition(":")
    try:
        return int(piece), float(pause)
    except ValueError:
        raise argparse.ArgumentTypeError("BYTES:SECONDS, e.g. 16:0.1")


def watch_parent(parent, stop_file, deadline):
    # A test that dies must not leave its server behind.
    while os.getppid() == parent:
        if stop_file and os.path.exists(stop_file):
            break
        if deadline is not None and time.monotonic() > deadline:
            break
        time.sleep(0.05)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", action="append", default=[], metavar="NAME:PASSWORD")
    parser.add_argument("--port", type=int, default=0,
                        help="listen on this port (default: any free one)")
    parser.add_argument("--port-file", help="also write the PORT line into this file")
    parser.add_argument("--stop-file", help="end once this file exists")
    parser.add_argument("--max-seconds", type=float, help="end after this many seconds")
    parser.add_argument("--drive-folders", action="store_true",
                        help="serve X:\\path from the folder X of the root")
    parser.add_argument("--steps", metavar="DIR",
                        help="serve the Nth connection from DIR/N (421 without it)")
    parser.add_argument("--slow", type=float, default=0.0, metavar="SECONDS",
                        help="wait before each greeting")
    parser.add_argument("--release-file", help="end the wait of --slow once this file exists")
    parser.add_argument("--trickle", type=trickle_argument, metavar="BYTES:SECONDS",
                        help="send each file BYTES at a time, pausing SECONDS after each piece")
    for name, text in SWITCHES.items():
        parser.add_argument("--" + name, action="store_true", help=text)
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(args.root)
    for entry in args.user:
        name, _, password = entry.partition(":")
        authorizer.add_user(name, password, args.root, perm="elr")

    StationHandler.authorizer = authorizer
    if args.drive_folders:
        StationHandler.abstracted_fs = DriveFolders
    StationHandler.log_path = args.log
    StationHandler.steps_root = args.steps
    StationHandler.slow_seconds = args.slow
    StationHandler.release_file = args.release_file
    StationHandler.trickle = args.trickle
    StationHandler.switches = {name for name in SWITCHES
                               if getattr(args, name.replace("-", "_"))}
    open(args.log, "w").close()

    server = FTPServer(("127.0.0.1", args.port), StationHandler)
    deadline = None if args.max_seconds is None else time.monotonic() + args.max_seconds
    threading.Thread(target=watch_parent, args=(os.getppid(), args.stop_file, deadline),
                     daemon=True).start()
    port_line = "PORT %d" % server.socket.getsockname()[1]
    if args.port_file:
        with open(args.port_file + ".part", "w") as out:
            out.write(port_line + "\n")
        os.replace(args.port_file + ".part", args.port_file)
    else:
        print(port_line, flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    sys.exit(main())
