#!/usr/bin/python3
"""The card record as a real CSV reader reads it.

    read_back_test.py CARDRECORD_TESTS

Has the test program write its sample record (child_programs.cpp), then
reads it with Python's csv module as a spreadsheet's import would: UTF-8
after its byte-order mark, rows ended by CR LF. Every field must come back as
written, a guarded name with its apostrophe, and the row a power cut cut off
must stand alone without swallowing the next.
"""

import csv
import os
import re
import subprocess
import sys
import tempfile

TIME = "2026-12-12T22:44:22Z"
HEADER = ["Time", "Computer", "Account", "Command", "Format", "Facility", "Card number", "LOCK", "Outcome",
          "Reader status"]
# Every field but the time, which is the test's time in the zone it runs in.
ROWS = [
    ["DESK-07", "'=cmd|' /C calc'!A0", "write", "WG26", "5", "258", "no", "started", ""],
    ["desk, 7", "Jürgen Müller", "write", "WG37", "1000", "524287", "yes", "written", ""],
    ["DESK-07", 'say "hi"', "write", "WG31", "", "34359738367", "no", "written, beep failed", "2"],
    ["DESK-07", "operator", "write", "WG26", "5", "259", "no", "written, be"],
    ["DESK-07", "'-1", "write", "WG26", "5", "259", "yes", "refused", "-3"],
    ["DESK-07", "'@admin", "read", "WG26", "5", "258", "", "read", ""],
    ["DESK-07", "'+op", "read", "", "", "", "", "no card", "1"],
    ["DESK-07", "'\top", "read", "WG39", "", "12345", "", "unknown format", ""],
    ["DESK-07", "operator", "re-issue", "WG26", "5", "258", "no", "not written, already issued", ""],
]
TIME_FORM = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d")


def main():
    with tempfile.TemporaryDirectory(prefix="tarnix-read-back-") as folder:
        path = os.path.join(folder, "card-record.csv")
        subprocess.run([sys.argv[1], "--write-sample", path], check=True)
        with open(path, "rb") as record:
            raw = record.read()
        with open(path, newline="", encoding="utf-8-sig") as record:
            rows = list(csv.reader(record, strict=True))

    failures = []
    if not raw.startswith(b"\xef\xbb\xbf"):
        failures.append("no byte-order mark")
    if not raw.endswith(b"\r\n") or raw.replace(b"\r\n", b"").count(b"\n") != 0:
        failures.append("a line end that is not CR LF")
    if rows[0] != HEADER:
        failures.append("header %r" % rows[0])
    if len(rows) != 1 + len(ROWS):
        failures.append("%d rows read, %d written" % (len(rows) - 1, len(ROWS)))
    for number, (row, expected) in enumerate(zip(rows[1:], ROWS), 1):
        if not TIME_FORM.fullmatch(row[0]):
            failures.append("row %d: time %r" % (number, row[0]))
        if row[1:] != expected:
            failures.append("row %d: %r, not %r" % (number, row[1:], expected))
    if failures:
        sys.exit("\n".join(failures))
    print("%d rows read back whole" % len(ROWS))


if __name__ == "__main__":
    main()
