#!/usr/bin/env bash
# The batch benchmarks on all cores against the machine's ceiling, run RUNS
# times (default 5): each counter as min / median / max over the runs, with
# the load of the machine before and after.
#   all_cores.sh PENDULUM_BENCH [RUNS]
set -euo pipefail
bench=$(realpath "$1")
runs=${2:-5}
python=/usr/bin/python3
[ -x $python ] || python=python3
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='AllCores' --benchmark_repetitions="$runs" --benchmark_format=json > "$json"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
$python - "$json" <<'PY'
import json, statistics, sys
from collections import defaultdict
runs = defaultdict(lambda: defaultdict(list))
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"].split("/iterations")[0]
    for key, value in b.items():
        if key in ("efficiency", "machine_efficiency", "of_machine", "schedule_efficiency"):
            runs[name][key].append(value)
for name, counters in runs.items():
    print(name, "(%d runs)" % len(next(iter(counters.values()))))
    for key, values in counters.items():
        print("  %-20s min %.3f  median %.3f  max %.3f" % (key, min(values), statistics.median(values), max(values)))
PY
