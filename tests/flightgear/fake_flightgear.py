#!/usr/bin/env python3
"""A stand-in for FlightGear's side of simhost --flightgear, for the test of
bad input and silence: a property server that answers gets and takes sets
and subscriptions, and a multiplayer stream of the user's aircraft (the
captured message, its time advancing) mixed with malformed datagrams,
another callsign's messages, replays and a flood; then it goes silent and
checks that simhost ends by itself with its outputs written.

usage: fake_flightgear.py SIMHOST FIXTURE_DIR OUT_DIR"""

import os
import random
import socket
import struct
import subprocess
import sys
import threading
import time

simhost, fixtures, out = sys.argv[1:4]
os.makedirs(out, exist_ok=True)
captured = open(os.path.join(fixtures, "user_level.bin"), "rb").read()


def with_time(message, seconds, callsign=b"TOW"):
    body = bytearray(message)
    body[24:32] = callsign.ljust(8, b"\0")
    body[128:136] = struct.pack(">d", seconds)
    return bytes(body)


def free_udp_port():
    """A free loopback port below 32768 (FlightGear's multiplayer ports are
    16-bit signed numbers, and simhost holds to that)."""
    while True:
        port = random.randint(20000, 32000)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind(("127.0.0.1", port))
            return port
        except OSError:
            continue
        finally:
            s.close()


tcp = socket.socket()
tcp.bind(("127.0.0.1", 0))
tcp.listen(4)
telnet_port = tcp.getsockname()[1]
simhost_udp = free_udp_port()

values = {"/sim/time/local-day-seconds": "43200", "/sim/airport/closest-airport-id": "PHNL"}


def serve(conn):
    buffer = b""
    with conn:
        while True:
            try:
                chunk = conn.recv(4096)
            except OSError:
                return
            if not chunk:
                return
            buffer += chunk
            while b"\n" in buffer:
                line, buffer = buffer.split(b"\n", 1)
                words = line.decode().strip().split(" ", 2)
                if words[0] == "get":
                    conn.sendall((values.get(words[1], "") + "\r\n").encode())
                elif words[0] == "set" and len(words) == 3:
                    values[words[1]] = words[2]


def accept():
    while True:
        try:
            conn, _ = tcp.accept()
        except OSError:
            return
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


threading.Thread(target=accept, daemon=True).start()

run = subprocess.Popen([simhost, "--flightgear", "--fg-telnet-port", str(telnet_port), "--fg-out-port",
                        str(simhost_udp), "--fg-in-port", str(free_udp_port()),
                        "--fgelev", "", "--trace", os.path.join(out, "trace.csv"), "--trace-every", "30"],
                       stdout=open(os.path.join(out, "simhost.out"), "w"),
                       stderr=open(os.path.join(out, "simhost.err"), "w"))
try:
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    time.sleep(2)
    t = 100.0
    for second in range(4):
        for _ in range(10):
            t += 0.1
            udp.sendto(with_time(captured, t), ("127.0.0.1", simhost_udp))
            udp.sendto(with_time(captured, t, b"OTHER"), ("127.0.0.1", simhost_udp))
            udp.sendto(with_time(captured, t - 5.0), ("127.0.0.1", simhost_udp))  # a replay
            udp.sendto(captured[:100], ("127.0.0.1", simhost_udp))  # cut short
            udp.sendto(b"\xff" * 1300, ("127.0.0.1", simhost_udp))  # too long
            time.sleep(0.1)
        for _ in range(300):  # a flood of the user's own, old
            udp.sendto(with_time(captured, 1.0), ("127.0.0.1", simhost_udp))
    # Silence: simhost ends by itself 15 s later.
    status = run.wait(timeout=40)
finally:
    if run.poll() is None:
        run.kill()
        run.wait()
    tcp.close()

timeline = open(os.path.join(out, "simhost.out")).read()
errors = open(os.path.join(out, "simhost.err")).read()
checks = [
    ("simhost ended by itself with status 0", status == 0),
    ("it said FlightGear went silent", "FlightGear stopped sending its aircraft for 15 s" in timeline),
    ("the trace was written", os.path.getsize(os.path.join(out, "trace.csv")) > 0),
    ("the other callsign reported once", timeline.count("messages of callsign 'OTHER'") == 1),
    ("replays reported once", timeline.count("not newer than the last") == 1),
    ("a short datagram reported once", timeline.count("shorter than a position message") == 1),
    ("a long datagram reported once", timeline.count("longer than 1,200 bytes") == 1),
    ("the flood reported once", timeline.count("(flooding; reported once, counted)") == 1),
    ("the add-on's UI was published", values.get("/thermix/connected") == "1" and "/thermix/key[0]/label" in values),
    ("the user's messages were taken", " 0 messages of the user's aircraft taken" not in errors),
]
failed = [what for what, ok in checks if not ok]
for what, ok in checks:
    print(("ok: " if ok else "FAILED: ") + what)
if failed:
    print(timeline[-3000:])
    print(errors)
    sys.exit(1)
print(f"{len(checks)} passed, 0 failed")
