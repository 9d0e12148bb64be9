"""The native headless recorder's run of the same keys: the pictures and
texts a page must show, and the status it must end with."""
import os
import re
import subprocess


class Recording:
    def __init__(self, folder, status):
        self.folder = folder
        self.status = status

    def picture(self, snap):
        """RGB bytes, 640 x 480."""
        return subprocess.run(["convert", os.path.join(self.folder, snap + ".png"), "rgb:-"],
                              capture_output=True, check=True).stdout

    def terminal(self):
        """The lines the program wrote to the terminal."""
        with open(os.path.join(self.folder, "events.log"), encoding="utf-8") as f:
            return [line.rstrip("\n").split(" ", 2)[2] for line in f if line.split(" ")[1] == "console"]

    def rows(self, snap):
        with open(os.path.join(self.folder, snap + ".txt"), encoding="utf-8") as f:
            return f.read().split("\n")


def record(bin_dir, work, program, name, steps=None, keys=None, options=()):
    """Runs the recorder with a script of steps, or with --keys, and any other options."""
    folder = os.path.join(work, f"{program}-{name}")
    command = [os.path.join(bin_dir, "polvane-headless"), "--program", program, "--out", folder, *options]
    if keys is not None:
        command += ["--keys", keys]
    else:
        script = folder + ".script"
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        command += ["--script", script]
    status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    return Recording(folder, status)


HEADER = re.compile(r"\d+ +points")


def header(row):
    """A count's header, "16  points", from a screen's first row; None if it has none."""
    found = HEADER.search(row or "")
    return found and found.group(0)
