#!/usr/bin/env bash
# The Windows window under Wine on a virtual X server, driven with xdotool as
# a person would, and read from outside with ppp-wintext.exe:
#   window_test.sh WINE_RUN PRISE_PAR_PLI_EXE PPP_WINTEXT_EXE [SCREENSHOT.png]
# At the end it prints the sheet through the print dialog on a PostScript
# printer that writes to a file, and reads the page back (ps2pdf, pdftotext).
# Every wait ends on the event it waits for (a text, a window, a pixel, a
# file); the one limit in time is the test's deadline, inside ctest's, so
# that a slow machine only waits longer and a window that never answers
# still fails rather than hangs.
set -uo pipefail
run=$1
exe=$2
wintext=$3
shot=${4:-}

for tool in Xvfb xdotool ps2pdf pdftotext; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

# A display of our own.
. "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_start 1024x768x24 || exit 1
pids+=("$xvfb_pid")
# A Wine prefix of its own too: the console programs of the other tests,
# started without a display, may have started the shared prefix's desktop
# where no window can be seen.
export WINEPREFIX="${PPP_WINDOW_WINEPREFIX:-$(cd "$(dirname "$run")" && pwd)/wineprefix-window}"

deadline=$((SECONDS + ${PPP_WINDOW_TEST_LIMIT:-420}))
waiting() { [ "$SECONDS" -lt "$deadline" ]; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}
state() { PPP_WINE_TIMEOUT=30 "$run" "$wintext" "$@" 2>/dev/null | tr -d '\r'; }
line() { state | grep "^$1 " ; }
# Waits until `line NAME` reads EXPECTED (the window handles keys asynchronously).
wait_for() {
  local got=""
  while waiting; do
    got=$(line "$1")
    [ "$got" = "$2" ] && break
    sleep 0.25
  done
  expect "$3" "$2" "$got"
}

# Wine draws the window's frame itself (there is no window manager here).
PPP_WINE_TIMEOUT=60 "$run" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# The printer: Wine's PostScript driver writing into a file of our own; no
# header remembered from an earlier run.
printed="$(cd "$(dirname "$exe")" && pwd)/window-test-print"
rm -rf "$printed"
mkdir -p "$printed"
PPP_WINE_TIMEOUT=60 "$run" "$wintext" printer "Fichier PostScript" "$printed/fiche.ps" >/dev/null ||
  fail "the test printer could not be added"
PPP_WINE_TIMEOUT=60 "$run" reg delete 'HKCU\Software\Ravelon\prise-par-pli\fiche' /f >/dev/null 2>&1

PPP_WINE_TIMEOUT=300 "$run" "$exe" >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")

id=""
while waiting; do
  id=$(xdotool search --onlyvisible --name "Ravelon" 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.5
done
[ -n "$id" ] || { echo "FAIL: the window did not appear"; exit 1; }

expect "caption" "Ravelon utilitaires -Calcul de prise par pli " "$(xdotool getwindowname "$id")"
xdotool windowfocus --sync "$id" 2>/dev/null
wait_for focus "focus ep" "the window starts with the focus in ep"

expected_start="ce1 [    2.00]
ci1 [0]
ci2 [0]
ce2 [    2.00]
ep [2]
ray [2]
ang [90]
hi [0]
he [    2.00]
de [    0.71]
focus ep
fibre r1"
expect "start-up texts and focus" "$expected_start" "$(state | grep -v '^caption')"

# Tab from ep along the form's order, through the checked fibre button and
# round to ce1, then ci1 with its text selected: typing replaces it.
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab
wait_for focus "focus ci1" "Tab wraps round to ci1"
xdotool type --delay 80 "50"
wait_for de "de [   50.71]" "typing 50 in ci1: de"
expect "typing 50 in ci1: ce1" "ce1 [   52.00]" "$(line ce1)"
expect "typing 50 in ci1: hi" "hi [   50.00]" "$(line hi)"
expect "typing 50 in ci1: he" "he [   52.00]" "$(line he)"
expect "typing 50 in ci1: ci1" "ci1 [50]" "$(line ci1)"

# Enter moves on to the next field and inserts nothing.
xdotool key Return
wait_for focus "focus ci2" "Enter moves on to ci2"
expect "Enter inserts nothing" "ci1 [50]" "$(line ci1)"

# An overflow opens the error box, titled with the program's title.
title=$(basename "$exe")
title=${title%%.*}
title="${title:0:1}$(printf '%s' "${title:1}" | tr '[:upper:]' '[:lower:]')"
xdotool type --delay 80 "1e309"
box=""
while waiting; do
  box=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.25
done
[ -n "$box" ] && echo "ok: error box titled $title" || fail "no error box titled $title"
expect "error box text" "box [Débordement en virgule flottante.]" "$(state box "$title")"
if [ -n "$shot" ] && [ -n "$box" ]; then import -window root "${shot%.png}-error.png" 2>/dev/null; fi

# OK closes the box; the window is alive and answers.
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
while waiting; do
  xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || break
  sleep 0.25
done
xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 && fail "the error box stayed open"
xdotool windowfocus --sync "$id" 2>/dev/null
wait_for focus "focus ci2" "after the box: the focus back in ci2"
expect "after the box: ci2 keeps its text" "ci2 [1e309]" "$(line ci2)"
xdotool key Tab
wait_for focus "focus ce2" "after the box: the window answers Tab"

# The marks: ci2 holds "1e309", beyond the numbers the calculation knows, and
# the results it left behind (ce2, the read-out) are not up to date. Each has
# a red frame on the screen and says why in its tooltip.
pixel() {  # pixel X Y -> "#RRGGBB" on the screen
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
framed() {  # framed NAME WHAT: the red frame just outside the control's left edge
  # The window repaints its marks after the key that set them is handled, and
  # Wine's painting reaches the X server later still under load: wait for it.
  local x y w h got=""
  read -r _ x y w h <<< "$(state place "$1")"
  while waiting; do
    got=$(pixel $((x - 1)) $((y + h / 2)))
    [ "$got" = "#C80000" ] && break
    sleep 0.25
  done
  expect "$2" "#C80000" "$got"
}
framed ci2 "a red frame around ci2 (1e309)"
framed ce2 "a red frame around ce2 (not up to date)"
framed Panel1 "a red frame around the read-out (not up to date)"
read -r _ x y w h <<< "$(state place ep)"

# ci2 read whole again (every recalculation stops on it until then), then
# "2,5" typed into ep: read as 2, marked; the tooltip says so.
xdotool key shift+Tab
wait_for focus "focus ci2" "Shift+Tab to ci2"
xdotool type --delay 80 "30"
wait_for ci2 "ci2 [30]" "typing 30 in ci2"
# The window has repainted once ci2's own frame is gone.
read -r _ cx cy _ ch <<< "$(state place ci2)"
while waiting && [ "$(pixel $((cx - 1)) $((cy + ch / 2)))" = "#C80000" ]; do sleep 0.25; done
wait_for de "de [   80.71]" "typing 30 in ci2: de"
if [ -n "$shot" ]; then  # a part (50 and 30 inside), once the read-out's frame is gone; frame included
  read -r _ px py _ ph <<< "$(state place Panel1)"
  while waiting && [ "$(pixel $((px - 1)) $((py + ph / 2)))" = "#C80000" ]; do sleep 0.25; done
  import -window root -crop "$(xdotool getwindowgeometry --shell "$id" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2}
    END {print w "x" h "+" x "+" y}')" +repage "$shot"
fi
[ "$(pixel $((x - 1)) $((y + h / 2)))" != "#C80000" ] && echo "ok: no frame around ep" || fail "a frame around ep"
xdotool key Tab Tab
wait_for focus "focus ep" "Tab to ep"
xdotool type --delay 80 "2,5"
wait_for ep "ep [2,5]" "typing 2,5 in ep"
framed ep "a red frame around ep (2,5)"
xdotool mousemove $((x + w / 2)) $((y + h / 2)); sleep 0.2
xdotool mousemove $((x + w / 2 + 2)) $((y + h / 2)); 
tip=""
while waiting; do
  tip=$(state tip)
  [ "$tip" != "none" ] && [ -n "$tip" ] && break
  sleep 0.25
done
expect "ep's tooltip says how 2,5 is read" "tip [« 2,5 » est lu 2 : le séparateur décimal est le point." "$(printf '%s\n' "$tip" | head -n 1)"
if [ -n "$shot" ]; then import -window root -crop "$(xdotool getwindowgeometry --shell "$id" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2}
    END {print w + 160 "x" h "+" x "+" y}')" +repage "${shot%.png}-marks.png"; fi

# Copier la fiche (Ctrl+Shift+C): the sheet says so at its top and beside ep.
xdotool key ctrl+shift+c
sheet=""
while waiting; do
  sheet=$(state clip)
  case $sheet in ATTENTION*) break ;; esac
  sleep 0.25
done
expect "the copied sheet begins with its warning" \
  "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites (voir les remarques)." \
  "$(printf '%s\n' "$sheet" | head -n 1)"
expect "the copied sheet marks ep beside its value" \
  "$(printf 'Épaisseur (mm)\t2,5\t« 2,5 » est lu 2 : le séparateur décimal est le point.')" \
  "$(printf '%s\n' "$sheet" | grep '^Épaisseur')"
expect "ep keeps its text" "ep [2,5]" "$(line ep)"
if [ -n "$shot" ]; then  # the copied sheet, pasted into Notepad
  PPP_WINE_TIMEOUT=60 "$run" notepad >/dev/null 2>&1 &
  pids=("$!" "${pids[@]}")
  pad=""
  while waiting; do
    pad=$(xdotool search --onlyvisible --name "Notepad|Bloc-notes" 2>/dev/null | head -n 1)
    [ -n "$pad" ] && break
    sleep 0.25
  done
  if [ -n "$pad" ]; then
    xdotool windowfocus --sync "$pad" 2>/dev/null
    sleep 0.5
    xdotool key ctrl+v
    sleep 1
    import -window root -crop "$(xdotool getwindowgeometry --shell "$pad" | awk -F= '
      /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2}
      END {print w "x" h "+" x "+" y}')" +repage "${shot%.png}-sheet.png"
  fi
fi

# En-tête de la fiche: from the drawing's context menu, the three items typed
# into its dialog and kept for the printed page.
xdotool windowfocus --sync "$id" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 60)) $((Y + 420)) click 3
while waiting; do
  [ "$(state menu)" = menu ] && break
  sleep 0.25
done
expect "the drawing's context menu" "menu" "$(state menu)"
xdotool key --delay 100 Down Down Down Return
dialog=""
while waiting; do
  dialog=$(xdotool search --onlyvisible --name "^En-tête de la fiche\$" 2>/dev/null | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.25
done
if [ -n "$dialog" ]; then
  echo "ok: the header's dialog opens from the drawing's menu"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  sleep 0.3
  xdotool type --delay 60 "R-42"; xdotool key Tab
  xdotool type --delay 60 "Inox 304L"; xdotool key Tab
  xdotool type --delay 60 "12"; xdotool key Return
  while waiting && xdotool search --onlyvisible --name "^En-tête de la fiche\$" >/dev/null 2>&1; do sleep 0.25; done
else
  fail "no dialog « En-tête de la fiche »"
fi
reference() {
  PPP_WINE_TIMEOUT=60 "$run" reg query 'HKCU\Software\Ravelon\prise-par-pli\fiche' /v reference 2>/dev/null |
    tr -d '\r' | awk '$1 == "reference" {print $3}'
}
got=$(reference)
while [ "$got" != "R-42" ] && waiting; do sleep 0.25; got=$(reference); done
expect "the header is remembered under the user's key" "R-42" "$got"

# Imprimer la fiche (Ctrl+P): the print dialog, OK, and the page in the file.
xdotool windowfocus --sync "$id" 2>/dev/null
sleep 0.3
xdotool key ctrl+p
print=""
while waiting; do
  print=$(xdotool search --onlyvisible --name "^(Print|Imprimer|Impression)\$" 2>/dev/null | head -n 1)
  [ -n "$print" ] && break
  sleep 0.25
done
if [ -n "$print" ]; then
  echo "ok: Ctrl+P opens the print dialog"
  xdotool windowfocus --sync "$print" 2>/dev/null
  sleep 0.3
  xdotool key Return
else
  fail "Ctrl+P opened no print dialog"
fi
while waiting; do
  grep -q '^%%EOF' "$printed/fiche.ps" 2>/dev/null && break
  sleep 0.25
done
if grep -q '^%%EOF' "$printed/fiche.ps" 2>/dev/null &&
   ps2pdf "$printed/fiche.ps" "$printed/fiche.pdf" 2>/dev/null; then
  echo "ok: the sheet is printed"
  # The page's text on one line, blanks squeezed.
  page=$(pdftotext "$printed/fiche.pdf" - 2>/dev/null | tr '\n' ' ' | tr -s ' ')
  expect "one page" "Pages: 1" "$(pdfinfo "$printed/fiche.pdf" 2>/dev/null | grep -o '^Pages: *1$' | tr -s ' ')"
  for text in "Fiche de pliage" "Référence : R-42" "Matière : Inox 304L" "Quantité : 12" "Date : " \
              "ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont écrites" \
              "Épaisseur (mm) 2,5 mm" "« 2,5 » est lu 2 : le séparateur décimal est le point." \
              "Angle entre les ailes (°) 90°" "Cote intérieure de l'aile inclinée (mm) 50 mm" \
              "Fibre neutre à 1/2 épaisseur"; do
    case $page in
      *"$text"*) echo "ok: the page reads « $text »" ;;
      *) fail "the page does not read « $text »: $page" ;;
    esac
  done
  if [ -n "$shot" ]; then
    pdftoppm -png -r 60 -singlefile "$printed/fiche.pdf" "${shot%.png}-fiche"
  fi
else
  fail "nothing printed into $printed/fiche.ps"
fi

# Enregistrer le flan (Ctrl+Shift+D) while ep is marked: a box says why there
# is no blank, before any width is asked for.
xdotool windowfocus --sync "$id" 2>/dev/null
sleep 0.3
xdotool key ctrl+shift+d
box=""
while waiting; do
  box=$(xdotool search --onlyvisible --name "^Pas de flan\$" 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.25
done
expect "a marked part: the box says why there is no blank" \
  "box [Pas de flan : Développé calculé avec l'épaisseur : « 2,5 » est lu 2 : le séparateur décimal est le point.]" \
  "$(state box "Pas de flan")"
if [ -n "$box" ]; then
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  while waiting; do
    xdotool search --onlyvisible --name "^Pas de flan\$" >/dev/null 2>&1 || break
    sleep 0.25
  done
fi

# Maximised, the form keeps its size, centred in the client area.
read -r _ cx cy cw ch <<< "$(state client)"
read -r _ ex ey _ _ <<< "$(state place ep)"
state maximize >/dev/null
while waiting; do
  read -r _ mx my mw mh <<< "$(state client)"
  [ "${mw:-0}" -gt "$cw" ] && break
  sleep 0.25
done
if [ "${mw:-0}" -gt "$cw" ]; then
  # The controls are placed once the window has its new size: wait for ep's place.
  want="place $((ex - cx + (mw - cw) / 2)) $((ey - cy + (mh - ch) / 2))"
  placed() { state place ep | awk '{print "place", $2 - '"$mx"', $3 - '"$my"'}'; }
  got=$(placed)
  while [ "$got" != "$want" ] && waiting; do sleep 0.25; got=$(placed); done
  expect "maximised: ep at its place in the centred form" "$want" "$got"
else
  fail "the window did not maximise"
fi

# The profile window: Ctrl+Shift+P opens it, « Nouveau profil » (Ctrl+N)
# starts afresh, and a U channel typed into « Profil » gives its length at
# once; the profile is kept in the registry.
xdotool windowfocus --sync "$id" 2>/dev/null
sleep 0.3
xdotool key ctrl+shift+p
profile=""
while waiting; do
  profile=$(state profil | grep '^title ')
  [ -n "$profile" ] && break
  sleep 0.25
done
expect "Ctrl+Shift+P opens the profile window" "title [Profil à plusieurs plis]" "$profile"
pid=$(xdotool search --onlyvisible --name "plusieurs plis" 2>/dev/null | head -n 1)
if [ -n "$pid" ]; then
  xdotool windowfocus --sync "$pid" 2>/dev/null
  sleep 0.3
  xdotool key ctrl+n
  while waiting; do
    [ "$(state profil | grep '^focus ')" = "focus profil" ] && [ "$(state profil | grep '^profil ')" = "profil []" ] && break
    sleep 0.25
  done
  expect "a new profile has the focus in « Profil »" "focus profil" "$(state profil | grep '^focus ')"
  expect "a new profile: thickness 2" "ep [2]" "$(state profil | grep '^ep ')"
  xdotool type --delay 60 "40 90 100 90 40"
  got=""
  while waiting; do
    got=$(state profil | grep '^de ')
    [ "$got" = "de [  173.42]" ] && break
    sleep 0.25
  done
  expect "the U channel 40 90 100 90 40: its developed length" "de [  173.42]" "$got"
  expect "the profile is kept under the user's key" "40 90 100 90 40" \
    "$(PPP_WINE_TIMEOUT=60 "$run" reg query 'HKCU\Software\Ravelon\prise-par-pli\profil' /v texte 2>/dev/null |
       tr -d '\r' | awk '$1 == "texte" {sub(/^ *texte +REG_SZ +/, ""); print}')"
  # Tab reaches the list; Ctrl+Enter adds a flange and a bend at its end,
  # Ctrl+Delete takes the row away: « Profil » follows both.
  xdotool key Tab
  wait_profil() {  # wait_profil LINE WHAT
    local got=""
    while waiting; do
      got=$(state profil | grep "^${1%% *} ")
      [ "$got" = "$1" ] && break
      sleep 0.25
    done
    expect "$2" "$1" "$got"
  }
  wait_profil "focus liste" "Tab from « Profil » to the list"
  xdotool key ctrl+Return
  wait_profil "profil [40 90 100 90 40 90]" "Ctrl+Enter adds a bend and a flange to the profile"
  xdotool key ctrl+Delete
  wait_profil "profil [40 90 100 90 40]" "Ctrl+Delete takes them away"
  # « Largeur » (Alt+L) takes the part's width; nothing of the window
  # overlaps another.
  xdotool key alt+l
  wait_profil "focus largeur" "Alt+L: the focus in « Largeur »"
  xdotool type --delay 60 "500"
  wait_profil "largeur [500]" "typing the width 500"
  expect "nothing of the profile window overlaps" "overlap none" "$(state profil | grep '^overlap ')"
  # Enregistrer le flan (Ctrl+Shift+D): the save dialog, a name typed without
  # its extension; the blank is written whole as u.dxf, AutoCAD 2000, with
  # the sheet's header, and the folder and the type are remembered.
  rm -f "$printed/u.dxf"
  before=$(xdotool search --onlyvisible --name "^Enregistrer le flan" 2>/dev/null | head -n 1)
  xdotool key ctrl+shift+d
  save=""
  while waiting; do
    save=$(xdotool search --onlyvisible --name "^Enregistrer le flan" 2>/dev/null | head -n 1)
    [ -n "$save" ] && [ "$save" != "$before" ] && break
    save=""
    sleep 0.25
  done
  if [ -n "$save" ]; then
    echo "ok: Ctrl+Shift+D opens the save dialog"
    xdotool windowfocus --sync "$save" 2>/dev/null
    sleep 0.5
    xdotool type --delay 40 "Z:$(printf '%s' "$printed" | tr / '\\')\\u"
    xdotool key Return
    while waiting; do
      [ -s "$printed/u.dxf" ] && break
      sleep 0.25
    done
    if [ -s "$printed/u.dxf" ]; then
      echo "ok: the blank is saved as u.dxf"
      blank=$(tr -d '\r' < "$printed/u.dxf")
      for text in AC1015 CONTOUR PLI_HAUT DASHED R-42 "Inox 304L"; do
        case $blank in
          *"$text"*) echo "ok: the blank holds « $text »" ;;
          *) fail "the blank does not hold « $text »" ;;
        esac
      done
      expect "no file left beside the blank" "u.dxf" "$(ls "$printed" | grep -v '^fiche' | tr '\n' ' ' | sed 's/ $//')"
      expect "the blank's type is remembered" "r2000" \
        "$(PPP_WINE_TIMEOUT=60 "$run" reg query 'HKCU\Software\Ravelon\prise-par-pli\dxf' /v format 2>/dev/null |
           tr -d '\r' | awk '$1 == "format" {print $3}')"
    else
      fail "no blank saved in $printed/u.dxf"
    fi
  else
    fail "Ctrl+Shift+D opened no save dialog"
  fi
  if [ -n "$shot" ]; then  # the profile window, frame included, no tooltip over it
    xdotool mousemove 1020 760
    sleep 1.5
    import -window root -crop "$(xdotool getwindowgeometry --shell "$pid" | awk -F= '
      /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2}
      END {print w "x" h "+" x "+" y}')" +repage "$(dirname "$shot")/profil-windows.png"
  fi
  # « Atelier… » (Ctrl+Shift+A) opens the shop's window; Escape closes it.
  xdotool windowfocus --sync "$pid" 2>/dev/null
  xdotool key ctrl+shift+a
  shop=""
  while waiting; do
    shop=$(xdotool search --onlyvisible --name "^Atelier\$" 2>/dev/null | head -n 1)
    [ -n "$shop" ] && break
    sleep 0.25
  done
  if [ -n "$shop" ]; then
    echo "ok: Ctrl+Shift+A opens the « Atelier » window"
    xdotool windowfocus --sync "$shop" 2>/dev/null
    xdotool key Escape
    while waiting && xdotool search --onlyvisible --name "^Atelier\$" >/dev/null 2>&1; do sleep 0.25; done
    if xdotool search --onlyvisible --name "^Atelier\$" >/dev/null 2>&1; then
      fail "Escape left the « Atelier » window open"
    else
      echo "ok: Escape closes the « Atelier » window"
    fi
    xdotool windowfocus --sync "$pid" 2>/dev/null
  else
    fail "Ctrl+Shift+A opened no « Atelier » window"
  fi
  # Alt+P puts the focus in « Profil », its text selected; a flange shorter
  # than its bends' setbacks is refused: a red frame around the field.
  xdotool key alt+p
  wait_profil "focus profil" "Alt+P: the focus in « Profil »"
  xdotool type --delay 60 "40 90 1 90 40"
  wait_profil "profil [40 90 1 90 40]" "typing a profile with a flange of 1"
  read -r _ x y w h <<< "$(state profil | grep '^place ')"
  got=""
  while waiting; do
    got=$(pixel $((x - 1)) $((y + h / 2)))
    [ "$got" = "#C80000" ] && break
    sleep 0.25
  done
  expect "a red frame around « Profil » (a flange too short)" "#C80000" "$got"
  # A refused profile saves no blank: a box says why.
  xdotool key ctrl+shift+d
  box=""
  while waiting; do
    box=$(xdotool search --onlyvisible --name "^Pas de flan\$" 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.25
  done
  case $(state box "Pas de flan") in
    "box [Pas de flan : L'aile 2 est plus courte"*) echo "ok: a refused profile: the box says why there is no blank" ;;
    *) fail "a refused profile: no box « Pas de flan » with its reason: $(state box "Pas de flan")" ;;
  esac
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
  fi
else
  fail "no window named « Profil à plusieurs plis » on the screen"
fi

[ $failures -eq 0 ] && echo "all window checks passed"
exit $((failures > 0))
