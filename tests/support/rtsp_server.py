#!/usr/bin/python3
# RTSP peer for the media tests: H.264 test pattern at rtsp://127.0.0.1:<port>/test; with --alaw also a
# 1 kHz tone in G.711 A-law, 8000 Hz, in GStreamer's default buffers of 1024 samples (128 ms packets).
# Run with Debian's python3, which has the GStreamer bindings. Prints "READY" once it listens.
import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--width", type=int, default=640)
    parser.add_argument("--height", type=int, default=360)
    parser.add_argument("--alaw", action="store_true")
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))
    factory = GstRtspServer.RTSPMediaFactory()
    audio = ""
    if args.alaw:
        audio = (" audiotestsrc is-live=true freq=1000 volume=0.5 samplesperbuffer=1024 "
                 "! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8")
    factory.set_launch(
        "( videotestsrc is-live=true ! video/x-raw,width=%d,height=%d,framerate=25/1 "
        "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 sliced-threads=false "
        "! rtph264pay name=pay0 pt=96 config-interval=1%s )" % (args.width, args.height, audio))
    factory.set_shared(True)
    server.get_mount_points().add_factory("/test", factory)
    if server.attach(None) == 0:
        print("FAILED", flush=True)
        return 1
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("READY", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
