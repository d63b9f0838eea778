#!/usr/bin/env bash
# Runs the playback window under Xvfb and drives it with X input (xdotool), as an operator would: a day of
# channel 2 played, a typed time sought, pause, step, speed 4x, the smart search's marks, the cell's menu, the
# clip dialog and the record download dialog. Screenshots go to the folder given (default /tmp/playbackwindow-shots).
# Needs: Xvfb, xdotool, imagemagick. Usage: drive_playbackwindow.sh [shots folder] (VMS_BUILD_DIR: the build).
set -euo pipefail
build=$(cd "${VMS_BUILD_DIR:-build}" && pwd)
out=${1:-/tmp/playbackwindow-shots}
mkdir -p "$out"
display=:$((220 + RANDOM % 50))
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
log=$out/playbackwindow.log
"$build/bin/playbackwindow" >"$log" 2>&1 &
app=$!
trap 'kill $app 2>/dev/null; sleep 1; kill $xvfb 2>/dev/null' EXIT

place() { grep "^place $1 " "$log" | tail -1 | awk '{print $3, $4}'; }
status() { grep '^status ' "$log" | tail -1; }
wait_status() {
    for _ in $(seq 1 150); do
        if status | grep -Eq "$1"; then return 0; fi
        sleep 0.2
    done
    echo "timed out waiting for: $1"
    status
    exit 1
}
click() { read -r x y < <(place "$1"); xdotool mousemove "$x" "$y" click 1; sleep 0.5; }
rclick() { read -r x y < <(place "$1"); xdotool mousemove "$x" "$y" click 3; sleep 0.8; }
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; echo "$out/$1.png: $(status)"; }

wait_status '^status cell'
click channel
xdotool key Down Return
sleep 0.5
click play
wait_status 'working 1 \| state 1'
shot 01-playing 2
click time
xdotool key Home Delete Delete
xdotool type 013000
click seek
wait_status 'time 01:3'
shot 02-sought
click pause
wait_status 'state 2'
click step
wait_status 'state 4'
shot 03-stepped
click resume
click speed
xdotool key Down Down Return
wait_status 'speed 4'
shot 04-speed4 2
click marks
xdotool key Down Down Down Return
sleep 0.5
click search
wait_status 'marks [1-9]'
shot 05-smart-marks
rclick cell1
shot 05-menu 0.5
xdotool key Escape
rclick cell1
xdotool key Up Up Return
sleep 0.5
rclick cell1
shot 06-menu-clip-started 0.5
xdotool key Up Up Return
shot 07-clip-dialog 1
xdotool key Escape
sleep 0.5
rclick cell1
xdotool key Up Return
shot 08-download-dialog 1
xdotool key Escape
