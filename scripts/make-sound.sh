#!/usr/bin/env bash
# Makes assets/generate.wav, the short rising chime played when tags are
# generated: three plucked notes, 16-bit PCM mono, which every sound player
# (Qt's QSoundEffect included) reads.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "sox is needed: apt-get install sox" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -b 16 -c 1 -e signed-integer)
sox -n "${fmt[@]}" "$tmp/1.wav" synth 0.11 pluck C5 fade q 0.003 0.11 0.04
sox -n "${fmt[@]}" "$tmp/2.wav" synth 0.11 pluck E5 fade q 0.003 0.11 0.04
sox -n "${fmt[@]}" "$tmp/3.wav" synth 0.40 pluck G5 fade q 0.003 0.40 0.30
sox "$tmp/1.wav" "$tmp/2.wav" "$tmp/3.wav" "${fmt[@]}" assets/generate.wav gain -n -3
soxi assets/generate.wav
