#!/usr/bin/python3
"""A plant to try the plant overview on: stations on 127.0.0.1 that answer.

Starts one FTP test server (tests/support/ftp_server.py) per station that
answers, each serving an event file whose events lie in the last day of this
computer's clock (mostly Info, some Warn, a few Error and Fatal), and writes
the station list (plant.txt) that quellon --plant and quellon-cli fetch
--hosts read, with unused ports for the stations that are down. With
--stop-after, some of the stations stop answering after that many seconds,
as stations do in a plant. Ends, stopping every server, on Ctrl+C or
SIGTERM, or after --max-seconds. With --turn-after, the rings of some stations
turn at that time: their files then hold only new events, so that the
archive records a gap (events may be missing) before them.

  tools/plant_demo.py --dir /tmp/plant --stations 30 --down 4 --stop-after 40:2
  quellon --plant /tmp/plant/plant.txt   # then choose an archive and watch
"""
import argparse
import datetime
import os
import random
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "support", "ftp_server.py")


def record(at, priority, code, repeat=0):
    """One record slot: the station time, the event word, the repeat counter."""
    return bytes([
        at.year - 2000, at.month, at.day, at.hour, at.minute, at.second,
        0, 0, 0, code >> 12 & 0xFF, 0x10, 0x00,
        (priority << 4) | (code >> 8 & 0x0F), code & 0xFF, 0, repeat,
    ])


def station_file(number, now, rng, turned=False):
    header = bytearray(16)
    header[0] = 2
    header[1] = 1 if turned else 0
    header[5:9] = bytes([10, 20, 0, number])
    header[9] = 0x10
    slots = [bytes(header)]
    minutes = (sorted(rng.sample(range(1, 24 * 60), rng.randint(20, 120)), reverse=True)
               if not turned else [0] * 6)
    for index, back in enumerate(minutes):
        roll = rng.random()
        priority = 14 if roll < 0.02 else 11 if roll < 0.08 else 8 if roll < 0.25 else 5
        at = (now - datetime.timedelta(minutes=back, seconds=rng.randint(0, 59)) if not turned
              else now + datetime.timedelta(seconds=index))
        slots.append(record(at, priority, 0x100 + index))
    slots.append(bytes(16))
    return b"".join(slots)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--stations", type=int, default=30)
    parser.add_argument("--down", type=int, default=4, help="stations that never answer")
    parser.add_argument("--stop-after", default="", help="SECONDS:COUNT stations stop then")
    parser.add_argument("--turn-after", default="", help="SECONDS:COUNT rings turn then")
    parser.add_argument("--max-seconds", type=float, default=3600)
    parser.add_argument("--seed", type=int, default=7316)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    now = datetime.datetime.now().replace(microsecond=0)
    os.makedirs(args.dir, exist_ok=True)
    servers = []
    roots = []
    lines = ["# the demo plant: one FTP test server per station that answers"]
    for number in range(1, args.stations + 1):
        name = f"station {number:02d}"
        if number > args.stations - args.down:
            lines.append(f"127.0.0.1:{free_port()}   # {name}, never answers")
            continue
        root = os.path.join(args.dir, f"station{number:02d}")
        os.makedirs(root, exist_ok=True)
        with open(os.path.join(root, "E:\\Event.bin"), "wb") as out:
            out.write(station_file(number, now, rng))
        server = subprocess.Popen(
            [sys.executable, SERVER, "--root", root, "--log", os.path.join(root, "ftp.log"),
             "--max-seconds", str(args.max_seconds)],
            stdout=subprocess.PIPE, text=True)
        port = int(server.stdout.readline().split()[1])
        servers.append(server)
        roots.append((number, root))
        lines.append(f"127.0.0.1:{port}   # {name}")
    with open(os.path.join(args.dir, "plant.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print(f"{args.dir}/plant.txt: {len(servers)} stations answer, {args.down} never do",
          flush=True)

    def stop_all(*_):
        for server in servers:
            server.terminate()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop_all)
    signal.signal(signal.SIGINT, stop_all)
    started = time.monotonic()
    stop_at, stop_count = (float(args.stop_after.split(":")[0]),
                           int(args.stop_after.split(":")[1])) if args.stop_after else (None, 0)
    turn_at, turn_count = (float(args.turn_after.split(":")[0]),
                           int(args.turn_after.split(":")[1])) if args.turn_after else (None, 0)
    while time.monotonic() - started < args.max_seconds:
        if turn_at is not None and time.monotonic() - started >= turn_at:
            # From the back of the list: not the stations that stop answering.
            for number, root in roots[len(roots) - turn_count:]:
                with open(os.path.join(root, "E:\\Event.bin"), "wb") as out:
                    out.write(station_file(number, datetime.datetime.now().replace(microsecond=0),
                                           rng, turned=True))
            print(f"the rings of {turn_count} stations turned", flush=True)
            turn_at = None
        if stop_at is not None and time.monotonic() - started >= stop_at:
            for server in servers[:stop_count]:
                server.terminate()
            print(f"{stop_count} stations stopped answering", flush=True)
            stop_at = None
        time.sleep(0.5)
    stop_all()


if __name__ == "__main__":
    main()
