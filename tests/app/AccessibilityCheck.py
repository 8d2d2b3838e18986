"""Reads the real program's window over AT-SPI, as a screen reader does.

Run inside a private D-Bus session (CheckAccessibility.sh). Starts the session's AT-SPI bus,
an Xvfb and the program with accessibility on, then checks:
- every focusable control has a name, on each of the three pages;
- the run log is a text named "Run log" whose text, lines, caret and selection are readable,
  which holds the script's output after a run started through the Run action, and whose
  growing text is announced (text-changed:insert events);
- Tab from a folder box reaches its "..." button (keys from xdotool);
- keys that edit the script in the code editor (typing, Backspace, Delete, Return, undo) are
  announced with their text at their offsets in characters (text-changed events).
"""
import os
import subprocess
import sys
import time

program, script = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def pump_events():
    # Events from the bus reach their listeners while the main context runs.
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition, patience=60.0):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        pump_events()
        try:
            value = condition()
        except Exception:  # the tree changes under us while the window builds
            value = None
        if value:
            return value
        time.sleep(0.2)
    print("FAIL: timed out waiting for " + what, file=sys.stderr)
    sys.exit(1)


children = []


def start(args, **kwargs):
    child = subprocess.Popen(args, **kwargs)
    children.append(child)
    return child


def stop_all():
    for child in reversed(children):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


try:
    # The session's accessibility bus, as a desktop session starts it.
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    # An X server of our own; it tells its display number through a pipe.
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
          pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    os.environ["DISPLAY"] = ":" + number.decode().strip()

    import pyatspi  # after the bus is up

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("QT_SCALE_FACTOR", None)
    quillrun = start([program, script], env=env)

    desktop = pyatspi.Registry.getDesktop(0)

    def find_app():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name and "quillrun" in app.name.lower():
                return app
        return None

    app = wait_for("the program on the AT-SPI bus", find_app)
    frame = wait_for("the main window", lambda: app.childCount > 0 and app.getChildAtIndex(0))

    def walk(node, path=()):
        yield node, path
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from walk(child, path + (child.getRoleName() + " '" + (child.name or "") + "'",))

    def find(predicate, root=None):
        for node, _ in walk(root or frame):
            if predicate(node):
                return node
        return None

    def named(role, name):
        return lambda n: n.getRole() == role and n.name == name

    # The pages, chosen through their tabs' actions as a screen reader user does.
    tabs = wait_for("the page tab list", lambda: find(lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST))

    # What shows on each page once it is in front.
    page_marks = {"Run": "Run log", "Code": "Program Parameters", "Configuration": "WebL JAR path"}

    def show_page(title):
        for i in range(tabs.childCount):
            if tabs.getChildAtIndex(i).name == title:
                tabs.getChildAtIndex(i).queryAction().doAction(0)
                wait_for("page " + title, lambda: find(lambda n: n.name == page_marks[title] and
                                                       n.getState().contains(pyatspi.STATE_SHOWING)))
                return
        fail("no page tab " + title)

    # Every focusable control has a name, whichever page shows.
    for page in ("Code", "Configuration", "Run"):
        show_page(page)
        time.sleep(0.3)
        for node, path in walk(frame):
            state = node.getState()
            if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING) and not node.name:
                fail("page %s: unnamed focusable %s at %s" % (page, node.getRoleName(), " / ".join(path)))

    # The names of the controls a user could not tell apart before.
    show_page("Configuration")
    expected = [
        (pyatspi.ROLE_TEXT, "WebL JAR path"), (pyatspi.ROLE_TEXT, "JAVA engine CMD line"),
        (pyatspi.ROLE_TEXT, "HTTP Proxy Host"), (pyatspi.ROLE_TEXT, "HTTP Proxy Port"),
        (pyatspi.ROLE_TEXT, "FTP Proxy Host"), (pyatspi.ROLE_TEXT, "FTP Proxy Port"),
        (pyatspi.ROLE_PUSH_BUTTON, "Browse for WebL JAR path"),
    ]
    for role, name in expected:
        if find(named(role, name)) is None:
            fail("no %s named '%s' on the Configuration page" % (role, name))

    # Tab from the jar folder's box goes to its "..." button: keys from the X server.
    jar_box = find(named(pyatspi.ROLE_TEXT, "WebL JAR path"))
    if jar_box is not None:
        window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "WebL Editor"],
                                   capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
        jar_box.queryComponent().grabFocus()
        wait_for("focus in the jar folder box", lambda: jar_box.getState().contains(pyatspi.STATE_FOCUSED), 10)
        subprocess.run(["xdotool", "key", "--window", window_id, "Tab"], check=True)
        button = find(named(pyatspi.ROLE_PUSH_BUTTON, "Browse for WebL JAR path"))
        try:
            wait_for("focus on the browse button after Tab",
                     lambda: button is not None and button.getState().contains(pyatspi.STATE_FOCUSED), 10)
        except SystemExit:
            fail("Tab did not move the focus from the jar folder box to its '...' button")

    # The run log: a read-only text named "Run log".
    show_page("Run")
    log = find(lambda n: n.name == "Run log")
    if log is None:
        fail("no accessible named 'Run log'")
    else:
        state = log.getState()
        if log.getRole() != pyatspi.ROLE_TEXT and log.getRole() != pyatspi.ROLE_ENTRY:
            fail("the run log's role is " + log.getRoleName())
        if not state.contains(pyatspi.STATE_MULTI_LINE) or state.contains(pyatspi.STATE_EDITABLE):
            fail("the run log is not a read-only multi-line text")
        if not state.contains(pyatspi.STATE_FOCUSABLE):
            fail("the run log cannot take the focus")

        # What a screen reader hears as the log grows: the inserted text, from the log.
        inserted = []

        def on_insert(event):
            if event.source is not None and event.source.name == "Run log":
                inserted.append(event.any_data)

        pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")

        # A run, started through the Run action as a screen reader user would.
        run = find(lambda n: n.name == "Run" and n.queryAction() is not None and n.getRole() in
                   (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON))
        if run is None:
            fail("no Run button")
        else:
            run.queryAction().doAction(0)
        text = log.queryText()
        wait_for("the script's output and Done. in the run log",
                 lambda: "Done." in text.getText(0, -1) and "trouble on line 3" in text.getText(0, -1))
        whole = text.getText(0, -1)
        print("run log over AT-SPI:\n" + whole)
        wait_for("the insertions announced", lambda: "Done." in "".join(inserted), 10)
        if "Hello from the script" not in "".join(inserted):
            fail("the output was not announced: %r" % inserted)
        lines = whole.split("\n")
        for wanted in ("Running...", "Hello from the script", "caf\u00e9 \u20ac \U0001F600 end", "trouble on line 3", "Done."):
            if wanted not in lines:
                fail("run log line %r missing from %r" % (wanted, lines))
        # Offsets count characters: the text's length agrees with the count, and a line
        # read at an offset is the line that holds it.
        if text.characterCount != len(whole.encode("utf-16-le")) // 2:
            fail("characterCount %d for a text of %d units" % (text.characterCount, len(whole.encode("utf-16-le")) // 2))
        hello = whole.index("Hello from the script")
        line, start, end = text.getTextAtOffset(hello + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
        if line.rstrip("\r\n") != "Hello from the script" or start != hello:
            fail("line at offset %d: %r from %d" % (hello + 3, line, start))
        after_emoji = whole.index(" end")
        # Python counts the emoji as one character, AT-SPI (UTF-16) as two: compare by search.
        emoji_units = len(whole[:after_emoji].encode("utf-16-le")) // 2
        if text.getText(emoji_units, emoji_units + 4) != " end":
            fail("text after the emoji at unit %d: %r" % (emoji_units, text.getText(emoji_units, emoji_units + 4)))
        # The caret and the selection, set and read back.
        hello_units = len(whole[:hello].encode("utf-16-le")) // 2
        text.setCaretOffset(hello_units + 6)
        wait_for("the caret moved", lambda: text.caretOffset == hello_units + 6, 10)
        text.addSelection(hello_units, hello_units + 5)
        wait_for("the selection", lambda: text.getNSelections() == 1, 10)
        sel = text.getSelection(0)
        if (sel[0], sel[1]) != (hello_units, hello_units + 5) or text.getText(sel[0], sel[1]) != "Hello":
            fail("selection %r reads %r" % (sel, text.getText(sel[0], sel[1])))

    # The code editor: what a screen reader hears as keys from the X server edit the script,
    # each change at its offset in characters.
    show_page("Code")
    code = find(lambda n: n.name == "Code" and n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))
    if code is None:
        fail("no editor named 'Code'")
    else:
        changes = []

        def on_change(event):
            if event.source is not None and event.source.name == "Code":
                kind = "insert" if str(event.type).endswith("insert") else "delete"
                changes.append((kind, event.detail1, event.any_data))

        pyatspi.Registry.registerEventListener(on_change, "object:text-changed:insert", "object:text-changed:delete")
        window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "WebL Editor"],
                                   capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
        code.queryComponent().grabFocus()
        wait_for("focus in the editor", lambda: code.getState().contains(pyatspi.STATE_FOCUSED), 10)
        # The caret after the euro sign of "#!out caf\u00e9 \u20ac ..." on the second line:
        # character 39 is the euro sign, after 28 characters of the first line and its break.
        subprocess.run(["xdotool", "key", "--window", window_id, "ctrl+Home", "Down"] + ["Right"] * 12, check=True)
        time.sleep(0.5)
        del changes[:]
        subprocess.run(["xdotool", "key", "--delay", "100", "--window", window_id,
                        "BackSpace", "Delete", "a", "Return", "ctrl+z"], check=True)
        expected = [("delete", 39, "\u20ac"), ("delete", 39, " "), ("insert", 39, "a"), ("insert", 40, "\n"),
                    ("delete", 40, "\n"), ("delete", 39, "a")]
        try:
            wait_for("the editor's changes announced", lambda: len(changes) >= len(expected), 10)
        except SystemExit:
            pass
        if changes != expected:
            fail("the editor's changes were announced as %r, not %r" % (changes, expected))

finally:
    stop_all()

if failures:
    print("%d failure(s)" % len(failures), file=sys.stderr)
    sys.exit(1)
print("accessibility checked")
