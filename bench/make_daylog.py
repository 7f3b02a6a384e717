#!/usr/bin/python3
"""Writes a day-long 1 Hz NMEA log of a car trip for the converter benchmark.

Every second the receiver sends GGA, GSA, GSV, RMC and VTG, each with a valid checksum and CR LF.
The trip mixes town and motorway driving with traffic-light stops, rest areas, a long parking
break, slow bends, sharp turns and short tunnels (quality 0 with the stale position, as receivers
report it). The output is the same for the same seed. Longer logs (--seconds beyond a day) go on over midnight,
the RMC date turning with the day: 560000 seconds give the week-long log of 2.8 million lines.

    make_daylog.py OUT [--seconds N] [--seed S]
"""

import argparse
import datetime
import functools
import math
import random

METRES_PER_DEGREE = 111120.0
HOME = (48.1173, 11.5167)
START_SECOND = 30 * 60  # 00:30:00 UTC, so the day ends before midnight
FIRST_DAY = datetime.date(2024, 6, 17)


def checksum(body):
    """The exclusive or of all bytes, folded from the body read as one number (much faster than a
    loop over the bytes, which matters for the week-long logs)."""
    data = body.encode("ascii")
    value = int.from_bytes(data, "little")
    width = 1
    while width < len(data):
        width *= 2
    while width > 1:
        width //= 2
        value = (value >> (8 * width)) ^ (value & ((1 << (8 * width)) - 1))
    return "%02X" % value


def sentence(body):
    return "$%s*%s\r\n" % (body, checksum(body))


def nmea_coordinate(degrees, degree_digits):
    whole = int(degrees)
    minutes = (degrees - whole) * 60.0
    if round(minutes, 4) >= 60.0:
        whole, minutes = whole + 1, 0.0
    return "%0*d%07.4f" % (degree_digits, whole, minutes)


def clock(second):
    second %= 86400
    return "%02d%02d%02d" % (second // 3600, second // 60 % 60, second % 60)


@functools.lru_cache(maxsize=None)
def day_text(day):
    return (FIRST_DAY + datetime.timedelta(days=day)).strftime("%d%m%y")


def date(second):
    """The RMC date (ddmmyy) of a second of the log: 17 June 2024 onwards, a new day at midnight."""
    return day_text(second // 86400)


class Receiver:
    """The satellite picture: which satellites are in use and how good the geometry is."""

    def __init__(self, rng):
        self.rng = rng
        self.satellites = sorted(rng.sample(range(1, 33), 12))
        self.in_use = 8
        self.hdop = 0.9

    def drift(self):
        if self.rng.random() < 0.01:
            self.in_use = max(4, min(12, self.in_use + self.rng.choice((-1, 1))))
        self.hdop = max(0.6, min(2.8, self.hdop + self.rng.uniform(-0.02, 0.02)))

    def gsa(self, fix):
        used = ["%02d" % s for s in self.satellites[: self.in_use]] if fix else []
        used += [""] * (12 - len(used))
        pdop, vdop = self.hdop * 1.8, self.hdop * 1.5
        return "GPGSA,A,%d,%s,%.1f,%.1f,%.1f" % (3 if fix else 1, ",".join(used), pdop, self.hdop, vdop)

    def gsv(self, second):
        part = second % 3
        fields = []
        for satellite in self.satellites[part * 4 : part * 4 + 4]:
            elevation = (satellite * 7 + second // 600) % 85 + 5
            azimuth = (satellite * 37 + second // 120) % 360
            fields.append("%02d,%02d,%03d,%02d" % (satellite, elevation, azimuth, 30 + satellite % 20))
        return "GPGSV,3,%d,12,%s" % (part + 1, ",".join(fields))


class Car:
    """Position, heading and speed, moved one second at a time."""

    def __init__(self, rng):
        self.rng = rng
        self.lat, self.lon = HOME
        self.heading = 90.0
        self.speed = 0.0  # km/h
        self.altitude = 520.0

    def step(self, target_speed, turn_rate):
        change = target_speed - self.speed
        self.speed += max(-9.0, min(5.0, change))
        self.heading = (self.heading + turn_rate + self.rng.uniform(-0.4, 0.4)) % 360.0
        metres = self.speed / 3.6
        north = metres * math.cos(math.radians(self.heading))
        east = metres * math.sin(math.radians(self.heading))
        self.lat += north / METRES_PER_DEGREE
        self.lon += east / (METRES_PER_DEGREE * math.cos(math.radians(self.lat)))
        self.altitude = max(80.0, min(1400.0, self.altitude + self.rng.uniform(-0.3, 0.3)))

    def bearing_home(self):
        north = HOME[0] - self.lat
        east = (HOME[1] - self.lon) * math.cos(math.radians(self.lat))
        return math.degrees(math.atan2(east, north)) % 360.0, math.hypot(north, east) * METRES_PER_DEGREE


def plan(rng, seconds):
    """Yields (target km/h, turn degrees per second, fix) for every second of the day."""
    elapsed = 0
    while elapsed < seconds:
        kind = rng.choices(("town", "road", "motorway", "rest", "parking"), (5, 4, 3, 1, 0.15))[0]
        if kind in ("rest", "parking"):
            length = rng.randint(15 * 60, 45 * 60) if kind == "rest" else rng.randint(90 * 60, 150 * 60)
            for _ in range(length):
                yield 0.0, 0.0, True
            elapsed += length
            continue
        cruise = {"town": 45.0, "road": 85.0, "motorway": 125.0}[kind]
        length = rng.randint(5 * 60, 40 * 60)
        elapsed += length
        yield from drive(rng, length, cruise)


def drive(rng, length, cruise):
    second = 0
    while second < length:
        event = rng.random()
        if event < 0.03 and cruise < 100:  # traffic lights
            span = rng.randint(20, 90)
            for _ in range(span):
                yield 0.0, 0.0, True
        elif event < 0.06:  # sharp turn
            span = rng.randint(6, 12)
            angle = rng.choice((-1, 1)) * rng.uniform(70, 110)
            for _ in range(span):
                yield min(cruise, 30.0), angle / span, True
        elif event < 0.10:  # slow bend
            span = rng.randint(40, 120)
            angle = rng.choice((-1, 1)) * rng.uniform(30, 100)
            for _ in range(span):
                yield cruise, angle / span, True
        elif event < 0.105 and cruise > 60:  # tunnel
            span = rng.randint(20, 90)
            for _ in range(span):
                yield cruise, 0.0, False
        else:
            span = rng.randint(20, 60)
            for _ in range(span):
                yield cruise * rng.uniform(0.95, 1.02), 0.0, True
        second += span


def steer_home(car, turn_rate):
    """Keeps the trip within a few hundred kilometres by bending gently back towards home."""
    bearing, distance = car.bearing_home()
    if distance < 150000 or turn_rate != 0.0:
        return turn_rate
    offset = (bearing - car.heading + 540.0) % 360.0 - 180.0
    return max(-0.5, min(0.5, offset * 0.01))


def second_of_log(car, receiver, second, fix, stale):
    time = clock(START_SECOND + second)
    stopped = car.speed < 0.5
    jitter = car.rng.uniform(-1.5, 1.5) / METRES_PER_DEGREE if stopped and fix else 0.0
    lat, lon = (car.lat + jitter, car.lon - jitter) if fix else stale
    lat_text, lon_text = nmea_coordinate(lat, 2), nmea_coordinate(lon, 3)
    speed = car.rng.uniform(0.0, 0.9) if stopped else car.speed
    course = "" if stopped and car.rng.random() < 0.3 else "%05.1f" % car.heading
    magnetic = "" if not course else "%05.1f" % ((car.heading - 2.2) % 360.0)
    quality, in_use = ("1", "%02d" % receiver.in_use) if fix else ("0", "00")
    hdop = "%.1f" % receiver.hdop if fix else "99.9"
    lines = [
        sentence("GPGGA,%s,%s,N,%s,E,%s,%s,%s,%.1f,M,46.9,M,," % (time, lat_text, lon_text, quality, in_use, hdop,
                                                                  car.altitude)),
        sentence(receiver.gsa(fix)),
        sentence(receiver.gsv(second)),
        sentence("GPRMC,%s,%s,%s,N,%s,E,%05.1f,%s,%s,002.2,E" % (time, "A" if fix else "V", lat_text, lon_text,
                                                                speed / 1.852, course, date(START_SECOND + second))),
        sentence("GPVTG,%s,T,%s,M,%05.1f,N,%05.1f,K" % (course, magnetic, speed / 1.852, speed)),
    ]
    return "".join(lines), (lat, lon)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--seconds", type=int, default=80000)
    parser.add_argument("--seed", type=int, default=20240617)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    car, receiver = Car(rng), Receiver(rng)
    stale = (car.lat, car.lon)
    with open(args.out, "w", encoding="ascii", newline="") as out:
        for second, (target, turn, fix) in enumerate(plan(rng, args.seconds)):
            if second >= args.seconds:
                break
            car.step(target, steer_home(car, turn))
            receiver.drift()
            text, position = second_of_log(car, receiver, second, fix, stale)
            if fix:
                stale = position
            out.write(text)


if __name__ == "__main__":
    main()
