#!/usr/bin/env python3
"""quellon-cli's JSON Lines, TSV and spreadsheet CSV read back by Python's own
json and csv modules (TSV also as Python's quote-aware excel-tab dialect and
sqlite3's .import in tabs mode read it), field by field against the station's
CSV export of the same file and filter, and hostile texts (every byte of code
page 1252 in the additional information, quotes, backslashes, separators and
formula starts in the catalogue's texts) through each format.

Usage: data_formats_test.py QUELLON_CLI QUELLON_GEN CATALOG_DIR SAMPLE_FILE
"""
import csv
import io
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest

CLI, GEN, CATALOG, SAMPLE = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4

COLUMNS = ["Cntr", "Date", "Time", "ms", "\u00b5s", "Id", "Name", "Adr", "Prio", "Code",
           "Text", "Rep", "AddInfo"]
# A separator that no text of these files holds.
SEPARATOR = "\x1f"
# The five bytes code page 1252 leaves undefined stand for the C1 controls.
UNDEFINED = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def cp1252(data):
    return "".join(chr(b) if b in UNDEFINED else bytes([b]).decode("cp1252") for b in data)


class Program:
    """A copy of quellon-cli in a folder of its own, with a catalogue beside it."""

    def __init__(self, catalog_files):
        self.dir = tempfile.mkdtemp(prefix="quellon-formats-")
        self.cli = os.path.join(self.dir, "quellon-cli")
        shutil.copy(CLI, self.cli)
        for name, data in catalog_files.items():
            with open(os.path.join(self.dir, name), "wb") as out:
                out.write(data)

    def run(self, *args):
        done = subprocess.run([self.cli, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=False)
        if done.returncode != 0:
            raise AssertionError(f"{args}: exit {done.returncode}: {done.stderr.decode()}")
        return done.stdout

    def close(self):
        shutil.rmtree(self.dir)


def station_rows(program, event_file, *query):
    """The rows of the station's CSV export, all columns, as texts."""
    out = program.run("export", event_file, "--csv", "-", "--columns", "all", "--sep",
                      SEPARATOR, *query)
    lines = out.split(b"\r\n")
    header = lines.index(SEPARATOR.join(COLUMNS).encode("cp1252"))
    rows = []
    for line in lines[header + 1:]:
        if not line:
            continue
        fields = [cp1252(f) for f in line.split(SEPARATOR.encode(), len(COLUMNS) - 1)]
        # The trim took the separators of empty cells at the end.
        rows.append(fields + [""] * (len(COLUMNS) - len(fields)))
    return rows


def unescape_tsv(field):
    """The README's escapes: \\t, \\n, \\r, \\\\ and \\xHH."""
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and field[i + 1] == "x":
            out.append(chr(int(field[i + 2:i + 4], 16)))
            i += 4
        elif field[i] == "\\":
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def sqlite_rows(tsv, folder):
    """The TSV as sqlite3's own shell imports it in tabs mode (the first line
    names the columns), read back from the database."""
    shell = shutil.which("sqlite3")
    if shell is None:
        raise AssertionError("sqlite3 missing (make deps-test installs it)")
    path, database = os.path.join(folder, "import.tsv"), os.path.join(folder, "import.db")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(tsv)
    if os.path.exists(database):
        os.remove(database)
    done = subprocess.run([shell, database, ".mode tabs", f".import {path} t"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0 or done.stderr:
        raise AssertionError(f"sqlite3 .import: {done.stderr.decode()}")
    with sqlite3.connect(database) as db:
        header = [c[1] for c in db.execute("PRAGMA table_info(t)")]
        return [header] + [list(r) for r in db.execute("SELECT * FROM t ORDER BY rowid")]


def tsv_as_read(tsv, folder):
    """What each reader makes of the TSV, the fields unescaped: a reader that
    knows no quotes, Python's excel-tab dialect and sqlite3's .import."""
    plain = list(csv.reader(io.StringIO(tsv, newline=""), delimiter="\t",
                            quoting=csv.QUOTE_NONE))
    # The one quote such a reader meets: a line of a single empty field.
    plain = [[""] if row == ['""'] else row for row in plain]
    readers = {
        "plain": plain,
        "excel-tab": list(csv.reader(io.StringIO(tsv, newline=""), dialect="excel-tab")),
        "sqlite3": sqlite_rows(tsv, folder),
    }
    return {name: [rows[0]] + [[unescape_tsv(f) for f in r] for r in rows[1:]]
            for name, rows in readers.items()}


def unguard(cell):
    if len(cell) >= 2 and cell[0] == "'" and cell[1] in "=+-@\t\r":
        return cell[1:]
    if cell[:1] in ("=", "+", "-", "@", "\t", "\r") and cell != "-":
        raise AssertionError(f"cell {cell!r} would run as a formula")
    return cell


def expected_plain(row):
    """The station row with the counter as a number (the data formats'
    counter has no padding)."""
    return [row[0].strip()] + row[1:]


class FormatsAgainstStationCsv(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        catalog = {}
        for name in os.listdir(CATALOG):
            with open(os.path.join(CATALOG, name), "rb") as f:
                catalog[name] = f.read()
        cls.program = Program(catalog)
        cls.generated = os.path.join(cls.program.dir, "generated.bin")
        subprocess.run([GEN, "--slots", "4000", "--rollover", "--gap", "40", "--seed", "7",
                        "-o", cls.generated], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    def cases(self):
        for event_file in (SAMPLE, self.generated):
            for query in ((), ("--priority", "Warn,Error,Fatal", "--since", "2000-01-01"),
                          ("--regex", "[0-9A-F]{2} [0-9A-F]{2}", "--in", "AddInfo")):
                yield event_file, query

    def test_json_lines(self):
        for event_file, query in self.cases():
            with self.subTest(file=os.path.basename(event_file), query=query):
                rows = station_rows(self.program, event_file, *query)
                out = self.program.run("export", event_file, "--jsonl", "-", *query)
                lines = out.decode("utf-8").split("\n")
                self.assertEqual(lines[-1], "")
                events = [json.loads(line) for line in lines[:-1]]
                self.assertEqual(len(events), len(rows))
                self.assertGreater(len(rows), 0)
                for event, row in zip(events, rows):
                    cntr, date, time, ms, us, task_id, name, adr, prio, code, text, rep, info = row
                    self.assertEqual(event["counter"], int(cntr))
                    self.assertEqual(event["time"], f"{date.replace('/', '-')}T{time}.{ms}{us}")
                    self.assertEqual(event["task_id"], int(task_id, 16))
                    self.assertEqual(event["task"], name)
                    address = event["address"]
                    self.assertEqual(address["text"], adr)
                    if address["kind"] == "module":
                        self.assertEqual(adr, "Mod %02d" % address["module"])
                    elif address["kind"] == "signal":
                        self.assertEqual(adr, "Mod %02d, Sig %02d" % (address["module"],
                                                                     address["signal"]))
                    else:
                        self.assertNotIn("module", address)
                        self.assertIn(address["kind"],
                                      ("cpu", "ethernet", "system", "unknown"))
                    self.assertEqual(event["priority"]["name"], prio)
                    self.assertEqual(event["code"], int(code, 16))
                    self.assertEqual(event["text"], text)
                    self.assertEqual(event["repeat"], 0 if rep == "-" else int(rep))
                    self.assertEqual(event["info"], info)
                    raw = bytes.fromhex(event["info_hex"])
                    if info.startswith(" ") and all(len(p) == 2 for p in info[1:].split(" ")):
                        self.assertEqual(info, "".join(" %02X" % b for b in raw))
                    else:
                        self.assertEqual(info, cp1252(raw.split(b"\0")[0]))

    # Every column, and the additional information alone: a line of one empty
    # field must still be a row.
    COLUMN_CHOICES = (("all", slice(None)), ("AddInfo", slice(12, 13)))

    def test_tsv(self):
        for event_file, query in self.cases():
            rows = station_rows(self.program, event_file, *query)
            for columns, chosen in self.COLUMN_CHOICES:
                out = self.program.run("export", event_file, "--tsv", "-", "--columns", columns,
                                       *query).decode("utf-8")
                self.assertNotIn("\r", out)
                for reader, parsed in tsv_as_read(out, self.program.dir).items():
                    with self.subTest(file=os.path.basename(event_file), query=query,
                                      columns=columns, reader=reader):
                        self.assertEqual(parsed[0], COLUMNS[chosen])
                        self.assertEqual(parsed[1:], [expected_plain(r)[chosen] for r in rows])

    def test_sheet(self):
        for event_file, query in self.cases():
            rows = station_rows(self.program, event_file, *query)
            for columns, chosen in self.COLUMN_CHOICES:
                with self.subTest(file=os.path.basename(event_file), query=query,
                                  columns=columns):
                    out = self.program.run("export", event_file, "--sheet", "-", "--columns",
                                           columns, *query)
                    self.assertTrue(out.startswith(b"\xef\xbb\xbf"))
                    parsed = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
                    self.assertEqual(parsed[0], COLUMNS[chosen])
                    self.assertEqual([[unguard(c) for c in r] for r in parsed[1:]],
                                     [expected_plain(r)[chosen] for r in rows])


def record_slot(second, task, address, event_word, info=b"", hex_info=False):
    descriptor = len(info) | (0x80 if hex_info else 0)
    slot = struct.pack(">BBBBBBHBBHHBB", 13, 9, 17, 14, 0, second, 0, 0, task, address,
                       event_word, descriptor, 0)
    padded = info + b"\0" * (-len(info) % 16)
    return slot + padded


class HostileTexts(unittest.TestCase):
    """Every byte of the code page in the additional information; quotes,
    backslashes, separators, tabs, formula starts and letters of the code page
    in the catalogue's texts; fields that begin with a quote."""

    TASK = b'@task "one", \\two\\;\tthree \x80\x9f\xff'
    QUOTED_TASK = b'"quoted" task'
    TEXT = b'=HYPERLINK("x";"y") \\ ,;| \x01\x1b \xe9\xc4 -1+1'

    @classmethod
    def setUpClass(cls):
        catalog = {
            "ClassId.ini": b"[TaskId]\r\ntask0=" + cls.TASK + b"\r\ntask1=" + cls.QUOTED_TASK +
                           b"\r\n",
            "Class0.ini": b"[EventClass0]\r\nmsg1=" + cls.TEXT + b"\r\n",
            "Class1.ini": b"[EventClass1]\r\n",
            "Class2.ini": b"[EventClass2]\r\n",
            "Class3.ini": b"[EventClass3]\r\n",
        }
        cls.program = Program(catalog)
        cls.infos = [bytes(range(1, 128)), bytes(range(128, 255)), b"\xff\"\\,\t\r\n=x",
                     b'"quoted start', b'"', b'"a\tb"\n"c']
        data = struct.pack(">BB3x4BB6x", 2, 0, 10, 0, 0, 1, 0x10)
        for second, info in enumerate(cls.infos):
            # The events whose information begins with a quote have the task
            # whose name does.
            task = 1 if info.startswith(b'"') else 0
            data += record_slot(second, task, 0x0000, 0x5001, info)
        data += record_slot(9, 0, 0x1000, 0x8001, bytes(range(0, 256, 3))[:127], hex_info=True)
        data += b"\0" * 32
        cls.event_file = os.path.join(cls.program.dir, "hostile.bin")
        with open(cls.event_file, "wb") as out:
            out.write(data)
        # Name and Text as the station's export shows them (the catalogue is
        # an INI file), beside the information as the list shows it; the
        # station's export keeps the information's line breaks as they are.
        out = cls.program.run("export", cls.event_file, "--csv", "-", "--columns", "Name,Text",
                              "--sep", SEPARATOR)
        lines = out.split(b"\r\n")[-len(cls.infos) - 2:-1]
        cls.rows = [[cp1252(f) for f in line.split(SEPARATOR.encode())] + [info]
                    for line, info in zip(lines, cls.expected_infos(cls))]
        assert "HYPERLINK" in cls.rows[-1][1] and "three" in cls.rows[-1][0], cls.rows[-1]
        assert cls.rows[1][0] == cp1252(cls.QUOTED_TASK), cls.rows[1]

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    def expected_infos(self):
        # Newest first; the hex entry shows its bytes as the list does.
        hex_info = "".join(" %02X" % b for b in bytes(range(0, 256, 3))[:127])
        return [hex_info] + [cp1252(i.split(b"\0")[0]) for i in reversed(self.infos)]

    def test_json_lines(self):
        out = self.program.run("export", self.event_file, "--jsonl", "-")
        events = [json.loads(line) for line in out.decode("utf-8").split("\n")[:-1]]
        self.assertEqual([e["info"] for e in events], self.expected_infos())
        self.assertEqual(bytes.fromhex(events[-1]["info_hex"]), self.infos[0])
        self.assertEqual(bytes.fromhex(events[-2]["info_hex"]), self.infos[1])
        self.assertEqual([[e["task"], e["text"], e["info"]] for e in events], self.rows)
        # One object a line: no byte of the texts broke one.
        self.assertEqual(out.count(b"\n"), len(events))

    def test_tsv(self):
        out = self.program.run("export", self.event_file, "--tsv", "-", "--columns",
                               "Name,Text,AddInfo").decode("utf-8")
        self.assertEqual(out.count("\n"), len(self.rows) + 1)
        # No control character of the texts is left for a terminal.
        self.assertFalse([c for c in out if c not in "\t\n" and (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F)])
        for reader, parsed in tsv_as_read(out, self.program.dir).items():
            with self.subTest(reader=reader):
                self.assertEqual(parsed[0], ["Name", "Text", "AddInfo"])
                self.assertEqual(parsed[1:], self.rows)
                self.assertEqual([r[2] for r in parsed[1:]], self.expected_infos())

    def test_sheet(self):
        out = self.program.run("export", self.event_file, "--sheet", "-", "--columns",
                               "Name,Text,AddInfo").decode("utf-8-sig")
        rows = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(len(rows), len(self.rows) + 1)
        self.assertTrue(all(len(r) == 3 for r in rows))
        # A formula start is disarmed, whatever the text.
        self.assertEqual({r[0][:1] for r in rows[1:]}, {"'", '"'})
        self.assertEqual({r[1][:1] for r in rows[1:]}, {"'"})
        fields = [[unguard(c) for c in r] for r in rows[1:]]
        self.assertEqual(fields, self.rows)
        self.assertEqual([f[2] for f in fields], self.expected_infos())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
