#!/usr/bin/env python3
"""Resident memory of the real app across the play-data pages, and its launch with a stored
sign-in, measured, not asserted.

Starts the devserver with the demo world and the app offscreen (software rendering) under its
--drive channel, signs in with the demo account, opens the Play Data tab and visits every page
(each one until its slide has ended and its animations have run) 20 times over, reading the
app's resident memory from /proc after the first round (the baseline) and after the last. Then
it launches the app 20 times on the phone that signed in (its play-data snapshot cached, the
sign-in stored as an earlier install left it) until the dashboard draws the player's rating,
and reports the median time from launch. The phone keeps its password in a throw-away keyring
on a private session bus, as a desktop session has it (without a keychain the app keeps no
password, and a launch would start signed out).

Frame times: 20 slides from page to page (each followed until the page's animations have run),
the window's frames recorded through the drive channel; p50 / p99 of the interval between
frames and of the render side's share of a frame, against the app's frame period (1/30 s). On
the software renderer offscreen, and with --display :N also on GL under that X server.

    bench/play_data_figures.py BUILD_DIR [--rounds 20] [--launches 20] [--display :51]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dashboard_figures as figures  # noqa: E402  (the app start and /proc readers live there)


def start_server(build, folder):
    server, deployment, mail, password, _ = figures.start_devserver(
        os.path.join(build, "devserver", "torvcard-devserver"), folder)
    return server, deployment, mail, password


def start_keyring(folder):
    home = os.path.join(folder, "keyring")
    os.makedirs(os.path.join(home, "data"))
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
    address = bus.stdout.readline().decode().strip()
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"))
    keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    keyring.stdin.write(b"torvcard")
    keyring.stdin.close()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        ask = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                              "string:org.freedesktop.secrets"], capture_output=True, env=env)
        if b"boolean true" in ask.stdout:
            break
        time.sleep(0.1)
    return [bus, keyring], env


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * (len(ordered) - 1) + 0.5))]


def measure_slides(app, slides=20):
    """Frame intervals and render times over `slides` moves between the stats pages and the rest."""
    intervals, renders = [], []
    for n in range(slides):
        page = [1, 2, 3, 5, 6, 0][n % 6]
        app.send({"op": "frames", "action": "start"})
        app.send({"op": "invoke", "view": "PlayDataView", "action": "selectPage", "args": [page]})
        time.sleep(0.9)  # the 0.5 s slide and the charts' last entry (0.45 s delay + 0.3 s)
        answer = app.send({"op": "frames", "action": "stop"})
        intervals += answer.get("intervals", [])
        renders += answer.get("renders", [])
    return intervals, renders


def signed_in_app(app_bin, deployment, data, assets, env, mail, password):
    proc = subprocess.Popen([app_bin, "--deployment", deployment, "--data", data, "--assets", assets, "--drive"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    app = figures.App(proc)
    assert app.send({"op": "wait", "view": "EntranceScene", "seconds": 15})["ok"]
    app.send({"op": "invoke", "view": "EntranceScene", "action": "login", "args": []})
    assert app.send({"op": "wait", "view": "LoginScene", "seconds": 15})["ok"]
    app.send({"op": "invoke", "view": "LoginScene", "action": "editMailAddress", "args": [mail]})
    app.send({"op": "invoke", "view": "LoginScene", "action": "editPassword", "args": [password]})
    app.send({"op": "invoke", "view": "LoginScene", "action": "login", "args": []})
    assert app.send({"op": "wait", "view": "DashboardView", "field": "rankValue", "value": "12.65",
                     "seconds": 20}, timeout=30)["ok"]
    app.send({"op": "invoke", "view": "Footer", "action": "select", "args": [1]})
    assert app.send({"op": "wait", "view": "PlayDataView", "seconds": 15})["ok"]
    time.sleep(1)
    return proc, app


def report_slides(name, measured):
    intervals, renders = measured
    period = 1000.0 / 30.0
    over = sum(1 for v in intervals if v > period * 1.5)
    print(f"slides, {name}: {len(intervals)} frames over 20 slides; interval p50 {percentile(intervals, 0.5):.1f} ms, "
          f"p99 {percentile(intervals, 0.99):.1f} ms (period {period:.1f} ms, {over} frames late by half a period or more); "
          f"render p50 {percentile(renders, 0.5):.2f} ms, p99 {percentile(renders, 0.99):.2f} ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--launches", type=int, default=20)
    parser.add_argument("--display", default="")
    args = parser.parse_args()
    import tempfile
    folder = tempfile.mkdtemp(prefix="torv-playdata-figures-")
    server, deployment, mail, password = start_server(args.build, folder)
    data = os.path.join(folder, "app")
    keyring, keyring_env = start_keyring(folder)
    env = dict(keyring_env, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", LANG="en_US.UTF-8",
               LC_ALL="en_US.UTF-8")
    app_bin = os.path.join(args.build, "app", "torvcard")
    assets = os.path.join(figures.SOURCE, "assets")
    try:
        proc, app = signed_in_app(app_bin, deployment, data, assets, env, mail, password)
        try:
            slides = measure_slides(app)

            def visit_every_page():
                for page in list(range(1, 7)) + [0]:
                    app.send({"op": "invoke", "view": "PlayDataView", "action": "selectPage", "args": [page]})
                    assert app.send({"op": "wait", "view": "PlayDataView", "field": "strip", "value": page,
                                     "seconds": 10})["ok"]
                    time.sleep(0.8)  # the page's own animations (charts, sliders, bars, meter)
            visit_every_page()
            baseline = figures.rss_mb(proc.pid)
            for _ in range(args.rounds - 1):
                visit_every_page()
            after = figures.rss_mb(proc.pid)
        finally:
            figures.quit_app(app, proc)

        launches = []
        for _ in range(args.launches):
            run = subprocess.run([app_bin, "--deployment", deployment, "--data", data, "--assets", assets,
                                  "--measure-startup", "--exit-after", "DashboardNumbers"],
                                 capture_output=True, env=env, timeout=60)
            found = re.search(rb"dashboard numbers drawn (\d+) ms", run.stderr)
            if found:
                launches.append(int(found.group(1)))
        gl = None
        if args.display:
            gl_env = dict(env, DISPLAY=args.display, QT_QPA_PLATFORM="xcb", QSG_RHI_BACKEND="opengl")
            gl_env.pop("QT_QUICK_BACKEND", None)
            gproc, gapp = signed_in_app(app_bin, deployment, os.path.join(folder, "app-gl"), assets, gl_env, mail,
                                        password)
            try:
                gl = measure_slides(gapp)
            finally:
                figures.quit_app(gapp, gproc)
    finally:
        figures.stop_process(server)
        for p in keyring:
            p.terminate()

    report_slides("software renderer, offscreen", slides)
    if gl:
        report_slides(f"GL on the X server {args.display}", gl)
    print(f"resident memory after one visit of every play-data page (baseline): {baseline:.1f} MB")
    print(f"resident memory after {args.rounds} visits of every page: {after:.1f} MB "
          f"(growth {after - baseline:+.1f} MB, {after / baseline:.3f}x baseline)")
    if launches:
        print(f"launch with a stored sign-in to the cached numbers drawn: median {statistics.median(launches):.0f} ms "
              f"over {len(launches)} launches (min {min(launches)}, max {max(launches)})")
    else:
        print("launch with a stored sign-in: the numbers were never drawn")


if __name__ == "__main__":
    main()
