#!/usr/bin/env bash
# Checks the installed layout of a build folder (default build/):
# - the desktop's files pass their validators (desktop-file-validate,
#   appstreamcli, xmllint against desktop/mime-info.rng, update-mime-database,
#   groff for the manual pages, bash-completion for the completion);
# - `cmake --install` into a DESTDIR places exactly scripts/installed_files.txt;
# - the installed arklist-cli, not the build's, lists a fixture archive, and
#   the installed arklist starts offscreen and ends; neither writes into the
#   installed folders, and both keep their settings in $HOME/.config/arklist;
# - `cpack -G DEB` makes a package holding the same files, with the library
#   dependencies of its binaries.
# The installed arklist has no way to end on its own: it is left until it
# waits in its event loop with its window shown, then ended with SIGTERM,
# which must be what ends it (status 143; a crash gives another status).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "install check: $*" >&2
  exit 1
}

libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
sed "s|@LIBDIR@|$libdir|" scripts/installed_files.txt | sort >"$work/expected"

# Every file and link below a folder, as paths relative to it.
list_files() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }

echo "== install into a DESTDIR"
dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
list_files "$dest" >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from scripts/installed_files.txt"
usr=$dest/usr
for binary in "$usr/bin/arklist" "$usr/bin/arklist-cli"; do
  if readelf -d "$binary" | grep -F "$build" >/dev/null; then
    fail "$binary still names the build folder in its run path"
  fi
done

echo "== validators"
desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml
xmllint --noout --relaxng desktop/mime-info.rng "$usr/share/mime/packages/arklist.xml"
xmllint --noout "$usr"/share/icons/hicolor/scalable/apps/*.svg
mkdir -p "$work/mime/packages"
cp "$usr/share/mime/packages/arklist.xml" "$work/mime/packages/"
XDG_DATA_DIRS=$work XDG_DATA_HOME=$work update-mime-database "$work/mime" 2>"$work/mime.log"
[[ ! -s $work/mime.log ]] || fail "update-mime-database: $(cat "$work/mime.log")"
grep -q "application/x-arklist-catalog" "$work/mime/globs2" || fail "no glob for the catalog type"
for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
  [[ -z $warnings ]] || fail "$page: $warnings"
done
completions=$(bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  complete_words() {
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _arklist_cli; echo "${COMPREPLY[*]}"
  }
  complete_words arklist-cli ""; complete_words arklist-cli list --sort ""
' _ "$usr/share/bash-completion/completions/arklist-cli")
[[ $completions == $'list search dups resort find export library extract --help --version\n0 1 2 3 4' ]] || fail "completion gave: $completions"

echo "== the installed arklist-cli and arklist"
home=$work/home
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
# env execs the program, so a program started in the background keeps the
# pid that $! gives.
installed_env=(env -u LD_LIBRARY_PATH -u XDG_CONFIG_HOME -u WINDIR HOME="$home"
  XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen)
listing=$("${installed_env[@]}" "$usr/bin/arklist-cli" list tests/fixtures/zip/infozip.zip)
grep -q "^README.TXT	infozip.zip	" <<<"$listing" || fail "arklist-cli listed: $listing"
[[ -z $(ls -A "$home") ]] || fail "arklist-cli wrote into the home folder: $(ls -AR "$home")"
win16=$(ldd "$usr/bin/arklist-cli" | awk '$1 == "libwin16.so" {print $3}')
[[ $(realpath "$win16") == "$usr/$libdir/libwin16.so" ]] ||
  fail "arklist-cli takes libwin16.so from $win16, not from the installed library folder"

"${installed_env[@]}" "$usr/bin/arklist" >"$work/arklist.log" 2>&1 &
pid=$!
settings=$home/.config/arklist
for _ in $(seq 100); do
  [[ -f $settings/Arklist.ini && -f $settings/windows/WIN.INI ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[[ -f $settings/Arklist.ini ]] || fail "arklist wrote no settings file: $(cat "$work/arklist.log")"
grep -qx "STARTDIR=$home" "$settings/Arklist.ini" || fail "settings: $(cat "$settings/Arklist.ini")"
grep -qx "device=PDF Printer,PDF,FILE:" "$settings/windows/WIN.INI" || fail "no WIN.INI naming the PDF printer"
# Waiting in poll() is the event loop's idle state; a kernel that hides
# wchan shows "0", and the check goes on without it.
for _ in $(seq 100); do
  wchan=$(cat "/proc/$pid/wchan" 2>/dev/null || echo gone)
  [[ $wchan == *poll* || $wchan == 0 || $wchan == gone ]] && break
  sleep 0.1
done
[[ $(readlink "/proc/$pid/exe") == "$usr/bin/arklist" ]] ||
  fail "arklist ended before it was asked to: $(cat "$work/arklist.log")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[[ $status == 143 ]] || fail "arklist ended with status $status: $(cat "$work/arklist.log")"

list_files "$dest" >"$work/after"
diff -u "$work/expected" "$work/after" || fail "something was written into the installed folders"

echo "== Debian package"
rm -f "$build"/arklist_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/arklist_*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from scripts/installed_files.txt"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6printsupport6 libqt6network6 libc6 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
echo "install check passed: $(basename "$deb")"
