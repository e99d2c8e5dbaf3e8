#!/usr/bin/env bash
# The shop through the Win32 windows under Wine (ppp-shop-win.exe), and the
# bending sheet it prints read back as text:
#   shop_test.sh WINE_RUN PPP_WINTEXT_EXE PPP_SHOP_WIN_EXE SHOPS OUT [SCREENSHOTS]
# A printer is added first (Wine's PostScript driver, made the default); the
# program answers the print dialog with it and a file of OUT, which ps2pdf
# and pdftotext read back. With SCREENSHOTS (a folder), the « Atelier »
# window's picture and the U channel's printed sheet go there as
# atelier-windows.png and fiche-pliage-windows.png.
set -uo pipefail
run=$1
wintext=$2
program=$3
shops=$4
out=$5
shots=${6:-}
here=$(dirname "$0")
for tool in ps2pdf pdftotext; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$here/with_display.sh" "$run" "$wintext" printer "Fichier PostScript" "$out/port.ps" >/dev/null ||
  fail "the test printer could not be added"
picture=()
[ -n "$shots" ] && picture=("$(printf 'Z:%s' "$out/atelier.bmp" | tr / '\\')")
bash "$here/with_display.sh" "$run" "$program" "$(printf 'Z:%s' "$shops" | tr / '\\')" \
  "$(printf 'Z:%s' "$out" | tr / '\\')" "${picture[@]}" | tr -d '\r' || failures=$((failures + 1))

# The warned part's sheet, read back.
if ps2pdf "$out/pliage.ps" "$out/pliage.pdf" 2>/dev/null; then
  page=$(pdftotext "$out/pliage.pdf" - 2>/dev/null | tr '\n' ' ' | tr -s ' ')
  for text in "Fiche de pliage" "149,1" "Avertissement" "Acier S235"; do
    case $page in
      *"$text"*) echo "ok: the printed sheet reads « $text »" ;;
      *) fail "the printed sheet does not read « $text »: $page" ;;
    esac
  done
else
  fail "no printed sheet in $out/pliage.ps"
fi
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  ps2pdf "$out/pliage-u.ps" "$out/pliage-u.pdf" 2>/dev/null &&
    pdftoppm -png -r 60 -singlefile "$out/pliage-u.pdf" "$shots/fiche-pliage-windows"
  [ -s "$out/atelier.bmp" ] && convert "$out/atelier.bmp" "$shots/atelier-windows.png"
fi
[ $failures -eq 0 ] && echo "all printed sheet checks passed"
exit $((failures > 0))
