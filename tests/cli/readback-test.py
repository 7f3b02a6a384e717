#!/usr/bin/python3
"""Every format that other programs read, read back by GPSBabel.

For a few real logs, both readings (classic and --gnss) and both modes (the rules and the
all-fixes mode), the converter writes the CSV table and each format below; GPSBabel reads each file
back, and it must give the same number of points at the coordinates of the table within 1e-5
degrees. A format is one more row of FORMATS: its -f name, GPSBabel's input format and the options
that make GPSBabel give the route points.

Usage: readback-test.py KOLVANTO_CLI CORPUS_DIR
"""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

# (-f name, GPSBabel input format, GPSBabel options before -i)
FORMATS = [
    ("kml", "kml", []),  # the point placemarks, read as waypoints
    ("geojson", "geojson", []),  # the Point features, read as waypoints
    ("itn", "tomtom_itn", ["-r"]),  # the itinerary, read as a route
]

# Logs both readings take: north and east, south, west, and a long one.
LOGS = [
    "nmeajl-amod3080-q1q2q6-vtg.nmea",
    "gpsd-quectel-ec21-south-vtg.nmea",
    "gpsbabel-track-zda-vtg-2004.nmea",
    "gpsd-bg-zeus2-chartplotter-long.nmea",
]

READINGS = [("classic", []), ("gnss", ["--gnss"])]
MODES = [("rules", []), ("all-fixes", ["--set", "Setup.AGC=1"])]

TOLERANCE = 1e-5


def nmea_degrees(nmea, decimal):
    """ddmm.mmmm (dddmm.mmmm) of the table's NMEA column, signed as its decimal column."""
    dot = nmea.index(".") if "." in nmea else len(nmea)
    value = float(nmea[: dot - 2]) + float(nmea[dot - 2 :]) / 60
    return -value if decimal.strip().startswith("-") else value


def table_points(text):
    """The (latitude, longitude) of every row of the CSV table."""
    rows = list(csv.reader(io.StringIO(text), delimiter=";"))
    points = []
    for row in rows[1:]:
        if not row:
            continue
        points.append((nmea_degrees(row[1], row[3]), nmea_degrees(row[2], row[4])))
    return points


def babel_points(babel, path, options, kind):
    result = subprocess.run(
        [babel] + options + ["-i", kind, "-f", path, "-o", "unicsv", "-F", "-"],
        capture_output=True,
        text=True,
        encoding="utf-8",
        errors="replace",
    )
    if result.returncode != 0:
        raise RuntimeError(f"gpsbabel -i {kind} {path}: {result.stderr.strip()}")
    rows = list(csv.reader(io.StringIO(result.stdout)))
    if not rows:
        return []
    head = [name.strip() for name in rows[0]]
    lat = head.index("Latitude")
    lon = head.index("Longitude")
    return [(float(row[lat]), float(row[lon])) for row in rows[1:] if row]


def convert(cli, log, options, name, target):
    result = subprocess.run(
        [cli, "-f", name, "-o", target] + options + [log], capture_output=True, env=dict(os.environ, LC_ALL="C")
    )
    if result.returncode != 0:
        raise RuntimeError(f"kolvanto-cli -f {name} {log}: {result.stderr.decode('utf-8', 'replace')}")


def main():
    cli, corpus = sys.argv[1], sys.argv[2]
    babel = shutil.which("gpsbabel")
    if not babel:
        print("gpsbabel is not installed (scripts/setup installs it)")
        return 1
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="kolvanto-readback-") as folder:
        # Settings of their own, none of the user's: the time and direction rules on, so that the
        # routes have more than a start.
        ini = os.path.join(folder, "Kolvanto.Ini")
        with open(ini, "wb") as file:
            file.write(b"[Pref]\r\nHKor=0\r\n[Setup]\r\nSecC=1\r\nSek=5\r\nRwC=1\r\nRwG=10\r\n")
        for log_name in LOGS:
            log = os.path.join(corpus, log_name)
            for reading, reading_options in READINGS:
                for mode, mode_options in MODES:
                    options = ["--ini", ini] + reading_options + mode_options
                    case = f"{log_name} {reading} {mode}"
                    table_path = os.path.join(folder, "table.csv")
                    convert(cli, log, options, "csv", table_path)
                    with open(table_path, encoding="cp1252") as file:
                        expected = table_points(file.read())
                    for name, kind, babel_options in FORMATS:
                        path = os.path.join(folder, "route." + name)
                        convert(cli, log, options, name, path)
                        read = babel_points(babel, path, babel_options, kind)
                        checked += 1
                        if len(read) != len(expected):
                            failures.append(f"{case} {name}: {len(read)} points read back, the table has {len(expected)}")
                            continue
                        for number, (want, got) in enumerate(zip(expected, read), start=1):
                            if abs(want[0] - got[0]) > TOLERANCE or abs(want[1] - got[1]) > TOLERANCE:
                                failures.append(f"{case} {name}: point {number} read back at {got}, the table has {want}")
                                break
                    print(f"{case}: {len(expected)} points")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{checked} files read back, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
