#!/usr/bin/env python3
"""The desktop program's translations as a release may ship them: every text
translated (lrelease counts none unfinished), none left over from texts no
source holds any more, each translation keeping what the program relies on
(its %1 placeholders, its one Alt letter or none, the tooltips' "<<"
markup, the blanks a text begins and ends with), and the .ts files holding
exactly the texts the sources hold now (`make translations` writes them anew).

Usage: translations_test.py LUPDATE SOURCES INCLUDE_DIR TS...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(path):
    """(context, source) -> (translation, type) of a .ts file."""
    found = {}
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            translation = message.find("translation")
            found[(name, message.findtext("source"))] = (
                translation.text or "", translation.get("type", ""))
    return found


def alt_letters(text):
    """The "&x" Alt letters of a text ("&&" is an ampersand)."""
    return re.findall(r"&([^&])", text.replace("&&", ""))


def kept(source, translation):
    """What of the source the translation must keep, as (what, source's, translation's)."""
    checks = [
        ("placeholders", sorted(set(re.findall(r"%\d", source))),
         sorted(set(re.findall(r"%\d", translation)))),
        ("Alt letters", len(alt_letters(source)), len(alt_letters(translation))),
        ("<< markup", source.count("<<"), translation.count("<<")),
        ("leading blanks", len(source) - len(source.lstrip(" ")),
         len(translation) - len(translation.lstrip(" "))),
        ("trailing blanks", len(source) - len(source.rstrip(" ")),
         len(translation) - len(translation.rstrip(" "))),
    ]
    return [check for check in checks if check[1] != check[2]]


def main():
    lupdate, sources, include, ts_files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    failures = []
    for ts in ts_files:
        name = os.path.basename(ts)
        found = messages(ts)
        if not found:
            failures.append(f"{name}: no texts")
        for (context, source), (translation, kind) in sorted(found.items()):
            where = f"{name}: {context}: {source!r}"
            if kind in ("unfinished", "obsolete", "vanished") or not translation:
                failures.append(f"{where}: {kind or 'empty'}")
                continue
            for what, expected, got in kept(source, translation):
                failures.append(f"{where}: {what} {expected} in the source, {got} in {translation!r}")
        # The texts the sources hold now, as make translations would write them.
        with tempfile.TemporaryDirectory() as scratch:
            current = os.path.join(scratch, name)
            shutil.copyfile(ts, current)
            subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                            "-extensions", "cpp,h", "-I", include, sources, "-ts", current],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            now = set(messages(current))
        for context, source in sorted(now - set(found)):
            failures.append(f"{name}: new in the sources, not in the file: {context}: {source!r}")
        for context, source in sorted(set(found) - now):
            failures.append(f"{name}: in the file, in no source: {context}: {source!r}")
        print(f"{name}: {len(found)} texts in {len({c for c, _ in found})} contexts")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print("Run `make translations`, then translate the unfinished texts.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
