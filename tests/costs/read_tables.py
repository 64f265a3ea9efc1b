#!/usr/bin/env python3
"""sortvis --costs's tables read back by Python's own CSV and JSON readers, the same rows in
each, and Ctrl+C: the rows so far, as a whole table, and status 130."""

import csv
import io
import json
import os
import signal
import subprocess
import sys

PROGRAM = sys.argv[1]
HEADER = ["sort", "data", "n", "seed", "steps", "comparisons", "swaps", "writes", "bit_tests"]
COUNTS = HEADER[4:]
FAULTS = []


def check(condition, what):
    if not condition:
        FAULTS.append(what)


def costs(*arguments):
    done = subprocess.run([PROGRAM, "--costs", *arguments], capture_output=True, text=True,
                          timeout=240, check=False)
    check(done.returncode == 0, f"{arguments}: status {done.returncode}: {done.stderr}")
    return done.stdout


# A sweep with seeds, a shape without, and a sort skipped past a small budget.
SWEEP = ["--sorts", "bubble,std-sort,radix", "--sizes", "2,3,100..102,1000", "--data",
         "random,sorted", "--runs", "2", "--seed", "5", "--budget", "20000"]

rows = list(csv.reader(io.StringIO(costs(*SWEEP))))
check(rows[0] == HEADER, f"header {rows[0]}")
table = [dict(zip(HEADER, row)) for row in rows[1:]]
check(all(len(row) == len(HEADER) for row in rows), "a row of another length")
# Three sorts, six sizes, two seeds of random and one row of sorted.
check(len(table) == 3 * 6 * 3, f"{len(table)} rows")
check({row["sort"] for row in table} == {"BubbleSort", "std::sort", "RadixSort"}, "sort names")
check(all(row["seed"] == "" for row in table if row["data"] == "sorted"), "seed of sorted data")
check({row["seed"] for row in table if row["data"] == "random"} != {""}, "seeds of random data")
skipped = [row for row in table if row["comparisons"] == "skipped"]
check([row["n"] for row in skipped] == ["1000"] * 3, f"skipped {skipped}")
check(all(row["sort"] == "BubbleSort" and all(row[c] == "skipped" for c in COUNTS)
          for row in skipped), "skipped rows")
check(all(row["comparisons"] == str(int(row["n"]) * (int(row["n"]) - 1) // 2)
          for row in table if row["sort"] == "BubbleSort" and row not in skipped),
      "bubble sort's comparisons")

objects = json.loads(costs(*SWEEP, "--format", "json"))
check(len(objects) == len(table), f"{len(objects)} objects")
for row, item in zip(table, objects):
    same = (item["sort"] == row["sort"] and item["data"] == row["data"]
            and str(item["n"]) == row["n"]
            and (item["seed"] is None) == (row["seed"] == "")
            and item["skipped"] == (row in skipped))
    for count in COUNTS:
        same = same and (item[count] is None if row in skipped else str(item[count]) == row[count])
    check(same, f"json {item} is not csv {row}")

markdown = costs(*SWEEP, "--format", "markdown").splitlines()
check(len(markdown) == len(table) + 2, f"{len(markdown)} markdown lines")
check(markdown[0].startswith("| sort | data | n | seed |"), markdown[0])

# Ctrl+C in a long sweep: the rows so far, each whole, then a closed JSON array.
for format_name in ("csv", "json"):
    process = subprocess.Popen([PROGRAM, "--costs", "--sorts", "bubble", "--sizes", "2048..100000:x2",
                                "--data", "reversed", "--format", format_name],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    # Read unbuffered, so that nothing read past the second line is lost.
    early = b""
    while early.count(b"\n") < 2:
        early += os.read(process.stdout.fileno(), 4096)
    process.send_signal(signal.SIGINT)
    rest, errors = process.communicate(timeout=60)
    check(process.returncode == 130, f"{format_name}: status {process.returncode} after Ctrl+C")
    check(b"stopped after" in errors, f"{format_name}: {errors!r}")
    output = (early + rest).decode()
    if format_name == "csv":
        stopped = list(csv.reader(io.StringIO(output)))
        check(stopped[0] == HEADER and 2 <= len(stopped) < 7, f"csv after Ctrl+C: {stopped}")
    else:
        stopped = json.loads(output)
        check(1 <= len(stopped) < 6, f"json after Ctrl+C: {stopped}")

for fault in FAULTS:
    print("FAULT:", fault)
print(f"{len(FAULTS)} faults")
sys.exit(1 if FAULTS else 0)
