#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it: its file list, its
# control data, the desktop entry, and that the installed program starts from a temporary root.
# Needs a display for the program (the test command's private Xvfb screen).
#   usage: scripts/check-package.sh <build-dir>
set -euo pipefail
build=${1:?usage: $0 <build-dir>}
fail() { echo "package check: $*" >&2; exit 1; }

cmake --build "$build" --target package -j "${JOBS:-2}" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/velmara_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

info=$(dpkg-deb --info "$deb")
for field in "Package: velmara" "Version: $version" "Architecture: amd64"; do
  grep -qx " $field" <<<"$info" || fail "control lacks '$field'"
done
# Who answers for the package, signed as in its changelog; no placeholder address or page.
maintainer=$(dpkg-deb --field "$deb" Maintainer)
grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$maintainer" ||
  fail "Maintainer is not 'Name <address>': $maintainer"
homepage=$(dpkg-deb --field "$deb" Homepage)
for field in "$maintainer" "$homepage"; do
  ! grep -Eqi 'localhost|127\.0\.0\.1|changeme|todo' <<<"$field" || fail "placeholder: $field"
done
[ -z "$homepage" ] || grep -Eq '^https://[^/]+\.[a-z]+(/|$)' <<<"$homepage" ||
  fail "Homepage is not a web address: $homepage"
depends=$(dpkg-deb --field "$deb" Depends)
for runtime in libwxgtk3.2-1 libwxgtk-gl3.2-1 libwxbase3.2-1 liblo7 libedf1; do
  grep -q "$runtime" <<<"$depends" || fail "Depends lacks $runtime: $depends"
done

want="./usr/bin/velmara
./usr/bin/velmara-export
./usr/bin/velmara-glove-sim
./usr/bin/velmara-project
./usr/bin/velmara-report
./usr/lib/udev/rules.d/60-velmara.rules
./usr/share/applications/velmara.desktop
./usr/share/doc/velmara/changelog.gz
./usr/share/doc/velmara/copyright
./usr/share/icons/hicolor/scalable/apps/velmara.svg
./usr/share/man/man1/velmara-export.1.gz
./usr/share/man/man1/velmara-glove-sim.1.gz
./usr/share/man/man1/velmara-project.1.gz
./usr/share/man/man1/velmara-report.1.gz
./usr/share/man/man1/velmara.1.gz"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$files" = "$want" ] || fail "file list differs:
$(diff <(echo "$want") <(echo "$files") || true)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for p in velmara velmara-export velmara-glove-sim velmara-project velmara-report; do
  [ -x "$root/usr/bin/$p" ] || fail "$p is not executable"
done
doc="$root/usr/share/doc/velmara"
grep -qx "Upstream-Name: velmara" "$doc/copyright" || fail "copyright names no Upstream-Name"
grep -q "^License: " "$doc/copyright" || fail "copyright states no License"
# The changelog's newest entry is this version's, signed by the package's Maintainer.
head=$(gzip -dc "$doc/changelog.gz" | head -1)
[ "$head" = "velmara ($version) unstable; urgency=medium" ] || fail "changelog begins: $head"
gzip -dc "$doc/changelog.gz" | grep -m1 '^ -- ' | grep -qF " -- $maintainer  " ||
  fail "the changelog's newest entry is not signed by $maintainer"
# Each program's page holds every option its --help lists.
for p in velmara velmara-export velmara-glove-sim velmara-project velmara-report; do
  page=$(gzip -dc "$root/usr/share/man/man1/$p.1.gz") || fail "$p.1.gz does not unpack"
  grep -q "^\.TH \"\?${p^^}\"\? \"\?1\"\? " <<<"$page" || fail "$p.1 has no .TH header for section 1"
  options=$(WINDIR="$root/windir" timeout 60 "$root/usr/bin/$p" --help 2>&1 |
    grep -o -- '--[a-z][a-z-]*' | sort -u) || true
  [ -n "$options" ] || [ "$p" = velmara-project ] || fail "$p --help lists no option"
  for option in $options; do
    grep -qF -- "${option//-/\\-}" <<<"$page" || fail "$p.1 lacks $option"
  done
done

# --help prints the usage and ends without opening a window or reading a project.
set +e
help=$(cd "$root" && WINDIR="$root/windir" timeout 60 "$root/usr/bin/velmara" --help 2>&1)
rc=$?
set -e
grep -q "Usage: velmara" <<<"$help" || fail "velmara --help (exit $rc) printed: $help"
[ "$rc" -lt 124 ] || [ "$rc" -eq 255 ] || fail "velmara --help ended with $rc"
[ ! -e "$root/windir/mirel.ini" ] || fail "velmara --help wrote a project file"

# The packaged report program runs from the package's files alone.
usage=$("$root/usr/bin/velmara-report" --help) || fail "velmara-report --help failed"
grep -q "usage: velmara-report" <<<"$usage" || fail "velmara-report --help printed: $usage"
# The packaged exporter turns a small recording into an EDF+ file.
printf '%s\n' '# Velmara 0.1' '# started,2027-01-02T05:15:26.123Z' \
  '# glove,1,"A",Left,COM3,,0:1024,0:1024,0:1024,0:1024,0:1024' \
  'time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,finger3_raw,finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,finger4_pct,finger5_pct,roll,pitch,acc_x,acc_y,acc_z,marker' \
  '0.000000,1,0,1,2,3,4,5,6,7,8,1.0,2,3,4,5,6,7,8,9,10,' >"$root/rec.csv"
"$root/usr/bin/velmara-export" --edf "$root/rec.csv" >/dev/null ||
  fail "velmara-export could not export a recording"
[ -s "$root/rec-glove1.edf" ] || fail "velmara-export wrote no rec-glove1.edf"

desktop="$root/usr/share/applications/velmara.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/$exe" ] || fail "Exec=$exe is not in the package"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"
convert "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" png:- >/dev/null ||
  fail "the icon does not render"
grep -q 'ENV{ID_MM_DEVICE_IGNORE}="1"' "$root/usr/lib/udev/rules.d/60-velmara.rules" ||
  fail "the udev rule does not keep ModemManager off"
echo "package check: $deb is complete"
