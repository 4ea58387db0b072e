#!/usr/bin/env python3
"""Runs the benchmarks of make bench and prints one table.

    run_bench.py BIN_FOLDER [WINDOWS_32_BIN_FOLDER WINDOWS_64_BIN_FOLDER]

Start-up: the program and what it is held against, each started STARTS
times under one Xvfb, in rounds of one start of each; window_map_probe
times each from start until its window is mapped and reads its peak
resident memory and processor time then. The targets are ratios to the same
controls made by the toolkit alone (reference_controls_window), each the
median of the ratios within a round; an empty window of the same size and
title, and the same with one text entry, are shown for information.
The card record: the program started as above with a record of
RECORD_ROWS rows named with --record, against the same program with an
empty one (its header alone), both in the same rounds; the target is the
ratio. Commands: command_bench (Google Benchmark) and write_run, on the
offscreen platform, the command's own cost without a record, and a Write
on the simulated reader with its card read back against one without; beside it
what the record costs a Write, its two rows appended and flushed to the
build's disk, by record_bench. The shared register: register_bench
(Google Benchmark) on a PostgreSQL 15 and a MariaDB 10.11 server of its own
on the loopback, each with its default settings, so every commit is flushed
to disk, and with the register's rules on the server.
Times are reported against the targets, never asserted.

Given the two Windows builds' bin folders, also the Windows program against
the same in Win32, built with the same compiler and flags (the controls made
by the dialog manager from a template): the size of the 32-bit tarnix.exe
stripped, as it ships, and the start-up of the 64-bit one under wine64 to
its window mapped, started in the same way, with the peak memory and
processor time of the process Wine runs it in, and with the two card
records.
"""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

# Enough that the medians hold still on a machine others are building on:
# the programs' own differences are a few per cent.
STARTS = 100
TITLE = "Tarnix V2"
# The program, then what it is held against: the first of these carries the
# targets, the others show what a window pays before its controls.
PROGRAMS = {"tarnix": "tarnix", "reference_controls_window": "same controls",
            "reference_window": "empty window", "reference_entry_window": "one-entry window"}
PROGRAM = "tarnix"
BASELINES = [name for name in PROGRAMS if name != PROGRAM]
# The program with a card record of this many rows, against an empty one.
RECORD_ROWS = 1000000
# The program with each, as the table names it; the full one carries the target.
RECORDS = {"full record": "tarnix", "empty record": "empty record"}
RECORD_HEADER = "Time,Computer,Account,Command,Format,Facility,Card number,LOCK,Outcome,Reader status\r\n"

# Targets to report against: ratios to the same controls, microseconds of our
# own work per command.
STARTUP_RATIO_TARGET = 1.05
MEMORY_RATIO_TARGET = 1.05
COMMAND_TARGET_US = 500.0
WINDOWS_SIZE_TARGET = 1.5 * 1024 * 1024
# Milliseconds per Write with the register (the claim and the outcome, each
# committed), and the claim on a register of 1,000,000 issued identities
# against an empty one.
REGISTER_WRITE_TARGET_MS = 10.0
REGISTER_RATIO_TARGET = 1.2
REGISTER_ISSUED = 1000000
TEST_SERVERS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "register")


class RegisterEngine:
    """A server the register is timed on: the script that runs it, its ODBC
    driver, and the SQL that fills a register with REGISTER_ISSUED written
    identities (the claim, started row and outcome of each, the even WG34
    numbers that the claims timed fall among) and settles it as a register
    is that grew over months: vacuumed, its statistics taken, and the bulk
    load's pages written out, so that the timed claims do not share the disk
    with that. The load runs without the register's rules, as no desk wrote
    it, so the rows carry the login and time the load gives them; the rules
    are made again after it."""

    def __init__(self, name, script, driver, fill, settle):
        self.name, self.script, self.driver = name, os.path.join(TEST_SERVERS, script), driver
        self.fill, self.settle = fill, settle


EVENT_COLUMNS = ("event_time, computer, account, command, card_format, facility, card_number, locked, outcome, "
                 "reader_status, attempt, server_login, server_time_utc")
REGISTER_ENGINES = (
    RegisterEngine(
        "PostgreSQL", "test_server.sh", "PostgreSQL Unicode",
        "SET session_replication_role = replica;\n"
        "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt, server_login, server_time_utc) "
        "SELECT 34, 0, 2 * n, 1, 'desk', now() AT TIME ZONE 'UTC' FROM generate_series(1, %(issued)d) AS n;\n"
        "INSERT INTO tarnix_event (%(columns)s) "
        "SELECT '2026-01-05T09:00:00+01:00', 'desk', 'operator', 'write', 34, NULL, 2 * n, 0, outcome, NULL, 1, "
        "'desk', now() AT TIME ZONE 'UTC' "
        "FROM generate_series(1, %(issued)d) AS n CROSS JOIN (VALUES ('started'), ('written')) AS outcomes (outcome);"
        % {"issued": REGISTER_ISSUED, "columns": EVENT_COLUMNS},
        ("VACUUM ANALYZE", "CHECKPOINT")),
    RegisterEngine(
        "MariaDB", "test_server_mariadb.sh", "MariaDB Unicode",
        "DROP TRIGGER tarnix_claim_rules;\n"
        "DROP TRIGGER tarnix_event_rules;\n"
        "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt, server_login, server_time_utc) "
        "SELECT 34, 0, 2 * seq, 1, 'desk', UTC_TIMESTAMP(6) FROM seq_1_to_%(issued)d;\n"
        "INSERT INTO tarnix_event (%(columns)s) "
        "SELECT '2026-01-05T09:00:00+01:00', 'desk', 'operator', 'write', 34, NULL, 2 * seq, 0, outcome, NULL, 1, "
        "'desk', UTC_TIMESTAMP(6) "
        "FROM seq_1_to_%(issued)d CROSS JOIN (SELECT 'started' AS outcome UNION ALL SELECT 'written') AS outcomes;"
        % {"issued": REGISTER_ISSUED, "columns": EVENT_COLUMNS},
        ("ANALYZE TABLE tarnix_claim, tarnix_event", "FLUSH TABLES")),
)
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# The start-up measures: the column of the probe's output, its scale to the
# unit, the unit and the target.
STARTUP_MEASURES = (("start-up to window mapped", 0, 1, "ms", STARTUP_RATIO_TARGET),
                    ("processor time until then", 2, 1, "ms", STARTUP_RATIO_TARGET),
                    ("peak memory (VmHWM)", 1, 1 / 1024, "MiB", MEMORY_RATIO_TARGET))


def make_records(folder):
    """Two card records in folder, as the program writes them (a byte-order
    mark, the header, rows ended by CR LF): one of RECORD_ROWS rows, the
    started and written rows of a run of cards, and an empty one. Their
    paths by name."""
    records = {name: os.path.join(folder, name.replace(" ", "-") + ".csv") for name in RECORDS}
    with open(records["empty record"], "w", encoding="utf-8-sig", newline="") as empty:
        empty.write(RECORD_HEADER)
    with open(records["full record"], "w", encoding="utf-8-sig", newline="") as full:
        full.write(RECORD_HEADER)
        for number in range(RECORD_ROWS // 2):
            for outcome in ("started", "written"):
                full.write("2026-12-14T09:%02d:%02d+01:00,DESK-07,operator,write,WG26,5,%d,no,%s,\r\n"
                           % (number // 60 % 60, number % 60, number % 65536, outcome))
    return records


def record_commands(program_command, records, path=lambda path: path):
    """The program started with each record, named with --record as path()
    gives it to the program."""
    return {name: program_command + ["--record", path(record)] for name, record in records.items()}


def environment(runtime_dir, **variables):
    """This environment for a Qt program, without anything that would choose
    its platform, and with a runtime folder of its own."""
    result = {key: value for key, value in os.environ.items()
              if key not in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    result.update(XDG_RUNTIME_DIR=runtime_dir, **variables)
    return result


class Xvfb:
    """One X server for the whole run; -noreset keeps it from resetting
    (and dropping its state) each time the last client leaves."""

    def __init__(self, runtime_dir):
        self.runtime_dir = runtime_dir

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            self.server.kill()
            sys.exit("Xvfb did not start")
        self.environment = environment(self.runtime_dir, DISPLAY=":" + number)
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait()


def run(command, environment=None):
    return subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          check=True, text=True).stdout


def probe_starts(probe, commands, environment):
    """(milliseconds to the mapped window, peak KiB, processor milliseconds)
    of each start, per program; each round starts every program once."""
    samples = {name: [] for name in commands}
    # Each round in another order, so that no program always follows the
    # same one.
    order = random.Random(0)
    # One start each first, not counted: the first start of a program reads
    # its files from disk rather than from the cache.
    for rounds, keep in ((1, False), (STARTS, True)):
        for _ in range(rounds):
            for name in order.sample(list(commands), len(commands)):
                command = commands[name]
                milliseconds, peak_kib, processor = run([probe, TITLE] + command, environment).split()
                if keep:
                    samples[name].append((float(milliseconds), int(peak_kib), float(processor)))
    return samples


def start_up(bin_folder, runtime_dir, records):
    """The probe's figures of the programs, and of the program with each
    card record, under one X server."""
    probe = os.path.join(bin_folder, "window_map_probe")
    with Xvfb(runtime_dir) as server:
        programs = probe_starts(probe, {name: [os.path.join(bin_folder, name)] for name in PROGRAMS},
                                server.environment)
        with_records = probe_starts(probe, record_commands([os.path.join(bin_folder, PROGRAM)], records),
                                    server.environment)
    return programs, with_records


def stripped_sizes(windows32_folder, scratch):
    """Bytes of the 32-bit programs as they ship: stripped."""
    sizes = {}
    for name in (PROGRAM, "reference_controls_window", "reference_window"):
        shipped = os.path.join(scratch, name + ".exe")
        run(["i686-w64-mingw32-strip", "-o", shipped, os.path.join(windows32_folder, name + ".exe")])
        sizes[name] = os.path.getsize(shipped)
    return sizes


def windows_start_up(bin_folder, windows64_folder, runtime_dir, records):
    """The probe's figures of each start under wine64, per program, each
    stripped as it ships. wine64 runs the program in the process it starts,
    so the probe reads that process's peak memory and processor time; the
    Wine server's and the X server's work are not in them. The Wine server is
    kept running throughout, so that no start pays for starting it; Wine
    manages the windows itself, as there is no window manager to wait for."""
    commands = {}
    for name in PROGRAMS:
        program = os.path.join(runtime_dir, name + "-64.exe")
        run(["x86_64-w64-mingw32-strip", "-o", program, os.path.join(windows64_folder, name + ".exe")])
        commands[name] = [WINE, program]
    with Xvfb(runtime_dir) as server:
        wine = dict(server.environment, WINEPREFIX=os.path.join(runtime_dir, "wine-prefix"), WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=")
        run([WINE, "wineboot", "--init"], wine)
        # The server wineboot started would go with the prefix's last
        # process, and would keep a second, persistent one from starting:
        # ended by its own command, it saves the prefix before it goes, and
        # one that stays for the whole run takes its place.
        run([WINESERVER, "--kill"], wine)
        # Returns once it serves; its output goes nowhere, as it outlives the
        # command.
        subprocess.run([WINESERVER, "--persistent"], env=wine, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, check=True)
        try:
            run([WINE, "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d",
                 "N", "/f"], wine)
            probe = os.path.join(bin_folder, "window_map_probe")
            # The records by their paths on Wine's drive of the whole file system.
            windows_path = lambda path: "Z:" + path.replace("/", "\\")
            return (probe_starts(probe, commands, wine),
                    probe_starts(probe, record_commands(commands[PROGRAM], records, windows_path), wine))
        finally:
            subprocess.run([WINESERVER, "--kill"], env=wine, check=False)


def command_costs(bin_folder, runtime_dir):
    """Median microseconds per command, by benchmark name."""
    # Interleaved, so that a Write with its check and one without meet the
    # same moments of the machine's other work.
    report = json.loads(run([os.path.join(bin_folder, "command_bench"), "--benchmark_format=json",
                             "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                             "--benchmark_report_aggregates_only=true"],
                            environment(runtime_dir)))
    return {entry["run_name"]: entry["real_time"] for entry in report["benchmarks"]
            if entry.get("aggregate_name") == "median" and entry["time_unit"] == "us"}


def record_costs(bin_folder):
    """Median microseconds per Write's two rows appended, by the rows in the
    record before."""
    report = json.loads(run([os.path.join(bin_folder, "record_bench"), "--benchmark_format=json",
                             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"]))
    return {int(entry["run_name"].split("/")[1]): entry["real_time"] for entry in report["benchmarks"]
            if entry.get("aggregate_name") == "median" and entry["time_unit"] == "us"}


def write_run(bin_folder, runtime_dir):
    result = json.loads(run([os.path.join(bin_folder, "write_run")], environment(runtime_dir)))
    # Every write advanced the WG26 card number from 1.
    if int(result["card_number_shown"]) != 1 + result["writes"]:
        sys.exit("write_run: the window shows card number %s after %d writes"
                 % (result["card_number_shown"], result["writes"]))
    return result


def register_costs(engine, bin_folder, runtime_dir):
    """Median microseconds per register benchmark on the engine's server,
    started by its script, two registers made by register_bench, the full
    one filled by the engine's SQL."""
    state = os.path.join(runtime_dir, "register-server.state")
    run([engine.script, "start", state])
    try:
        with open(state) as lines:
            server = dict(line.rstrip("\n").split("=", 1) for line in lines)
        registers = {}
        for name in ("empty", "full"):
            run([engine.script, "database", state, name])
            registers["TARNIX_BENCH_%s_REGISTER" % name.upper()] = (
                "Driver={%s};Server=127.0.0.1;Port=%s;Database=%s;Uid=%s;Pwd=%s"
                % (engine.driver, server["port"], name, server["owner"], server["owner_password"]))
        bench_environment = dict(os.environ, **registers)
        program = os.path.join(bin_folder, "register_bench")
        run([program, "init"], bench_environment)
        run([engine.script, "sql", state, "full", "-c", engine.fill])
        run([program, "init"], bench_environment)
        for statement in engine.settle:
            for name in ("empty", "full"):
                run([engine.script, "sql", state, name, "-c", statement])
        report = json.loads(run([program, "--benchmark_format=json", "--benchmark_repetitions=10",
                                 "--benchmark_enable_random_interleaving=true",
                                 "--benchmark_report_aggregates_only=true"], bench_environment))
    finally:
        run([engine.script, "stop", state])
    return {entry["run_name"]: entry["real_time"] for entry in report["benchmarks"]
            if entry.get("aggregate_name") == "median" and entry["time_unit"] == "us"}


def register_rows(engine, costs):
    write = costs["RegisterWrite"] / 1000
    empty, full = costs["RegisterClaimEmpty"] / 1000, costs["RegisterClaimFull"] / 1000
    return [("Register on %s: a Write (claim + outcome)" % engine.name, "%.2f ms" % write, "", "",
             "< %.0f ms" % REGISTER_WRITE_TARGET_MS, verdict(write < REGISTER_WRITE_TARGET_MS)),
            ("Register on %s: a claim, %s issued" % (engine.name, format(REGISTER_ISSUED, ",")), "%.2f ms" % full,
             "none issued %.2f ms" % empty, "%.2f" % (full / empty), "<= %.1f" % REGISTER_RATIO_TARGET,
             verdict(full / empty <= REGISTER_RATIO_TARGET))]


def spread(values, unit):
    return "%.1f %s (%.1f..%.1f)" % (statistics.median(values), unit, min(values), max(values))


def verdict(met):
    return "met" if met else "MISSED"


def start_up_rows(samples, prefix, names=PROGRAMS, program=PROGRAM):
    """One row per measure and baseline: the program's median, the
    baseline's, and the median of the ratios of the program's start to the
    baseline's within each round, which leaves out most of what other work on
    the machine does to both; the first baseline judged against the
    measure's target. names: every program's name as shown, program's
    first."""
    rows = []
    baselines = [name for name in names if name != program]
    for label, column, scale, unit, target in STARTUP_MEASURES:
        values = {name: [sample[column] * scale for sample in samples[name]] for name in names}
        ours = values[program]
        for index, baseline in enumerate(baselines):
            ratio = statistics.median(mine / theirs for mine, theirs in zip(ours, values[baseline]))
            judged = index == 0
            rows.append((prefix + label if judged else "", spread(ours, unit) if judged else "",
                         names[baseline] + " " + spread(values[baseline], unit), "%.2f" % ratio,
                         "<= %.2f" % target if judged else "", verdict(ratio <= target) if judged else ""))
    return rows


def record_start_up_rows(samples, prefix):
    """The program's start with the full record against the empty one."""
    return start_up_rows(samples, prefix + "%s-row record: " % format(RECORD_ROWS, ","), RECORDS, "full record")


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit(__doc__)
    bin_folder = sys.argv[1]
    windows = sys.argv[2:]
    runtime_dir = tempfile.mkdtemp(prefix="tarnix-bench-")  # mode 0700, as Qt requires
    loads = [os.getloadavg()]
    try:
        records = make_records(runtime_dir)
        samples, record_samples = start_up(bin_folder, runtime_dir, records)
        costs = command_costs(bin_folder, runtime_dir)
        record = record_costs(bin_folder)
        writes = write_run(bin_folder, runtime_dir)
        register = [(engine, register_costs(engine, bin_folder, runtime_dir)) for engine in REGISTER_ENGINES]
        if windows:
            sizes = stripped_sizes(windows[0], runtime_dir)
            windows_samples, windows_record_samples = windows_start_up(bin_folder, windows[1], runtime_dir, records)
    finally:
        shutil.rmtree(runtime_dir, ignore_errors=True)
    loads.append(os.getloadavg())

    rows = [("Measure", "tarnix", "baseline", "ratio", "target", "result")]
    rows += start_up_rows(samples, "")
    rows += record_start_up_rows(record_samples, "")

    for name, label in (("ReadCommand", "Read command"), ("WriteCommandAdd1", "Write command, ADD 1")):
        cost = costs[name]
        rows.append((label, "%.1f us" % cost, "", "", "< %.0f us" % COMMAND_TARGET_US,
                     verdict(cost < COMMAND_TARGET_US)))
    # The card read back after each write, against the reader's word alone.
    checked, unchecked = costs["SimulatedReaderWriteAdd1"], costs["SimulatedReaderWriteAdd1NotChecked"]
    rows.append(("Write command, ADD 1, simulated reader: read back", "%.1f us" % checked,
                 "not read back %.1f us" % unchecked, "%.2f" % (checked / unchecked),
                 "< %.0f us" % COMMAND_TARGET_US, verdict(checked < COMMAND_TARGET_US)))

    for rows_before, cost in sorted(record.items()):
        rows.append(("Card record per Write: 2 rows appended, flushed" if rows_before == 0 else "",
                     "%.1f us" % cost, "to a record of {:,} rows".format(rows_before), "", "", ""))

    first, last = writes["first_span_us"], writes["last_span_us"]
    rows.append(("%d writes, ADD 1: per write" % writes["writes"],
                 "last %d: %.1f us" % (writes["span"], last), "first %d: %.1f us" % (writes["span"], first),
                 "%.2f" % (last / first), "no growth", ""))
    before, settled, after = (writes[key] for key in ("rss_before_kib", "rss_after_first_span_kib",
                                                      "rss_after_kib"))
    per_card = (after - settled) * 1024 / (writes["writes"] - writes["span"])
    rows.append(("%d writes, ADD 1: VmRSS" % writes["writes"], "after: %.1f MiB" % (after / 1024),
                 "before: %.1f MiB" % (before / 1024), "%.2f" % (after / before), "no growth per card",
                 "%+.0f B/card after the first %d" % (per_card, writes["span"])))

    for engine, costs in register:
        rows += register_rows(engine, costs)

    if windows:
        ours = sizes[PROGRAM]
        for index, baseline in enumerate(("reference_controls_window", "reference_window")):
            judged = index == 0
            rows.append(("Windows: tarnix.exe, 32-bit, stripped" if judged else "",
                         "%.0f KiB" % (ours / 1024) if judged else "",
                         "%s %.0f KiB" % (PROGRAMS[baseline], sizes[baseline] / 1024),
                         "%.2f" % (ours / sizes[baseline]),
                         "< %.1f MiB" % (WINDOWS_SIZE_TARGET / 1024 / 1024) if judged else "",
                         verdict(ours < WINDOWS_SIZE_TARGET) if judged else ""))
        rows += start_up_rows(windows_samples, "Windows under wine64: ")
        rows += record_start_up_rows(windows_record_samples, "Windows under wine64: ")

    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    for index, row in enumerate(rows):
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if index == 0:
            print("  ".join("-" * width for width in widths))
    print("\nStart-up: median (min..max) of %d starts each, one of each program per round, under Xvfb; ratio:"
          " median of the ratios within a round."
          " Commands: median of 5 repetitions, offscreen, reader answering at once, with the repaint a press runs"
          " as it handles the input that waited. Register: median of 10 repetitions, interleaved, on the loopback,"
          " every commit flushed to disk." % STARTS)
    print("Load average (1, 5, 15 minutes): %s at the start, %s at the end; %d processors."
          % tuple([", ".join("%.2f" % load for load in each) for each in loads] + [os.cpu_count()]))


if __name__ == "__main__":
    main()
