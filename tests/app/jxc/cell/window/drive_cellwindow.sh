#!/usr/bin/env bash
# Runs the cell window under Xvfb and drives it with X input (xdotool), as an operator would with the
# mouse: 16 channels, layout 4 and its pages, a merged layout, maximise and restore, a drag of one cell onto
# another. Screenshots go to the folder given (default /tmp/cellwindow-shots).
# Needs: Xvfb, xdotool, imagemagick. Usage: drive_cellwindow.sh [shots folder] (VMS_BUILD_DIR: the build).
set -euo pipefail
out=${1:-/tmp/cellwindow-shots}
mkdir -p "$out"
# shellcheck source=/dev/null
. "$(dirname "$0")/../../../../support/drive_window.sh"
start_window cellwindow 170 "$out"
dclick() { read -r x y < <(place "$1"); xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1; sleep 0.8; }
drag() {
    read -r x1 y1 < <(place "$1")
    read -r x2 y2 < <(place "$2")
    xdotool mousemove "$x1" "$y1" mousedown 1
    for s in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x1 + (x2 - x1) * s / 10)) $((y1 + (y2 - y1) * s / 10))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.8
}
shot() { sleep "${2:-2}"; import -window root "$out/$1.png"; echo "$out/$1.png: $(status)"; }

wait_status 'layout 16 .*playing 1:ch1 .*16:ch16$'
shot 01-sixteen-channels
click layout4
wait_status 'page 1/4 \| layout 4 .*playing 1:ch1 2:ch2 3:ch3 4:ch4$'
shot 02-layout4-page1
click next
wait_status 'page 2/4 .*playing 5:ch5 6:ch6 7:ch7 8:ch8$'
shot 03-layout4-page2
click layout1007
wait_status 'page 1/3 \| layout 1007 .*playing 1:ch1 2:ch2 3:ch3 4:ch4 5:ch5 6:ch6$'
shot 04-layout1007
click layout4
wait_status 'page 1/4 \| layout 4 .*playing 1:ch1 2:ch2 3:ch3 4:ch4$'
dclick cell2
wait_status 'selected 2 \| maximised 1'
shot 05-cell2-maximised
# near the right side of the panel the flip buttons show; the next one maximises the third cell
read -r fx fy < <(place flipnext)
xdotool mousemove $((fx - 20)) "$fy"
sleep 0.3
xdotool mousemove "$fx" "$fy"
shot 06-flip-controls 1
xdotool click 1
wait_status 'selected 3 \| maximised 1'
dclick cell3
wait_status 'selected 3 \| maximised 0'
drag cell1 cell4
wait_status 'playing 1:ch4 2:ch2 3:ch3 4:ch1$'
shot 07-cell1-dragged-onto-cell4
echo "all steps passed"
