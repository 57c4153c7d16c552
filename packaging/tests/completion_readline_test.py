#!/usr/bin/env python3
"""The bash completion of quellon-cli in a real interactive bash.

Each case types a line into bash on a pseudo-terminal, presses Tab, and reads
back the line as readline left it: this is what the user sees, with bash's
own word splitting, the loading of the completion by the command's name,
file name quoting and whether a blank follows.

Usage: completion_readline_test.py
"""
import os
import pty
import select
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COMPLETION = os.path.join(HERE, "..", "completion", "quellon-cli")
BASH_COMPLETION = os.environ.get(
    "BASH_COMPLETION_SCRIPT", "/usr/share/bash-completion/bash_completion")
# Every wait for the shell ends after this long.
TIMEOUT_SECONDS = 10

# (folder, typed before Tab, line readline leaves). A trailing blank in the
# result means bash added one; none means the completion asked for none.
CASES = [
    ("events", "quellon-cli sh", "quellon-cli show "),
    ("events", "quellon-cli fetch --fi", "quellon-cli fetch --file "),
    ("events", "quellon-cli fetch --file S", "quellon-cli fetch --file S"),
    ("events", "quellon-cli fetch --user=an", "quellon-cli fetch --user=anonymous "),
    ("events", "quellon-cli show Ev", "quellon-cli show Event.bin "),
    ("events", "quellon-cli show Event.bin --address cpu:ow",
     "quellon-cli show Event.bin --address cpu:own "),
    ("events", "quellon-cli show Event.bin --address=cpu:ot",
     "quellon-cli show Event.bin --address=cpu:other "),
    ("events", "quellon-cli show Event.bin --address mo",
     "quellon-cli show Event.bin --address module:"),
    ("events", "quellon-cli show Event.bin --address signal:a",
     "quellon-cli show Event.bin --address signal:all:"),
    ("events", "quellon-cli show Event.bin --address signal:all:al",
     "quellon-cli show Event.bin --address signal:all:all "),
    ("events", "quellon-cli show Event.bin --priority Info,Wa",
     "quellon-cli show Event.bin --priority Info,Warn"),
    ("events", "quellon-cli export Event.bin --csv -", "quellon-cli export Event.bin --csv - "),
    ("spaced", "quellon-cli show my", "quellon-cli show my\\ events.bin "),
    ("spaced", "quellon-cli show fo", "quellon-cli show folder/"),
]


class Shell:
    """An interactive bash on a pseudo-terminal, for one test run."""

    def __init__(self, home):
        self.report = os.path.join(home, "line")
        env = {
            "HOME": home,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "TERM": "dumb",
            "INPUTRC": "/dev/null",
            "LC_ALL": "C.UTF-8",
            "BASH_COMPLETION_USER_DIR": os.path.join(home, "completion"),
        }
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.send(
            f". '{BASH_COMPLETION}'\n"
            "bind 'set bell-style none'\n"
            # Ctrl-T writes the line being edited to the report and clears
            # it; no other key starts with it, so readline acts at once.
            f"bind -x '\"\\C-t\": printf %s \"$READLINE_LINE\" >\"{self.report}.new\"; "
            f"mv \"{self.report}.new\" \"{self.report}\"; READLINE_LINE=; READLINE_POINT=0'\n")

    def send(self, text):
        os.write(self.fd, text.encode())

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                try:
                    os.read(self.fd, 65536)
                except OSError:
                    return

    def line_after_tab(self, folder, typed):
        """The line as readline leaves it after Tab; None if the shell never tells."""
        if os.path.exists(self.report):
            os.remove(self.report)
        # Bash reads the keys in order: the completion has run before Ctrl-T.
        self.send(f"cd '{folder}'\n{typed}\t\x14")
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            self.drain(0.02)
            if os.path.exists(self.report):
                with open(self.report, encoding="utf-8") as report:
                    return report.read()
        return None

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def main():
    if not os.path.exists(BASH_COMPLETION):
        print(f"{BASH_COMPLETION} not found (apt-get install bash-completion)", file=sys.stderr)
        return 1
    home = tempfile.mkdtemp()
    try:
        os.makedirs(os.path.join(home, "completion", "completions"))
        shutil.copy(COMPLETION, os.path.join(home, "completion", "completions", "quellon-cli"))
        for folder, files in (("events", ["Event.bin", "notes.txt"]),
                              ("spaced", ["my events.bin"])):
            os.makedirs(os.path.join(home, folder))
            for name in files:
                open(os.path.join(home, folder, name), "wb").close()
        os.makedirs(os.path.join(home, "spaced", "folder"))

        shell = Shell(home)
        passed = failed = 0
        try:
            for index, (folder, typed, expected) in enumerate(CASES):
                got = shell.line_after_tab(os.path.join(home, folder), typed)
                if got is None:
                    failed += len(CASES) - index
                    print(f"FAIL: bash did not answer within {TIMEOUT_SECONDS} s at {typed!r}")
                    break
                if got == expected:
                    passed += 1
                else:
                    failed += 1
                    print(f"FAIL: {typed!r} + Tab in {folder}: expected {expected!r}, got {got!r}")
        finally:
            shell.close()
        print(f"{passed} passed, {failed} failed")
        return 0 if failed == 0 else 1
    finally:
        shutil.rmtree(home)


if __name__ == "__main__":
    sys.exit(main())
