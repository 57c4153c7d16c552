#!/usr/bin/env python3
"""quellon-cli's JSON Lines, TSV and spreadsheet CSV read back by Python's own
json and csv modules, field by field against the station's CSV export of the
same file and filter, and hostile texts (every byte of code page 1252 in the
additional information, quotes, backslashes, separators and formula starts in
the catalogue's texts) through each format.

Usage: data_formats_test.py QUELLON_CLI QUELLON_GEN CATALOG_DIR SAMPLE_FILE
"""
import csv
import io
import json
import os
import shutil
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
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def unguard(cell):
    if len(cell) >= 2 and cell[0] == "'" and cell[1] in "=+-@\t\r":
        return cell[1:]
    if cell[:1] in ("=", "+", "-", "@", "\t", "\r"):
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

    def test_tsv(self):
        for event_file, query in self.cases():
            with self.subTest(file=os.path.basename(event_file), query=query):
                rows = station_rows(self.program, event_file, *query)
                out = self.program.run("export", event_file, "--tsv", "-", "--columns", "all",
                                       *query).decode("utf-8")
                self.assertNotIn("\r", out)
                parsed = list(csv.reader(io.StringIO(out, newline=""), delimiter="\t",
                                         quoting=csv.QUOTE_NONE))
                self.assertEqual(parsed[0], COLUMNS)
                self.assertEqual([[unescape_tsv(f) for f in r] for r in parsed[1:]],
                                 [expected_plain(r) for r in rows])

    def test_sheet(self):
        for event_file, query in self.cases():
            with self.subTest(file=os.path.basename(event_file), query=query):
                rows = station_rows(self.program, event_file, *query)
                out = self.program.run("export", event_file, "--sheet", "-", "--columns", "all",
                                       *query)
                self.assertTrue(out.startswith(b"\xef\xbb\xbf"))
                parsed = list(csv.reader(io.StringIO(out.decode("utf-8-sig"), newline="")))
                self.assertEqual(parsed[0], COLUMNS)
                self.assertEqual([[unguard(c) for c in r] for r in parsed[1:]],
                                 [expected_plain(r) for r in rows])


def record_slot(second, task, address, event_word, info=b"", hex_info=False):
    descriptor = len(info) | (0x80 if hex_info else 0)
    slot = struct.pack(">BBBBBBHBBHHBB", 13, 9, 17, 14, 0, second, 0, 0, task, address,
                       event_word, descriptor, 0)
    padded = info + b"\0" * (-len(info) % 16)
    return slot + padded


class HostileTexts(unittest.TestCase):
    """Every byte of the code page in the additional information; quotes,
    backslashes, separators, tabs, formula starts and letters of the code page
    in the catalogue's texts."""

    TASK = b'@task "one", \\two\\;\tthree \x80\x9f\xff'
    TEXT = b'=HYPERLINK("x";"y") \\ ,;| \x01\x1b \xe9\xc4 -1+1'

    @classmethod
    def setUpClass(cls):
        catalog = {
            "ClassId.ini": b"[TaskId]\r\ntask0=" + cls.TASK + b"\r\n",
            "Class0.ini": b"[EventClass0]\r\nmsg1=" + cls.TEXT + b"\r\n",
            "Class1.ini": b"[EventClass1]\r\n",
            "Class2.ini": b"[EventClass2]\r\n",
            "Class3.ini": b"[EventClass3]\r\n",
        }
        cls.program = Program(catalog)
        cls.infos = [bytes(range(1, 128)), bytes(range(128, 255)), b"\xff\"\\,\t\r\n=x"]
        data = struct.pack(">BB3x4BB6x", 2, 0, 10, 0, 0, 1, 0x10)
        for second, info in enumerate(cls.infos):
            data += record_slot(second, 0, 0x0000, 0x5001, info)
        data += record_slot(5, 0, 0x1000, 0x8001, bytes(range(0, 256, 3))[:127], hex_info=True)
        data += b"\0" * 32
        cls.event_file = os.path.join(cls.program.dir, "hostile.bin")
        with open(cls.event_file, "wb") as out:
            out.write(data)
        # The texts as the station's export shows them (the catalogue is an INI file).
        out = cls.program.run("export", cls.event_file, "--csv", "-", "--columns", "Name,Text",
                              "--sep", SEPARATOR)
        name, text = out.split(b"\r\n")[-2].split(SEPARATOR.encode())
        cls.name, cls.text = cp1252(name), cp1252(text)
        assert "HYPERLINK" in cls.text and "three" in cls.name, (cls.name, cls.text)

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    def expected_infos(self):
        # Newest first; the hex entry shows its bytes as the list does.
        hex_info = "".join(" %02X" % b for b in bytes(range(0, 256, 3))[:127])
        return [hex_info] + [cp1252(i) for i in reversed(self.infos)]

    def test_json_lines(self):
        out = self.program.run("export", self.event_file, "--jsonl", "-")
        events = [json.loads(line) for line in out.decode("utf-8").split("\n")[:-1]]
        self.assertEqual([e["info"] for e in events], self.expected_infos())
        self.assertEqual(bytes.fromhex(events[-1]["info_hex"]), self.infos[0])
        self.assertEqual(bytes.fromhex(events[-2]["info_hex"]), self.infos[1])
        for event in events:
            self.assertEqual(event["task"], self.name)
        self.assertEqual(events[-1]["text"], self.text)
        # One object a line: no byte of the texts broke one.
        self.assertEqual(out.count(b"\n"), len(events))

    def test_tsv(self):
        out = self.program.run("export", self.event_file, "--tsv", "-", "--columns",
                               "Name,Text,AddInfo").decode("utf-8")
        lines = out.split("\n")
        self.assertEqual(lines[-1], "")
        rows = list(csv.reader(io.StringIO(out, newline=""), delimiter="\t",
                               quoting=csv.QUOTE_NONE))
        self.assertEqual(len(rows), len(self.infos) + 2)
        self.assertTrue(all(len(r) == 3 for r in rows))
        fields = [[unescape_tsv(f) for f in r] for r in rows[1:]]
        self.assertEqual([f[2] for f in fields], self.expected_infos())
        self.assertEqual({f[0] for f in fields}, {self.name})
        self.assertEqual(fields[-1][1], self.text)

    def test_sheet(self):
        out = self.program.run("export", self.event_file, "--sheet", "-", "--columns",
                               "Name,Text,AddInfo").decode("utf-8-sig")
        rows = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(len(rows), len(self.infos) + 2)
        self.assertTrue(all(len(r) == 3 for r in rows))
        for row in rows[1:]:
            # A formula start is disarmed, whatever the text.
            self.assertEqual(row[0][:1], "'")
            self.assertEqual(row[1][:1], "'")
        fields = [[unguard(c) for c in r] for r in rows[1:]]
        self.assertEqual([f[2] for f in fields], self.expected_infos())
        self.assertEqual({f[0] for f in fields}, {self.name})
        self.assertEqual(fields[-1][1], self.text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
