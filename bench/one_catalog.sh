# Sourced by the benchmarks that time commands on one catalog: reads their
# arguments BUILD_DIR [100k|1m] [WORK_DIR] with DEFAULT_WORK as the work
# folder's default, and sets build, preset, work, runs (RUNS, default 5),
# here, cli, tree and catalog. The tree is made once by make_tree.py in the
# work folder and searched once into WORK_DIR/PRESET.ARK.
build=$(realpath "${1:?usage: $0 BUILD_DIR [100k|1m] [WORK_DIR]}")
preset=${2:-1m}
work=${3:-$DEFAULT_WORK}
runs=${RUNS:-5}
here=$(dirname "$(realpath "$0")")
cli="$build/bin/arklist-cli"
tree="$work/tree-$preset"
catalog="$work/$preset.ARK"

command -v hyperfine >/dev/null || { echo "$0: hyperfine is missing" >&2; exit 1; }
[[ -x "$cli" ]] || { echo "$0: $cli is missing; build the arklist-cli target" >&2; exit 1; }
mkdir -p "$work"
[[ -d "$tree" ]] || python3 "$here/make_tree.py" --preset "$preset" "$tree"
[[ -f "$catalog" ]] || "$cli" search --start "$tree" --sort 0 -o "$catalog" >/dev/null
