#!/usr/bin/python3
"""The program's long runs as a screen reader hears them over the accessibility
bus: a client outside the program that reads each news only once the program
has moved on (a later news being told, or the run's window gone), as a reader
with a backlog does, hears every news as it was told, in order, the last one
of each run included; and the run's bar is named by its caption as it stands.

Usage: news_heard_late.py NEWS_OVER_BUS
Runs under a session bus of its own (dbus-run-session) and starts an X server
and the accessibility bus of its own. Whatever is missing for that fails the
test: it is never passed over. ZNT_BUS_TRACE=1 prints each line the helper
says and each event heard.

Last, controls in front and controls not in front (on a page not shown, in a
window never shown) change between two news: only those in front are heard.
"""
import atexit
import os
import select
import subprocess
import sys
import time

DEADLINE = 120  # seconds for any one wait: generous, for a loaded machine
failures = []
started = []  # the processes this test started, ended on every way out, last first


def end_started():
    for process in reversed(started):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                process.kill()


atexit.register(end_started)
TRACE = bool(os.environ.get("ZNT_BUS_TRACE"))


def fail_now(why):
    print("FAILED: " + why, flush=True)
    sys.exit(1)


def start_display():
    """An X server of its own, on the first free display."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as e:
        fail_now("no X server (Xvfb, Debian package xvfb): %s" % e)
    started.append(server)
    os.close(write_end)
    number = b""
    end = time.monotonic() + DEADLINE
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0, end - time.monotonic()))
        if not ready:
            fail_now("the X server gave no display in %d s" % DEADLINE)
        chunk = os.read(read_end, 16)
        if not chunk:
            fail_now("the X server ended before it gave a display")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def start_accessibility_bus():
    """The accessibility bus of this session, on this display, up before any
    client asks for it (left to the session bus to start on demand, it came
    up late or not at all beside other sessions on a loaded machine)."""
    for folder in ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/at-spi2"):
        path = os.path.join(folder, "at-spi-bus-launcher")
        if os.access(path, os.X_OK):
            break
    else:
        fail_now("no accessibility bus (at-spi-bus-launcher, Debian package at-spi2-core)")
    try:
        from gi.repository import Gio, GLib
    except ImportError as e:
        fail_now("no GObject introspection for Python (Debian package python3-gi): %s" % e)
    launcher = subprocess.Popen([path, "--launch-immediately"], stdout=subprocess.DEVNULL)
    started.append(launcher)
    # Up once it owns its name on the session bus.
    loop = GLib.MainLoop()
    up = []

    def appeared(*_):
        up.append(True)
        loop.quit()

    watch = Gio.bus_watch_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameWatcherFlags.NONE, appeared, None)
    GLib.timeout_add_seconds(DEADLINE, loop.quit)
    loop.run()
    Gio.bus_unwatch_name(watch)
    if not up:
        fail_now("the accessibility bus did not start in %d s (exit %s)" % (DEADLINE, launcher.poll()))
    return launcher


if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    fail_now("no session bus: run under dbus-run-session")
if len(sys.argv) != 2:
    fail_now("usage: news_heard_late.py NEWS_OVER_BUS")
server, display = start_display()
os.environ["DISPLAY"] = display
launcher = start_accessibility_bus()

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError) as e:
    fail_now("no accessibility client (Debian package python3-pyatspi): %s" % e)

# A slow answer is a failure of its own, not a timeout of the library's.
Atspi.set_timeout(DEADLINE * 1000, DEADLINE * 1000)

env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
sender = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, bufsize=0)
started.append(sender)

# What the sender said and what the bus brought.
probes = set()
probed = False
runs = []            # [name, [(path, text)], read count]
showing = []         # (path, source) of every object shown, in the order heard
pending_serve = None  # (bar path, bar name) while the client waits for the news told so far
serve_timer = None
ended = False


def say(line):
    sender.stdin.write((line + "\n").encode())
    sender.stdin.flush()


def news_told():
    return [item for run in runs for item in run[1]]


def heard_source(index):
    """The object of the event that told news `index` (counted over every
    run): the k-th shown event at its path, where k counts the news told
    before it at the same path."""
    told = news_told()
    path = told[index][0]
    nth = sum(1 for p, _ in told[:index] if p == path)
    sources = [source for p, source in showing if p == path]
    return sources[nth] if nth < len(sources) else None


def all_heard():
    return all(heard_source(i) is not None for i in range(len(news_told())))


def name_of(accessible):
    if TRACE:
        print("  reading %s" % accessible.path, flush=True)
    try:
        return accessible.name
    except GLib.Error as e:
        return "<not readable: %s>" % e.message


def read_what_was_heard(bar_path, bar_name):
    """The sender has moved on and answers the bus: each news heard but not
    read yet is read now; the bar once the events that came meanwhile (a
    change of its name among them) have been handled, as they are handled
    before anything of lower priority."""
    index = 0
    for run in runs:
        for i, (path, text) in enumerate(run[1]):
            if i >= run[2]:
                heard = name_of(heard_source(index))
                if heard != text:
                    failures.append("%s: news %d told as %r, heard as %r" % (run[0], i + 1, text, heard))
            index += 1
        run[2] = len(run[1])
    GLib.idle_add(read_the_bar, bar_path, bar_name)
    return False


def read_the_bar(bar_path, bar_name):
    if bar_path != "-":
        bar = heard_by_path.get(bar_path)
        if bar is None:
            failures.append("%s: nothing heard of the bar" % runs[-1][0])
        else:
            heard = name_of(bar)
            if heard != bar_name:
                failures.append("%s: the bar is named %r, heard as %r" % (runs[-1][0], bar_name, heard))
    say("read")
    return False


def check_serve():
    """Once every news told so far was heard, reads them: from the main
    loop, not from within the handling of an event."""
    global pending_serve, serve_timer
    if pending_serve is None or not all_heard():
        return
    GLib.source_remove(serve_timer)
    serve_timer = None
    GLib.idle_add(read_what_was_heard, *pending_serve)
    pending_serve = None


def serve_too_late():
    missing = [text for i, (path, text) in enumerate(news_told()) if heard_source(i) is None]
    fail_now("no event heard in %d s for the news %r" % (DEADLINE, missing))


heard_by_path = {}  # the object of the last event heard at each path
heard_all = []      # (event type, path) of every event heard, in order
loud = set()        # controls in front whose changes are told
quiet = set()       # controls not in front whose changes are not to be heard


def on_event(event):
    global probed
    path = event.source.path
    heard_by_path[path] = event.source
    heard_all.append((event.type, path))
    if TRACE:
        print("> %s %d %s" % (event.type, event.detail1, path), flush=True)
    if event.type.startswith("object:state-changed:showing"):
        if event.detail1 != 1:
            return
        if path in probes:
            if not probed:
                probed = True
                say("probed")
            return
        showing.append((path, event.source))
        check_serve()


def on_line(line):
    global pending_serve, serve_timer, ended
    if TRACE:
        print("< " + line, flush=True)
    word, _, rest = line.partition(" ")
    if word == "ready":
        say("listening")
    elif word == "probe":
        probes.add(rest)
    elif word == "run":
        runs.append([rest, [], 0])
    elif word == "news":
        path, _, text = rest.partition(" ")
        runs[-1][1].append((path, text))
    elif word == "serve":
        bar_path, _, bar_name = rest.partition(" ")
        pending_serve = (bar_path, bar_name)
        serve_timer = GLib.timeout_add_seconds(DEADLINE, serve_too_late)
        check_serve()
    elif word == "loud":
        loud.update(rest.split())
    elif word == "quiet":
        quiet.update(rest.split())
    elif word == "message":
        failures.append("a run showed a message: " + rest)
    elif word == "failed":
        fail_now("the sender gave up: " + rest)
    elif word == "end":
        ended = True
        say("bye")
        pyatspi.Registry.stop()
    else:
        failures.append("an unknown line from the sender: " + line)


buffer = b""


def on_output(fd, condition):
    global buffer
    chunk = os.read(fd, 65536)
    if not chunk:
        if not ended:
            fail_now("the sender ended early (exit %s)" % sender.wait())
        return False
    buffer += chunk
    while b"\n" in buffer:
        line, buffer = buffer.split(b"\n", 1)
        on_line(line.decode("utf-8").rstrip("\r"))
    return True


def too_long():
    fail_now("the runs did not end in %d s" % (DEADLINE * 4))


# As a screen reader: shown objects, changes of name (which clear what the
# client keeps of a name), of value, of states and of selections, and the
# focus.
pyatspi.Registry.registerEventListener(
    on_event, "object:state-changed", "object:property-change", "object:property-change:accessible-name",
    "object:property-change:accessible-value", "object:selection-changed", "focus:")
GLib.io_add_watch(sender.stdout.fileno(), GLib.IO_IN | GLib.IO_HUP, on_output)
GLib.timeout_add_seconds(DEADLINE * 4, too_long)
pyatspi.Registry.start()

status = sender.wait(timeout=DEADLINE)
end_started()
if status != 0:
    failures.append("the sender ended with %d" % status)
names = [run[0] for run in runs]
if names != ["backup", "stepped", "report", "quiet"]:
    failures.append("runs told: %r" % names)
for name, told, _ in runs:
    texts = [text for _, text in told]
    print("%s: %s" % (name, texts))
    if name == "quiet":
        # What was heard between the run's two news: the changes in front,
        # nothing of what is not.
        paths = [path for path, _ in told]
        marks = [i for i, (kind, path) in enumerate(heard_all)
                 if kind.startswith("object:state-changed:showing") and path in paths]
        if len(marks) != 2:
            failures.append("quiet: its two news were heard %d times" % len(marks))
            continue
        between = heard_all[marks[0] + 1:marks[1]]
        for kind, path in between:
            if path in quiet:
                failures.append("quiet: heard %s of a control not in front (%s)" % (kind, path))
        if not any(path in loud for _, path in between):
            failures.append("quiet: nothing heard of the controls in front")
        print("quiet: heard %s" % sorted(set(kind for kind, _ in between)))
        continue
    if len(texts) < 3:
        failures.append("%s: only %d news" % (name, len(texts)))
    elif not texts[-1].endswith(": 100%"):
        failures.append("%s: the last news is %r, not the whole" % (name, texts[-1]))
    if name == "backup":
        for stage in ("copying the database", "checking the copy", "writing the archive", "copying the archive"):
            if "Backing up: " + stage not in texts:
                failures.append("backup: the stage %r was not told" % stage)
# Heard in the order told: the news' events came in the order of their news.
told_paths = [path for path, _ in news_told()]
heard_paths = [path for path, _ in showing if path in set(told_paths)]
if heard_paths != told_paths:
    failures.append("the news were heard in another order than told")
for f in failures:
    print("FAILED: " + f)
print("%d news told, %d failures" % (len(told_paths), len(failures)))
sys.exit(1 if failures else 0)
