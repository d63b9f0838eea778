# What the drive_*.sh scripts share (sourced): a window program of the build started on a fresh Xvfb
# display with its log, and the mouse taken to the places the program prints. Needs Xvfb and xdotool.

# start_window PROGRAM FIRST_DISPLAY OUT: runs the build's bin/PROGRAM (VMS_BUILD_DIR: the build) on one of
# the displays FIRST_DISPLAY to FIRST_DISPLAY+49, its output in OUT/PROGRAM.log ($log); both end with the
# script.
start_window() {
    local build
    build=$(cd "${VMS_BUILD_DIR:-build}" && pwd)
    local display=:$(($2 + RANDOM % 50))
    Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    sleep 1
    log=$3/$1.log
    "$build/bin/$1" >"$log" 2>&1 &
    app=$!
    trap 'kill $app 2>/dev/null; sleep 1; kill $xvfb 2>/dev/null' EXIT
}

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
