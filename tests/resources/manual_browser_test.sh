#!/usr/bin/env bash
# manual_browser_test.sh DOC_FOLDER PICTURES: opens the user's manual in headless Chromium and
# checks that it renders whole: every picture loads at the size the page gives it, every link
# inside the page has its target, every link to another file finds that file, no id is given
# twice. Leaves a screenshot of the first screen in PICTURES for a look.
set -euo pipefail
doc=$1
pictures=$2
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is missing: run scripts/install-deps" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zdm-manual-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$doc" "$work/doc_en"
cat >"$work/probe.htm" <<'HTML'
<html><body><iframe id="manual" src="doc_en/doc.htm" width="1000" height="800"></iframe>
<pre id="out"></pre>
<script>
function check() {
  var d = document.getElementById('manual').contentDocument;
  if (!d || d.readyState != 'complete' || !/doc\.htm$/.test(d.location.pathname))
    return setTimeout(check, 20);
  var out = [];
  for (var img of d.images)
    out.push('IMG ' + img.getAttribute('src') + ' ' +
             (img.complete && img.naturalWidth ? img.naturalWidth + 'x' + img.naturalHeight : 'broken') +
             ' ' + img.getAttribute('width') + 'x' + img.getAttribute('height'));
  for (var a of d.querySelectorAll('a[href]')) {
    var h = a.getAttribute('href');
    if (h.charAt(0) == '#') { if (!d.getElementById(h.slice(1))) out.push('MISSING ' + h); }
    else if (!/^[a-z]+:/.test(h)) out.push('FILE ' + h);
  }
  var ids = {};
  for (var e of d.querySelectorAll('[id]')) { if (ids[e.id]) out.push('TWICE ' + e.id); ids[e.id] = 1; }
  out.push('TITLE ' + d.title);
  out.push('SECTIONS ' + d.querySelectorAll('h2').length);
  out.push('DONE');
  document.getElementById('out').textContent = out.join('\n');
}
check();
</script></body></html>
HTML
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars --allow-file-access-from-files
  --virtual-time-budget=10000 --user-data-dir="$work/profile")
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$work/probe.htm" >"$work/dom.txt" 2>"$work/browser.log" ||
  { cat "$work/browser.log" >&2; exit 1; }
sed -n '/<pre id="out">/,/<\/pre>/p' "$work/dom.txt" | sed 's/<[^>]*>//g' >"$work/report.txt"
cat "$work/report.txt"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
grep -q '^DONE$' "$work/report.txt" || fail "the probe did not finish"
grep -q '^TITLE Zorvu Data Modeller 2.21 - User' "$work/report.txt" || fail "the title"
sections=$(sed -n 's/^SECTIONS //p' "$work/report.txt")
[ "${sections:-0}" -ge 15 ] || fail "only ${sections:-0} sections"
[ "$(grep -c '^IMG ' "$work/report.txt")" -ge 3 ] || fail "fewer than three pictures"
while read -r _ src natural given; do
  [ "$natural" = "$given" ] || fail "picture $src loads as $natural, the page gives $given"
done < <(grep '^IMG ' "$work/report.txt")
while read -r _ file; do
  [ -e "$work/doc_en/${file%%#*}" ] || fail "link to a missing file $file"
done < <(grep '^FILE ' "$work/report.txt")
if grep -E '^(MISSING|TWICE) ' "$work/report.txt" >&2; then fail "links without targets or ids given twice"; fi

mkdir -p "$pictures"
timeout 120 "$browser" "${flags[@]}" --window-size=1000,800 --screenshot="$pictures/manual.png" \
  "file://$work/doc_en/doc.htm" >/dev/null 2>>"$work/browser.log" || fail "no screenshot"
[ -s "$pictures/manual.png" ] || fail "empty screenshot"
[ "$failures" -eq 0 ] || exit 1
echo "manual checked"
