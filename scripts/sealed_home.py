#!/usr/bin/env python3
"""Runs a command with HOME and the XDG folders pointing at a read-only folder that holds a known
preferences file, and fails when anything read, wrote, created or removed anything there: the test
programs give themselves a home of their own before any test runs, so the user's preferences,
autosaves and presets are never touched by running the suite.

    scripts/sealed_home.py -- COMMAND [ARGS...]

Exits with the command's status, or 1 when the folder was touched (the paths and what was done to
them are printed). Reads are seen through inotify; writes also through a listing of the folder
before and after, since a root user writes through the read-only modes.

Only what opens or reads a file, or changes anything, counts: inotify does not say which process
did what, and other programs (find, a tmp cleaner) open and list every folder below /tmp while the
suite runs. The folders a program would scan hold a file of the kind it looks for, so a test that
scans them still opens a file there.
"""
import ctypes
import ctypes.util
import hashlib
import os
import select
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

IN_ACCESS, IN_MODIFY, IN_ATTRIB, IN_CLOSE_WRITE = 0x1, 0x2, 0x4, 0x8
IN_OPEN, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE = 0x20, 0x40, 0x80, 0x100
IN_DELETE, IN_DELETE_SELF, IN_MOVE_SELF = 0x200, 0x400, 0x800
IN_ISDIR = 0x40000000
# Opening or listing a folder: what any program walking the temporary folder does.
FOLDER_LOOK = IN_OPEN | IN_ACCESS
WATCHED = (IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE
           | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF)
NAMES = {IN_ACCESS: "read", IN_MODIFY: "written", IN_ATTRIB: "changed attributes", IN_CLOSE_WRITE: "closed after writing",
         IN_OPEN: "opened", IN_MOVED_FROM: "moved away", IN_MOVED_TO: "moved in", IN_CREATE: "created",
         IN_DELETE: "deleted", IN_DELETE_SELF: "deleted", IN_MOVE_SELF: "moved"}

KNOWN_PREFERENCES = '{"ftp_watts": 287, "max_heart_rate": 191, "units": "metric"}\n'


def make_sealed(root):
    files = {
        ".config/corvanta/preferences.json": KNOWN_PREFERENCES,
        ".local/share/corvanta/README": "a user's data folder\n",
        ".local/state/corvanta/README": "a user's state folder\n",
        ".cache/README": "a user's cache\n",
        "Documents/README": "a user's documents\n",
        # What the editor would open when it scans its folders: presets, autosaves, crash reports.
        "Documents/Corvanta/Presets/0f6c2a4e-5b1d-4c3e-9a7f-2d8e6b4c1a90.cvlayout": "{}\n",
        ".local/share/Corvanta/Presets/7a3e9c12-4d6b-4f8a-b2c1-5e9d0a7f3b64.cvlayout": "{}\n",
        ".local/state/corvanta/autosave/untitled.autosave": "{}\n",
        ".local/state/corvanta/crash-reports/left.envelope": "{}\n",
    }
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "run"), exist_ok=True)
    for folder, dirs, names in os.walk(root, topdown=False):
        for n in names:
            os.chmod(os.path.join(folder, n), 0o444)
        os.chmod(folder, 0o555)


def listing(root):
    out = {}
    for folder, dirs, names in os.walk(root):
        for n in dirs + names:
            path = os.path.join(folder, n)
            st = os.lstat(path)
            digest = ""
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            out[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_mtime_ns, digest)
    return out


class Watch:
    def __init__(self, root):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders = {}
        # Listed before the first watch: the listing itself opens the folders.
        for folder in [f for f, _, _ in os.walk(root)]:
            wd = self.libc.inotify_add_watch(self.fd, folder.encode(), WATCHED)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch " + folder)
            self.folders[wd] = folder
        self.events = []

    def drain(self):
        while select.select([self.fd], [], [], 0)[0]:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            at = 0
            while at + 16 <= len(data):
                wd, mask, _, size = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + size].split(b"\0", 1)[0].decode(errors="replace")
                at += 16 + size
                if mask & IN_ISDIR and not mask & WATCHED & ~FOLDER_LOOK:
                    continue
                folder = self.folders.get(wd, "?")
                what = [text for bit, text in NAMES.items() if mask & bit]
                if what:
                    self.events.append((os.path.join(folder, name) if name else folder, what))


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[argv.index("--") + 1:]
    base = tempfile.mkdtemp(prefix="corvanta-sealed-home-")
    root = os.path.join(base, "home")
    os.makedirs(root)
    make_sealed(root)
    before = listing(root)
    watch = Watch(root)
    watch.drain()
    watch.events.clear()
    env = dict(os.environ)
    env.update({
        "HOME": root,
        "XDG_CONFIG_HOME": os.path.join(root, ".config"),
        "XDG_DATA_HOME": os.path.join(root, ".local/share"),
        "XDG_STATE_HOME": os.path.join(root, ".local/state"),
        "XDG_CACHE_HOME": os.path.join(root, ".cache"),
        "XDG_RUNTIME_DIR": os.path.join(root, "run"),
    })
    child = subprocess.Popen(command, env=env)
    while child.poll() is None:
        select.select([watch.fd], [], [], 1.0)
        watch.drain()
    watch.drain()
    after = listing(root)
    status = child.returncode
    touched = [f"{path}: {', '.join(what)}" for path, what in watch.events]
    for rel in sorted(set(before) | set(after)):
        if before.get(rel) != after.get(rel):
            touched.append(f"{os.path.join(root, rel)}: " + ("created" if rel not in before else
                                                            "removed" if rel not in after else "changed"))
    if touched:
        print("sealed_home: the command touched the home it was given:", file=sys.stderr)
        for line in dict.fromkeys(touched):
            print("  " + line, file=sys.stderr)
        status = status or 1
    else:
        print("sealed_home: nothing read or wrote the sealed home")
    for folder, dirs, names in os.walk(base):
        os.chmod(folder, 0o755)
    shutil.rmtree(base, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
