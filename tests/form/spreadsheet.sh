#!/bin/sh
# The copied sheet pasted into a spreadsheet in a French locale: Gnumeric's
# ssconvert imports the text (tab-separated) and the HTML, and every value
# the window shows as a number must come back as a numeric cell of the same
# value. Usage: spreadsheet.sh PPP-SHEET-COPY WORKDIR
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work/locale"
# fr_FR.UTF-8 built here, so that the test needs no locale set up on the machine.
localedef -i fr_FR -f UTF-8 "$work/locale/fr_FR.UTF-8" 2>/dev/null || {
    # localedef warns (status 1) on some locale sources yet writes the locale
    [ -f "$work/locale/fr_FR.UTF-8/LC_NUMERIC" ] || { echo "localedef failed"; exit 1; }
}
"$tool" "$work" > "$work/expected.tsv"

status=0
for kind in txt:Gnumeric_stf:stf_csvtab html:Gnumeric_html:html; do
    ext=${kind%%:*}
    importer=${kind#*:}
    LOCPATH="$work/locale" LC_ALL=fr_FR.UTF-8 ssconvert --import-type="$importer" \
        "$work/sheet.$ext" "$work/$ext.gnumeric" > "$work/$ext.log" 2>&1 || { cat "$work/$ext.log"; exit 1; }
    # Row, column, type (40: a number, 60: a text) and contents of each cell.
    zcat -f "$work/$ext.gnumeric" |
        sed -n 's/.*<gnm:Cell Row="\([0-9]*\)" Col="\([0-9]*\)" ValueType="\([0-9]*\)"[^>]*>\([^<]*\)<.*/\1\t\2\t\3\t\4/p' \
        > "$work/$ext.cells"
    # The sheet's lines, one row each (the HTML starts with no warning here).
    row=0
    while IFS="$(printf '\t')" read -r label value; do
        got=$(awk -F '\t' -v r="$row" '$1 == r && $2 == 1 { print $3 "\t" $4 }' "$work/$ext.cells")
        case $value in
            *[!0-9.\ -]*|'')  # not a number in the window: a text it stays
                ;;
            *)
                type=${got%%	*}
                number=${got#*	}
                if [ "$type" != 40 ] ||
                    ! awk -v a="$number" -v b="$value" 'BEGIN { d = a - b; exit !(d < 1e-9 && d > -1e-9) }'; then
                    echo "$ext: « $label » $value came back as type $type « $number » (40 is a number)"
                    status=1
                fi
                ;;
        esac
        row=$((row + 1))
    done < "$work/expected.tsv"
    [ $row -eq 13 ] || { echo "$ext: $row lines"; status=1; }
done
[ $status -eq 0 ] && echo "the copied sheet's numbers are read as numbers (text and HTML)"
exit $status
