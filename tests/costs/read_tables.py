#!/usr/bin/env python3
"""sortvis --costs's tables read back by Python's own CSV and JSON readers, the same rows in
each, and Ctrl+C: the rows so far, as a whole table, and status 130. Scripts swept beside the
table's sorts: a column says whether each run sorted, and the chart's legend says so too."""

import csv
import io
import json
import os
import signal
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
EXAMPLES = sys.argv[2]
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

# Scripts beside a table sort: the insertion sort by writes compares as the table's does; one
# pass of bubble sort does not sort, and says so; past 8,192 values no script runs.
with tempfile.TemporaryDirectory() as folder:
    one_pass = os.path.join(folder, "one-pass.js")
    with open(one_pass, "w", encoding="utf-8") as script:
        script.write("function sort(a) {\n  for (let i = 0; i + 1 < a.length; i++)\n"
                     "    if (a.less(i + 1, i)) a.swap(i, i + 1);\n}\n")
    SCRIPTS = ["--sorts", f"insertion,{EXAMPLES}/insertion-by-writes.js,{one_pass}",
               "--sizes", "8,64,16384"]
    SHAPES = ["--data", "random,sorted"]
    done = subprocess.run([PROGRAM, "--costs", *SCRIPTS, *SHAPES], capture_output=True, text=True,
                          timeout=240, check=False)
    check(done.returncode == 0, f"scripts: status {done.returncode}: {done.stderr}")
    check("one-pass.js: not sorted" in done.stderr, f"scripts: {done.stderr!r}")
    rows = list(csv.reader(io.StringIO(done.stdout)))
    check(rows[0] == HEADER + ["sorted"], f"header with scripts {rows[0]}")
    table = [dict(zip(rows[0], row)) for row in rows[1:]]
    check(len(table) == 3 * 3 * 2, f"{len(table)} rows with scripts")
    by = {(row["sort"], row["data"], row["n"]): row for row in table}
    for data in ("random", "sorted"):
        for n in ("8", "64"):
            table_sort = by[("InsertionSort", data, n)]
            mine = by[("insertion-by-writes.js", data, n)]
            check(mine["comparisons"] == table_sort["comparisons"] and mine["sorted"] == "yes",
                  f"insertion by writes {mine} against {table_sort}")
            check(by[("one-pass.js", data, n)]["sorted"] == ("yes" if data == "sorted" else "no"),
                  f"one pass {by[('one-pass.js', data, n)]}")
        for script in ("insertion-by-writes.js", "one-pass.js"):
            big = by[(script, data, "16384")]
            check(big["comparisons"] == "skipped" and big["sorted"] == "", f"{script} {big}")
        check(by[("InsertionSort", data, "16384")]["sorted"] == "yes", "the table's sort sorted")
    objects = json.loads(subprocess.run([PROGRAM, "--costs", *SCRIPTS, *SHAPES, "--format", "json"],
                                        capture_output=True, text=True, timeout=240,
                                        check=False).stdout)
    check([item["sorted"] for item in objects]
          == [None if row["sorted"] == "" else row["sorted"] == "yes" for row in table],
          "json's sorted is csv's")
    markdown = subprocess.run([PROGRAM, "--costs", *SCRIPTS, *SHAPES, "--format", "markdown"],
                              capture_output=True, text=True, timeout=240,
                              check=False).stdout.splitlines()
    check(markdown[0].endswith("| bit_tests | sorted |"), markdown[0])
    check(any(line.startswith("| one-pass.js | random | 8 |") and line.endswith("| no |")
              for line in markdown), "markdown's unsorted row")
    chart = os.path.join(folder, "costs.svg")
    done = subprocess.run([PROGRAM, "--costs", *SCRIPTS, "--plot", chart],
                          capture_output=True, text=True, timeout=240, check=False)
    check(done.returncode == 0, f"chart: status {done.returncode}: {done.stderr}")
    with open(chart, encoding="utf-8") as svg:
        drawn = svg.read()
    check("one-pass.js: " in drawn and ", not sorted" in drawn, "the legend's unsorted line")
    check(drawn.count("not sorted") == 1, "only the unsorted line says so")
    # A script that does not read as one is one line and status 2, before any row.
    broken = os.path.join(folder, "broken.js")
    with open(broken, "w", encoding="utf-8") as script:
        script.write("function sort(a) {\n  a.swap(0,\n}\n")
    done = subprocess.run([PROGRAM, "--costs", "--sorts", f"insertion,{broken}"],
                          capture_output=True, text=True, timeout=240, check=False)
    check(done.returncode == 2 and done.stdout == "" and done.stderr.count("\n") == 1
          and done.stderr.startswith("sortvis: broken.js:3: SyntaxError"),
          f"broken script: {done.returncode} {done.stdout!r} {done.stderr!r}")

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
