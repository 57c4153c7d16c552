#!/usr/bin/env python3
"""quellon-cli report read back: every page parsed by Python's html.parser
under a strict check of its nesting and of everything that could reach
outside the page, its summary against stats --jsonl of the same files and
query, its "new since" against diff, hostile catalogue texts and additional
information as text, its size on a large generated file, and the page
rendered by a real browser (headless Chromium) to PNG and to A4 PDF.

Usage: service_report_test.py QUELLON_CLI QUELLON_GEN CATALOG_DIR SAMPLE_FILE
"""
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

CLI, GEN, CATALOG, SAMPLE = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4

# Elements without an end tag in HTML5.
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
# Nothing on the page may run or load: no script, frame, object or link.
FORBIDDEN = {"script", "iframe", "frame", "object", "embed", "link", "base", "img", "audio",
             "video", "source", "form", "input", "button", "noscript", "template"}
# The most a report may weigh, whatever the number of events.
SIZE_BOUND = 300 * 1024
ALL_PRIORITIES = ("--priority", "Debug,Info,Warn,Error,Fatal,Unknown")


class StrictPage(html.parser.HTMLParser):
    """Fails on an end tag that closes anything but the innermost open
    element, an element left open, a duplicate id, and any reference that
    leaves the page; gathers the elements' attributes and texts."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.ids = set()
        self.elements = []  # (tag, attributes, [text parts]) in document order
        self.open_elements = []
        self.doctype = None
        self.style = []

    def fail(self, message):
        raise AssertionError(f"line {self.getpos()[0]}: {message}")

    def handle_decl(self, decl):
        self.doctype = decl

    def check_attributes(self, tag, attrs):
        for name, value in attrs:
            value = value or ""
            if name.startswith("on"):
                self.fail(f"<{tag}> has the handler {name}")
            if name == "id":
                if value in self.ids:
                    self.fail(f"id {value} twice")
                self.ids.add(value)
            if name in ("href", "src", "xlink:href", "action", "srcset", "poster"):
                if not value.startswith("#"):
                    self.fail(f"<{tag} {name}={value!r}> leaves the page")
            if name == "style" or "url(" in value:
                if "url(" in value and "url(#" not in value:
                    self.fail(f"<{tag} {name}={value!r}> refers outside")

    def handle_starttag(self, tag, attrs):
        if tag in FORBIDDEN:
            self.fail(f"<{tag}> on the page")
        self.check_attributes(tag, attrs)
        element = (tag, dict(attrs), [])
        self.elements.append(element)
        if tag not in VOID:
            self.stack.append(tag)
            self.open_elements.append(element)

    def handle_startendtag(self, tag, attrs):
        # Self-closing is foreign content's (SVG) form only.
        if "svg" not in self.stack and tag not in VOID:
            self.fail(f"<{tag}/> outside SVG")
        if tag in FORBIDDEN:
            self.fail(f"<{tag}> on the page")
        self.check_attributes(tag, attrs)
        self.elements.append((tag, dict(attrs), []))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.fail(f"</{tag}> of a void element")
        if not self.stack or self.stack[-1] != tag:
            self.fail(f"</{tag}> while <{self.stack[-1] if self.stack else None}> is open")
        self.stack.pop()
        self.open_elements.pop()

    def handle_data(self, data):
        for element in self.open_elements:
            element[2].append(data)
        if self.stack and self.stack[-1] == "style":
            self.style.append(data)

    def close(self):
        super().close()
        if self.stack:
            self.fail(f"left open: {self.stack}")


def parse_page(data):
    """The page as bytes, checked as a whole and parsed."""
    text = data.decode("utf-8")  # strict: any byte that is not UTF-8 fails
    for character in text:
        code = ord(character)
        if (code < 0x20 and character not in "\n") or 0x7F <= code <= 0x9F:
            raise AssertionError(f"control character U+{code:04X} on the page")
    # An address anywhere on the page, not a word before a colon: the
    # catalogue's texts say "configuration file: ..." and "data: ...".
    outside = re.search(r"(https?|ftp|file):/|//fonts|@import|@font-face|javascript:|"
                        r"data:[a-z]+/", text.lower())
    if outside:
        raise AssertionError(f"{outside.group(0)} on the page")
    page = StrictPage()
    page.feed(text)
    page.close()
    if page.doctype is None or page.doctype.lower() != "doctype html":
        raise AssertionError(f"doctype {page.doctype!r}")
    if "url(" in "".join(page.style):
        raise AssertionError("the style sheet refers to something")
    return page


def find(page, tag=None, **attributes):
    found = []
    for element_tag, attrs, texts in page.elements:
        if tag is not None and element_tag != tag:
            continue
        if all(attrs.get(k.replace("_", "-")) == v for k, v in attributes.items()):
            found.append((attrs, "".join(texts)))
    return found


def row_cells(page, **attributes):
    """The texts of the cells of each row with those attributes."""
    rows, current = [], None
    for tag, attrs, texts in page.elements:
        if tag == "tr":
            current = None
            if all(attrs.get(k.replace("_", "-")) == v for k, v in attributes.items()):
                current = []
                rows.append(current)
        elif tag == "td" and current is not None:
            current.append("".join(texts))
    return rows


def sections(page):
    return [attrs["id"] for attrs, _ in find(page, "section") if "id" in attrs]


def cards(page, section_texts=None):
    return {attrs["data-priority"]: (int(attrs["data-count"]), int(attrs["data-total"]))
            for attrs, _ in find(page, "td") if "data-priority" in attrs}


def stats_of(program, files, *query):
    out = program.run("stats", *files, "--jsonl", "-", *query)
    rows = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    return rows


def check_summary(test, page, stats, totals):
    """The cards, the events shown and the top codes of a page of one
    station against stats of the same history and query (totals: of every
    priority)."""
    summary = next(r for r in stats if r["table"] == "summary")
    per_code = {r["code"]: r["events"] for r in stats if r["table"] == "priority"}
    all_codes = {r["code"]: r["events"] for r in totals if r["table"] == "priority"}
    got = cards(page)
    for name, code in (("Fatal", 14), ("Error", 11), ("Warn", 8), ("Info", 5), ("Debug", 2)):
        test.assertEqual(got[name], (per_code[code], all_codes[code]), name)
    unknown = sum(v for c, v in per_code.items() if c not in (2, 5, 8, 11, 14))
    unknown_total = sum(v for c, v in all_codes.items() if c not in (2, 5, 8, 11, 14))
    test.assertEqual(got.get("Unknown", (0, 0)), (unknown, unknown_total))
    [(shown, text)] = find(page, "li", data_fact="shown")
    test.assertEqual(int(shown["data-count"]), summary["events"])
    test.assertIn(f"{summary['events']:,}", text)
    spans = find(page, "li", data_fact="span")
    if summary["events"]:
        test.assertEqual((spans[0][0]["data-first"], spans[0][0]["data-last"]),
                         (summary["first"], summary["last"]))
    codes = [(int(a["data-code"]), int(a["data-count"])) for a, _ in find(page, "tr")
             if "data-code" in a]
    test.assertEqual(codes, [(r["code"], r["events"]) for r in stats if r["table"] == "code"])
    for attrs, text in find(page, "tr"):
        if "data-code" in attrs:
            texts = {r["code"]: r["text"] for r in stats if r["table"] == "code"}
            test.assertIn(texts[int(attrs["data-code"])], text)


def chromium(test, page_path, *args):
    """Debian's chromium, headless, on the page; its output."""
    browser = shutil.which("chromium")
    test.assertIsNotNone(browser, "Debian's chromium is needed (make test installs it)")
    profile = tempfile.mkdtemp(prefix="quellon-chromium-")
    command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", f"--user-data-dir={profile}", *args,
               "file://" + page_path]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    try:
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def render(test, page_path, png_path):
    """The page as headless Chromium reads it (its DOM, checked as the page
    is; returned) and draws it (a PNG of 1100 x 1600 pixels, not blank)."""
    dom = chromium(test, page_path, "--dump-dom").stdout.decode("utf-8")
    parse_page(dom.replace("<html", "<!DOCTYPE html><html", 1).encode("utf-8"))
    chromium(test, page_path, f"--screenshot={png_path}", "--window-size=1100,1600",
             "--hide-scrollbars")
    with open(png_path, "rb") as image:
        data = image.read()
    test.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
    width, height = struct.unpack(">II", data[16:24])
    test.assertEqual((width, height), (1100, 1600))
    test.assertGreater(len(data), 50_000)  # a page drawn, not a blank one
    return dom


class StrictCheck(unittest.TestCase):
    """The check itself: a page with any of these faults fails it."""

    GOOD = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head><body>"
            "<p>a<br>b</p><svg><path d=\"M0 0\"/></svg><a href=\"#x\" id=\"x\">x</a></body>"
            "</html>")

    def test_faults_fail_the_check(self):
        parse_page(self.GOOD.encode())
        faults = {
            "mis-nested": "<div><p>a</div></p>",
            "left open": "<div><table><tr><td>x</td></tr>",
            "an end tag of a void element": "<p>a</br></p>",
            "a self-closed element outside SVG": "<div/>",
            "a duplicate id": "<p id=\"a\"></p><p id=\"a\"></p>",
            "a link outside": "<a href=\"https://example.org\">x</a>",
            "a script": "<script></script>",
            "a handler": "<p onclick=\"x()\">x</p>",
            "an image": "<img src=\"#a\">",
            "a font from outside": "<style>@font-face{src:url(x.woff)}</style>",
            "a file's address in a text": "<p>see file:///etc/passwd</p>",
            "a data address": "<p style=\"background:data:image/png;base64,AA\">x</p>",
            "a raw control character": "<p>a\x07b</p>",
        }
        for name, body in faults.items():
            with self.subTest(name):
                page = self.GOOD.replace("<body>", "<body>" + body)
                with self.assertRaises(AssertionError):
                    parse_page(page.encode())
        with self.assertRaises(AssertionError):
            parse_page(b"<html><body></body></html>")  # no doctype


class Program:
    """A copy of quellon-cli in a folder of its own, with a catalogue beside it."""

    def __init__(self, catalog_files):
        self.dir = tempfile.mkdtemp(prefix="quellon-report-")
        self.cli = os.path.join(self.dir, "quellon-cli")
        shutil.copy(CLI, self.cli)
        for name, data in catalog_files.items():
            with open(os.path.join(self.dir, name), "wb") as out:
                out.write(data)

    def run(self, *args, expect=0, stderr=False):
        """Standard output; standard error (as text) for a failure expected,
        or with stderr."""
        done = subprocess.run([self.cli, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=False)
        if done.returncode != expect:
            raise AssertionError(f"{args}: exit {done.returncode}: {done.stderr.decode()}")
        return done.stdout if expect == 0 and not stderr else done.stderr.decode()

    def report(self, *args):
        return self.run("report", *args, "--html", "-")

    def path(self, name):
        return os.path.join(self.dir, name)

    def close(self):
        shutil.rmtree(self.dir)


def catalog_files():
    files = {}
    for name in os.listdir(CATALOG):
        with open(os.path.join(CATALOG, name), "rb") as f:
            files[name] = f.read()
    return files


def generate(path, slots, seed, ip="192.168.0.10", rollover=True):
    args = [GEN, "--slots", str(slots), "--seed", str(seed), "--ip", ip, "-o", path]
    if rollover:
        args += ["--rollover", "--gap", str(max(1, slots // 100))]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    return path


class SummaryAgainstStats(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = Program(catalog_files())
        cls.generated = generate(cls.program.path("generated.bin"), 6000, 5, ip="10.1.2.3")

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    def test_one_file_under_each_query(self):
        queries = ((), ("--priority", "Warn,Error,Fatal"), ("--since", "2013-09-17 08:00"),
                   ("--grep", "wire", "--in", "Text"), ("--address", "signal:3:all"),
                   ("--priority", "Debug"), ("--since", "2030-01-01"))
        for event_file in (SAMPLE, self.generated):
            for query in queries:
                with self.subTest(file=os.path.basename(event_file), query=query):
                    page = parse_page(self.program.report(event_file, *query))
                    self.assertEqual(sections(page), ["station-1"])
                    stats = stats_of(self.program, [event_file], *query)
                    totals = stats_of(self.program, [event_file], *ALL_PRIORITIES)
                    check_summary(self, page, stats, totals)

    def test_several_files_a_section_each_and_the_plant_on_top(self):
        files = [SAMPLE, self.generated]
        query = ("--priority", "Info,Warn,Error,Fatal")
        page = parse_page(self.program.report(*files, *query))
        self.assertEqual(sections(page), ["plant", "station-1", "station-2"])
        # The plant's cards are the first ones, its top codes those of stats over both.
        plant = stats_of(self.program, files, *query)
        plant_totals = stats_of(self.program, files, *ALL_PRIORITIES)
        first_cards = [(a["data-priority"], int(a["data-count"])) for a, _ in find(page, "td")
                       if "data-priority" in a][:5]
        per_code = {r["code"]: r["events"] for r in plant if r["table"] == "priority"}
        self.assertEqual(first_cards, [("Fatal", per_code[14]), ("Error", per_code[11]),
                                       ("Warn", per_code[8]), ("Info", per_code[5]),
                                       ("Debug", per_code[2])])
        del plant_totals
        for index, event_file in enumerate(files, 1):
            own = stats_of(self.program, [event_file], *query)
            per = {r["code"]: r["events"] for r in own if r["table"] == "priority"}
            summary = next(r for r in own if r["table"] == "summary")
            [cells] = row_cells(page, data_station=str(index))
            self.assertEqual(cells[0], summary["station"])
            self.assertEqual([int(c.replace(",", "")) for c in cells[2:6]],
                             [summary["events"], per[14], per[11], per[8]])

    def test_new_since_an_earlier_file_against_diff(self):
        older = self.program.path("older.bin")
        newer = generate(self.program.path("newer.bin"), 3000, 8, rollover=False)
        data = open(newer, "rb").read()
        # The older file: the newer one without its newest three entries
        # (a ring that never wrapped holds them last, before the empty slots).
        starts, slot = [], 1
        while data[16 * slot:16 * slot + 16] != bytes(16):
            starts.append(slot)
            slot += 1 + ((data[16 * slot + 14] & 0x7F) + 15) // 16
        cut = 16 * starts[-3]
        with open(older, "wb") as out:
            out.write(data[:cut] + bytes(len(data) - cut))
        for query in ((), ALL_PRIORITIES, ("--priority", "Error,Fatal")):
            with self.subTest(query=query):
                page = parse_page(self.program.report(newer, "--since-file", older, *query))
                [(new, text)] = find(page, "li", data_fact="new")
                diff = self.program.run("diff", older, newer, "--jsonl", "-", *query)
                everything = self.program.run("diff", older, newer, "--jsonl", "-",
                                              *ALL_PRIORITIES)
                self.assertEqual(int(new["data-shown"]), len(diff.splitlines()))
                self.assertEqual(int(new["data-count"]), len(everything.splitlines()))
                self.assertEqual(int(new["data-count"]), 3)
                self.assertIn("older.bin", text)
                self.assertEqual(find(page, "p", data_fact="gap"), [])

    def test_a_gap_when_the_files_share_no_event(self):
        with open(SAMPLE, "rb") as sample:
            data = bytearray(sample.read())
        later = self.program.path("later.bin")
        # A year later, the ring turned: the same entries, no event in common.
        for offset in range(16, len(data), 16):
            slot = data[offset:offset + 16]
            if slot != bytes(16) and 1 <= slot[1] <= 12 and slot[0] < 99:
                data[offset] += 1
        data[1] = 1
        with open(later, "wb") as out:
            out.write(bytes(data))
        page = parse_page(self.program.report(later, "--since-file", SAMPLE))
        [(_, text)] = find(page, "p", data_fact="gap")
        self.assertIn("Events may be lost", text)
        self.assertIn("ring turned", text)
        self.assertIn("2013/09/17 17:10:45", text)

    def test_earlier_files_are_matched_to_their_stations(self):
        page = parse_page(self.program.report(SAMPLE, self.generated, "--since-file",
                                              self.generated))
        self.assertEqual(len(find(page, "li", data_fact="new")), 1)
        message = self.program.run("report", SAMPLE, self.generated, "--since-file", SAMPLE,
                                   "--since-file", SAMPLE, "--html", "-", expect=2)
        self.assertIn("are both of the station", message)
        message = self.program.run("report", "-", "--since-file", "-", "--html", "-", expect=2)
        self.assertIn("standard input ('-') can be read only once", message)
        other = generate(self.program.path("other.bin"), 100, 9, ip="10.9.9.9")
        message = self.program.run("report", SAMPLE, self.generated, "--since-file", other,
                                   "--html", "-", expect=2)
        self.assertIn("is of none of the stations", message)

    def test_the_page_never_replaces_an_event_file(self):
        for target in (SAMPLE, self.generated):
            self.program.run("report", SAMPLE, "--since-file", self.generated, "--html", target,
                             expect=1)
        with open(SAMPLE, "rb") as event_file:
            self.assertEqual(event_file.read(1), b"\x02")


def record_slot(second, task, address, event_word, info=b"", hex_info=False):
    descriptor = len(info) | (0x80 if hex_info else 0)
    slot = struct.pack(">BBBBBBHBBHHBB", 13, 9, 17, 14, 0, second, 0, 0, task, address,
                       event_word, descriptor, 0)
    return slot + info + b"\0" * (-len(info) % 16)


class HostileTexts(unittest.TestCase):
    """Markup, quotes and control bytes in the catalogue's texts, the task
    names and the additional information come out as text, and visible."""

    TEXT = b'<script>alert("x")</script> \'q\' &amp; \x01\x1b[31m'
    TASK = b'<b onmouseover="x">T</b>\x07'
    INFO = b'<img src=x onerror=alert(1)>\x00\x05'

    def setUp(self):
        files = {
            "ClassId.ini": b"[TaskId]\r\ntask0=" + self.TASK + b"\r\n",
            "Class0.ini": b"[EventClass0]\r\nmsg1=" + self.TEXT + b"\r\n",
            "Class1.ini": b"[EventClass1]\r\n", "Class2.ini": b"[EventClass2]\r\n",
            "Class3.ini": b"[EventClass3]\r\n",
        }
        self.program = Program(files)
        self.event_file = self.program.path("hostile.bin")
        header = bytes([2, 0, 0, 0, 0, 192, 168, 0, 10, 0x10, 0, 0, 0, 0, 0, 0])
        body = (record_slot(1, 0, 0x0000, 0xE001, self.INFO) +
                record_slot(2, 0, 0x2250, 0xB001, bytes([0x3C, 0x00, 0xFF]), hex_info=True))
        with open(self.event_file, "wb") as out:
            out.write(header + body + bytes(16))

    def tearDown(self):
        self.program.close()

    def test_texts_from_outside_are_text(self):
        data = self.program.report(self.event_file)
        page = parse_page(data)  # no script, handler, image or raw control byte
        body = "".join(t for tag, _, texts in page.elements if tag == "body" for t in texts)
        self.assertIn('<script>alert("x")</script> \'q\' &amp; \\x01\\x1B[31m', body)
        self.assertIn('<b onmouseover="x">T</b>\\x07', body)
        self.assertIn("<img src=x onerror=alert(1)>", body)
        # The control characters in marks of their own.
        marks = [text for _, text in find(page, "span", **{"class": "ctl"})]
        for visible in ("\\x01", "\\x1B", "\\x07"):
            self.assertIn(visible, marks)
        # The hex information as its dump.
        self.assertIn("3C 00 FF", body)


class SizeAndBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = Program(catalog_files())
        cls.large = generate(cls.program.path("large.bin"), 1_000_000, 3)

    @classmethod
    def tearDownClass(cls):
        cls.program.close()

    def test_the_page_summarises_a_million_slots(self):
        small = len(self.program.report(SAMPLE))
        cases = {
            "1M slots": (self.large,),
            "1M slots, every priority": (self.large, *ALL_PRIORITIES),
            "four stations": (self.large, SAMPLE,
                              generate(self.program.path("b.bin"), 200_000, 4, ip="10.0.0.2"),
                              generate(self.program.path("c.bin"), 200_000, 5, ip="10.0.0.3")),
        }
        for name, args in cases.items():
            with self.subTest(name):
                data = self.program.report(*args)
                parse_page(data)
                self.assertLess(len(data), SIZE_BOUND)
        self.assertLess(small, SIZE_BOUND)

    def test_rendered_by_a_browser(self):
        page_path = self.program.path("report.html")
        self.program.run("report", SAMPLE, self.large, "--html", page_path)
        dom = render(self, page_path, self.program.path("report.png"))
        # The timelines drawn as SVG.
        self.assertEqual(dom.count("<svg"), 3)
        self.assertIn('class="bars error"', dom)
        pdf = self.program.path("report.pdf")
        chromium(self, page_path, f"--print-to-pdf={pdf}", "--no-pdf-header-footer")
        info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True,
                              text=True).stdout
        self.assertRegex(info, r"Page size:.* pts \(A4\)")
        pages = int(next(l for l in info.splitlines() if l.startswith("Pages:")).split()[1])
        # The plant summary and one page or more for each station.
        self.assertGreaterEqual(pages, 3)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
