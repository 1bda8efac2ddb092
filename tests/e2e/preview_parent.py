"""preview_parent.exe, the stand-in for the display control panel: a top-level
window of a given client size whose handle it writes to a file, and the small
questions about windows that the saver's tests ask it."""

import harness
from harness import wait_until

HELPER = harness.BIN / "preview_parent.exe"


def helper(env, *args, timeout=60):
    return env.run(HELPER, *map(str, args), timeout=timeout)


def read_line(path, timeout=60):
    wait_until(lambda: path.exists() and path.read_text().endswith("\n"), timeout,
               message=f"{path.name} written")
    return path.read_text().split()


class Parent:
    """One preview_parent window: its handle, client origin and size."""

    def __init__(self, env, width=200, height=150, x=100, y=100):
        self.env = env
        out = env.root / f"parent-{width}x{height}.txt"
        self.proc = env.start(HELPER, *map(str, ["window", out, width, height, x, y]))
        fields = read_line(out)
        self.handle = int(fields[0])
        self.origin = (int(fields[1]), int(fields[2]))
        self.size = (int(fields[3]), int(fields[4]))

    def child(self, seconds):
        """(visible, (left, top, right, bottom), class, title) of its first child, or None."""
        out = self.env.root / f"child-{self.handle}.txt"
        out.unlink(missing_ok=True)
        if helper(self.env, "child", self.handle, out, seconds) != 0:
            return None
        f = out.read_text().rstrip("\n").split(" ", 7)
        return int(f[1]) == 1, tuple(map(int, f[2:6])), f[6], f[7]

    def focus(self):
        window = self.env.find_window("Preview parent")
        self.env.xdotool("windowfocus", "--sync", window)

    def close(self):
        return helper(self.env, "close", self.handle)

    def alive(self):
        return self.proc.poll() is None
