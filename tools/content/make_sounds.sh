#!/usr/bin/env bash
# Makes the sample game's sounds in sample/Sounds:
#   Music/Theme.ogg     a calm waltz in A minor (pad, music box, harp, bell) that loops
#                       seamlessly; 24 s, 44100 Hz stereo Ogg Vorbis
#   Sounds/Click.wav    a short wooden UI click; 44100 Hz mono 16-bit PCM
#   Sounds/Hint.wav     a rising shimmer of high bells, 0.5 s, for the hint; same format
#   Sounds/Found.wav    a soft two-note chime for an object found; same format
#   Sounds/Wrong.wav    a dull low tick for a click on nothing; same format
#   Sounds/Lever.wav    the drawer's lever pulled: a ratchet, a clack and a stone rumble as
#                       the bookcase shifts, 1.2 s; same format
#   Voices/Welcome.ogg  "Welcome to Grimhallow." spoken by espeak-ng in a small room;
#                       44100 Hz mono Ogg Vorbis
# Needs the Debian packages sox, espeak-ng and vorbis-tools.
# Run from the repository root: tools/content/make_sounds.sh
# Every random source is seeded (sox -R, fixed Ogg serials), so a rerun gives the same files.
set -euo pipefail

OUT="sample/Sounds"
RATE=44100

missing=()
for tool in sox:sox espeak-ng:espeak-ng oggenc:vorbis-tools; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
    echo "make_sounds.sh: missing tools; install them with: apt-get install -y ${missing[*]}" >&2
    exit 1
fi
if [[ ! -d sample ]]; then
    echo "make_sounds.sh: run this from the repository root" >&2
    exit 1
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT/Music" "$OUT/Sounds" "$OUT/Voices"

# Intermediate files are 32-bit float so that mixing many notes neither clips nor adds noise.
sx() { sox -R -V1 "$@"; }
FLOAT=(-r "$RATE" -e floating-point -b 32)

# Frequency in Hz of a note name such as A4, C#5 or Bb3, times an optional factor (detuning).
hz() {
    awk -v n="$1" -v k="${2:-1}" 'BEGIN {
        split("C D E F G A B", names, " "); split("0 2 4 5 7 9 11", steps, " ")
        for (i = 1; i <= 7; i++) step[names[i]] = steps[i]
        s = step[substr(n, 1, 1)]; rest = substr(n, 2)
        if (substr(rest, 1, 1) == "#") { s++; rest = substr(rest, 2) }
        else if (substr(rest, 1, 1) == "b") { s--; rest = substr(rest, 2) }
        semis = s + 12 * (rest + 1) - 69
        printf "%.4f", 440 * 2 ^ (semis / 12) * k
    }'
}

encode_ogg() { # wav ogg serial
    oggenc -Q -q 3 --serial "$3" -o "$2" "$1"
}

make_theme() {
    # A 3/4 waltz at 90 beats per minute: one beat is 29400 samples, twelve bars are 24 s.
    local beat=29400 beats=36
    local loop=$((beat * beats))
    # The head is crossfaded with the tail that rings past the loop end, so the seam
    # carries the last bar's release and reverb into the first bar.
    local xfade=$((RATE * 3))
    local dir="$WORK/theme" count=0
    mkdir -p "$dir"
    local mix=()

    # Note times are in quarter beats so the accompaniment could sit on off-beats.
    # place FILE QUARTER_BEAT GAIN LEFT RIGHT: put a rendered mono note into the mix, and once
    # more one loop later when it starts within the crossfade window, so the tail carries it.
    place() {
        local file="$1" start=$(( $2 * beat / 4 )) gain="$3" left="$4" right="$5"
        local at
        for at in "$start" $((start + loop)); do
            if ((at == start || start < xfade)); then
                count=$((count + 1))
                sx "$file" "${FLOAT[@]}" "$dir/n$count.wav" remix 1v"$left" 1v"$right" pad "${at}s"
                mix+=(-v "$gain" "$dir/n$count.wav")
            fi
        done
    }

    pad_chord() { # start_beat length_beats notes...
        # Each chord releases over the next one for half a second past its end.
        local start="$1" len=$(( $2 * beat + RATE * 3 / 2 )) n
        local f="$dir/pad.wav"
        shift 2
        for n in "$@"; do
            # Two slightly detuned sines give a slow beating, the triangle an octave down warmth.
            sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$f" synth "${len}s" sine "$(hz "$n")" \
                synth "${len}s" sine mix "$(hz "$n" 1.0035)" \
                synth "${len}s" triangle mix "$(hz "$n" 0.5)" \
                lowpass 1200 fade h 1 "${len}s" 2
            place "$f" $(( start * 4 )) 0.11 0.8 1.0
        done
    }

    music_box() { # quarter_beat note
        local f="$dir/box.wav" len=$((RATE * 3))
        sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$f" synth "${len}s" sine "$(hz "$2")" \
            synth "${len}s" sine mix "$(hz "$2" 2)" synth "${len}s" sine mix "$(hz "$2" 3.01)" \
            synth "${len}s" sine mix "$(hz "$2")" \
            fade l 0.004 "${len}s" 2.9
        place "$f" "$1" 0.22 1.0 0.8
    }

    harp() { # quarter_beat note gain
        local f="$dir/harp.wav" len=$((RATE * 2))
        sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$f" synth "${len}s" pluck "$(hz "$2")" lowpass 2500 fade t 0 "${len}s" 0.3
        place "$f" "$1" "$3" 0.75 1.0
    }

    bell() { # quarter_beat note
        local f="$dir/bell.wav" len=$((RATE * 5))
        sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$f" synth "${len}s" sine "$(hz "$2")" \
            synth "${len}s" sine mix "$(hz "$2" 2.76)" synth "${len}s" sine mix "$(hz "$2")" \
            fade l 0.01 "${len}s" 4.9
        place "$f" "$1" 0.045 0.9 1.0
    }

    # Harmony, one chord per bar: Am Am F F Dm Dm E E Am F Dm E.
    pad_chord 0 6 A2 E3 C4
    pad_chord 6 6 F2 C4 A3
    pad_chord 12 6 D3 F3 A3
    pad_chord 18 6 E2 G#3 B3
    pad_chord 24 3 A2 E3 C4
    pad_chord 27 3 F2 C4 A3
    pad_chord 30 3 D3 F3 A3
    pad_chord 33 3 E2 G#3 B3

    # Melody: quarter beat, note; each bar is 12 quarter beats.
    local melody=(
        0 E5 8 C5
        12 A4 20 B4
        24 C5 32 A4
        36 F4
        48 D5 56 F5
        60 E5 64 D5 68 C5
        72 B4 80 G#4
        84 E4
        96 A4 100 C5 104 E5
        108 F5 116 E5
        120 D5 124 C5 128 B4
        132 G#4 140 B4
    )
    local i
    for ((i = 0; i < ${#melody[@]}; i += 2)); do
        music_box "${melody[i]}" "${melody[i + 1]}"
    done

    # Waltz accompaniment: a low root on the first beat, a soft dyad on the other two.
    local roots=(A2 A2 F2 F2 D2 D2 E2 E2 A2 F2 D2 E2)
    local dyads=("C4 E4" "C4 E4" "A3 C4" "A3 C4" "F3 A3" "F3 A3" "G#3 B3" "G#3 B3"
                 "C4 E4" "A3 C4" "F3 A3" "G#3 B3")
    local bar d
    for ((bar = 0; bar < 12; bar++)); do
        harp $((bar * 12)) "${roots[bar]}" 0.28
        for d in ${dyads[bar]}; do
            harp $((bar * 12 + 4)) "$d" 0.09
            harp $((bar * 12 + 8)) "$d" 0.09
        done
    done

    bell 0 A5
    bell 72 E5

    sx -m "${mix[@]}" "${FLOAT[@]}" "$dir/raw.wav" \
        reverb 45 60 80 100 20 -2 trim 0 "$((loop + xfade))s"
    sx "$dir/raw.wav" "$dir/head.wav" trim 0 "${loop}s" fade h "${xfade}s"
    sx "$dir/raw.wav" "$dir/tail.wav" trim "${loop}s" "${xfade}s" fade h 0 "${xfade}s" "${xfade}s"
    sx -m -v 1 "$dir/head.wav" -v 1 "$dir/tail.wav" -b 16 "$dir/theme.wav" gain -n -3
    encode_ogg "$dir/theme.wav" "$OUT/Music/Theme.ogg" 4101
}

make_click() {
    # A woody knock: a fast falling tone under a tiny burst of filtered noise, 45 ms long
    # with a 10 ms fade so it ends on silence.
    local dir="$WORK/click" len=1985
    mkdir -p "$dir"
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/tone.wav" synth "${len}s" sine 1500-700 fade l 0.001 "${len}s" 0.04
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/tick.wav" synth 265s whitenoise bandpass 3500 1.5q fade t 0.0005 265s 0.005
    sx -m -v 0.8 "$dir/tone.wav" -v 0.5 "$dir/tick.wav" -r "$RATE" -c 1 -b 16 -e signed-integer \
        "$OUT/Sounds/Click.wav" highpass 200 fade h 0 "${len}s" 0.01 gain -n -3
}

make_welcome() {
    local dir="$WORK/voice"
    mkdir -p "$dir"
    espeak-ng -v en-gb-x-rp -s 128 -p 32 -w "$dir/speech.wav" "Welcome to Grimhallow."
    # Trim the dry speech, leave room for the reverb tail, then trim what falls below -60 dB.
    sx "$dir/speech.wav" "${FLOAT[@]}" -c 1 "$dir/dry.wav" \
        silence 1 0.005 -50d reverse silence 1 0.005 -50d reverse \
        lowpass 5000 bass -3 120 pad 0 1.5
    sx "$dir/dry.wav" "${FLOAT[@]}" -c 1 "$dir/room.wav" \
        reverb 55 50 70 100 15 -4 reverse silence 1 0.005 -60d reverse
    sx "$dir/room.wav" -b 16 "$dir/welcome.wav" fade h 0.005 -0 0.08 gain -n -3
    encode_ogg "$dir/welcome.wav" "$OUT/Voices/Welcome.ogg" 4103
}

make_hint() {
    # Four high partials of an E major chord, each entering 50 ms after the last with a fast
    # tremolo, over a breath of bright noise; a little room, 0.5 s in all.
    local dir="$WORK/hint" len=$((RATE / 2)) n=0 note parts=()
    mkdir -p "$dir"
    for note in E6 G#6 B6 E7; do
        sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/p$n.wav" synth 0.4 sine "$(hz "$note")" \
            synth 0.4 sine amod 18 60 fade l 0.01 0.4 0.38 pad "$((n * RATE / 20))s"
        parts+=(-v 0.3 "$dir/p$n.wav")
        n=$((n + 1))
    done
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/air.wav" synth 0.45 whitenoise highpass 7000 highpass 7000 fade q 0.1 0.45 0.3
    sx -m "${parts[@]}" -v 0.05 "$dir/air.wav" "${FLOAT[@]}" -c 1 "$dir/mix.wav" reverb 30 50 40 100 10 -6
    sx "$dir/mix.wav" -r "$RATE" -c 1 -b 16 -e signed-integer "$OUT/Sounds/Hint.wav" \
        trim 0 "${len}s" fade h 0 "${len}s" 0.12 gain -n -4
}

make_found() {
    # A soft bell chime: A5 then E6 a tenth of a second later, each with a bell's inharmonic
    # overtone, dying away over a second.
    local dir="$WORK/found" len=$((RATE * 11 / 10))
    mkdir -p "$dir"
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/a.wav" synth 1.0 sine "$(hz A5)" \
        synth 1.0 sine mix "$(hz A5 2.76)" fade l 0.006 1.0 0.95
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/e.wav" synth 1.0 sine "$(hz E6)" \
        synth 1.0 sine mix "$(hz E6 2.76)" fade l 0.006 1.0 0.95 pad 0.1
    sx -m -v 0.5 "$dir/a.wav" -v 0.45 "$dir/e.wav" "${FLOAT[@]}" -c 1 "$dir/mix.wav" \
        lowpass 5000 reverb 25 50 40 100 5 -8
    sx "$dir/mix.wav" -r "$RATE" -c 1 -b 16 -e signed-integer "$OUT/Sounds/Found.wav" \
        trim 0 "${len}s" fade h 0 "${len}s" 0.3 gain -n -4
}

make_wrong() {
    # A dull knock: a low falling tone under a muffled burst of noise, 90 ms, ending on silence.
    local dir="$WORK/wrong" len=$((RATE * 9 / 100))
    mkdir -p "$dir"
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/tone.wav" synth "${len}s" sine 220-90 fade l 0.002 "${len}s" 0.08
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/thud.wav" synth 0.02 brownnoise lowpass 600 fade t 0.001 0.02 0.015
    sx -m -v 0.9 "$dir/tone.wav" -v 0.6 "$dir/thud.wav" -r "$RATE" -c 1 -b 16 -e signed-integer \
        "$OUT/Sounds/Wrong.wav" highpass 60 fade h 0 "${len}s" 0.02 gain -n -5
}

make_lever() {
    # Three ratchet ticks as the lever rises, a metal clack where it stops, then a low rumble of
    # stone and wood as the bookcase shifts, dying away; 1.2 s in all.
    local dir="$WORK/lever" len=$((RATE * 6 / 5)) n parts=()
    mkdir -p "$dir"
    for n in 0 1 2; do
        sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/tick$n.wav" synth 0.03 square "$((900 + n * 150))" \
            synth 0.03 brownnoise mix fade t 0.001 0.03 0.025 pad "$((n * RATE * 7 / 100))s"
        parts+=(-v 0.25 "$dir/tick$n.wav")
    done
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/clack.wav" synth 0.12 sine "$(hz E5)" \
        synth 0.12 sine mix "$(hz E5 2.76)" synth 0.12 whitenoise mix fade l 0.001 0.12 0.11 pad 0.22
    sx -r "$RATE" -n "${FLOAT[@]}" -c 1 "$dir/rumble.wav" synth 0.9 brownnoise lowpass 180 lowpass 180 \
        tremolo 9 40 fade q 0.15 0.9 0.5 pad 0.3
    sx -m "${parts[@]}" -v 0.5 "$dir/clack.wav" -v 1.0 "$dir/rumble.wav" "${FLOAT[@]}" -c 1 "$dir/mix.wav" \
        reverb 30 50 60 100 10 -6
    sx "$dir/mix.wav" -r "$RATE" -c 1 -b 16 -e signed-integer "$OUT/Sounds/Lever.wav" \
        trim 0 "${len}s" fade h 0 "${len}s" 0.25 gain -n -4
}

make_theme
make_click
make_hint
make_found
make_wrong
make_lever
make_welcome
echo "wrote $OUT/Music/Theme.ogg, $OUT/Sounds/{Click,Hint,Found,Wrong,Lever}.wav, $OUT/Voices/Welcome.ogg"
