#!/usr/bin/env python3
"""Resident memory and idle CPU of the real app on the dashboard, measured, not asserted.

Starts the devserver with the demo world and the app offscreen (software rendering) under its
--drive channel, signs in with the demo account through the sign-in screen, waits until the
dashboard shows the demo player's rating, then reads the app's resident memory, its CPU time
and its wake-ups (context switches, of the main thread and of all threads) over an idle minute
from /proc. The named baseline is the same app idling on the entrance screen (signed out, not
connected), measured the same way before the sign-in. With --gl the app draws with OpenGL on
the X display in DISPLAY (Xvfb) instead of the offscreen software renderer.

    bench/dashboard_figures.py BUILD_DIR [--idle SECONDS] [--gl]
"""
import argparse
import json
import os
import random
import re
import select
import string
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_deployment(path, secrets, http_port):
    base = f"http://127.0.0.1:{http_port}/"
    with open(path, "w") as out:
        json.dump({
            "apiBaseAddress": base + "Torvboard/inter/", "fileServerBaseAddress": base + "files/",
            "privacyPolicyAddress": base + "Torvboard/privacy", "androidStorePage": base + "store/android",
            "iosStorePage": base + "store/ios", "supportEmail": "support@example.invalid",
            "androidMarketCode": "00112233445566778899aabb", "appleMarketCode": "ffeeddccbbaa998877665544",
            "sharedKey": secrets[0], "messageSalt": secrets[1], "maskThreshold": 1000, "maskMultiplier": 0x01020304,
        }, out)
    os.chmod(path, 0o600)


class App:
    def __init__(self, proc):
        self.proc = proc
        self.pending = b""
        self.next_id = 1

    def send(self, command, timeout=20.0):
        command["id"] = self.next_id
        self.next_id += 1
        self.proc.stdin.write((json.dumps(command) + "\n").encode())
        self.proc.stdin.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                if line.startswith(b"@drive "):
                    answer = json.loads(line[7:])
                    if answer.get("id") == command["id"]:
                        return answer
            ready, _, _ = select.select([self.proc.stdout], [], [], 0.2)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    break
                self.pending += chunk
        raise RuntimeError(f"no answer to {command}")


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def switches(pid, tid):
    total = 0
    with open(f"/proc/{pid}/task/{tid}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                total += int(line.split()[1])
    return total


def all_switches(pid):
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            counts[tid] = switches(pid, tid)
        except OSError:
            pass  # a thread that ended meanwhile
    return counts


class Idle:
    """CPU and wake-ups over an idle span; a thread that ends meanwhile drops out of the total,
    one that starts counts from zero."""

    def __init__(self, pid, seconds):
        start_cpu, start_main, start_all, start = cpu_seconds(pid), switches(pid, pid), all_switches(pid), time.monotonic()
        time.sleep(seconds)
        span = time.monotonic() - start
        self.cpu = 100.0 * (cpu_seconds(pid) - start_cpu) / span
        self.main_wakeups = (switches(pid, pid) - start_main) / span
        end_all = all_switches(pid)
        self.all_wakeups = sum(n - start_all.get(tid, 0) for tid, n in end_all.items()) / span
        self.threads = len(os.listdir(f"/proc/{pid}/task"))


def quit_app(app, proc):
    """Asks the app to quit and waits for it; an app that no longer answers is waited for all
    the same."""
    try:
        app.send({"op": "quit"}, timeout=5)
    except Exception:
        pass
    proc.wait(timeout=10)


def stop_process(process):
    process.terminate()
    process.wait(timeout=10)


def start_devserver(server_bin, folder):
    """The devserver with the demo seed on ports it picks, its deployment settings (fresh key
    and salt) in the folder; returns the process, the settings' path, the demo account's mail
    and password, and the first demo player's id."""
    deployment = os.path.join(folder, "deployment.json")
    alphabet = string.ascii_letters + string.digits
    secrets = ("".join(random.choice(alphabet) for _ in range(53)), "".join(random.choice(alphabet) for _ in range(25)))
    write_deployment(deployment, secrets, 1)
    os.makedirs(os.path.join(folder, "media"))
    server = subprocess.Popen([server_bin, "--config", deployment, "--db", os.path.join(folder, "devserver.sqlite"),
                               "--media", os.path.join(folder, "media"), "--http", "127.0.0.1:0", "--socket",
                               "127.0.0.1:0", "--seed", "demo"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = b""
    deadline = time.monotonic() + 20
    port = mail = password = player = None
    while time.monotonic() < deadline and not (port and mail):
        ready, _, _ = select.select([server.stdout], [], [], 0.2)
        if ready:
            output += os.read(server.stdout.fileno(), 65536)
        text = output.decode(errors="replace")
        found = re.search(r"^  http +127\.0\.0\.1:(\d+)", text, re.M)
        demo = re.search(r"^demo account: (\S+) / (\S+)  \(players: (\d+)", text, re.M)
        if found and demo:
            port, mail, password, player = int(found.group(1)), demo.group(1), demo.group(2), demo.group(3)
    if not port:
        sys.exit("devserver did not start")
    write_deployment(deployment, secrets, port)
    return server, deployment, mail, password, player


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--idle", type=float, default=60.0)
    parser.add_argument("--gl", action="store_true", help="OpenGL on the X display in DISPLAY, not offscreen")
    args = parser.parse_args()
    app_bin = os.path.join(args.build, "app", "torvcard")
    server_bin = os.path.join(args.build, "devserver", "torvcard-devserver")

    folder = tempfile.mkdtemp(prefix="torv-figures-")
    server, deployment, mail, password, _ = start_devserver(server_bin, folder)

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", LANG="en_US.UTF-8",
               LC_ALL="en_US.UTF-8", XDG_RUNTIME_DIR=os.path.join(folder, "xdg"))
    if args.gl:
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("QT_QUICK_BACKEND")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    proc = subprocess.Popen([app_bin, "--deployment", deployment, "--data", os.path.join(folder, "app"), "--assets",
                             os.path.join(SOURCE, "assets"), "--drive"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env)
    app = App(proc)
    try:
        assert app.send({"op": "wait", "view": "EntranceScene", "seconds": 15})["ok"]
        time.sleep(2)
        entrance_rss = rss_mb(proc.pid)
        entrance = Idle(proc.pid, args.idle)

        app.send({"op": "invoke", "view": "EntranceScene", "action": "login", "args": []})
        assert app.send({"op": "wait", "view": "LoginScene", "seconds": 15})["ok"]
        app.send({"op": "invoke", "view": "LoginScene", "action": "editMailAddress", "args": [mail]})
        app.send({"op": "invoke", "view": "LoginScene", "action": "editPassword", "args": [password]})
        app.send({"op": "invoke", "view": "LoginScene", "action": "login", "args": []})
        shown = app.send({"op": "wait", "view": "DashboardView", "field": "rankValue", "value": "12.65", "seconds": 20},
                         timeout=30)
        assert shown["ok"], shown
        time.sleep(2)
        dashboard_rss = rss_mb(proc.pid)
        dashboard = Idle(proc.pid, args.idle)
    finally:
        quit_app(app, proc)
        stop_process(server)

    print(f"resident memory, entrance (baseline): {entrance_rss:.1f} MB")
    print(f"resident memory, dashboard:           {dashboard_rss:.1f} MB  ({dashboard_rss / entrance_rss:.2f}x baseline)")
    renderer = "GL on X" if args.gl else "software, offscreen"
    for name, idle in (("entrance (baseline)", entrance), ("dashboard, connected", dashboard)):
        print(f"idle over {args.idle:.0f} s, {renderer}, {name}: {idle.cpu:.3f} % of a core, "
              f"{idle.main_wakeups:.2f} wake-ups/s on the main thread, {idle.all_wakeups:.2f}/s in all "
              f"{idle.threads} threads")


if __name__ == "__main__":
    main()
