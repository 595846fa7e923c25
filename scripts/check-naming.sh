#!/usr/bin/env bash
# Checks the naming rule of every module (README, "Naming"): clang-tidy's
# readability-identifier-naming with the .clang-tidy file of each folder, over
# every source of the project in the compilation database of a build, in
# parallel. Prints each violation once (a header's from whichever unit saw it
# first), "file:line: kind 'name' -> 'wanted'", and fails when there is one.
#
#   scripts/check-naming.sh [build folder]     (default build/dev, built first)
#
# Results are cached like compiler output: a unit whose source, headers,
# compile command, .clang-tidy files and clang-tidy are all unchanged is not
# checked again (OVILEN_NAMING_CACHE, default ~/.cache/ovilen-naming; its
# headers are known from the build's dependency records). OVILEN_NAMING_JOBS
# sets the parallel runs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/dev}
db=$build/compile_commands.json
jobs=${OVILEN_NAMING_JOBS:-$(nproc)}
cache=${OVILEN_NAMING_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ovilen-naming}
tidy=${CLANG_TIDY:-clang-tidy}

if ! command -v "$tidy" >/dev/null 2>&1; then
  echo "check-naming: $tidy not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -f "$db" ]; then
  echo "check-naming: $db not found: configure and build first (cmake --preset dev)" >&2
  exit 2
fi

started=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$cache" "$work/out"
: > "$work/stats"

# One line per unit: its cache key (empty when its headers are not known) and
# its source. The key hashes what the result depends on, with the checkout's
# own path taken out, so other checkouts share the cache.
ninja -C "$build" -t deps > "$work/deps" 2>/dev/null || : > "$work/deps"
python3 - "$root" "$build" "$db" "$work/deps" "$tidy" > "$work/units" <<'EOF'
import hashlib, json, os, shlex, subprocess, sys

root, build, db, deps_file, tidy = sys.argv[1:]
build_abs = os.path.abspath(build)

def rel(path):
    return path[len(root) + 1:] if path.startswith(root + '/') else path

contents = {}
def content(path):
    if path not in contents:
        try:
            with open(path, 'rb') as f:
                contents[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            contents[path] = 'missing'
    return contents[path]

# The dependency records: object -> headers (paths relative to the build).
deps, valid, current = {}, set(), None
for line in open(deps_file, errors='replace'):
    if not line.startswith(' ') and ': #deps' in line:
        current = line.split(':', 1)[0]
        deps[current] = []
        if '(VALID)' in line:
            valid.add(current)
    elif line.strip() and current is not None:
        deps[current].append(os.path.normpath(os.path.join(build_abs, line.strip())))

common = hashlib.sha256()
common.update(subprocess.run([tidy, '--version'], capture_output=True, text=True).stdout.encode())
for folder, dirs, files in os.walk(root):
    dirs[:] = sorted(d for d in dirs if d not in ('build', '.git'))
    if '.clang-tidy' in files:
        path = os.path.join(folder, '.clang-tidy')
        common.update(rel(path).encode() + content(path).encode())
common = common.hexdigest()

for entry in json.load(open(db)):
    source = os.path.normpath(os.path.join(entry['directory'], entry['file']))
    if not source.startswith(root + '/') or source.startswith(build_abs + '/'):
        continue  # generated sources (moc) are not ours to name
    args = shlex.split(entry['command']) if 'command' in entry else entry['arguments']
    output = args[args.index('-o') + 1] if '-o' in args else None
    key = ''
    if output in valid:
        h = hashlib.sha256(common.encode())
        h.update(' '.join(args).replace(root + '/', '').replace(root, '.').encode())
        for dep in deps[output]:
            h.update(rel(dep).encode() + content(dep).encode())
        key = h.hexdigest()
    print(key, rel(source), sep='\t')
EOF

# Checks one unit (the number of its line in the list, its key, its
# source), or takes its result from the cache. A source built for two
# targets is two units.
check_unit() {
  local key=$2 source=$3 out=$work/out/$1
  if [ -n "$key" ] && [ -f "$cache/$key" ]; then
    cp "$cache/$key" "$out"
    touch "$cache/$key"
    echo cached >> "$work/stats"
    return
  fi
  "$tidy" --quiet -p "$build" "$source" 2>&1 | sed "s#$root/##g" > "$out.new" || :
  mv "$out.new" "$out"
  echo checked >> "$work/stats"
  # A unit that did not compile is checked again next time.
  if [ -n "$key" ] && ! grep -v 'invalid case style' "$out" | grep -q ': error: '; then
    cp "$out" "$cache/$key.$$" && mv "$cache/$key.$$" "$cache/$key"
  fi
}
export -f check_unit
export work cache tidy build root
awk -F '\t' '{ print NR; print $1; print $2 }' "$work/units" |
  xargs -d '\n' -n 3 -P "$jobs" bash -c 'check_unit "$1" "$2" "$3"' _
# Entries nobody used for a month go.
find "$cache" -type f -mtime +30 -delete 2>/dev/null || :

# The violations, each once: clang-tidy prints a header's in every unit that
# includes it, and the wanted name on the third line after it.
python3 - "$work/out" > "$work/report" <<'EOF'
import os, re, sys
found = {}
pattern = re.compile(r"^([^:\s][^:]*):(\d+):\d+: (?:warning|error): invalid case style for (.+?) '(.+)' \[")
for name in sorted(os.listdir(sys.argv[1])):
    lines = open(os.path.join(sys.argv[1], name), errors='replace').read().splitlines()
    for i, line in enumerate(lines):
        m = pattern.match(line)
        if not m:
            continue
        path = os.path.normpath(m.group(1))
        wanted = lines[i + 3].strip() if i + 3 < len(lines) and '^' in lines[i + 2] else '?'
        found.setdefault((path, int(m.group(2)), m.group(4)), (m.group(3), wanted))
for (path, line, name), (kind, wanted) in sorted(found.items()):
    print(f"{path}:{line}: {kind} '{name}' -> '{wanted}'")
EOF
# A unit that does not compile is a failure too: its names went unchecked.
broken=$(grep -h -E ': error: ' "$work/out"/* | grep -v 'invalid case style' | sort -u || :)

violations=$(cat "$work/report")
checked=$(grep -c checked "$work/stats" || :)
cached=$(grep -c cached "$work/stats" || :)
if [ -n "$violations" ]; then
  echo "check-naming: violations:"
  printf '%s\n' "$violations"
fi
if [ -n "$broken" ]; then
  echo "check-naming: units that did not compile for clang-tidy:"
  printf '%s\n' "$broken"
fi
echo "check-naming: $((checked + cached)) units ($checked checked, $cached cached) in $(($(date +%s) - started)) s"
[ -z "$violations" ] && [ -z "$broken" ]
