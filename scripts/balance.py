"""How the levels play: the robot races every level description in each of the three scenes.

usage: scripts/balance [RACES]

Plays RACES seeded races (default 4) of every level description in each of the three level
scenes (the tutorial once, in its own scene), headless, one game process per race and per core,
and writes into build/balance/:
  balance.csv         one row per description and scene (columns in README.md)
  balance.md          the same as a table, figures that miss a designer's goal marked
  balance.png         race time per level, spread of finishing times, the player's places,
                      airborne share and longest flight
  description_NN.png  a side picture of every description's whole track (NN = 00 to 20)

Environment: BUILD_DIR (default build/release, built first when the game is missing),
BALANCE_JOBS (processes at once, default the number of cores), SEED (first seed, default 1),
OUT (default build/balance).
"""
import concurrent.futures
import csv
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DESCRIPTIONS = 20
SCENES = 3
COLUMNS = [
    "description", "scene", "riders", "races", "median_seconds", "winner_margin_seconds",
    "first_to_last_seconds", "player_place_median", "player_places", "bots_finished_share",
    "respawns_per_100_riders", "airborne_share", "longest_flight_seconds", "paint_per_second",
    "multipliers",
]
# A designer's targets; a figure outside them is marked in balance.md.
WINNER_MARGIN = (0.3, 1.5)  # four-rider races, seconds
CROWD_FIRST_TO_LAST = 8.0  # seconds
LONGEST_FLIGHT = 2.5  # seconds
RESPAWNS_PER_100 = 1.0
MAX_RACE_SECONDS = 180


def fail(message):
    print(f"balance: {message}", file=sys.stderr)
    sys.exit(2)


# The game's own choice of scene and description for a level number (game/flow/GameManager).
def scene_of(level):
    return int(math.fmod(level / 13.0, 3.0)) + 1


def description_of(level):
    if level == 0:
        return 0
    return level % DESCRIPTIONS or DESCRIPTIONS


def is_crowd(level):
    return level > 0 and level % 6 == 0


def first_level(description, scene):
    """The first level number that builds `description` in `scene`."""
    for level in range(1, DESCRIPTIONS * 13 * SCENES + 1):
        if description_of(level) == description and scene_of(level) == scene:
            return level
    raise ValueError(f"no level builds description {description} in scene {scene}")


def rows_to_play():
    rows = [(0, 1, 0)]  # the tutorial: level 0 only, in the first scene
    for description in range(1, DESCRIPTIONS + 1):
        for scene in range(1, SCENES + 1):
            rows.append((description, scene, first_level(description, scene)))
    return rows


def game_env():
    env = dict(os.environ)
    env["MESA_SHADER_CACHE_DISABLE"] = "true"
    env["LP_NUM_THREADS"] = "1"  # the software renderer too keeps to one core per process
    return env


def play(game, level, seed, scratch):
    """One seeded race of `level`: the report line and the race log's lines."""
    folder = Path(tempfile.mkdtemp(prefix=f"race-{level}-{seed}-", dir=scratch))
    report, log = folder / "report.jsonl", folder / "race.jsonl"
    command = [str(game), "--headless", "--autoplay", "--races", "1", "--seed", str(seed),
               "--start-level", str(level), "--max-seconds", str(MAX_RACE_SECONDS),
               "--data-dir", str(folder / "data"), "--report", str(report), "--race-log", str(log)]
    try:
        done = subprocess.run(command, env=game_env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True, timeout=600)
        code, why = done.returncode, done.stderr.strip().splitlines()[-1:] if done.stderr else []
    except subprocess.TimeoutExpired:
        code, why = -1, ["no end within 600 s of wall-clock time"]
    read = lambda path: [json.loads(l) for l in path.read_text().splitlines() if l.strip()] if path.exists() else []
    race = {"level": level, "seed": seed, "code": code, "why": " ".join(why),
            "report": (read(report) or [None])[0], "log": read(log)}
    shutil.rmtree(folder, ignore_errors=True)
    return race


def picture(game, description, out, scratch):
    folder = Path(tempfile.mkdtemp(prefix=f"picture-{description}-", dir=scratch))
    target = out / f"description_{description:02d}.png"
    done = subprocess.run([str(game), "--level-picture", str(description), "--screenshot", str(target),
                           "--data-dir", str(folder)], env=game_env(), stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=600)
    shutil.rmtree(folder, ignore_errors=True)
    return description, done.returncode, done.stderr.strip()


def median(values):
    return statistics.median(values) if values else None


def counts(values, fmt):
    return ";".join(f"{fmt(k)}:{n}" for k, n in sorted(Counter(values).items()))


def summarise(description, scene, level, races):
    riders = max((r["report"] or {}).get("riders", 0) for r in races) or max(
        (l.get("riders", 0) for r in races for l in r["log"] if l.get("event") == "waiting"), default=0)
    times_all, margins, spreads, places, paint, multipliers = [], [], [], [], [], []
    bots = bots_crossed = respawns = frames = airborne = 0
    longest = 0.0
    for race in races:
        crossed = sorted(l["seconds"] for l in race["log"] if l.get("event") == "crossed")
        times_all += crossed
        if len(crossed) >= 2:
            margins.append(crossed[1] - crossed[0])
            spreads.append(crossed[-1] - crossed[0])
        for line in race["log"]:
            event = line.get("event")
            if event == "respawn":
                respawns += 1
            if event not in ("crossed", "unfinished"):
                continue
            frames += line["frames"]
            airborne += line["airborneFrames"]
            longest = max(longest, line["longestFlightSeconds"])
            # A bot the player knocked out is out of the race, not stalled.
            if line["rider"] > 0 and not line.get("knockedOut", False):
                bots += 1
                bots_crossed += event == "crossed"
        report = race["report"]
        if report:
            places.append(report["place"])
            if report["seconds"] > 0:
                paint.append(report["paintScore"] / report["seconds"])
            multipliers.append(report["multiplier"])
    played = len(races)
    return {
        "description": "Tutorial" if description == 0 else description,
        "scene": f"Level_{scene}",
        "riders": riders,
        "races": played,
        "median_seconds": median(times_all),
        "winner_margin_seconds": median(margins),
        "first_to_last_seconds": median(spreads),
        "player_place_median": median(places),
        "player_places": counts(places, str),
        "bots_finished_share": bots_crossed / bots if bots else None,
        "respawns_per_100_riders": 100.0 * respawns / (riders * played) if riders and played else None,
        "airborne_share": airborne / frames if frames else None,
        "longest_flight_seconds": longest,
        "paint_per_second": median(paint),
        "multipliers": counts(multipliers, lambda m: f"x{m:g}"),
        # Beside the columns, for the table and plots.
        "_level": level,
        "_crowd": is_crowd(level),
        "_failed": [f"seed {r['seed']}: {r['why'] or 'exit ' + str(r['code'])}" for r in races if r["code"] != 0],
        "_times": [[l["seconds"] for l in r["log"] if l.get("event") == "crossed"] for r in races],
        "_places": places,
        "_respawns": [l["x"] for r in races for l in r["log"] if l.get("event") == "respawn"],
        "_stalls": [l["x"] for r in races for l in r["log"]
                    if l.get("event") == "unfinished" and l["rider"] > 0 and not l.get("knockedOut", False)],
        "_flights": [(l["longestFlightSeconds"], l.get("longestFlightFromX", 0.0), l["rider"])
                     for r in races for l in r["log"] if l.get("event") in ("crossed", "unfinished")],
    }


def pieces(description):
    """(name, from x, to x, single lane) of each piece of a description, laid end to end as the
    loader does."""
    resources = ROOT / "content" / "resources"
    name = "Level_Tutorial" if description == 0 else f"Level_{description}"
    try:
        level = json.loads((resources / "LevelData" / f"{name}.json").read_text())
        out, x = [], 0.0
        for entry in level["Segments"]:
            piece = json.loads((resources / "Segments" / f"{entry['segment']}.json").read_text())
            end = max((rail["points"][-1] for rail in piece["rails"]), key=lambda p: p[0])
            out.append((entry["segment"], x, x + max(end[0], 0.0), entry.get("singleLane", False)))
            x += max(end[0], 0.0)
        return out
    except (OSError, ValueError, KeyError, IndexError):
        return []


def funnel_ways(layout):
    """(x, "in" or "out") of each join where the four lanes become a funnel or come back."""
    ways, single = [], False
    for _, start, _, piece_single in layout:
        if piece_single != single:
            single = piece_single
            ways.append((start, "in" if single else "out"))
    return ways


# Where a take-off belongs to a funnel's join rather than to the piece's shape: the way in moves
# riders sideways just past the join, the way out from 10.5 units before it.
WAY_IN = (-1.0, 8.0)
WAY_OUT = (-15.0, 2.0)


def way_at(ways, x):
    for join, kind in ways:
        low, high = WAY_IN if kind == "in" else WAY_OUT
        if join + low <= x <= join + high:
            return "the way into a funnel" if kind == "in" else "the way out of a funnel"
    return ""


def piece_at(layout, x):
    for name, start, end, _ in layout:
        if start <= x < end:
            return name
    return "past the finish" if layout and x >= layout[-1][2] else "?"


def shown(value, digits=2):
    if value is None:
        return ""
    if isinstance(value, float):
        return f"{value:.{digits}f}"
    return str(value)


def misses(row):
    """The columns of a row that miss a goal, with why."""
    out = {}
    if row["bots_finished_share"] is not None and row["bots_finished_share"] < 1.0:
        out["bots_finished_share"] = "bots left on the track"
    if row["respawns_per_100_riders"] is not None and row["respawns_per_100_riders"] > RESPAWNS_PER_100:
        out["respawns_per_100_riders"] = "more than 1 in 100 riders put back"
    margin = row["winner_margin_seconds"]
    if row["riders"] == 4 and margin is not None and not WINNER_MARGIN[0] <= margin <= WINNER_MARGIN[1]:
        out["winner_margin_seconds"] = "four-lane margin outside 0.3-1.5 s"
    if row["_crowd"] and row["first_to_last_seconds"] is not None and row["first_to_last_seconds"] > CROWD_FIRST_TO_LAST:
        out["first_to_last_seconds"] = "crowd spread over 8 s"
    if row["longest_flight_seconds"] > LONGEST_FLIGHT:
        out["longest_flight_seconds"] = "a flight over 2.5 s"
    if row["riders"] == 4 and row["races"] >= 4 and len(set(row["_places"])) < 4:
        out["player_places"] = "not every place seen"
    return out


def write_csv(rows, path):
    with path.open("w", newline="") as f:
        w = csv.writer(f)
        w.writerow(COLUMNS)
        for row in rows:
            w.writerow([shown(row[c], 3) for c in COLUMNS])


def write_md(rows, path, races, seed):
    headers = ["description", "scene", "level", "riders", "races", "median s", "winner margin s",
               "first to last s", "player place", "player places", "bots finished", "respawns /100",
               "airborne", "longest flight s", "paint /s", "multipliers"]
    keys = ["description", "scene", "_level", "riders", "races", "median_seconds", "winner_margin_seconds",
            "first_to_last_seconds", "player_place_median", "player_places", "bots_finished_share",
            "respawns_per_100_riders", "airborne_share", "longest_flight_seconds", "paint_per_second", "multipliers"]
    percent = {"bots_finished_share", "airborne_share"}
    # The worst row of each goal's column is marked ▼ besides every miss (⚠).
    worst = {}
    for key, sign in (("longest_flight_seconds", 1), ("first_to_last_seconds", 1), ("respawns_per_100_riders", 1),
                      ("bots_finished_share", -1), ("airborne_share", 1)):
        values = [(sign * r[key], i) for i, r in enumerate(rows) if r[key] is not None]
        if values and max(values)[0] != min(values)[0]:  # a column all alike has no worst
            worst[key] = max(values)[1]
    lines = [f"# How the levels play", "",
             f"{races} seeded races (seeds {seed} to {seed + races - 1}) of every level description in each scene, "
             "played by the robot player against the bots. ⚠ marks a figure that misses a goal, ▼ the worst of its "
             "column. Goals: every bot finishes; at most 1 respawn per 100 riders; four-rider winner's margin "
             "0.3-1.5 s; crowd first to last at most 8 s; no flight over 2.5 s; every place seen by the robot "
             "player in four-rider races.", ""]
    lines.append("| " + " | ".join(headers) + " |")
    lines.append("|" + "---|" * len(headers))
    total = Counter()
    for i, row in enumerate(rows):
        missed = misses(row)
        total.update(missed.values())
        cells = []
        for key in keys:
            value = row[key]
            text = f"{100 * value:.0f} %" if key in percent and value is not None else shown(value)
            if key == "description" and row["_crowd"]:
                text += " (crowd)"
            if key in missed:
                text = f"**{text}** ⚠"
            if worst.get(key) == i and text:
                text += " ▼"
            cells.append(text)
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", "## Misses", ""]
    lines += [f"- {why}: {n} of {len(rows)} rows" for why, n in total.most_common()] or ["- none"]
    takeoffs = Counter()
    longest = {}
    for row in rows:
        description = 0 if row["description"] == "Tutorial" else row["description"]
        layout = pieces(description)
        ways = funnel_ways(layout)
        for seconds, x, _ in row["_flights"]:
            if seconds <= LONGEST_FLIGHT:
                continue
            where = (piece_at(layout, x), way_at(ways, x))
            takeoffs[where] += 1
            longest[where] = max(longest.get(where, 0.0), seconds)
    lines += ["", f"## Where flights over {LONGEST_FLIGHT} s took off", "",
              "Riders whose longest flight of a race was over the goal, by the piece it left the floor on, and "
              "whether that was on a funnel's way in (up to 8 units past the join) or way out (from 15 units "
              "before it), where the riders are moved across.", "",
              "| piece | at | riders | longest s |", "|---|---|---|---|"]
    lines += [f"| {piece} | {way} | {n} | {longest[(piece, way)]:.2f} |" for (piece, way), n in takeoffs.most_common()] \
        or ["| none | | | |"]
    for title, key, note in (("Where riders were put back on the track", "_respawns", "Respawns, by the piece they "
                              "came back on."),
                             ("Where bots were left", "_stalls", "Bots that had not crossed when the race was left, "
                              "by the piece they were on.")):
        found = Counter()
        for row in rows:
            layout = pieces(0 if row["description"] == "Tutorial" else row["description"])
            found.update(piece_at(layout, x) for x in row[key])
        lines += ["", f"## {title}", "", note, "", "| piece | riders |", "|---|---|"]
        lines += [f"| {piece} | {n} |" for piece, n in found.most_common()] or ["| none | |"]
    failed = [(r, f) for r in rows for f in r["_failed"]]
    if failed:
        lines += ["", "## Races that did not end", ""]
        lines += [f"- description {r['description']} in {r['scene']} (level {r['_level']}), {f}" for r, f in failed]
    path.write_text("\n".join(lines) + "\n")


def write_png(rows, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {"Level_1": "tab:blue", "Level_2": "tab:orange", "Level_3": "tab:green"}
    offsets = {"Level_1": -0.25, "Level_2": 0.0, "Level_3": 0.25}
    x_of = lambda r: (0 if r["description"] == "Tutorial" else r["description"]) + offsets[r["scene"]]
    fig, axes = plt.subplots(2, 2, figsize=(18, 11))
    ticks = list(range(0, DESCRIPTIONS + 1))
    labels = ["T"] + [str(d) for d in range(1, DESCRIPTIONS + 1)]

    ax = axes[0][0]
    for scene, colour in colours.items():
        mine = [r for r in rows if r["scene"] == scene and r["median_seconds"] is not None]
        ax.plot([x_of(r) for r in mine], [r["median_seconds"] for r in mine], "o-", color=colour, label=scene)
        crowd = [r for r in mine if r["_crowd"]]
        ax.scatter([x_of(r) for r in crowd], [r["median_seconds"] for r in crowd], s=160, facecolors="none",
                   edgecolors=colour)
    ax.set_title("Race time per level: median finishing time (ringed: crowd race)")
    ax.set_ylabel("seconds")
    ax.legend()

    ax = axes[0][1]
    for r in rows:
        gaps = [t - min(times) for times in r["_times"] if times for t in times]
        ax.scatter([x_of(r)] * len(gaps), gaps, s=10, alpha=0.5, color=colours[r["scene"]])
    ax.axhline(CROWD_FIRST_TO_LAST, color="red", linestyle="--", linewidth=1, label="crowd goal, first to last")
    ax.axhline(WINNER_MARGIN[1], color="grey", linestyle=":", linewidth=1, label="four-rider margin, most")
    ax.set_title("Spread of finishing times: each rider's gap to its race's winner")
    ax.set_ylabel("seconds behind the winner")
    ax.legend()

    ax = axes[1][0]
    bins = [(1, "1st"), (2, "2nd"), (3, "3rd"), (4, "4th"), (5, "5th-20th")]
    bottom = [0] * (DESCRIPTIONS + 1)
    for place, name in bins:
        heights = [0] * (DESCRIPTIONS + 1)
        for r in rows:
            d = 0 if r["description"] == "Tutorial" else r["description"]
            heights[d] += sum(1 for p in r["_places"] if (p >= 5 if place == 5 else p == place))
        ax.bar(ticks, heights, bottom=bottom, label=name)
        bottom = [b + h for b, h in zip(bottom, heights)]
    ax.set_title("The robot player's places, all scenes")
    ax.set_ylabel("races")
    ax.legend()

    ax = axes[1][1]
    for scene, colour in colours.items():
        mine = [r for r in rows if r["scene"] == scene and r["airborne_share"] is not None]
        ax.bar([x_of(r) for r in mine], [100 * r["airborne_share"] for r in mine], width=0.25, color=colour,
               label=scene)
    ax.set_ylabel("% of rider frames more than a unit above the floor")
    ax.set_title("Airborne share (bars) and longest flight (dots)")
    twin = ax.twinx()
    twin.scatter([x_of(r) for r in rows], [r["longest_flight_seconds"] for r in rows], color="black", s=14)
    twin.axhline(LONGEST_FLIGHT, color="red", linestyle="--", linewidth=1)
    twin.set_ylim(bottom=0)
    twin.set_ylabel("longest flight, seconds (red: goal)")
    ax.legend(loc="upper left")

    for row in axes:
        for ax in row:
            ax.set_xticks(ticks)
            ax.set_xticklabels(labels)
            ax.set_xlabel("level description")
            ax.grid(axis="y", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=80)


def main():
    args = sys.argv[1:]
    if len(args) > 1 or (args and not args[0].isdigit()) or (args and int(args[0]) < 1):
        fail(f"RACES must be a whole number of at least 1, not '{' '.join(args)}'")
    races = int(args[0]) if args else 4
    seed = int(os.environ.get("SEED", "1"))
    jobs = int(os.environ.get("BALANCE_JOBS", str(os.cpu_count() or 1)))
    if jobs < 1:
        fail("BALANCE_JOBS must be at least 1")
    build = Path(os.environ.get("BUILD_DIR", ROOT / "build" / "release"))
    out = Path(os.environ.get("OUT", ROOT / "build" / "balance"))
    game = build / "app" / "tubeslide"
    if not game.exists():
        subprocess.run(["make", "-C", str(ROOT), "build"], check=True)
    if not game.exists():
        fail(f"{game} was not built")
    out.mkdir(parents=True, exist_ok=True)

    rows = rows_to_play()
    plays = [(d, s, level, seed + k) for d, s, level in rows for k in range(races)]
    print(f"balance: {len(rows)} rows x {races} races and {DESCRIPTIONS + 1} pictures, {jobs} at once",
          file=sys.stderr)
    results = {}
    with tempfile.TemporaryDirectory(prefix="tubeslide-balance-") as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        pictures = [pool.submit(picture, game, d, out, scratch) for d in range(DESCRIPTIONS + 1)]
        futures = {pool.submit(play, game, level, k, scratch): (d, s) for d, s, level, k in plays}
        for n, future in enumerate(concurrent.futures.as_completed(futures), 1):
            results.setdefault(futures[future], []).append(future.result())
            if n % max(1, len(plays) // 10) == 0:
                print(f"balance: {n} of {len(plays)} races", file=sys.stderr)
        for future in pictures:
            description, code, why = future.result()
            if code != 0:
                print(f"balance: no picture of description {description}: {why}", file=sys.stderr)

    table = [summarise(d, s, level, sorted(results[(d, s)], key=lambda r: r["seed"])) for d, s, level in rows]
    write_csv(table, out / "balance.csv")
    write_md(table, out / "balance.md", races, seed)
    write_png(table, out / "balance.png")
    print(f"balance: wrote {out / 'balance.csv'}, balance.md, balance.png and description_00.png to "
          f"description_{DESCRIPTIONS:02d}.png", file=sys.stderr)


if __name__ == "__main__":
    main()
