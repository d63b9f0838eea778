#!/usr/bin/python3
"""A hostile loopback SMTP peer on raw sockets, one connection at a time, for tests of what a mail client
takes from a server.

--mode inject: offers STARTTLS and answers it with "220" followed, in the same packet, by replies that a
  client must not take as answers after the handshake ("250" and "334"); after TLS it plays a plain server
  (AUTH LOGIN accepted) and writes every command it reads over TLS, one a line, into <folder>/after-tls.txt
  (AUTH data as "*"), and each message into <folder>/<n>.eml.
--mode endless: greets with a reply that never ends ("220-" lines without end) and writes into
  <folder>/written.txt how many bytes the client let it send before it went away.

Prints "READY port=<port>" once it listens."""

import argparse
import os
import signal
import socket
import ssl
import sys
import time

ENDLESS_LIMIT_BYTES = 256 * 1024 * 1024
ENDLESS_LIMIT_SECONDS = 30


def read_line(stream, pending):
    while b"\r\n" not in pending[0]:
        chunk = stream.recv(4096)
        if not chunk:
            return None
        pending[0] += chunk
    line, pending[0] = pending[0].split(b"\r\n", 1)
    return line


def inject(connection, args, count):
    pending = [b""]
    connection.sendall(b"220 hostile ESMTP\r\n")
    line = read_line(connection, pending)
    if line is None or not line.upper().startswith(b"EHLO"):
        return count
    connection.sendall(b"250-hostile\r\n250-AUTH LOGIN\r\n250 STARTTLS\r\n")
    line = read_line(connection, pending)
    if line is None or line.upper() != b"STARTTLS":
        return count
    # The injected replies ride in the packet of the 220.
    connection.sendall(b"220 go ahead\r\n250 injected\r\n334 VXNlcm5hbWU6\r\n")
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    secure = context.wrap_socket(connection, server_side=True)
    pending = [b""]
    log = open(os.path.join(args.folder, "after-tls.txt"), "a")
    secret = 0
    while True:
        line = read_line(secure, pending)
        if line is None:
            break
        if secret > 0:
            log.write("*\n")
            log.flush()
            secret -= 1
            secure.sendall(b"334 UGFzc3dvcmQ6\r\n" if secret else b"235 accepted\r\n")
            continue
        log.write(line.decode("utf-8", "replace") + "\n")
        log.flush()
        verb = line.split(b" ")[0].upper()
        if verb == b"EHLO":
            secure.sendall(b"250-hostile\r\n250 AUTH LOGIN\r\n")
        elif verb == b"AUTH":
            secret = 2
            secure.sendall(b"334 VXNlcm5hbWU6\r\n")
        elif verb in (b"MAIL", b"RCPT"):
            secure.sendall(b"250 ok\r\n")
        elif verb == b"DATA":
            secure.sendall(b"354 go on\r\n")
            message = b""
            while True:
                part = read_line(secure, pending)
                if part is None or part == b".":
                    break
                message += part + b"\r\n"
            count += 1
            with open(os.path.join(args.folder, "%d.eml" % count), "wb") as out:
                out.write(message)
            secure.sendall(b"250 taken\r\n")
        elif verb == b"QUIT":
            secure.sendall(b"221 bye\r\n")
            break
        else:
            secure.sendall(b"500 what\r\n")
    secure.close()
    return count


def endless(connection, args):
    written = 0
    line = b"220-" + b"x" * 1020 + b"\r\n"
    start = time.monotonic()
    try:
        while written < ENDLESS_LIMIT_BYTES and time.monotonic() - start < ENDLESS_LIMIT_SECONDS:
            connection.sendall(line)
            written += len(line)
    except OSError:
        pass
    with open(os.path.join(args.folder, "written.txt"), "w") as out:
        out.write("%d\n" % written)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--mode", choices=("inject", "endless"), required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(4)
    print("READY port=%d" % args.port, flush=True)
    count = 0
    while True:
        connection, _ = listener.accept()
        try:
            if args.mode == "inject":
                count = inject(connection, args, count)
            else:
                endless(connection, args)
        except (OSError, ssl.SSLError):
            pass
        finally:
            connection.close()


if __name__ == "__main__":
    try:
        main()
    except SystemExit:
        raise
    except Exception as error:  # the fixture waits for READY or this line
        print("FAILED %s" % error, flush=True)
        sys.exit(1)
