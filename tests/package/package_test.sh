#!/usr/bin/env bash
# package_test.sh BUILD SOURCE: builds the .deb of BUILD with CPack into a scratch folder and
# checks it: the control data, every file the programs need, the programs run from the
# unpacked tree (which finds its own libraries and data), and, as root, dpkg's own unpacking.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zdm-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_line() { # FILE PATTERN WHAT
  grep -Eq -- "$2" "$1" || fail "$3 (no line matching '$2' in $(basename "$1"))"
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single package was built" >&2; exit 1; }
deb=${debs[0]}

# Control data: the name, the version of the project, dependencies on Debian's packages.
dpkg-deb -f "$deb" >"$work/control"
version=$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
expect_line "$work/control" '^Package: zorvudm$' "package name"
expect_line "$work/control" "^Version: ${version//./\\.}\$" "version of the project"
expect_line "$work/control" '^Architecture: ' "architecture"
for dep in libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 libodbc2 libfontconfig1 \
  libfreetype6 libharfbuzz0b; do
  expect_line "$work/control" "^Depends: (.*, )?$dep( \\(|,|\$)" "dependency on $dep"
done
expect_line "$work/control" '^Recommends: .*shared-mime-info' "recommends shared-mime-info"
dpkg-deb -I "$deb" >"$work/info"

# Contents: the programs, the private libraries, the data, the desktop's files; owned by root;
# nothing of the tests or benchmarks.
dpkg-deb -c "$deb" >"$work/contents"
for path in usr/bin/zorvudm usr/bin/zdm usr/bin/zorvudm-setup \
  usr/lib/zorvudm/libzorvu_dbc.so usr/lib/zorvudm/libzorvu_odbc.so \
  usr/share/zorvudm/key29x15.gif usr/share/zorvudm/doc_en/doc.htm \
  usr/share/zorvudm/icons/app.svg usr/share/zorvudm/mime/zorvudm.xml \
  usr/share/zorvudm/doc_en/pictures/main_window.png usr/share/zorvudm/examples/shop.zer \
  usr/share/zorvudm/examples/shop.sqlite usr/share/zorvudm/examples/odbc.ini \
  usr/share/zorvudm/fonts/DejaVuSans.ttf usr/share/zorvudm/fonts/DejaVuSans-Bold.ttf \
  usr/share/applications/zorvudm.desktop usr/share/mime/packages/zorvudm.xml \
  usr/share/icons/hicolor/scalable/apps/zorvudm.svg \
  usr/share/icons/hicolor/scalable/mimetypes/application-x-zer-model.svg; do
  expect_line "$work/contents" " \\./${path//./\\.}\$" "$path in the package"
done
for program in zorvudm zdm zorvudm-setup; do
  expect_line "$work/contents" "^-rwxr-xr-x root/root .* \\./usr/bin/$program\$" "$program executable"
done
if grep -Eq '_tests$|_bench$|gtest|/tmp/|/build/' "$work/contents"; then
  fail "the package holds files of the build: $(grep -E '_tests$|_bench$|gtest|/tmp/|/build/' "$work/contents" | head -3)"
fi
if [ -n "$(grep -v ' root/root ' "$work/contents")" ]; then fail "files not owned by root"; fi

# The unpacked tree: the programs find their libraries and data relative to themselves.
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin
# ldd's lists are read whole first: grep -q stops reading at its first match, and under
# pipefail the writer's broken pipe would fail the check.
for program in zorvudm zdm zorvudm-setup; do
  libraries=$(ldd "$bin/$program")
  if grep -q 'not found' <<<"$libraries"; then
    fail "$program misses libraries: $(grep 'not found' <<<"$libraries" | head -3)"
  fi
done
grep -q "=> $work/root/usr/bin/../lib/zorvudm/libzorvu_dbc.so" <<<"$(ldd "$bin/zdm")" ||
  fail "zdm does not load its loader library from the package"
desktop-file-validate "$work/root/usr/share/applications/zorvudm.desktop" ||
  fail "desktop-file-validate refuses the desktop entry"
mkdir -p "$work/home/Desktop"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset ZORVUDM_CONFIG XDG_DESKTOP_DIR
"$bin/zdm" --help >"$work/help" 2>&1 || fail "zdm --help failed: $(cat "$work/help")"
expect_line "$work/help" '^Usage: zdm COMMAND' "zdm --help prints its usage"
"$bin/zdm" html "$source/examples/shop.zer" -o "$work/report/shop.htm" >"$work/html.log" 2>&1 ||
  fail "zdm html failed: $(cat "$work/html.log")"
cmp -s "$work/report/key29x15.gif" "$source/resources/key29x15.gif" ||
  fail "zdm html did not find the key picture in the package's data folder"
"$bin/zorvudm-setup" --no-window >"$work/setup.log" 2>&1 ||
  fail "zorvudm-setup failed: $(cat "$work/setup.log")"
expect_line "$work/setup.log" '^SETUP IS COMPLETE\.$' "zorvudm-setup completes"
expect_line "$HOME/.config/zorvudm/app-paths.ini" "^Path=$work/root/usr/share/zorvudm/\$" \
  "zorvudm-setup registers the package's data folder"
expect_line "$XDG_DATA_HOME/applications/zorvudm.desktop" "^Exec=\"$work/root/usr/bin/zorvudm\" %f\$" \
  "the desktop entry starts the package's zorvudm"
[ -f "$HOME/Desktop/Zorvu Data Modeller.desktop" ] || fail "no shortcut on the desktop"
grep -q 'SETUP' "$work/root/usr/share/zorvudm/doc_en/doc.htm" 2>/dev/null ||
  fail "the manual in the package does not describe the setup"

# dpkg itself unpacks the package into a scratch root with a database of its own.
if [ "$(id -u)" -eq 0 ]; then
  dpkg_root=$work/dpkg-root
  mkdir -p "$dpkg_root"/var/lib/dpkg/{info,updates,triggers} "$dpkg_root/var/log"
  touch "$dpkg_root"/var/lib/dpkg/{status,available}
  # dpkg logs into the machine's own log unless told otherwise.
  dpkg --root="$dpkg_root" --log="$dpkg_root/var/log/dpkg.log" --force-depends --unpack "$deb" \
    >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --unpack failed: $(cat "$work/dpkg.log")"
  dpkg --root="$dpkg_root" -L zorvudm >"$work/listed"
  expect_line "$work/listed" '^/usr/bin/zorvudm-setup$' "dpkg lists the installed files"
  "$dpkg_root/usr/bin/zdm" --help >/dev/null 2>&1 || fail "zdm --help from dpkg's root failed"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- control"; cat "$work/control"; echo "--- contents"; cat "$work/contents"
  exit 1
fi
echo "package $(basename "$deb") checked"
