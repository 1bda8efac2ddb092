"""A small Windows probe under Wine that reports in a status file (lines of
key=value, rewritten as it goes) and closes when a file named as the status
file plus ".stop" appears."""

import harness


class StatusProbe:
    def __init__(self, env, program, status_name, *args):
        self.status = env.root / status_name
        self.stop_file = env.root / f"{status_name}.stop"
        # Wine sees the whole Linux file system as drive Z:.
        self.process = env.start(program, f"Z:{self.status}", *args)

    def read(self):
        """The probe's latest status as a dict; empty before the first write."""
        try:
            text = self.status.read_text()
        except FileNotFoundError:
            return {}
        return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)

    def number(self, key):
        return int(self.read().get(key, -1))

    def wait_for(self, key, at_least, timeout, message):
        def reached():
            assert self.process.poll() is None, f"the probe ended early with {self.process.returncode}"
            return self.number(key) >= at_least
        harness.wait_until(reached, timeout, message=message)

    def close(self, timeout=60):
        self.stop_file.touch()
        return self.process.wait(timeout=timeout)
