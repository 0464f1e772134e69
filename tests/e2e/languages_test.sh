#!/usr/bin/env bash
# Every kind of screen (languages.script) in English and in German: the
# text snapshots and the texts of the graphics snapshots (title, panel,
# legend, status line, labels) of one language hold no word of the other's
# word list, and the screens are not all alike.
#   languages_test.sh PENDULUM DATA_FOLDER SNAPSHOT_TOOL
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
snapshot_tool=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Words of one language that the other never uses on its screens.
english_words=(Main Menu Display Explanations Parameters Change Load Save Leave Program Method Pendulum
               Energy Energies Stop Clear again Hardcopy Magnify Reduce Boundary File Path Press key Back
               Angle Length Mass Velocity Gravity Motion Butterfly Spread Orbit Points Cancel Choose simple
               adapted Tolerance Step Geometry Information Comparison Phase Inner Outer Individual Quit
               Selection deviation Total PRESS ANY CONTINUE IMPORTANT Color separation slope pixel deg spread
               Flip flip time value lyap none cannot complete Pass Saving cancels saved Screenshot Clip Toggle
               Stepwidth Movable Edge)
german_words=(Datei Pfad Hauptmenü Darstellung Erklärungen ändern laden speichern beenden Verfahren Pendel
              Energie Energien Anhalten Löschen Neustart Drucken Vergrößern Verkleinern Grenze Taste Zurück
              Winkel Länge Masse Geschw Schwerkraft Bewegung Schmetterlingseffekt Streuung Bahnfarben Punkte
              Abbruch einfach adaptiv Toleranz Schrittweite Geometrie Informationstext Vergleich Phasenraum
              inneren äußeren Einzelne Beenden Auswahl Abweichung Gesamtenergie WEITER TASTE WICHTIG Farbe
              Abstand Steigung Pixel Grad Überschlag Überschlagszeit Zeit Wert Ljap kein unmöglich Karte fertig
              Durchgang Gespeichert gespeichert bricht Bildschirmfoto Film Ecke wechseln)

# The texts of a graphics snapshot where the screens write them.
graphics_text() {
    local png=$1 colour y
    for colour in 0 4 12 15; do
        "$snapshot_tool" text "$png" 10 9 55 "$colour"; echo
        "$snapshot_tool" text "$png" 455 12 23 "$colour"; echo
        "$snapshot_tool" text "$png" 476 140 20 "$colour"; echo
        for y in 15 30 100 115 153 155 177 180 187 192 197 207 214; do
            "$snapshot_tool" text "$png" 453 "$y" 23 "$colour"; echo
            "$snapshot_tool" text "$png" 454 "$y" 23 "$colour"; echo
        done
        for y in $(seq 224 10 334); do "$snapshot_tool" text "$png" 455 "$y" 21 "$colour"; echo; done
        # The chaos map's readouts, passes, colour key and its two blocks' names.
        for y in 95 130; do "$snapshot_tool" text "$png" 453 "$y" 23 "$colour"; echo; done
        for y in 158 176; do "$snapshot_tool" text "$png" 455 "$y" 22 "$colour"; echo; done
        "$snapshot_tool" text "$png" 470 210 6 "$colour"; echo
        "$snapshot_tool" text "$png" 535 210 12 "$colour"; echo
        for y in 22 50 60 75 85 95 105 115 125 150 165 175 185 195; do
            "$snapshot_tool" text "$png" 12 "$y" 48 "$colour"; echo
        done
        "$snapshot_tool" text "$png" 100 300 30 "$colour"; echo
        "$snapshot_tool" text "$png" 2 347 78 "$colour"; echo
        "$snapshot_tool" text "$png" 200 347 30 "$colour"; echo
        for y in 45 120 195 270; do "$snapshot_tool" text "$png" 12 "$y" 36 "$colour"; echo; done
    done | iconv -f CP437 -t UTF-8
}

for language in en de; do
    snaps=$work/$language
    mkdir -p "$snaps/c"
    code=0
    (cd "$snaps/c" && "$program" --headless --script "$here/languages.script" --snap-dir "$snaps" --lang "$language" \
        --clock 2026-01-01T12:00:00 --drive "Z=$data" > "$snaps/stdout" 2> "$snaps/stderr") || code=$?
    if [ "$code" != 0 ]; then
        echo "FAIL: $language: the session ended with $code"; cat "$snaps/stderr"; status=1; continue
    fi
    : > "$snaps/all.txt"
    for png in "$snaps"/*.png; do
        name=${png%.png}
        if [ -f "$name.txt" ]; then
            cat "$name.txt" >> "$snaps/all.txt"
        else
            graphics_text "$png" >> "$snaps/all.txt"
        fi
    done
    if [ "$language" = en ]; then others=("${german_words[@]}"); else others=("${english_words[@]}"); fi
    for word in "${others[@]}"; do
        if grep -qw -- "$word" "$snaps/all.txt"; then
            echo "FAIL: the $language screens show '$word':"; grep -w -- "$word" "$snaps/all.txt" | head -3
            status=1
        fi
    done
done
# Each language's own words are there: the test reads what it checks.
for word in Hauptmenü Darstellung Anhalten Datei Überschl Durchgang Bildschirmfoto; do
    grep -qw "$word" "$work/de/all.txt" || { echo "FAIL: the German screens lack '$word'"; status=1; }
done
for word in Main Display Stop File Flip Pass Screenshot; do
    grep -qw "$word" "$work/en/all.txt" || { echo "FAIL: the English screens lack '$word'"; status=1; }
done
[ "$status" = 0 ] && echo "the English and the German screens each speak one language"
exit $status
