#!/usr/bin/env python3
"""quellon-cli report --archive read back, against both engines (an SQLite
file, and a database of the tests' own PostgreSQL server): every page parsed
by the strict check of service_report_test.py, its summary against stats
--archive --jsonl of the same stations and query, what is new against diff
of the files added, a gap the archive recorded shown with its place, the
page's times and the timeline's axis in UTC once the stations' zone is
known, hostile station names as text, a page of many stations within its
bound, and the page rendered by headless Chromium.

Usage: service_report_archive_test.py QUELLON_CLI QUELLON_GEN CATALOG_DIR SAMPLE_FILE
                                      POSTGRES_HELPER
"""
import os
import sqlite3
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The checker of the files' report, which takes the same first four arguments.
from service_report_test import (ALL_PRIORITIES, SAMPLE, SIZE_BOUND, Program,  # noqa: E402
                                 catalog_files, check_summary, find, generate, parse_page,
                                 render, row_cells, sections, stats_of)

POSTGRES_HELPER = sys.argv[5] if len(sys.argv) >= 6 else None
PSQL = "/usr/lib/postgresql/15/bin/psql"
HOSTILE = "<script>alert(1)</script> 'q' & \u00e9"


class PostgresServer:
    """The tests' own server (tests/support, quellon-test-postgres): a new
    database per call; stopped when this process ends its input."""
    process = None

    @classmethod
    def new_database(cls):
        if cls.process is None:
            cls.process = subprocess.Popen([POSTGRES_HELPER], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, text=True)
            name, _, password = cls.process.stdout.readline().strip().partition("=")
            if name != "PGPASSWORD":
                raise AssertionError("the PostgreSQL server of the tests did not start")
            # As a user gives it: quellon-cli and psql take it from here.
            os.environ["PGPASSWORD"] = password
        cls.process.stdin.write("\n")
        cls.process.stdin.flush()
        return cls.process.stdout.readline().strip()

    @classmethod
    def stop(cls):
        if cls.process is not None:
            cls.process.stdin.close()
            cls.process.wait(timeout=60)
            cls.process = None


def cut_newest(data, entries):
    """A ring that never wrapped without its newest entries: the file of
    an earlier visit."""
    starts, slot = [], 1
    while data[16 * slot:16 * slot + 16] != bytes(16):
        starts.append(slot)
        slot += 1 + ((data[16 * slot + 14] & 0x7F) + 15) // 16
    cut = 16 * starts[-entries]
    return data[:cut] + bytes(len(data) - cut)


def without_oldest(data, entries):
    """A ring that never wrapped without its oldest entries, the others
    moved up to slot 1."""
    slot = 1
    for _ in range(entries):
        slot += 1 + ((data[16 * slot + 14] & 0x7F) + 15) // 16
    rest = data[16 * slot:]
    return data[:16] + rest + bytes(len(data) - 16 - len(rest))


def a_year_later(data):
    """The same entries a year on, the ring turned: no event in common."""
    later = bytearray(data)
    for offset in range(16, len(later), 16):
        slot = later[offset:offset + 16]
        if slot != bytes(16) and 1 <= slot[1] <= 12 and slot[0] < 99:
            later[offset] += 1
    later[1] = 1
    return bytes(later)


def fact(page, label):
    """The value of a fact of the masthead."""
    rows, current = {}, None
    for tag, _, texts in page.elements:
        if tag == "th":
            current = "".join(texts)
        elif tag == "td" and current is not None:
            rows.setdefault(current, "".join(texts))
            current = None
    return rows.get(label)


def axis_labels(page):
    return [text for attrs, text in find(page, "text") if attrs.get("class") == "time"]


class ArchiveReportChecks:
    """The checks, for each engine. An archive of three stations: the sample,
    then the same a year later (the ring turned: a gap); a generated station
    added first without its newest three entries, then whole; a station
    named by markup."""

    @classmethod
    def setUpClass(cls):
        cls.program = Program(catalog_files())
        cls.archive = cls.make_archive()
        with open(SAMPLE, "rb") as sample:
            later = cls.write("later.bin", a_year_later(sample.read()))
        cls.newer = generate(cls.program.path("newer.bin"), 3000, 8, ip="10.1.2.3",
                             rollover=False)
        with open(cls.newer, "rb") as newer:
            cls.older = cls.write("older.bin", cut_newest(newer.read(), 3))
        named = generate(cls.program.path("named.bin"), 300, 9, ip="10.9.9.9")
        cls.program.run("archive", "add", cls.archive, SAMPLE, cls.older, cls.newer, later)
        cls.program.run("archive", "add", cls.archive, "--station", HOSTILE, named)
        cls.stations = ["10.1.2.3", "192.168.0.10", HOSTILE]

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    @classmethod
    def write(cls, name, data):
        path = cls.program.path(name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def report(self, *args, expect=0):
        return self.program.run("report", "--archive", self.archive, *args, "--html", "-",
                                expect=expect)

    def archive_stats(self, *args):
        return stats_of(self.program, ["--archive", self.archive], *args)

    def test_each_station_against_stats_of_the_archive(self):
        queries = ((), ("--priority", "Warn,Error,Fatal"), ("--since", "2013-09-17 08:00"),
                   ("--grep", "wire", "--in", "Text"), ("--since", "2030-01-01"))
        for station in self.stations:
            for query in queries:
                with self.subTest(station=station, query=query):
                    page = parse_page(self.report("--station", station, *query))
                    self.assertEqual(sections(page), ["station-1"])
                    # The cards' totals are of the events read: those of the time range.
                    bounds = tuple(query) if query[:1] == ("--since",) else ()
                    check_summary(self, page, self.archive_stats("--station", station, *query),
                                  self.archive_stats("--station", station, *ALL_PRIORITIES,
                                                     *bounds))
                    self.assertIn("archive " + self.archive, fact(page, "Source"))

    def test_the_plant_on_top_and_a_section_per_station(self):
        query = ("--priority", "Info,Warn,Error,Fatal")
        page = parse_page(self.report(*query))
        self.assertEqual(sections(page), ["plant", "station-1", "station-2", "station-3"])
        plant = {r["code"]: r["events"] for r in self.archive_stats(*query)
                 if r["table"] == "priority"}
        first_cards = [(a["data-priority"], int(a["data-count"])) for a, _ in find(page, "td")
                       if "data-priority" in a][:5]
        self.assertEqual(first_cards, [("Fatal", plant[14]), ("Error", plant[11]),
                                       ("Warn", plant[8]), ("Info", plant[5]),
                                       ("Debug", plant[2])])
        self.assertIn("archive " + self.archive, fact(page, "Source"))
        for index, station in enumerate(sorted(self.stations), 1):
            own = self.archive_stats("--station", station, *query)
            per = {r["code"]: r["events"] for r in own if r["table"] == "priority"}
            summary = next(r for r in own if r["table"] == "summary")
            [cells] = row_cells(page, data_station=str(index))
            self.assertTrue(cells[0].startswith(station), cells[0])
            self.assertEqual([int(c.replace(",", "")) for c in cells[2:6]],
                             [summary["events"], per[14], per[11], per[8]])

    def test_new_is_what_the_last_add_brought(self):
        for query in ((), ALL_PRIORITIES, ("--priority", "Error,Fatal")):
            with self.subTest(query=query):
                page = parse_page(self.report("--station", "10.1.2.3", *query))
                [(new, text)] = find(page, "li", data_fact="new")
                diff = self.program.run("diff", self.older, self.newer, "--jsonl", "-", *query)
                everything = self.program.run("diff", self.older, self.newer, "--jsonl", "-",
                                              *ALL_PRIORITIES)
                self.assertEqual(int(new["data-shown"]), len(diff.splitlines()))
                self.assertEqual(int(new["data-count"]), len(everything.splitlines()))
                self.assertEqual(int(new["data-count"]), 3)
                self.assertIn("New since the previous add", text)
                self.assertIn("brought by the last add (", text)
                self.assertIn(", file newer.bin)", text)
                self.assertNotIn("no longer held", text)
                self.assertEqual(find(page, "p", data_fact="gap"), [])
        page = parse_page(self.report())
        [cells] = row_cells(page, data_station="1")
        self.assertEqual(cells[-1], "3 new")
        # A station of one add: all it brought is new.
        [(new, text)] = find(parse_page(self.report("--station", HOSTILE)), "li", data_fact="new")
        self.assertIn("brought by the station's first add (", text)
        # A last add that filled in before the archived events: new are its oldest.
        archive = self.make_archive()
        with open(self.newer, "rb") as newer:
            later_part = self.write("later_part.bin", without_oldest(newer.read(), 4))
        self.program.run("archive", "add", archive, later_part, self.newer)
        for query in (ALL_PRIORITIES, ("--priority", "Error,Fatal"), ("--grep", "wire")):
            with self.subTest(filled_in=query):
                page = parse_page(self.program.run("report", "--archive", archive, *query,
                                                   "--html", "-"))
                [(new, _)] = find(page, "li", data_fact="new")
                diff = self.program.run("diff", later_part, self.newer, "--jsonl", "-", *query)
                self.assertEqual(int(new["data-count"]), 4)
                self.assertEqual(int(new["data-shown"]), len(diff.splitlines()))

    def test_a_gap_the_archive_recorded_shows_with_its_place(self):
        page = parse_page(self.report("--station", "192.168.0.10"))
        [(_, text)] = find(page, "p", data_fact="gap")
        self.assertIn("Events may be lost.", text)
        self.assertIn("The archive recorded a gap: the station's ring turned", text)
        self.assertIn("between 2013/09/17 17:10:45 and 2014/09/16 17:45:12", text)
        [(new, _)] = find(page, "li", data_fact="new")
        self.assertEqual(int(new["data-count"]), 71)
        [cells] = row_cells(parse_page(self.report()), data_station="2")
        self.assertEqual(cells[-1], "71 new, events may be lost")
        # Only where the period touches the gap.
        periods = {("--since", "2014-09-17"): False, ("--until", "2013-09-17 12:00"): False,
                   ("--since", "2013-09-17", "--until", "2014-09-17"): True}
        for period, shown in periods.items():
            with self.subTest(period=period):
                page = parse_page(self.report("--station", "192.168.0.10", *period))
                self.assertEqual(len(find(page, "p", data_fact="gap")), 1 if shown else 0)

    def set_zones(self, zone, station=None):
        """Sets the stations' zones in the archive as another program would
        (archive station --zone of this program's later versions)."""
        value = "NULL" if zone is None else "'" + zone + "'"
        where = "" if station is None else " WHERE name = '" + station + "'"
        self.run_sql("UPDATE stations SET zone = " + value + where)

    def test_times_in_utc_once_the_zone_is_known(self):
        station = ("--station", "192.168.0.10")
        plain = parse_page(self.report(*station))
        self.assertEqual(fact(plain, "Times"),
                         "station time (the station's clock has no time zone)")
        zoned = parse_page(self.report(*station, "--zone", "+01:00"))
        self.assertEqual(fact(zoned, "Times"), "UTC (the station's clock set to +01:00)")
        [(_, lead)] = find(zoned, "p", **{"class": "lead"})
        self.assertIn("2013/09/16 16:45:12", lead)
        [(_, gap)] = find(zoned, "p", data_fact="gap")
        self.assertIn("between 2013/09/17 16:10:45 and 2014/09/16 16:45:12", gap)
        # The axis at UTC's whole hours: a zone half an hour off moves the
        # timeline, not the marks.
        generated = ("--station", "10.1.2.3")
        hours = axis_labels(parse_page(self.report(*generated)))
        utc = axis_labels(parse_page(self.report(*generated, "--zone", "+05:30")))
        self.assertTrue(hours and utc)
        self.assertNotEqual(hours, utc)
        self.assertEqual([label for label in utc if label.endswith(":30")], [])
        # The first event at 06:00 of the station's clock, 00:30 UTC.
        self.assertEqual((hours[0], utc[0]), ("05/02 06:00", "05/02 01:00"))
        try:
            # The zones the archive keeps: Berlin's summer time in September.
            self.set_zones("Europe/Berlin")
            page = parse_page(self.report())
            self.assertEqual(fact(page, "Times"), "UTC (the stations' clocks set to Europe/Berlin)")
            self.assertIn("between 2013/09/17 15:10:45 and 2014/09/16 15:45:12",
                          find(page, "p", data_fact="gap")[0][1])
            self.assertEqual(fact(parse_page(self.report("--zone", "UTC")), "Times"),
                             "UTC (the stations' clocks set to UTC)")
            # A station without one keeps every station in its own time.
            self.set_zones(None, "10.1.2.3")
            warned = self.program.run("report", "--archive", self.archive, "--html",
                                      self.program.path("mixed.html"), stderr=True)
            self.assertIn("no time zone is known for 10.1.2.3", warned)
            with open(self.program.path("mixed.html"), "rb") as mixed:
                self.assertEqual(fact(parse_page(mixed.read()), "Times"),
                                 "station time (no time zone is known for 10.1.2.3)")
            self.set_zones("Mars/Olympus", "10.1.2.3")
            warned = self.program.run("report", "--archive", self.archive, "--station",
                                      "10.1.2.3", "--html", self.program.path("mars.html"),
                                      stderr=True)
            self.assertIn("'Mars/Olympus', which is none known here", warned)
        finally:
            self.set_zones(None)

    def test_hostile_station_names_are_text(self):
        data = self.report("--station", HOSTILE)
        page = parse_page(data)  # no script on the page
        body = "".join(t for tag, _, texts in page.elements if tag == "body" for t in texts)
        self.assertIn(HOSTILE, body)
        # The page's title (the timelines' drawings have titles of their own).
        self.assertIn(HOSTILE, find(page, "title")[0][1])
        # A name with a control character is no station's.
        message = self.report("--station", "a\x01b", expect=2)
        self.assertNotIn("\x01", message)
        # One that another program wrote into the archive shows it.
        try:
            self.run_sql("UPDATE stations SET name = 'bell' || " + self.CHR7 + " || '<i>' "
                         "WHERE address = '10.9.9.9'")
            page = parse_page(self.report())
            marks = [text for _, text in find(page, "span", **{"class": "ctl"})]
            self.assertIn("\\x07", marks)
            body = "".join(t for tag, _, texts in page.elements if tag == "body" for t in texts)
            self.assertIn("bell\\x07<i>", body)
        finally:
            self.run_sql("UPDATE stations SET name = '" + HOSTILE.replace("'", "''") +
                         "' WHERE address = '10.9.9.9'")

    def test_a_page_of_many_stations_stays_within_its_bound(self):
        archive = self.make_archive()
        files = [generate(self.program.path(f"many{i}.bin"), 2000, 20 + i, ip=f"10.0.7.{i}")
                 for i in range(1, 21)]
        self.program.run("archive", "add", archive, *files)
        data = self.program.run("report", "--archive", archive, *ALL_PRIORITIES, "--html", "-")
        self.assertLess(len(data), SIZE_BOUND)
        page = parse_page(data)
        self.assertEqual(len(sections(page)), 1 + 16)
        self.assertEqual(len(row_cells(page, data_station="20")), 1)
        [(_, note)] = [(a, t) for a, t in find(page, "p") if a.get("class") == "left-out"
                       and "only in this table" in t]
        self.assertIn("the 16 stations with the most Fatal and Error events; 4 more", note)
        # Every link of the table leads to a section.
        targets = {a["href"][1:] for a, _ in find(page, "a")}
        self.assertTrue(targets <= set(sections(page)))

    def test_rendered_by_a_browser(self):
        page_path = self.program.path("archive.html")
        self.program.run("report", "--archive", self.archive, "--zone", "Europe/Berlin",
                         "--html", page_path)
        dom = render(self, page_path, self.program.path("archive.png"))
        # The plant's timeline and each station's.
        self.assertEqual(dom.count("<svg"), 4)
        self.assertIn("UTC (the stations' clocks set to Europe/Berlin)", dom)


class SqliteArchive(ArchiveReportChecks, unittest.TestCase):
    CHR7 = "char(7)"

    @classmethod
    def make_archive(cls):
        name = cls.program.path(f"archive{len(os.listdir(cls.program.dir))}.db")
        return name

    def run_sql(self, sql):
        with sqlite3.connect(self.archive, timeout=10) as db:
            db.execute(sql)


class PostgresArchive(ArchiveReportChecks, unittest.TestCase):
    CHR7 = "chr(7)"

    @classmethod
    def make_archive(cls):
        return PostgresServer.new_database()

    def run_sql(self, sql):
        subprocess.run([PSQL, "--no-psqlrc", "--quiet", "-v", "ON_ERROR_STOP=1", "-d",
                        self.archive, "-c", sql], check=True, stdout=subprocess.DEVNULL)


def main():
    try:
        program = unittest.main(argv=sys.argv[:1] + sys.argv[6:], verbosity=2, exit=False)
    finally:
        PostgresServer.stop()
    sys.exit(not program.result.wasSuccessful())


if __name__ == "__main__":
    main()
