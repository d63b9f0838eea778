#!/usr/bin/env bash
# Runs the playback window under Xvfb and drives it with X input (xdotool), as an operator would: four
# channels played in four cells, synchronous play switched on, a click on the hour strip at a minute all four
# recorded, pause, 4x and play again, the tool bar of the cell under the mouse, the cell's menu, and a smart
# search inside an area dragged over the picture. Screenshots go to the folder given (default
# /tmp/playbackwindow-shots). Needs: Xvfb, xdotool, imagemagick.
# Usage: drive_playbackwindow.sh [shots folder] (VMS_BUILD_DIR: the build).
set -euo pipefail
out=${1:-/tmp/playbackwindow-shots}
mkdir -p "$out"
# shellcheck source=/dev/null
. "$(dirname "$0")/../../../../../support/drive_window.sh"
start_window playbackwindow 220 "$out"
rclick() { read -r x y < <(place "$1"); xdotool mousemove "$x" "$y" click 3; sleep 0.8; }
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; echo "$out/$1.png: $(status)"; }
# The entry n (from 0) of a list: opened with a click, chosen with the keys.
choose() {
    click "$1"
    xdotool key Home
    for _ in $(seq 1 "$2"); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
}

wait_status '^status cell'
choose stream 1
click playall
wait_status 'working 4'
wait_status 'times [0-9:]+,[0-9:]+,[0-9:]+,[0-9:]+ '
shot 01-four-playing 2
click sync
wait_status 'sync 1'
for _ in $(seq 1 50); do grep -q '^common ' "$log" && break; sleep 0.2; done
read -r hour second < <(grep '^common ' "$log" | tail -1 | awk '{print $2, $3}')
choose hour "$hour"
sleep 0.5
click common
wait_status 'act seek 0'
shot 02-sync-at-the-minute 3
click pause
wait_status 'state 2'
shot 03-paused 1
choose speed 2
wait_status 'speed 4'
click resume
wait_status 'state 1'
read -r x y < <(place cell2)
xdotool mousemove "$x" "$y"
shot 04-speed4-tool-bar 3
rclick cell2
shot 05-menu 0.5
xdotool key Escape
choose marks 3
click search
wait_status 'act draw 0'
read -r x y < <(place cell2)
xdotool mousemove $((x - 250)) $((y - 150)) mousedown 1 mousemove $((x - 50)) $((y + 150)) mouseup 1
shot 06-area-drawn 0.5
click search
wait_status 'marks [1-9]'
shot 07-smart-marks 1
