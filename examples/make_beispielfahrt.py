#!/usr/bin/env python3
"""Writes Beispielfahrt.txt: a short drive of our own making, one GGA and one VTG sentence a
second, with a start without fix, a stop of four minutes, two sharp turns and a few damaged
lines. Every intact sentence carries its correct checksum."""

import math

START_LAT, START_LON = 48.117300, 11.516700
START_SECONDS = 9 * 3600 + 30 * 60  # 09:30:00 UTC

# (seconds, speed at the end in km/h, heading at the end in degrees); speed and heading change
# evenly over each segment.
SEGMENTS = [
    (20, 45, 90), (120, 45, 90), (3, 30, 0), (90, 50, 0), (15, 0, 0), (240, 0, 0),
    (15, 40, 0), (4, 30, 270), (150, 40, 270), (5, 35, 180), (90, 35, 180), (12, 0, 180),
]


def checksum(body):
    value = 0
    for ch in body:
        value ^= ord(ch)
    return f"{value:02X}"


def sentence(body):
    return f"${body}*{checksum(body)}"


def nmea_angle(degrees, width):
    whole = int(degrees)
    minutes = (degrees - whole) * 60
    return f"{whole:0{width}d}{minutes:07.4f}"


def clock(seconds):
    seconds %= 86400
    return f"{seconds // 3600:02d}{seconds // 60 % 60:02d}{seconds % 60:02d}.00"


def turn(start, end, share):
    delta = (end - start + 540) % 360 - 180
    return (start + delta * share) % 360


def main():
    lines = [
        "# Beispielfahrt: selbst erzeugte Testdaten fuer Kolvanto",
        sentence("GPGGA,092957.00,0000.0000,N,00000.0000,E,0,00,0.0,0.0,M,0.0,M,,"),
        sentence("GPVTG,,T,,M,0.000,N,0.000,K"),
        sentence("GPGGA,092958.00,0000.0000,N,00000.0000,E,0,03,0.0,0.0,M,0.0,M,,"),
        sentence("GPVTG,,T,,M,0.000,N,0.000,K"),
        sentence("GPGGA,092959.00,0000.0000,N,00000.0000,E,0,04,0.0,0.0,M,0.0,M,,"),
    ]
    lat, lon, speed, heading, t = START_LAT, START_LON, 0.0, 90.0, START_SECONDS
    damaged = {95: "checksum", 400: "truncated", 610: "noise", 700: "blank"}
    step = 0
    for seconds, end_speed, end_heading in SEGMENTS:
        start_speed, start_heading = speed, heading
        for i in range(1, seconds + 1):
            share = i / seconds
            speed = start_speed + (end_speed - start_speed) * share
            heading = turn(start_heading, end_heading, share)
            metres = speed / 3.6
            lat += metres * math.cos(math.radians(heading)) / 111120
            lon += metres * math.sin(math.radians(heading)) / (111120 * math.cos(math.radians(lat)))
            t += 1
            step += 1
            altitude = 520 + 12 * math.sin(step / 60)
            gga = sentence(f"GPGGA,{clock(t)},{nmea_angle(lat, 2)},N,{nmea_angle(lon, 3)},E,1,08,0.9,"
                           f"{altitude:.1f},M,46.9,M,,")
            vtg = sentence(f"GPVTG,{heading:05.1f},T,{(heading - 3) % 360:05.1f},M,{speed / 1.852:05.1f},N,"
                           f"{speed:05.1f},K")
            kind = damaged.get(step)
            if kind == "checksum":
                gga = gga[:-1] + ("0" if gga[-1] != "0" else "1")
            elif kind == "truncated":
                gga = gga[:30]
            elif kind == "noise":
                lines.append("$GP#?~~ Empfangsstoerung")
            elif kind == "blank":
                lines.append("")
            lines += [gga, vtg]
            if step % 5 == 0:
                lines.append(sentence("GPGSA,A,3,04,05,09,12,24,25,29,,,,,,1.8,0.9,1.5"))
    with open("Beispielfahrt.txt", "w", newline="\r\n", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
