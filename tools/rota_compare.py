#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares the rota's reading of calendars with an independent reader.

The other reader is python3-icalendar with python3-recurring-ical-events
(Debian), put through the rota's documented rules: cancelled events left
out, all-day turns from 00:00 of their first day to 23:55 of their last,
times in the cross's zone, starts rounded down and ends up to five minutes,
turns that overlap or follow within five minutes joined, the three next
periods that have not ended at the instant.

Run by hand (not in CI), with the build's rota_read:

    tools/rota_compare.py build/tests/rota/rota_read DIR_OF_ICS_FILES... [--zone Europe/Paris] [--show]

Each file is read at several instants: a fixed one, an hour before some of
its own turns, and around the summer-time changes of their years. A file
agrees when both readers give the same periods at every instant; it
differs otherwise, and is refused when one reader refuses it.
"""

import datetime as dt
import json
import os
import subprocess
import sys
import zoneinfo

import icalendar
import recurring_ical_events

STEP = dt.timedelta(minutes=5)
HORIZON = dt.timedelta(days=400)
FIXED = dt.datetime(2027, 1, 4, 12, 0, tzinfo=dt.timezone.utc)


def wall(value, zone):
    """The cross's wall-clock time (naive) of a start or end."""
    if isinstance(value, dt.datetime):
        if value.tzinfo is None:
            return value
        return value.astimezone(zone).replace(tzinfo=None)
    return dt.datetime.combine(value, dt.time())


def rounded_down(t):
    return t.replace(second=0, microsecond=0) - dt.timedelta(minutes=t.minute % 5)


def rounded_up(t):
    d = rounded_down(t)
    return d if d == t else d + STEP


def reference(cal, now, zone):
    now_wall = now.astimezone(zone).replace(tzinfo=None)
    turns = []
    for ev in recurring_ical_events.of(cal).between(now - dt.timedelta(days=40), now + HORIZON):
        if str(ev.get("STATUS", "")).upper() == "CANCELLED":
            continue
        start = ev["DTSTART"].dt
        end = ev["DTEND"].dt if "DTEND" in ev else None
        if not isinstance(start, dt.datetime):
            last = (end if isinstance(end, dt.date) and end > start else start + dt.timedelta(days=1))
            if isinstance(last, dt.datetime):
                last = last.date()
            s = dt.datetime.combine(start, dt.time())
            e = dt.datetime.combine(last - dt.timedelta(days=1), dt.time(23, 55))
        else:
            if end is None or end == start:
                continue
            s, e = wall(start, zone), wall(end, zone)
        s, e = rounded_down(s), rounded_up(e)
        if e <= now_wall or s > now_wall + HORIZON:
            continue
        turns.append((s, e))
    turns.sort(key=lambda t: t[0])
    joined = []
    for s, e in turns:
        if joined and s <= joined[-1][1] + STEP:
            joined[-1][1] = max(joined[-1][1], e)
        else:
            joined.append([s, e])
    fmt = "%d-%m-%Y %H:%M"
    return [f"{s.strftime(fmt)} – {e.strftime(fmt)}" for s, e in joined[:3]]


def instants(cal, zone):
    """The fixed instant, an hour before a few of the file's turns, and
    the nights of the summer-time changes of their years."""
    out = [FIXED]
    years = set()
    starts = []
    for ev in cal.walk("VEVENT"):
        if "DTSTART" not in ev:
            continue
        s = ev["DTSTART"].dt
        if isinstance(s, dt.datetime) and s.tzinfo is None:
            s = s.replace(tzinfo=zone)
        elif not isinstance(s, dt.datetime):
            s = dt.datetime.combine(s, dt.time(), tzinfo=zone)
        starts.append(s)
    for s in sorted(set(starts))[:3]:
        out.append(s - dt.timedelta(hours=1))
        years.add(s.year)
    for y in sorted(years)[:2]:
        for month in (3, 10):
            last_sunday = max(d for d in range(25, 32) if dt.date(y, month, d).weekday() == 6)
            out.append(dt.datetime(y, month, last_sunday, 0, 30, tzinfo=dt.timezone.utc))
    return [t.astimezone(dt.timezone.utc) for t in out if 1971 <= t.year <= 2100]


def main(argv):
    zone_name = "Europe/Paris"
    show = "--show" in argv
    args = [a for a in argv if a != "--show"]
    if "--zone" in args:
        i = args.index("--zone")
        zone_name = args[i + 1]
        del args[i:i + 2]
    reader, dirs = args[0], args[1:]
    zone = zoneinfo.ZoneInfo(zone_name)
    files = sorted(os.path.join(d, f) for d in dirs for f in os.listdir(d) if f.endswith(".ics"))
    tally = {"agree": [], "differ": [], "we refuse": [], "both refuse": [], "reference refuses": []}
    checked = 0
    instants_read = 0
    for path in files:
        with open(path, "rb") as f:
            head = f.read(200).lstrip(b"\xef\xbb\xbf").lstrip()
        if not head.upper().startswith(b"BEGIN:VCALENDAR"):
            continue  # a component, not an exported calendar
        checked += 1
        ref_error = None
        try:
            cal = icalendar.Calendar.from_ical(open(path, "rb").read())
            times = instants(cal, zone)
            refs = [reference(cal, t, zone) for t in times]
        except Exception as e:  # the reference cannot read it
            ref_error = f"{type(e).__name__}: {e}"[:120]
            times, refs = [FIXED], None
        stamps = [t.strftime("%Y-%m-%dT%H:%M:%SZ") for t in times]
        instants_read += len(stamps)
        try:
            run = subprocess.run([reader, zone_name, path, *stamps], capture_output=True, text=True, timeout=60)
            ours = [json.loads(line) for line in run.stdout.splitlines()]
        except subprocess.TimeoutExpired:
            ours = [{"error": "did not end within 60 s"}]
        our_error = next((o["error"] for o in ours if "error" in o), None)
        name = os.path.basename(path)
        if ref_error and our_error:
            tally["both refuse"].append((name, our_error, ref_error))
        elif ref_error:
            tally["reference refuses"].append((name, ref_error))
        elif our_error:
            tally["we refuse"].append((name, our_error))
        else:
            diffs = [(s, r, o["periods"]) for s, r, o in zip(stamps, refs, ours) if r != o["periods"]]
            if diffs:
                tally["differ"].append((name, diffs[0]))
            else:
                tally["agree"].append((name,))
    print(f"{checked} calendars, {instants_read} instants, {zone_name}")
    for k, v in tally.items():
        print(f"  {k}: {len(v)}")
    if show:
        for k, v in tally.items():
            if k == "agree":
                continue
            for item in v:
                print(f"{k}: {item[0]}")
                for detail in item[1:]:
                    print(f"    {detail}")


if __name__ == "__main__":
    main(sys.argv[1:])
