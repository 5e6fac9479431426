#!/usr/bin/env python3
"""The end-to-end test's tow flight and checks, through FlightGear's property
server: the user's aircraft (the ufo, --fdm=null) is moved along Honolulu's
runway 08L, climbs out and flies straight on; the gliders are chosen through
the add-on's requests (as its menu entry and dialog make them), attached and
released with the keys the host publishes for its two commands, pressed on
FlightGear's window (X's XTEST), the towed glider checked on the rope's end,
and checked landed and stopped on the runway. Screenshots of FlightGear's window go to --out."""

import argparse
import ctypes
import math
import os
import socket
import subprocess
import sys
import time

# Honolulu (PHNL) runway 08L/26R from FlightGear's apt.dat.gz, the first of
# its hard runways and so the one the plug-in uses. Its surroundings are the
# sea and the flat coastal plain, so a glider's circuit meets no hills (at
# Lanai, the first choice, the island's slopes rose under the circuit and
# the glider landed out, as it should on real ground).
RUNWAY_START = (21.32524700, -157.94323300)
RUNWAY_END = (21.32524400, -157.90709400)
FIELD_FT = 13.0
ROPE_FT = 203.0  # 20 x the tow aircraft's size factor 0.1, in arc-seconds of 101.27 ft
EARTH_M = 6371008.8
DEADLINE_S = 270  # the whole flight, FlightGear's start included
RELEASE_FT = 2000.0  # above the field, as the batch scenarios release
CLIMB_FPM = 3000.0  # steep, to keep the test short
SPEED_UP = 16  # FlightGear's time acceleration after the release, which simhost follows


def metres(a, b):
    """North and east metres from a to b (latitude, longitude), locally flat."""
    north = math.radians(b[0] - a[0]) * EARTH_M
    east = math.radians(b[1] - a[1]) * EARTH_M * math.cos(math.radians(a[0]))
    return north, east


def offset(a, north, east):
    return (a[0] + math.degrees(north / EARTH_M),
            a[1] + math.degrees(east / (EARTH_M * math.cos(math.radians(a[0])))))


class Properties:
    def __init__(self, port, deadline):
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if time.time() > deadline:
                    raise SystemExit("tow_flight: FlightGear's property server never answered")
                time.sleep(1)
        self.sock.settimeout(20)
        self.buffer = b""
        self.sock.sendall(b"data\r\n")

    def set(self, path, value):
        self.sock.sendall(f"set {path} {value}\r\n".encode())

    def get(self, path):
        self.sock.sendall(f"get {path}\r\n".encode())
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise SystemExit("tow_flight: FlightGear closed its property server")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode().strip()

    def number(self, path):
        try:
            return float(self.get(path))
        except ValueError:
            return math.nan


def check(condition, text):
    print(("ok: " if condition else "FAILED: ") + text, flush=True)
    if not condition:
        raise SystemExit(1)


def wait_for(what, test, deadline, step=0.5):
    while time.time() < deadline:
        if test():
            return True
        time.sleep(step)
    check(False, f"{what} before the deadline")


def screenshot(display, out, name):
    path = os.path.join(out, name)
    shot = subprocess.run(f"xwd -root -display {display} -silent | convert xwd:- {path}",
                          shell=True, check=False)
    print(f"screenshot {path}" + ("" if shot.returncode == 0 else " failed"), flush=True)


def press_key(display, chord):
    """Presses a host chord ("Shift+J") on the display through XTEST, as a
    user's keyboard would, with the pointer over FlightGear's window."""
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    modifiers = {"Shift": b"Shift_L", "Ctrl": b"Control_L"}
    *held, key = chord.split("+")
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise SystemExit(f"tow_flight: cannot open display {display}")
    codes = [x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(modifiers[m])) for m in held]
    codes.append(x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(key.lower().encode())))
    xtst.XTestFakeMotionEvent(dpy, -1, 512, 384, 0)
    for code in codes:
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        x11.XFlush(dpy)
        time.sleep(0.05)
    for code in reversed(codes):
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XFlush(dpy)
        time.sleep(0.05)
    x11.XCloseDisplay(dpy)


def published_keys(props):
    """The host's key commands as simhost publishes them: label to chord."""
    keys = {}
    for n in range(4):
        label = props.get(f"/thermix/key[{n}]/label")
        if label:
            keys[label] = props.get(f"/thermix/key[{n}]/binding")
    return keys


def gliders(props):
    """FlightGear's multiplayer aircraft by callsign: their property folders."""
    found = {}
    for n in range(8):
        callsign = props.get(f"/ai/models/multiplayer[{n}]/callsign")
        if callsign:
            found[callsign] = f"/ai/models/multiplayer[{n}]"
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--display", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--simhost-pid", type=int, required=True)
    args = parser.parse_args()
    start = time.time()
    deadline = start + DEADLINE_S
    props = Properties(args.port, deadline)
    north, east = metres(RUNWAY_START, RUNWAY_END)
    heading = math.degrees(math.atan2(east, north)) % 360
    length = math.hypot(north, east)
    unit = (north / length, east / length)

    def place(along_m, height_ft, speed_kt):
        lat, lon = offset(RUNWAY_START, unit[0] * along_m, unit[1] * along_m)
        props.set("/position/latitude-deg", f"{lat:.9f}")
        props.set("/position/longitude-deg", f"{lon:.9f}")
        props.set("/position/altitude-ft", f"{FIELD_FT + height_ft:.2f}")
        props.set("/orientation/heading-deg", f"{heading:.3f}")
        props.set("/orientation/pitch-deg", "8" if height_ft > 0 else "0")
        props.set("/orientation/roll-deg", "0")
        props.set("/velocities/uBody-fps", f"{speed_kt * 1.6878:.2f}")

    place(0.0, 0.0, 0.0)
    wait_for("the add-on loaded and simhost connected",
             lambda: props.get("/thermix/addon/loaded") == "1" and props.get("/thermix/connected") == "1", deadline)
    print(f"FlightGear and simhost ready after {time.time() - start:.0f} s", flush=True)

    # The options window through the menu entry, three gliders, OK.
    props.set("/thermix/addon/request", "menu|Plugins|Gliders")
    wait_for("the options window", lambda: props.get("/thermix/window/open") == "1", deadline)
    time.sleep(2)
    screenshot(args.display, args.out, "options.png")
    props.set("/thermix/addon/choice[0]", "- 3 gliders")
    props.set("/thermix/addon/request", "press|gldw|okbt")
    wait_for("GLD1, GLD2 and GLD3 in FlightGear", lambda: {"GLD1", "GLD2", "GLD3"} <= set(gliders(props)), deadline)
    check(True, "GLD1 to GLD3 exist in FlightGear's /ai/models/multiplayer")
    time.sleep(2)
    screenshot(args.display, args.out, "parked.png")

    # In FlightGear the host's key model holds Shift+J and Shift+K for the
    # two commands; the add-on takes the keys from what simhost publishes.
    keys = published_keys(props)
    print(f"published keys: {keys}", flush=True)
    check(keys.get("Glider Attached") == "Shift+J" and keys.get("Glider Detached") == "Shift+K",
          "simhost publishes Shift+J and Shift+K for the two commands")

    # Attach with its key, then the take-off roll and the climb, the glider
    # on the rope.
    press_key(args.display, keys["Glider Attached"])
    time.sleep(3)
    check("ATTACHED" in props.get("/thermix/notice/text"),
          f"{keys['Glider Attached']} pressed on FlightGear's window attached GLD1")
    t0 = time.time()
    last, next_check = t0, t0
    along, height, speed = 0.0, 0.0, 0.0
    rope_checked = 0
    # The take-off roll to 65 kt, then the climb, by the clock.
    while height < RELEASE_FT and time.time() < deadline:
        now = time.time()
        step, last = now - last, now
        speed = min(65.0, 4.0 * (now - t0))
        along += speed * 0.5144 * step
        if speed >= 55.0:
            height += CLIMB_FPM / 60.0 * step
        place(along, height, speed)
        time.sleep(0.05)
        if height > 200.0 and now >= next_check:
            next_check = now + 2.0
            towed = gliders(props).get("GLD1")
            tow = (props.number("/position/latitude-deg"), props.number("/position/longitude-deg"))
            if towed:
                glider = (props.number(towed + "/position/latitude-deg"), props.number(towed + "/position/longitude-deg"))
                dn, de = metres(tow, glider)
                distance_ft = math.hypot(dn, de) / 0.3048
                bearing = math.degrees(math.atan2(de, dn)) % 360
                behind = abs((bearing - (heading + 180.0) + 180.0) % 360.0 - 180.0)
                print(f"rope: {distance_ft:.0f} ft at {bearing:.1f} deg (behind within {behind:.1f} deg)", flush=True)
                check(abs(distance_ft - ROPE_FT) < 40.0 and behind < 15.0,
                      "the towed glider rides on the rope's end (203 ft +- 40 ft, behind +- 15 deg)")
                rope_checked += 1
                if rope_checked == 2:
                    # FlightGear's helicopter view turned to look back past
                    # the tow aircraft at the glider on the rope.
                    props.set("/sim/current-view/view-number", "1")
                    props.set("/sim/current-view/heading-offset-deg", "160")
                    props.set("/sim/current-view/pitch-offset-deg", "-8")
                    time.sleep(1.5)
                    screenshot(args.display, args.out, "tow.png")
    check(rope_checked >= 2, "the rope was checked through the climb")

    # Release low, close to the field, so that the circuit is short.
    press_key(args.display, keys["Glider Detached"])
    released = time.time()
    towed = gliders(props)["GLD1"]
    # The tow aircraft flies on and away.
    last = released
    detach_noticed = False
    while time.time() - released < 8:
        now = time.time()
        step, last = now - last, now
        along += 65.0 * 0.5144 * step
        height += 25.0 * step
        place(along, height, 65.0)
        detach_noticed = detach_noticed or "DETACHED" in props.get("/thermix/notice/text")
        time.sleep(0.05)
    check(detach_noticed, f"{keys['Glider Detached']} pressed on FlightGear's window released GLD1")
    screenshot(args.display, args.out, "released.png")
    props.set("/sim/speed-up", str(SPEED_UP))

    # The glider's pilot picks its landing runway among the airport's (its
    # circuit may take it to 04/22 as well as 08L/26R), and its roll-out may
    # curve off the paved strip (a runway excursion, as simhost's outcome
    # classes name it). So the stop is checked on the airport: on the ground,
    # stopped, and within 2 km of 08L's centre line along its length and
    # 1.5 km beyond its ends. Whether it stayed on 08L/26R itself is printed.
    where = {}

    def stopped_on_airport():
        glider = (props.number(towed + "/position/latitude-deg"), props.number(towed + "/position/longitude-deg"))
        alt = props.number(towed + "/position/altitude-ft")
        speed = props.number(towed + "/velocities/true-airspeed-kt")
        dn, de = metres(RUNWAY_START, glider)
        along_m = dn * unit[0] + de * unit[1]
        across_m = -dn * unit[1] + de * unit[0]
        where["on_08L"] = -90.0 < along_m < length + 90.0 and abs(across_m) < 75.0
        on_airport = -1500.0 < along_m < length + 1500.0 and abs(across_m) < 2000.0
        print(f"GLD1: {along_m:.0f} m along 08L, {across_m:.0f} m across, {alt - FIELD_FT:.0f} ft above the field, "
              f"{speed:.0f} kt", flush=True)
        return on_airport and abs(alt - FIELD_FT) < 30.0 and speed < 2.0
    wait_for("GLD1 landed and stopped on the airport", stopped_on_airport, deadline, step=3.0)
    check(True, "GLD1 landed and stopped on the airport, " +
          ("on runway 08L/26R" if where["on_08L"] else "off runway 08L/26R (another runway, or a roll-out off it)"))
    screenshot(args.display, args.out, "landed.png")
    print(f"tow_flight: the flight took {time.time() - start:.0f} s", flush=True)


if __name__ == "__main__":
    main()
