#!/usr/bin/env python3
"""Figures of the coupon, message, friend and chat screens on the real app, measured, not asserted.

Starts the devserver with the demo world (simulator on) and the app offscreen (software
rendering) under its --drive channel, inside the demo bar (a beacon file), signed in with the
demo account, and measures:

- chat: a line sent to the friend bot Yui until the bot's answer is a row of the conversation
  (drawn at the next frame), minus the bot's 2 s; median of N lines. The named baseline is the
  request queue's 0.4 s pacing, the floor of any request.
- a friend list of 200 friends (the devserver's make-friends): the app's frame times while the
  list opens and while it is scrolled through to its end (the core's work per frame and the
  window's render per frame), against the frame period of 33.3 ms.
- resident memory before and after 20 walks through the coupon menu, the shop messages with
  the hidden shops, the friend list with a card and a conversation (growth against the first
  walk's level).

    bench/social_figures.py BUILD_DIR [--lines 10] [--walks 20]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dashboard_figures import App, quit_app, rss_mb, start_devserver, stop_process  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BAR_BEACON = "8E1F4E2A-3C5D-4B7A-9A0E-6C2D1F3B5A70 101 10\n"
FRAME_MS = 1000.0 / 30


def rows(app, view, name):
    return app.send({"op": "rows", "view": view, "list": name})["rows"]


def tap(app, view, action, *args):
    answer = app.send({"op": "invoke", "view": view, "action": action, "args": list(args)})
    assert answer["ok"], (view, action, answer)


def wait(app, view, field=None, value=None, seconds=15, gone=False):
    command = {"op": "wait", "view": view, "seconds": seconds}
    if field is not None:
        command.update(field=field, value=value)
    if gone:
        command["gone"] = True
    answer = app.send(command, timeout=seconds + 10)
    assert answer["ok"], (view, field, value, answer)


def row_where(app, view, name, column, value, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for row in rows(app, view, name):
            if row.get(column) == value:
                return row
        time.sleep(0.01)
    raise AssertionError(f"no row {column}={value} in {view}.{name}")


def summary(values):
    values = sorted(values)
    if not values:
        return "none"
    p95 = values[min(len(values) - 1, int(len(values) * 0.95))]
    return f"{len(values)} frames, median {statistics.median(values):.2f} ms, p95 {p95:.2f} ms, max {values[-1]:.2f} ms"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--lines", type=int, default=10)
    parser.add_argument("--walks", type=int, default=20)
    args = parser.parse_args()
    app_bin = os.path.join(args.build, "app", "torvcard")
    server_bin = os.path.join(args.build, "devserver", "torvcard-devserver")

    folder = tempfile.mkdtemp(prefix="torv-social-figures-")
    db = os.path.join(folder, "devserver.sqlite")
    server, deployment, mail, password, players = start_devserver(server_bin, folder)

    beacons = os.path.join(folder, "beacons.txt")
    with open(beacons, "w") as out:
        out.write(BAR_BEACON)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", LANG="en_US.UTF-8",
               LC_ALL="en_US.UTF-8", XDG_RUNTIME_DIR=os.path.join(folder, "xdg"), TORVCARD_BEACONS=beacons)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    proc = subprocess.Popen([app_bin, "--deployment", deployment, "--data", os.path.join(folder, "app"), "--assets",
                             os.path.join(SOURCE, "assets"), "--drive"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env)
    app = App(proc)
    try:
        wait(app, "EntranceScene")
        tap(app, "EntranceScene", "login")
        wait(app, "LoginScene")
        tap(app, "LoginScene", "editMailAddress", mail)
        tap(app, "LoginScene", "editPassword", password)
        tap(app, "LoginScene", "login")
        wait(app, "DashboardView", "playerName", "Akira", 30)
        wait(app, "RecommendCouponDialog", "visible", True, 20)
        tap(app, "RecommendCouponDialog", "close")
        wait(app, "RecommendCouponDialog", gone=True)

        # Chat: a line to Yui until her answer is a row.
        tap(app, "DashboardView", "heart")
        wait(app, "FriendScene")
        yui = row_where(app, "FriendScene", "friends", "name", "Yui")["friendId"]
        tap(app, "FriendScene", "openFriend", yui)
        tap(app, "FriendScene", "message")
        wait(app, "FriendMessageScene", "opponentName", "Yui")
        row_where(app, "FriendMessageScene", "messages", "mine", False)
        latencies = []
        sent = []
        for i in range(args.lines):
            # A person reads the answer before writing again; the read receipt the answer
            # brought has left the queue by then.
            time.sleep(1.0)
            before = len(rows(app, "FriendMessageScene", "messages"))
            tap(app, "FriendMessageScene", "edit", f"line {i}: shall we play tonight?")
            start = time.monotonic()
            tap(app, "FriendMessageScene", "send")
            own = None
            while True:
                current = rows(app, "FriendMessageScene", "messages")
                if own is None and len(current) >= before + 1:
                    own = time.monotonic() - start
                if len(current) >= before + 2 and not current[-1]["mine"]:
                    break
                if time.monotonic() - start > 15:
                    raise AssertionError("no answer")
                time.sleep(0.005)
            latencies.append(time.monotonic() - start - 2.0)
            sent.append(own if own is not None else float("nan"))
        tap(app, "Header", "back")
        wait(app, "FriendScene")
        tap(app, "Header", "back")
        wait(app, "DashboardView", "playerName", "Akira")

        # 200 friends.
        made = subprocess.run([server_bin, "admin", "--db", db, "make-friends", players, "197"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        assert made.returncode == 0, made.stdout.decode(errors="replace")
        app.send({"op": "frameTimes"})
        time.sleep(1)
        app.send({"op": "frameTimes"})
        idle = app.send({"op": "frameTimes"})
        tap(app, "DashboardView", "heart")
        wait(app, "FriendScene")
        row_where(app, "FriendScene", "friends", "name", "Yui")
        time.sleep(0.5)
        opening = app.send({"op": "frameTimes"})
        pages = 0
        while True:
            count = len(rows(app, "FriendScene", "friends"))
            if count >= 200:
                break
            # The list at its end, as the ListView reports it.
            tap(app, "FriendScene", "scrolled", 1000.0 * count, 1000.0 * count)
            deadline = time.monotonic() + 10
            while len(rows(app, "FriendScene", "friends")) == count and time.monotonic() < deadline:
                time.sleep(0.01)
            pages += 1
            if pages > 20:
                break
        time.sleep(0.5)
        paging = app.send({"op": "frameTimes"})
        friends = len(rows(app, "FriendScene", "friends"))
        tap(app, "Header", "back")
        wait(app, "DashboardView", "playerName", "Akira")

        # Memory over walks through every screen of the coupons, messages, friends and chat.
        def walk():
            tap(app, "Footer", "select", 4)
            wait(app, "CouponMenu", "level", "shops")
            bar = row_where(app, "CouponMenu", "shops", "name", "Bullseye Bar Shibuya")["shopId"]
            tap(app, "CouponMenu", "openShop", bar)
            wait(app, "CouponMenu", "level", "coupons")
            coupon = row_where(app, "CouponMenu", "coupons", "confirmShown", True)["couponId"]
            tap(app, "CouponMenu", "openCoupon", coupon)
            wait(app, "CouponMenu", "level", "confirm")
            tap(app, "CouponMenu", "back")
            tap(app, "CouponMenu", "back")
            tap(app, "Footer", "select", 0)
            wait(app, "CouponMenu", gone=True)
            tap(app, "Header", "message")
            wait(app, "MessageScene")
            shop = row_where(app, "MessageScene", "shops", "name", "Bullseye Bar Shibuya")["shopId"]
            tap(app, "MessageScene", "openShop", shop)
            wait(app, "MessageScene", "messagesVisible", True)
            row_where(app, "MessageScene", "messages", "shopName", "Bullseye Bar Shibuya")
            tap(app, "Header", "back")
            tap(app, "MessageScene", "control")
            tap(app, "MessageScene", "control")
            wait(app, "MessageScene", "hiddenVisible", True)
            tap(app, "Header", "back")
            tap(app, "Header", "back")
            wait(app, "DashboardView", "playerName", "Akira")
            tap(app, "DashboardView", "heart")
            wait(app, "FriendScene")
            tap(app, "FriendScene", "openFriend", row_where(app, "FriendScene", "friends", "name", "Yui")["friendId"])
            tap(app, "FriendScene", "message")
            wait(app, "FriendMessageScene", "opponentName", "Yui")
            row_where(app, "FriendMessageScene", "messages", "mine", False)
            tap(app, "Header", "back")
            wait(app, "FriendScene")
            tap(app, "Header", "back")
            wait(app, "DashboardView", "playerName", "Akira")

        walk()
        time.sleep(1)
        first = rss_mb(proc.pid)
        for _ in range(args.walks - 1):
            walk()
        time.sleep(1)
        last = rss_mb(proc.pid)
    finally:
        quit_app(app, proc)
        stop_process(server)

    median = statistics.median(latencies)
    print(f"chat line sent -> bot's answer drawn, minus the bot's 2 s: median {median * 1000:.0f} ms over "
          f"{len(latencies)} lines (min {min(latencies) * 1000:.0f}, max {max(latencies) * 1000:.0f}); "
          f"{median / 0.4:.2f}x the 0.4 s pacing floor; the own line drawn after a median "
          f"{statistics.median(sent) * 1000:.0f} ms (the send's round trip)")
    print(f"idle dashboard (baseline): {len(idle['core'])} core frames, {len(idle['render'])} renders in 1 s (the app sleeps while nothing moves)")
    print(f"friend list opening: core {summary(opening['core'])}; render {summary(opening['render'])}")
    print(f"friend list paged to {friends} friends: core {summary(paging['core'])}; render {summary(paging['render'])}")
    over = [ms for ms in opening["core"] + paging["core"] if ms > FRAME_MS]
    print(f"core frames over the {FRAME_MS:.1f} ms frame period: {len(over)}")
    print(f"resident memory after walk 1: {first:.1f} MB; after walk {args.walks}: {last:.1f} MB; "
          f"growth {last - first:+.1f} MB")


if __name__ == "__main__":
    main()
