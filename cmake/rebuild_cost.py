#!/usr/bin/env python3
"""How many compile jobs a change to a header reruns, read from the build's own dependency records
(ninja's deps log; a precompiled header that reads the header reruns every file compiled with it).

  rebuild_cost.py BUILD_DIR HEADER...     prints "HEADER JOBS" for each header as included
  rebuild_cost.py --slices SOURCE_DIR BUILD_DIR
      checks that a new field in one of the state's slices recompiles only the files that use that
      slice: every job a change to the slice's header reruns compiles a file that names the slice or
      one of its types, itself or in a header of ours it includes; prints each figure.
"""
import os
import re
import subprocess
import sys

SLICES = [  # header under app/state/, the state's member that holds it
    ("app_shell_state.h", "shell"), ("project_lifecycle_state.h", "lifecycle"),
    ("editor_view_state.h", "editor"), ("sync_view_state.h", "sync_view"),
    ("camera_edit_state.h", "camera"), ("strava_session_state.h", "strava"),
    ("tile_map_state.h", "tile_map"), ("export_session_state.h", "export_session"),
    ("playback_session.h", "playback"), ("kelvo_state.h", "kelvo"),
    ("derived_profiles.h", "derived_profiles"), ("auto_sync_runs.h", "auto_sync"),
]


def read_deps(build):
    """Each recorded output with its dependencies, the compiled file first."""
    text = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    deps, current = {}, None
    for line in text.splitlines():
        if "#deps" in line:
            current = line.split(":")[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    return deps


def gch_readers(build, gch):
    out = subprocess.run(["ninja", "-C", build, "-t", "query", gch], capture_output=True, text=True, check=True).stdout
    readers, in_outputs = [], False
    for line in out.splitlines():
        if line.strip() == "outputs:":
            in_outputs = True
        elif in_outputs and line.strip().endswith(".o"):
            readers.append(line.strip())
    return readers


def jobs_for(build, deps, header):
    suffix = "/" + header
    jobs = set()
    for out, files in deps.items():
        if any(f.endswith(suffix) for f in files):
            if out.endswith(".gch"):
                jobs.update(gch_readers(build, out))
            elif out.endswith(".o"):
                jobs.add(out)
    return jobs


def own_texts(path, source):
    """A file's text and that of the headers of ours it includes directly."""
    try:
        text = open(path, errors="replace").read()
    except OSError:
        return ""
    texts = [text]
    for inc in re.findall(r'^#include "([^"]+)"', text, re.M):
        for root in (os.path.join(source, "src"), os.path.join(source, "tests"), source, os.path.dirname(path)):
            candidate = os.path.join(root, inc)
            if os.path.isfile(candidate):
                texts.append(open(candidate, errors="replace").read())
                break
    return "\n".join(texts)


def check_slices(source, build):
    deps = read_deps(build)
    whole = jobs_for(build, deps, "app/state/app_state.h")
    print(f"app/state/app_state.h (read by the app's precompiled header): {len(whole)} compile jobs")
    ok = True
    for header, member in SLICES:
        declared = open(os.path.join(source, "src/app/state", header)).read()
        types = re.findall(r"^(?:struct|class|enum class|using) (\w+)", declared, re.M)
        uses = re.compile(rf"(\.|->){member}\b|\b({'|'.join(types)})\b")
        jobs = jobs_for(build, deps, "app/state/" + header)
        strays = []
        for job in sorted(jobs):
            compiled = deps.get(job, [""])[0]
            path = compiled if os.path.isabs(compiled) else os.path.normpath(os.path.join(build, compiled))
            if not uses.search(own_texts(path, source)):
                strays.append(job)
        print(f"app/state/{header}: {len(jobs)} compile jobs")
        for job in strays:
            print(f"  FAIL: recompiled without using the slice: {job}")
        ok = ok and not strays
    return ok


def main(argv):
    if len(argv) == 4 and argv[1] == "--slices":
        return 0 if check_slices(argv[2], argv[3]) else 1
    if len(argv) < 3:
        print(__doc__)
        return 2
    deps = read_deps(argv[1])
    for header in argv[2:]:
        print(header, len(jobs_for(argv[1], deps, header)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
