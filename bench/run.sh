#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints each result beside its limit, one line
# each, with the median of several repetitions (the machines are shared and noisy).
#
#   bench/run.sh                      all benchmarks, 5 repetitions
#   REPS=9 bench/run.sh               more repetitions
#   bench/run.sh --benchmark_filter=save     only some (any Google Benchmark flag is passed on)
#   bench/run.sh --benchmark_filter=cli/      the command line as whole processes (set against a
#                                             process that durably copies the table: 21 each)
#   bench/run.sh --windows            only the start-up of varnelle.exe under Wine
#
# The build folder is build-release (or BUILD_DIR); the raw results stay in it as bench.json.
# The start-up of varnelle.exe is timed too when the Windows build is there (WINDOWS_BUILD_DIR,
# build-windows by default; scripts/build-windows.sh makes it), inside Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-release}
windows_dir=${WINDOWS_BUILD_DIR:-build-windows}
reps=${REPS:-5}

windows_startup() {
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    bench/windows-startup.sh "$windows_dir"
}
if [ "${1:-}" = "--windows" ]; then
  windows_startup
  exit
fi

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELLE_TESTS=OFF \
    -DVARNELLE_BENCH=ON > /dev/null
fi
if ! grep -q varnelle_bench "$build_dir/build.ninja"; then
  echo "The benchmarks were not configured: Google Benchmark is missing." >&2
  echo "Install it with scripts/setup.sh (Debian package libbenchmark-dev), then run again." >&2
  exit 1
fi
cmake --build "$build_dir" --target varnelle_bench

json=$build_dir/bench.json
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) cores"
"$build_dir/bench/varnelle_bench" \
  --benchmark_repetitions="$reps" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json \
  "$@" >&2
echo "Load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The medians from the results (one field a line), then one line per benchmark beside its limit.
awk '
  function strip(s) { gsub(/"/, "", s); return s }
  function thousands(n,   s, out) {
    s = sprintf("%d", n); out = ""
    while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
    return s out
  }
  function show(v, unit) { return sprintf(v < 10 ? "%.2f %s" : "%.1f %s", v, unit) }
  function line(what, n, name, limit, limit_what, target,   r, verdict, strings) {
    if (!(name in t) || !(limit in t)) return
    r = t[name] / t[limit]
    strings = n == "" ? "" : " (" thousands(n) " strings)"
    verdict = target == "" ? "no target" : \
      sprintf("target %s — %s", target, r <= target + 0 ? "met" : "MISSED")
    printf "%s%s: %s, limit %s (%s), ratio %.2f, %s\n", what, strings, show(t[name], u[name]),
      show(t[limit], u[limit]), limit_what, r, verdict
  }
  function value(s) { sub(/^[^:]*: */, "", s); sub(/,$/, "", s); return strip(s) }
  /"name":/ { name = value($0); keep = name ~ /_median$/
                sub(/_median$/, "", name); sub(/\/iterations:[0-9]+/, "", name)
                sub(/\/repeats:[0-9]+/, "", name); sub(/\/real_time$/, "", name)
                if (name ~ /^archives\//) sub(/\/[0-9]+$/, "", name) }
  keep && /"real_time":/ { t[name] = value($0) + 0 }
  keep && /"time_unit":/ { u[name] = value($0) }
  keep && /"added_kB":/ { added[name] = value($0) + 0 }
  keep && /"before_kB":/ { before[name] = value($0) + 0 }
  END {
    split("24197 117015 319127", sizes, " ")
    for (i = 1; i <= 3; i++) for (c = 1; c <= 2; c++) {
      cache = c == 1 ? "warm" : "cold"; n = sizes[i]
      line("index build, " cache, n, "index_build/" cache "/" n, "table_read/" cache "/" n,
           "plain read of the entry table, " cache, "1.5")
    }
    for (i = 1; i <= 3; i++) {
      n = sizes[i]
      line("ExtractText of 4 strings", n, "extract_text_4/" n, "four_reads/" n,
           "one open and 4 plain reads", "")
    }
    for (i = 1; i <= 3; i++) {
      n = sizes[i]
      line("save", n, "save/" n, "durable_copy/" n,
           "durable copy: new file, flush, rename, flush the folder", "1.3")
      line("save", n, "save/" n, "copy_flush/" n, "plain copy plus flush", "")
      line("save with dialogF.tlk", n, "save_two_tables/" n, "durable_copy_two/" n,
           "durable copy of both tables", "1.3")
    }
    line("save into 15 languages, two tables each", "100000", "save_languages/100000",
         "durable_copy_languages/100000", "durable copy of the 30 tables", "1.3")
    line("start-up to the shown window", "319127", "startup/varnelle/319127",
         "startup/empty_window", "empty Qt main window", "1.2")
    line("start-up to the shown window", "319127", "startup/varnelle/319127",
         "startup/empty_window_with_text", "Qt main window with one line of text", "")
    line("start-up without a dialogue file", "", "startup/varnelle/0",
         "startup/empty_window_with_text", "Qt main window with one line of text", "")
    line("export of a 1 MB item", "", "export_1mb", "package_durable_copy_1mb",
         "durable copy of the package", "1.3")
    line("import of a 1 MB item", "", "import_1mb", "item_durable_copy_1mb",
         "durable copy of the item", "1.3")
    line("export of a mod of 500 items in 15 languages", "", "mod_export/500_items_15_languages",
         "mod_durable_copy/500_items_15_languages",
         "durable copy of its files, flushed eight at a time", "1.3")
    line("export of a mod of 500 items in 15 languages", "", "mod_export/500_items_15_languages",
         "mod_durable_copy_one_by_one/500_items_15_languages",
         "durable copy of its files, flushed one after another", "")
    if ("mod_export/500_items_15_languages" in t) {
      v = t["mod_export/500_items_15_languages"]
      printf "export of a mod of 500 items in 15 languages: %s, target 1 s — %s\n",
        show(v, u["mod_export/500_items_15_languages"]), v <= 1000 ? "met" : "MISSED"
    }
    line("varnelle-cli show, a whole process", "319127", "cli/show", "cli/four_strings_process",
         "a process that only reads the four strings", "1.2")
    line("varnelle-cli set, a whole process (median of 21)", "319127", "cli/set",
         "cli/durable_copy_process", "a process that durably copies the table", "1.3")
    if ("archives/list_10000_items_with_names" in t) {
      v = t["archives/list_10000_items_with_names"]
      printf "list of 10,000 items with their names: %s, target 300 ms — %s\n",
        show(v, u["archives/list_10000_items_with_names"]), v <= 300 ? "met" : "MISSED"
    }
    if ("item_search_keystroke" in t) {
      v = t["item_search_keystroke"] / 9
      printf "Open Game Item search, each keystroke over 10,000 items and their four texts: " \
             "%s, target 30 ms — %s\n", show(v, u["item_search_keystroke"]), v <= 30 ? "met" : "MISSED"
    }
    if ("game_view_keystroke" in t) {
      v = t["game_view_keystroke"]
      printf "game view of a 4,000-byte description with 20 tokens and 10 colour ranges, each " \
             "keystroke (the engine'"'"'s part): %s, target 5 ms — %s\n",
             show(v, u["game_view_keystroke"]), v <= 5 ? "met" : "MISSED"
    }
    if ("game_view_face_keystroke" in t) {
      v = t["game_view_face_keystroke"]
      printf "the same, the Qt face'"'"'s part (the runs drawn, laid out and painted): %s, " \
             "target 5 ms — %s\n", show(v, u["game_view_face_keystroke"]), v <= 5 ? "met" : "MISSED"
    }
    if ("history/open_one_item" in t) {
      v = t["history/open_one_item"]
      printf "history of 10,000 records opened for one item (50 of them its own), its versions " \
             "looked up: %s, target 50 ms — %s\n", show(v, u["history/open_one_item"]),
             v <= 50 ? "met" : "MISSED"
    }
    if ("history/open_one_item_of_all" in t) {
      printf "the same, all 10,000 records of that one item: %s, no target\n",
             show(t["history/open_one_item_of_all"], u["history/open_one_item_of_all"])
    }
    if ("show_all_languages/15_languages/100000" in t) {
      v = t["show_all_languages/15_languages/100000"]
      printf "an item'"'"'s texts in 15 languages of 100,000 strings, two tables each (show " \
             "--all-languages, the engine'"'"'s part): %s, target 100 ms — %s\n",
             show(v, u["show_all_languages/15_languages/100000"]), v <= 100 ? "met" : "MISSED"
    }
    line("list of 10,000 items, cold", "", "archives/list_10000_items/cold",
         "archives/read_files_whole/cold", "the same files read whole, cold", "")
    for (name in added) {
      n = name; sub(/.*\//, "", n)
      printf "save memory (%s strings): adds %.2f MB to the %.1f MB in use before it, " \
             "target 2 MB — %s\n", thousands(n), added[name] / 1024, before[name] / 1024,
             added[name] <= 2048 ? "met" : "MISSED"
    }
  }
' "$json"
if [ -f "$windows_dir/varnelle.exe" ] && [ $# -eq 0 ]; then
  windows_startup
fi
