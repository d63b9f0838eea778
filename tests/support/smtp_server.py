#!/usr/bin/python3
"""A loopback SMTP server for tests (aiosmtpd): plain, or with STARTTLS on the given certificate, with or
without AUTH (LOGIN and PLAIN, user and password from the command line). Every message it takes is written
as <n>.eml into the folder given. Prints "READY port=<port>" once it listens."""

import argparse
import asyncio
import os
import signal
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Keeper:
    def __init__(self, folder):
        self.folder = folder
        # A restarted server goes on after the messages of the one before.
        self.count = len([name for name in os.listdir(folder) if name.endswith(".eml")])

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as out:
            out.write(envelope.original_content or envelope.content)
        with open(path + ".rcpt", "w") as out:
            out.write("\n".join(envelope.rcpt_tos))
        os.rename(path + ".part", path)
        return "250 Message accepted"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    args = parser.parse_args()

    tls = None
    if args.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, data):
        if isinstance(data, LoginPassword) and args.user is not None:
            if data.login.decode() == args.user and data.password.decode() == args.password:
                return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    options = dict(hostname="127.0.0.1", port=args.port, tls_context=tls, require_starttls=bool(tls))
    if args.user is not None:
        options.update(authenticator=authenticate, auth_required=True, auth_require_tls=bool(tls))
    controller = Controller(Keeper(args.folder), **options)
    controller.start()
    print("READY port=%d" % args.port, flush=True)
    stop = asyncio.Event()
    loop = asyncio.new_event_loop()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    loop.run_until_complete(stop.wait())
    controller.stop()


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the fixture waits for READY or this line
        print("FAILED %s" % error, flush=True)
        sys.exit(1)
