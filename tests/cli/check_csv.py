#!/usr/bin/env python3
"""Reads the table of `trelvane-cli run --csv` back with Python's own CSV
reader, as an analyst would, and checks every column of every row against the
results file written beside it (BASE_actdens.txt), which the run writes byte
for byte as without --csv.

usage: check_csv.py TRELVANE_CLI SAMPLES_FOLDER
"""

import csv
import datetime
import math
import os
import shutil
import subprocess
import sys
import tempfile

HEADER = [
    "survey", "start", "end", "count", "temperature_c", "humidity_pct",
    "absorption_db_per_m", "speed_of_sound_m_per_s", "wavelength_m", "dmax_m",
    "volume_m3", "density_per_million_m3",
    "detector", "setting", "diameter_m", "threshold_db", "batcall", "frequency_khz",
    "amplitude_db", "elevation_m", "pressure_atm", "effective_sensitivity_db", "shape",
    "night",
    "density_low", "density_high", "density_poisson_low", "density_poisson_high",
    "passes_per_hour", "density_per_hour",
    "program", "options",
]

# The results file's data columns, in its order, and the table's names for them.
RESULT_COLUMNS = ["absorption_db_per_m", "speed_of_sound_m_per_s", "wavelength_m",
                  "dmax_m", "volume_m3", "density_per_million_m3"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def agrees(table_value, printed, what):
    """The full-precision number rounds to what the results file printed:
    three significant digits in engineering notation."""
    printed = printed.strip()
    expected = float(printed)
    mantissa = printed.split("e")[0].replace("-", "").replace(".", "").lstrip("0")
    exponent = math.floor(math.log10(abs(expected))) if expected else 0
    digits = max(len(mantissa), 1)
    half_unit = 0.5 * 10 ** (exponent - digits + 1) * (1 + 1e-9)
    check(abs(table_value - expected) <= half_unit,
          f"{what}: table {table_value!r}, results file {printed}")


def significant(text):
    """The significant digits of a decimal text: 0.00758 and 7.58e-3 give 758."""
    mantissa = text.lstrip("-").split("e")[0].replace(".", "")
    return mantissa.strip("0") or "0"


def read_results(path):
    """The results file: its header assignments, and each period with its real
    start and end (a period not later than the one before lies on the next
    day, as does an end not later than its start)."""
    settings = {}
    periods = []
    with open(path, newline="") as f:
        lines = f.read().split("\r\n")
    check(lines[-1] == "", "the results file ends with CR LF")
    date = None
    previous = None
    for line in lines[:-1]:
        if line.startswith("; made by "):
            program, options = line[len("; made by "):].split("; options: ")
            settings["program"] = program
            settings["options"] = options
            continue
        if " = " in line:
            key, value = line.split(" = ", 1)
            if key == "date":
                date = datetime.datetime.strptime(value, "%Y/%m/%d")
                previous = None
            else:
                settings[key] = value.split()
            continue
        fields = line.split("\t")
        start_time = datetime.datetime.strptime(fields[0], "%H:%M").time()
        end_time = datetime.datetime.strptime(fields[1], "%H:%M").time()
        start = datetime.datetime.combine(date.date(), start_time)
        while previous is not None and start <= previous:
            start += datetime.timedelta(days=1)
        end = datetime.datetime.combine(start.date(), end_time)
        if end <= start:
            end += datetime.timedelta(days=1)
        previous = start
        periods.append((start, end, fields[2:]))
    return settings, periods


def read_counts(path):
    """The counts of the activity file's periods, in order."""
    counts = []
    with open(path, newline="") as f:
        for line in f.read().splitlines():
            line = line.split(";")[0].strip()
            if not line or "=" in line:
                continue
            counts.append(float(line.split()[2]))
    return counts


def check_survey(folder, base, activity_file, shape, version, band=True):
    table_path = os.path.join(folder, base + "_actdens.csv")
    settings, periods = read_results(os.path.join(folder, base + "_actdens.txt"))
    counts = read_counts(os.path.join(folder, activity_file))
    with open(table_path, newline="") as f:
        raw = f.read()
    check(raw.endswith("\r\n") and "\n" not in raw.replace("\r\n", ""),
          f"{table_path}: every line ends with CR LF")
    with open(table_path, newline="") as f:
        rows = list(csv.reader(f))
    check(rows[0] == HEADER, f"header {rows[0]}")
    rows = [dict(zip(HEADER, row)) for row in rows[1:]]
    check(len(rows) == len(periods), f"{len(rows)} rows for {len(periods)} periods")

    for number, (row, (start, end, results)) in enumerate(zip(rows, periods), 1):
        what = f"{table_path} row {number}"
        check(len(row) == len(HEADER), f"{what}: {len(row)} fields")
        check(row["survey"] == base, f"{what}: survey {row['survey']!r}")
        check(datetime.datetime.fromisoformat(row["start"]) == start,
              f"{what}: start {row['start']} for {start}")
        check(datetime.datetime.fromisoformat(row["end"]) == end,
              f"{what}: end {row['end']} for {end}")
        check(float(row["count"]) == counts[number - 1], f"{what}: count {row['count']}")
        for name, printed in zip(RESULT_COLUMNS, results):
            agrees(float(row[name]), printed, f"{what} {name}")
        # Full precision: every number carries the digits of the shortest text
        # that reads back as its double, as Python's repr gives them.
        for name in HEADER:
            if name in ("survey", "start", "end", "detector", "batcall", "shape", "night",
                        "program", "options"):
                continue
            check(significant(row[name]) == significant(repr(float(row[name]))),
                  f"{what} {name}: {row[name]} is not the shortest exact form")
        # The density is the count per million cubic metres of that volume.
        check(float(row["density_per_million_m3"]) ==
              float(row["count"]) / float(row["volume_m3"]) * 1000000,
              f"{what}: density {row['density_per_million_m3']}")

        # The survey's settings, as the results file's header gives them.
        detector = settings["detector"]
        check(row["detector"] == " ".join(detector[:-1]).strip('"'), f"{what}: detector")
        agrees(float(row["setting"]), detector[-1], f"{what} setting")
        agrees(float(row["diameter_m"]), settings["diameter"][0], f"{what} diameter")
        agrees(float(row["threshold_db"]), settings["threshold"][0], f"{what} threshold")
        check(row["batcall"] == " ".join(settings["batcall"]).strip('"'), f"{what}: batcall")
        agrees(float(row["frequency_khz"]) * 1000, settings["frequency"][0], f"{what} frequency")
        agrees(float(row["amplitude_db"]), settings["signal"][0], f"{what} amplitude")
        agrees(float(row["elevation_m"]), settings["elevation"][0], f"{what} elevation")
        agrees(float(row["pressure_atm"]), settings["pressure"][0], f"{what} pressure")
        agrees(float(row["effective_sensitivity_db"]), settings["effectivesensitivity"][0],
               f"{what} effective sensitivity")
        check(row["shape"] == settings["shape"][0] == shape, f"{what}: shape {row['shape']}")
        # The night is the evening's date: a period before noon belongs to
        # the evening before.
        evening = (start - datetime.timedelta(hours=12)).date()
        check(row["night"] == evening.isoformat(), f"{what}: night {row['night']}")
        check(row["program"] == settings["program"] == "Trelvane " + version,
              f"{what}: program {row['program']}")
        sigmas = "sigma_level=3 sigma_threshold=2" if band else "sigma_level=0 sigma_threshold=0"
        check(row["options"] == settings["options"] == f"shape={shape} {sigmas}",
              f"{what}: options {row['options']}")
        check(float(row["amplitude_db"]) - float(row["threshold_db"]) ==
              float(row["effective_sensitivity_db"]), f"{what}: effective sensitivity")

        # The band and the interval round the density; the rates per hour.
        density = float(row["density_per_million_m3"])
        count = float(row["count"])
        low, high = float(row["density_low"]), float(row["density_high"])
        if band:
            check(low <= density <= high and (count == 0 or low < density < high),
                  f"{what}: band {low} {high} round {density}")
        else:
            check(math.isnan(low) and math.isnan(high), f"{what}: band off, {low} {high}")
        check(float(row["density_poisson_low"]) <= density < float(row["density_poisson_high"]),
              f"{what}: Poisson interval round {density}")
        hours = (end - start).total_seconds() / 3600
        check(float(row["passes_per_hour"]) == count / hours, f"{what}: passes per hour")
        check(float(row["density_per_hour"]) == density / hours, f"{what}: density per hour")


def run(cli, folder, args):
    done = subprocess.run([cli, "run", "--csv"] + args, cwd=folder,
                          capture_output=True, text=True)
    check(done.returncode == 0 and done.stdout == "" and done.stderr == "",
          f"run {args}: status {done.returncode}, out {done.stdout!r}, err {done.stderr!r}")


def main():
    cli, samples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    expected = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                            "..", "data", "survey", "expected")
    version = subprocess.run([cli, "--version"], capture_output=True,
                             text=True).stdout.split()[1]  # "trelvane-cli 1.3"
    with tempfile.TemporaryDirectory() as folder:
        definitions = os.path.join(samples, "definitions")
        for name in os.listdir(os.path.join(samples, "survey")):
            shutil.copy(os.path.join(samples, "survey", name), folder)
        for shape in ("theory", "detector"):
            run(cli, folder, ["--shape", shape, "--definitions", definitions,
                              "meadow_activity.txt"])
            with open(os.path.join(folder, "meadow_actdens.txt"), "rb") as written, \
                    open(os.path.join(expected, f"meadow_actdens_{shape}.txt"), "rb") as want:
                check(written.read() == want.read().replace(b"@VERSION@",
                                                            b" " + version.encode()),
                      f"{shape}: the results file is not what a run without --csv writes")
            check_survey(folder, "meadow", "meadow_activity.txt", shape, version)

        # Names that hold a comma or a quote come back whole.
        base = 'hedge "n", 2'
        os.mkdir(os.path.join(folder, "defs"))
        shutil.copy(os.path.join(definitions, "pip45_batcall.txt"), os.path.join(folder, "defs"))
        shutil.copy(os.path.join(definitions, "alder12_batdet.txt"),
                    os.path.join(folder, "defs", "alder,12_batdet.txt"))
        with open(os.path.join(folder, "meadow_activity.txt"), newline="") as f:
            activity = f.read().replace("alder12", '"alder,12"')
        with open(os.path.join(folder, base + "_activity.txt"), "w", newline="") as f:
            f.write(activity)
        shutil.copy(os.path.join(folder, "meadow_weather.txt"),
                    os.path.join(folder, base + "_weather.txt"))
        run(cli, folder, ["--definitions", "defs", "--sigma-level", "0", "--sigma-threshold=0",
                          base + "_activity.txt"])
        check_survey(folder, base, base + "_activity.txt", "detector", version, band=False)

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
