"""Private Windows test environments, for the end-to-end tests, the Windows-side
tests (through scripts/with-winenv) and the measuring scripts alike.

A WinEnv is one virtual screen (Xvfb), one PulseAudio server with a null sink
whose monitor is the default source, and one Wine prefix copied from a pristine
template (a TemplatePrefix). Everything it starts it ends itself, by process
id, and the prefix's own wineserver is the only one it stops.

Run with /usr/bin/python3 (Debian's numpy and PIL live there).
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave
from pathlib import Path

import numpy as np
from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
BIN = Path(os.environ.get("VARNELSCOPE_BIN", ROOT / "build" / "windows" / "bin"))
ANALYSER = BIN / "analyser.exe"
SAVER = BIN / "saver.scr"
SETTINGS_KEY = r"HKCU\Software\Quorvane\Tolmira"
SCREEN = (1280, 1024)

WINE_ENV = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def wait_until(condition, timeout, interval=0.1, message="condition"):
    """Polls condition() until it returns a true value; raises on the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {message}")
        time.sleep(interval)


def wine_temp(root):
    """The directory, made under root, that Wine is given as TMPDIR: a prefix's
    server keeps its socket and lock there, in a directory the prefix's file
    "wineserver" names. Left in /tmp, that directory was shared: every copy of a
    template inherited the template's name for it, and under it the server's
    own directory is named after the prefix's device and inode, which the file
    system hands on to the next copy once the last one is removed. A program
    of one environment could so reach a server left from the one before, and
    be ended with it (exit code 1, nothing written), and every template left
    its directory behind. Everything run on a prefix must be given the same
    TMPDIR, or it looks for another server."""
    path = Path(root) / "tmp"
    path.mkdir(mode=0o700, exist_ok=True)
    return path


def wineservers():
    """{pid: working directory} of every running Wine server; a server works in
    the directory that holds its socket and lock."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if Path(f"/proc/{entry}/comm").read_text().startswith("wineserver"):   # wineserver64 too
                found[int(entry)] = Path(os.readlink(f"/proc/{entry}/cwd"))
        except OSError:
            pass   # ended meanwhile, or not ours to read
    return found


def make_template_prefix(directory, attempts=2):
    """Creates a fresh Wine prefix in directory (6 to 15 s) and waits for it to settle.

    On a machine busy with other Wine sessions wineboot has been seen to fail
    once out of many starts, with nothing wrong in the prefix's settings; a
    failed prefix is removed and made once more, and a second failure is
    reported with what wineboot said."""
    env = dict(os.environ, WINEPREFIX=str(directory), TMPDIR=str(wine_temp(Path(directory).parent)),
               **WINE_ENV)
    env.pop("DISPLAY", None)
    for attempt in range(attempts):
        boot = subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, errors="replace", timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=300)
        if boot.returncode == 0:
            return
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(directory, ignore_errors=True)
    raise RuntimeError(f"wineboot -i failed {attempts} times (exit code {boot.returncode}): "
                       f"{boot.stderr[-2000:]}")


class TemplatePrefix:
    """A pristine Wine prefix in a directory of its own, for WinEnvs to copy; ended
    (its wineserver, on this prefix only) and removed on leaving the context."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="varnelscope-template."))
        self.path = self.root / "prefix"

    def __enter__(self):
        try:
            make_template_prefix(self.path)
        except BaseException:
            self.close()
            raise
        return self.path

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.path.exists():
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(self.path),
                                                          TMPDIR=str(wine_temp(self.root))),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.root, ignore_errors=True)


def write_wave(path, samples, rate=48000):
    """A mono 16-bit wave of samples (cast to int16 as numpy casts) at rate;
    returns its path."""
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(np.asarray(samples).astype("<i2").tobytes())
    return path


def make_tone(path, hz=1000, seconds=30, volume=0.5):
    subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", str(path),
                    "synth", str(seconds), "sine", str(hz), "vol", str(volume)], check=True)


# Openbox with no key or mouse bindings of its own: Alt+Space and the other keys
# reach the program, whose system menu then minimises and maximises the window
# itself and asks the window manager to follow.
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""


class WinEnv:
    """One private screen, audio server and Wine prefix. Use as a context manager.

    env is the environment of everything run in it: WINEPREFIX (the copy),
    VARNELSCOPE_WINE_TEMPLATE (the pristine template, for a registry nobody has touched),
    DISPLAY, PULSE_SERVER (nothing answers there without audio), XDG_RUNTIME_DIR
    and HOME (both private, so that no user setting or cookie reaches the audio
    server or Wine), TMPDIR (private as well, for the prefix's server alone: see
    wine_temp), WINEDEBUG and WINEDLLOVERRIDES."""

    def __init__(self, template, audio=True, screen=SCREEN, glx=True):
        self.root = Path(tempfile.mkdtemp(prefix="varnelscope-env."))
        os.chmod(self.root, 0o700)
        self.prefix = self.root / "prefix"
        shutil.copytree(template, self.prefix, symlinks=True)
        # The template's name for its server's directory; Wine names one of the
        # copy's own, under the copy's own TMPDIR, on its first start.
        (self.prefix / "wineserver").unlink(missing_ok=True)
        self.screen = screen
        self.audio = audio
        self.glx = glx           # False: an X screen without 3-D support
        self.procs = []          # everything started here, ended in close()
        self.xvfb = None
        self.pulse = None
        self.tone_loop = None
        self.sink_tones = {}     # sink name: the loop playing into it
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), **WINE_ENV)
        self.env["VARNELSCOPE_WINE_TEMPLATE"] = str(template)
        self.env["XDG_RUNTIME_DIR"] = str(self.root / "run")
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)
        self.env["HOME"] = str(self.root)
        self.env["TMPDIR"] = str(wine_temp(self.root))
        self.env["PULSE_SERVER"] = f"unix:{self.root}/run/pulse/native"

    # --- life -------------------------------------------------------------
    def __enter__(self):
        try:
            self._start_screen()
            if self.audio:
                self.start_audio()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.stop_tone()
        for sink in list(self.sink_tones):
            self.stop_playing(sink)
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.procs):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        subprocess.run(["wineserver", "-k"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def start_window_manager(self):
        """A window manager on the screen, so that maximising and minimising work
        as on a desktop; ended with the environment."""
        rc = self.root / "openbox-rc.xml"
        rc.write_text(OPENBOX_RC)
        wm = subprocess.Popen(["openbox", "--sm-disable", "--config-file", str(rc)], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        wait_until(self._window_manager_running, 30, message="the window manager")
        return wm

    def _window_manager_running(self):
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                           capture_output=True, text=True)
        return "window id" in r.stdout

    def _start_screen(self):
        w, h = self.screen
        no_glx = [] if self.glx else ["-extension", "GLX"]

        def keep(server):
            self.xvfb = server
        self._start_x_server("Xvfb", ["-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp", *no_glx], keep)

    def _start_x_server(self, name, arguments, keep, env=None):
        """Starts the X server name, hands it to keep at once (so that close()
        ends it whatever happens next) and points DISPLAY at it once it answers.
        The server picks a free display itself and reports it on a pipe, so
        parallel environments never race for the same number."""
        read_end, write_end = os.pipe()
        # -noreset: an X server resets whenever its last client leaves, and a
        # client that connects during the reset is refused ("unable to open
        # display"; one in fifty on a loaded machine). Until Wine connects, every
        # xdotool or xdpyinfo the tests run is such a last client, so a program
        # starting then lost its display now and then and never showed a window.
        # The reset also put the pointer back at the screen's middle.
        keep(subprocess.Popen([name, "-displayfd", str(write_end), "-noreset", *arguments], env=env,
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError(f"{name} did not start")
        self.env["DISPLAY"] = f":{number}"
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL).returncode == 0,
                   20, message=name)

    # --- audio ------------------------------------------------------------
    def start_audio(self):
        """Starts the private PulseAudio server (null sink "out", its monitor the default source)."""
        self.pulse = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "-L", "module-native-protocol-unix", "-L", "module-null-sink sink_name=out"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.pulse)
        wait_until(lambda: self.pactl("info").returncode == 0, 20, message="PulseAudio")
        self.pactl("set-default-source", "out.monitor")

    def kill_audio(self):
        """Ends the audio server abruptly, as a crash would."""
        self.stop_tone()
        if self.pulse and self.pulse.poll() is None:
            self.pulse.send_signal(signal.SIGKILL)
            self.pulse.wait()

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True)

    def start_tone(self, hz=1000, volume=0.5, wav=None):
        """Plays a sine (or the given wav file) into the sink, looping until stop_tone()."""
        self.stop_tone()
        if wav is None:
            wav = self.root / f"tone-{hz}.wav"
            if not wav.exists():
                make_tone(wav, hz, volume=volume)
        self.tone_loop = subprocess.Popen(
            ["bash", "-c", f'while true; do paplay -d out "{wav}" || sleep 0.5; done'],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

    def load_module(self, name, *args):
        """Loads a PulseAudio module with its arguments; returns its index."""
        r = self.pactl("load-module", name, *args)
        if r.returncode != 0:
            raise RuntimeError(f"pactl load-module {name} failed: {r.stderr.strip()}")
        return int(r.stdout.strip())

    def unload_module(self, index):
        r = self.pactl("unload-module", str(index))
        if r.returncode != 0:
            raise RuntimeError(f"pactl unload-module {index} failed: {r.stderr.strip()}")

    def play_into(self, sink, hz, volume=0.5):
        """Plays a sine into the named sink, looping (and waiting out a sink that is
        gone) until stop_playing(sink); beside start_tone's loop into "out"."""
        self.stop_playing(sink)
        wav = self.root / f"tone-{hz}.wav"
        if not wav.exists():
            make_tone(wav, hz, volume=volume)
        self.sink_tones[sink] = subprocess.Popen(
            ["bash", "-c", f'while true; do paplay -d "{sink}" "{wav}" || sleep 0.5; done'],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)

    def stop_playing(self, sink):
        loop = self.sink_tones.pop(sink, None)
        if loop and loop.poll() is None:
            os.killpg(loop.pid, signal.SIGTERM)
            loop.wait()

    def stop_tone(self):
        if self.tone_loop and self.tone_loop.poll() is None:
            os.killpg(self.tone_loop.pid, signal.SIGTERM)
            self.tone_loop.wait()
        self.tone_loop = None

    # --- programs ---------------------------------------------------------
    def start(self, program, *args, wine_debug=None, stderr=None):
        """Starts a Windows program under Wine; returns its Popen (exit code = the program's).
        wine_debug replaces WINEDEBUG for this program; stderr is where Wine's output goes,
        by default a file of its own in the environment (wine_output reads it): Wine's
        loader and server report their fatal errors there whatever WINEDEBUG says."""
        env = self.env if wine_debug is None else dict(self.env, WINEDEBUG=wine_debug)
        path = None
        if stderr is None:
            path = self.root / f"wine-{len(self.procs)}.stderr"
            stderr = open(path, "wb")
        try:
            p = subprocess.Popen(["wine", str(program), *args], env=env,
                                 stdout=subprocess.DEVNULL, stderr=stderr)
        finally:
            if path is not None:
                stderr.close()
        p.stderr_path = path
        self.procs.append(p)
        return p

    @staticmethod
    def wine_output(p, limit=2000):
        """The end of what Wine wrote to p's stderr file, where start() made one."""
        path = getattr(p, "stderr_path", None)
        try:
            return path.read_text(errors="replace")[-limit:] if path else ""
        except OSError:
            return ""

    @contextlib.contextmanager
    def desktop_held(self):
        """The prefix's desktop held by a program of its own (desktop_keeper.exe)
        while the block runs. Wine closes a desktop a second after the last
        program on it has ended and then shuts the prefix's server down, which
        kills every process still attached: a program whose Unix side (Mesa's
        threads, the audio connection) takes longer to wind down, as it does on
        a loaded machine, is then reported killed (-9) instead of with the exit
        code it ended with."""
        ready = self.root / f"desktop-keeper-{len(self.procs)}.ready"
        keeper = self.start(BIN / "desktop_keeper.exe", "Z:" + str(ready).replace("/", "\\"))
        try:
            wait_until(lambda: ready.exists() or keeper.poll() is not None, 120, message="the desktop keeper")
            if not ready.exists():
                raise RuntimeError(f"desktop_keeper ended (exit code {keeper.returncode}) before it held the "
                                   f"desktop; Wine wrote: {self.wine_output(keeper)!r}")
            yield
        finally:
            if keeper.poll() is None:
                keeper.terminate()
            keeper.wait(timeout=60)

    def run(self, program, *args, timeout=60):
        """Runs a Windows program to its end; returns its exit code."""
        p = self.start(program, *args)
        return p.wait(timeout=timeout)

    def run_command(self, argv):
        """Runs a Linux command in this environment, its output left to ours; returns
        its exit code (128 + N when signal N ended it; 127 or 126, as a shell gives,
        when there is no such command or it cannot be run)."""
        try:
            p = subprocess.Popen(argv, env=self.env)
        except FileNotFoundError:
            print(f"{argv[0]}: command not found", file=sys.stderr)
            return 127
        except PermissionError:
            print(f"{argv[0]}: permission denied", file=sys.stderr)
            return 126
        self.procs.append(p)
        code = p.wait()
        return 128 - code if code < 0 else code

    def servers(self):
        """{pid: working directory} of the Wine servers working under this
        environment's own directory: the prefix's, while one runs."""
        return {pid: cwd for pid, cwd in wineservers().items() if self.root in cwd.parents}

    def wait_idle(self):
        """Waits until the prefix's wineserver has ended (registry written to disk)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    # --- screen and input ---------------------------------------------------
    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env,
                              capture_output=True, text=True)

    def find_window(self, name, timeout=60, process=None):
        """The X window id of the visible window whose title is exactly name. With
        process (the Popen of the program that shows it), a program that ends
        first fails the wait at once, and either failure says what Wine wrote."""
        def look():
            if process is not None and process.poll() is not None:
                # Wine's client ends with exit code 1 and writes nothing both when
                # the server it started died before answering and when its server
                # ended it (a stop of the server ends every program in it with 1):
                # whether one runs at that moment is a clue to which.
                servers = sorted(self.servers()) or "none"
                raise RuntimeError(f"the program ended (exit code {process.returncode}) before its window "
                                   f"{name!r} came up; Wine wrote: {self.wine_output(process)!r}; "
                                   f"the prefix's server now: {servers}")
            r = self.xdotool("search", "--onlyvisible", "--name", f"^{name}$")
            ids = r.stdout.split()
            return ids[0] if ids else None
        try:
            return wait_until(look, timeout, message=f"window {name!r}")
        except TimeoutError as e:
            if process is None:
                raise
            screen = "running" if self.xvfb and self.xvfb.poll() is None else "gone"
            raise TimeoutError(f"{e}; the program is still running, the X server {screen}; Wine wrote: "
                               f"{self.wine_output(process)!r}") from None

    def window_geometry(self, wid):
        """(x, y, width, height) of an X window on the screen."""
        r = self.xdotool("getwindowgeometry", "--shell", wid)
        g = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def key(self, *keys, window=None):
        # windowfocus, not windowactivate: there is no window manager to activate with.
        if window:
            self.xdotool("windowfocus", "--sync", window)
        return self.xdotool("key", *keys)

    def screenshot(self, path=None):
        """The whole screen as an RGB numpy array (height, width, 3); also saved if path is given."""
        out = Path(path) if path else self.root / "shot.png"
        subprocess.run(["import", "-window", "root", str(out)], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return np.asarray(Image.open(out).convert("RGB"))

    # --- registry ---------------------------------------------------------
    def reg_query(self, key=SETTINGS_KEY):
        """Values under key as {name: (type, text)}; an empty dict when the key is missing."""
        r = subprocess.run(["wine", "reg", "query", key], env=self.env,
                           capture_output=True, text=True, errors="replace")
        values = {}
        for line in r.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2].strip() if len(parts) > 2 else "")
        return values

    def reg_dword(self, name, key=SETTINGS_KEY):
        v = self.reg_query(key).get(name)
        if not v or v[0] != "REG_DWORD":
            return None
        return int(v[1], 16)

    def reg_text(self, name, key=SETTINGS_KEY):
        """A REG_SZ value's text, or None when it is missing or of another type."""
        v = self.reg_query(key).get(name)
        return v[1] if v and v[0] == "REG_SZ" else None

    def reg_add(self, name, value, kind="REG_DWORD", key=SETTINGS_KEY):
        subprocess.run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", str(value), "/f"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_idle()


# --- two monitors ------------------------------------------------------------

MONITOR = (1024, 768)   # each of the two monitors of a TwoMonitorEnv, unless it is given others


class TwoMonitorEnv(WinEnv):
    """A WinEnv whose screen is two monitors side by side, the primary of size
    `first` at (0,0) and the other of size `second` to its right, their tops
    level (both MONITOR unless given): Xvfb cannot place two screens apart, so a
    Xephyr with two screens under Xinerama runs inside the Xvfb, and Wine is told
    not to use XRandR there (in this environment's own prefix), which makes it
    see two monitors. DISPLAY is the Xephyr's; screenshots cover both monitors
    (below a shorter one, the root's pixels belong to no monitor)."""

    def __init__(self, template, first=MONITOR, second=MONITOR, **kwargs):
        self.monitors = (tuple(first), tuple(second))
        super().__init__(template, screen=(first[0] + second[0], max(first[1], second[1])), **kwargs)
        self.xephyr = None

    def _start_screen(self):
        super()._start_screen()   # the Xvfb that holds the Xephyr's two windows
        first, second = ("{}x{}".format(*m) for m in self.monitors)

        def keep(server):
            self.xephyr = server
            self.procs.append(server)
        # It runs on the Xvfb's display: DISPLAY moves to its own only once it is up.
        self._start_x_server("Xephyr", ["+xinerama", "-screen", first, "-screen", second, "-nolisten", "tcp"],
                             keep, env=self.env)
        self.reg_add("UseXRandR", "N", kind="REG_SZ", key=r"HKCU\Software\Wine\X11 Driver")
