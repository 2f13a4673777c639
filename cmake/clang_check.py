#!/usr/bin/env python3
"""Compiles each header of the program on its own with clang, and each source of the fuzz
targets, so that the fuzz build (clang, no shared header) cannot break unseen while the test and
sanitizer builds compile in batches under GCC with a shared header.

    clang_check.py BUILD_DIR SOURCE_DIR [PATH_REGEX]

Each .h of src/ and tests/support/ is compiled alone, with the flags its folder's library is
compiled with (from the build's compile_commands.json, batches taken apart); each .cpp of
tests/fuzz/ and tests/support/ with those of the test support library and the fuzz build's own.
The sources of src/ are left to the GCC build: the test build compiles the fuzz targets as they
are (without the shared header) and links them, and a source that reads what it uses through its
own headers stands once those headers stand alone. The shared header of the check holds only the
standard library, Boost.JSON, QCoro's task and Qt's core containers, so a file that uses a widget,
a Qt module or one of our headers without including it fails here. A file that passed is passed
over until it or a header it reads changes; where ccache is installed each file is compiled
(unoptimised) through it, so that a fresh build folder or clone finds what an earlier pass
compiled. PALORA_CHECK_JOBS sets the parallel runs (default: every core), PALORA_CHECK_CCACHE=0
leaves ccache out."""

import hashlib
import json
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

CHECK_HEADERS = [
    "<QtCore/QObject>", "<QtCore/QString>", "<QtCore/QList>", "<QtCore/QHash>",
    "<qcoro/qcorotask.h>", "<boost/json/value.hpp>", "<boost/json/object.hpp>",
    "<boost/json/array.hpp>", "<functional>", "<memory>", "<optional>", "<string>", "<vector>",
]
# What the fuzz build gives its targets beyond the test support library's flags.
FUZZ_FLAGS = ["-DPALORA_DEFAULT_API_BASE=\"https://fuzz.invalid\"",
              "-DPALORA_FIXTURES=\"fixtures\"", "-DQT_FORCE_ASSERTS"]

# GCC's own options, the shared header of the build and what names outputs.
DROP = {"-c", "-MD", "-Winvalid-pch", "-Wno-subobject-linkage", "-fcoroutines",
        "-fpch-preprocess"}
DROP_WITH_VALUE = {"-o", "-MT", "-MF", "-include"}
JOIN_WITH_VALUE = {"-isystem", "-I", "-iquote", "-idirafter"}


def flags_of(command):
    args = iter(shlex.split(command)[1:])
    out = []
    for a in args:
        if a in DROP_WITH_VALUE:
            next(args, None)
        elif a in JOIN_WITH_VALUE:
            out.append(a + next(args, ""))
        elif a in DROP or a.startswith(("-O", "-g", "-fdiagnostics-color")):
            pass
        elif a.startswith("-"):
            out.append(a)
    return out


def units(build, source, work):
    """(file to compile, flags, file it stands for) for every unit the check compiles."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    src = os.path.join(source, "src") + os.sep
    support = os.path.join(source, "tests", "support") + os.sep
    flags_by_source, support_flags = {}, None
    for e in entries:
        path = e["file"]
        flags = flags_of(e["command"])
        files = [path]
        if path.endswith(".cxx") and "/Unity/" in path:
            with open(path) as f:
                files = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        for file in files:
            # A test program of tests/support is no part of what the fuzz build compiles.
            if file.endswith(".cpp") and not file.endswith("_test.cpp") and \
                    file.startswith((src, support)):
                flags_by_source.setdefault(file, flags)
                # The fuzz targets take the flags of the test support library that sees the
                # widgets, not those of the widget-free scripted server beside it.
                if support_flags is None and file.startswith(support) and \
                        "palora_test_support.dir" in e["command"]:
                    support_flags = flags
    found = []
    # A header takes the flags of its own source, else of a source of its folder or the nearest
    # folder above that has one.
    by_folder = {}
    for file, flags in sorted(flags_by_source.items()):
        by_folder.setdefault(os.path.dirname(file), flags)
    headers_dir = os.path.join(work, "headers")
    os.makedirs(headers_dir, exist_ok=True)
    for root in (src, support):
        for folder, _, names in sorted(os.walk(root)):
            for name in sorted(names):
                if not name.endswith(".h"):
                    continue
                header = os.path.join(folder, name)
                own = header[:-2] + ".cpp"
                # A header of a source this platform does not build (the Windows start at log-on).
                if os.path.exists(own) and own not in flags_by_source:
                    continue
                flags = flags_by_source.get(own)
                up = folder
                while flags is None and len(up) >= len(source):
                    flags = by_folder.get(up)
                    up = os.path.dirname(up)
                if flags is None:
                    continue
                unit = os.path.join(headers_dir, hashlib.sha1(header.encode()).hexdigest() + ".cpp")
                text = f'#include "{header}"\n'
                if not os.path.exists(unit) or open(unit).read() != text:
                    with open(unit, "w") as f:
                        f.write(text)
                found.append((unit, flags, header))
    if support_flags is not None:
        for file, flags in sorted(flags_by_source.items()):
            if file.startswith(support):
                found.append((file, flags, file))
        fuzz = os.path.join(source, "tests", "fuzz")
        for name in sorted(os.listdir(fuzz)):
            if name.endswith(".cpp"):
                file = os.path.join(fuzz, name)
                found.append((file, support_flags + ["-I" + fuzz] + FUZZ_FLAGS, file))
    return found


def common_flags(all_flags):
    """The flags every unit shares, for the check's header: a macro it defines must be defined
    alike in every unit that reads it."""
    sets = [set(f) for f in all_flags]
    shared = set.intersection(*sets) if sets else set()
    return [f for f in all_flags[0] if f in shared] if all_flags else []


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    clang = os.environ.get("PALORA_CLANG", "clang++")
    jobs = int(os.environ.get("PALORA_CHECK_JOBS", "0")) or len(os.sched_getaffinity(0))
    work = os.path.join(build, "clang_check")
    os.makedirs(work, exist_ok=True)
    todo = units(build, source, work)
    if len(sys.argv) > 3:
        todo = [u for u in todo if re.search(sys.argv[3], u[2])]
    if not todo:
        print("clang check: no sources found in compile_commands.json")
        return 1
    started = time.monotonic()
    ccache = shutil.which("ccache") if os.environ.get("PALORA_CHECK_CCACHE", "1") != "0" else None
    env = dict(os.environ)
    env.setdefault("CCACHE_BASEDIR", source)
    env["CCACHE_SLOPPINESS"] = ",".join(
        filter(None, [env.get("CCACHE_SLOPPINESS", ""), "pch_defines,time_macros"]))

    pch_flags = common_flags([f for _, f, _ in todo])
    header = os.path.join(work, "check.h")
    text = "".join(f"#include {h}\n" for h in CHECK_HEADERS)
    old = open(header).read() if os.path.exists(header) else None
    pch = header + ".pch"
    pch_key = hashlib.sha1((text + "inst,nots" + clang + "\0".join(pch_flags)).encode()).hexdigest()
    key_file = pch + ".key"
    if old != text or not os.path.exists(pch) or \
            (open(key_file).read() if os.path.exists(key_file) else "") != pch_key:
        with open(header, "w") as f:
            f.write(text)
        r = subprocess.run([clang, "-x", "c++-header", "-fpch-instantiate-templates",
                            "-Xclang", "-fno-pch-timestamp", *pch_flags, header, "-o", pch],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stderr)
            return 1
        with open(key_file, "w") as f:
            f.write(pch_key)

    passed_file = os.path.join(work, "passed.json")
    try:
        with open(passed_file) as f:
            passed = json.load(f)
    except (OSError, ValueError):
        passed = {}
    stats = {}

    def stamp(file, flags, deps):
        h = hashlib.sha1((pch_key + "\0".join(flags)).encode())
        for d in deps:
            if d not in stats:
                try:
                    st = os.stat(d)
                    stats[d] = f"{d}:{st.st_mtime_ns}:{st.st_size}"
                except OSError:
                    stats[d] = f"{d}:gone"
            h.update(stats[d].encode())
        return h.hexdigest()

    def unchanged(file, flags):
        known = passed.get(file)
        return known is not None and stamp(file, flags, known["deps"]) == known["stamp"]

    def check(item):
        file, flags, shown = item
        name = os.path.join(work, hashlib.sha1(file.encode()).hexdigest())
        dep = name + ".d"
        if ccache:
            # An object ccache can keep: a later pass (a fresh clone too) then costs a lookup.
            command = [ccache, clang, *flags, "-include-pch", pch, "-c", "-O0", "-g0",
                       "-o", name + ".o", "-MD", "-MF", dep, file]
        else:
            command = [clang, *flags, "-include-pch", pch, "-fsyntax-only", "-MD", "-MF", dep,
                       file]
        r = subprocess.run(command, capture_output=True, text=True, env=env)
        if os.path.exists(name + ".o"):
            os.remove(name + ".o")
        deps = []
        if os.path.exists(dep):
            if r.returncode == 0:
                with open(dep) as f:
                    deps = f.read().replace("\\\n", " ").split()[1:]
            os.remove(dep)
        return shown, flags, r.returncode, r.stderr, deps

    pending = [u for u in todo if not unchanged(u[2], u[1])]
    failures = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, flags, rc, err, deps in pool.map(check, pending):
            if rc != 0:
                passed.pop(file, None)
                failures.append((file, err))
            else:
                passed[file] = {"deps": deps, "stamp": stamp(file, flags, deps)}
    with open(passed_file, "w") as f:
        json.dump(passed, f)

    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = usage.ru_utime + usage.ru_stime
    print(f"clang check: {len(todo)} sources, {len(pending)} compiled, {len(failures)} failed; "
          f"{time.monotonic() - started:.0f} s, {cpu:.0f} CPU-s with {jobs} runs")
    for file, err in failures:
        print(f"\n--- {os.path.relpath(file, source)}\n{err}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
