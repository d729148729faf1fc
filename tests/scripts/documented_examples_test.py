#!/usr/bin/env python3
"""The commands shown in the README's shell blocks and in the man pages' EXAMPLES run as
written: the program examples run against this build in a home of their own and must
succeed (the probe examples must at least be valid command lines, and may only aim at
this machine), the make targets exist, the ctest pattern finds tests, the install
command installs into a staging folder, and every other command names a program that
exists. Lines with placeholders (PROTOCOL, [PORT], <pattern>) are synopses, not run.

usage: documented_examples_test.py SOURCE_DIR BUILD_DIR
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
PROTOCOLS = {"ICMP", "TCP", "UDP", "HTTP", "HTTPS"}
LOOPBACK = re.compile(r"^(localhost|127(\.\d{1,3}){3}|::1)$")
USAGE_ERROR = 64
failures = []


def readme_examples():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    for block in re.findall(r"^```sh\n(.*?)^```", text, re.S | re.M):
        for line in block.splitlines():
            yield "README.md", line


def man_examples():
    folder = os.path.join(SOURCE, "packaging")
    for name in sorted(os.listdir(folder)):
        if not re.fullmatch(r".+\.[1-8]", name):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as page:
            match = re.search(r"^\.SH EXAMPLES\n(.*?)(?=^\.SH |\Z)", page.read(), re.S | re.M)
        if not match:
            continue
        in_lines = False
        for line in match.group(1).splitlines():
            if line == ".nf":
                in_lines = True
            elif line == ".fi":
                in_lines = False
            elif in_lines:
                yield name, line.replace("\\-", "-")


def command_of(line):
    """The command of an example line without its comment, or None for a blank line."""
    line = re.sub(r"\s+#.*$", "", line).strip()
    return line or None


def is_synopsis(words):
    return any(
        word.startswith(("[", "<"))
        or (re.fullmatch(r"[A-Z]{2,}", word) and word not in PROTOCOLS)
        for word in words
    )


def executable(word):
    """The built program an example names: `build/x` and a bare `x` both mean ours."""
    name = os.path.basename(word)
    if name in ("skerrywatch", "skerrywatch-probe"):
        return os.path.join(BUILD, name)
    return None


def run(where, command, argv, env, cwd):
    try:
        done = subprocess.run(argv, env=env, cwd=cwd, capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        failures.append(f"{where}: `{command}` did not end within 60 s")
        return None
    return done


def isolation():
    """A network namespace of its own for the program, where the machine allows one: the
    one-copy lock is held per network namespace, and other copies may run here."""
    for prefix in (["unshare", "--net", "--"], ["unshare", "--user", "--map-root-user", "--net", "--"]):
        if subprocess.run(prefix + ["true"], capture_output=True).returncode == 0:
            return prefix
    return []


ISOLATION = isolation()


def home_environment(home):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))
    env.pop("DISPLAY", None)
    return env


def seed_home(home):
    """A home that watches one host on this machine, as a user's would."""
    seed = os.path.join(home, "seed.json")
    with open(seed, "w", encoding="utf-8") as out:
        out.write('{"application": "Skerrywatch", "targets": [{"hostname": "127.0.0.1"}]}')
    done = subprocess.run(ISOLATION + [os.path.join(BUILD, "skerrywatch"), "--import", seed], env=home_environment(home),
                          cwd=home, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        failures.append(f"seeding the examples' home failed: {done.stdout}{done.stderr}".strip())
    os.remove(seed)


def check_program_example(where, command, words, home):
    program = executable(words[0])
    env = home_environment(home)
    if os.path.basename(program) == "skerrywatch-probe":
        if len(words) > 2 and words[1].upper() in PROTOCOLS:
            host = words[2]
            if not LOOPBACK.match(host):
                failures.append(f"{where}: `{command}` would probe {host!r}, off this machine")
                return
        done = run(where, command, ISOLATION + [program] + words[1:], env, home)
        if done and done.returncode == USAGE_ERROR:
            failures.append(f"{where}: `{command}` is a usage error: {done.stderr.strip()}")
        return
    done = run(where, command, ISOLATION + [program] + words[1:], env, home)
    if done and done.returncode != 0:
        failures.append(f"{where}: `{command}` exited {done.returncode}: {done.stdout}{done.stderr}".strip())


def check_make(where, command, words):
    done = subprocess.run(["make", "-n", "-C", SOURCE] + words[1:], capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"{where}: `{command}`: {done.stderr.strip()}")


def check_ctest(where, command, words):
    arguments = [BUILD if word == "build" else word for word in words[1:]]
    done = subprocess.run(["ctest", "-N"] + arguments, capture_output=True, text=True, cwd=SOURCE)
    found = re.search(r"Total Tests: (\d+)", done.stdout)
    if done.returncode != 0 or not found or found.group(1) == "0":
        failures.append(f"{where}: `{command}` finds no test: {done.stdout}{done.stderr}".strip())


def check_install(where, command, words):
    """`cmake --install build --prefix P` into a staging folder instead of the machine."""
    staging = tempfile.mkdtemp(prefix="skerrywatch-install-")
    try:
        arguments = [BUILD if word == "build" else word for word in words[1:]]
        done = subprocess.run(["cmake"] + arguments, capture_output=True, text=True,
                              env=dict(os.environ, DESTDIR=staging))
        prefix = words[words.index("--prefix") + 1] if "--prefix" in words else "/usr/local"
        installed = os.path.join(staging, prefix.lstrip("/"), "bin", "skerrywatch")
        if done.returncode != 0 or not os.path.exists(installed):
            failures.append(f"{where}: `{command}` installed no {installed}: {done.stdout}{done.stderr}".strip())
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def check_package_name(where, command, words):
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as lists:
        version = re.search(r"project\(\S+ VERSION (\S+)", lists.read()).group(1)
    for word in words:
        if word.endswith(".deb") and os.path.basename(word) != f"skerrywatch_{version}_amd64.deb":
            failures.append(f"{where}: `{command}` names {word}, but `make deb` builds "
                            f"skerrywatch_{version}_amd64.deb")


def main():
    home = tempfile.mkdtemp(prefix="skerrywatch-examples-")
    checked = 0
    try:
        seed_home(home)
        for where, line in list(readme_examples()) + list(man_examples()):
            command = command_of(line)
            if not command:
                continue
            for part in command.split("&&"):
                words = shlex.split(part)
                if not words or is_synopsis(words):
                    continue
                as_root = words[0] == "sudo"
                if as_root:
                    words = words[1:]
                checked += 1
                if executable(words[0]):
                    check_program_example(where, part.strip(), words, home)
                elif words[0] == "make":
                    check_make(where, part.strip(), words)
                elif words[0] == "ctest":
                    check_ctest(where, part.strip(), words)
                elif words[0] == "cmake" and "--install" in words:
                    check_install(where, part.strip(), words)
                elif words[0] == "cmake":
                    # Configuring and building: what this build tree was made with.
                    pass
                elif shutil.which(words[0]) is None:
                    failures.append(f"{where}: `{part.strip()}`: there is no program {words[0]}")
                check_package_name(where, part.strip(), words)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    for failure in failures:
        print("FAIL", failure)
    print(f"{checked} documented commands checked, {len(failures)} failed")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
