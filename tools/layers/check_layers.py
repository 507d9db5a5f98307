#!/usr/bin/env python3
"""Checks the program's layers against what the compiler and CMake see.

The include graph comes from the compiler itself: every source of a library in the
layer table is preprocessed with its own compile command (compile_commands.json) and
-H, which names each file the preprocessor opens, with its nesting. A header opened a
second time is not named again, so every header reached is also preprocessed on its
own: the direct includes of every file are then complete, whatever path, macro or
include directory spelled them. The link graph comes from `cmake --graphviz`.

The layers are stated once, in layers.txt: each library with the libraries it may use
(and so everything those may use) and the system headers and system libraries it may
include and link. A file belongs to the library that compiles it; a header to the
library that compiles the source of the same name, to the one library that compiles
sources in its folder, or to the one the table names. The README's layer table is
made from the same data (--write-readme rewrites it, the check compares it).

Usage: check_layers.py [--root DIR] [--data FILE] [--readme FILE] [--write-readme] BUILD...
Prints every arrow that runs against the table; exits 1 when there is one.
"""
import argparse
import concurrent.futures
import fnmatch
import json
import os
import re
import shlex
import subprocess
import sys

README_BEGIN = "<!-- layers: made from tools/layers/layers.txt by tools/check-layers.sh --write-readme -->"
README_END = "<!-- end of layers -->"


class Table:
    """The layer table of layers.txt."""

    def __init__(self, path):
        self.layers = []        # [{"name", "folders", "what", "libraries": [names]}]
        self.uses = {}          # library -> libraries it may use directly
        self.headers = {}       # library -> system header patterns
        self.links = {}         # library -> system library patterns
        self.header_sets = {}   # set name -> patterns
        self.owners = {}        # file -> library
        self.pending = set()    # "library -> library" arrows waiting for their own fix
        self.pending_seen = set()
        layer = None
        for number, raw in enumerate(open(path, encoding="utf-8"), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            kind = line.split()[0]
            head, _, value = line.partition(":")
            name = head.split()[1] if len(head.split()) > 1 else ""
            value = value.strip()
            if kind == "layer":
                layer = {"name": head[len("layer"):].strip(), "folders": value, "what": "", "libraries": []}
                self.layers.append(layer)
            elif kind == "what:":
                layer["what"] = line[len("what:"):].strip()
            elif kind == "headers":
                self.header_sets[name] = value.split()
            elif kind == "owner":
                words = line.split()
                self.owners[words[2]] = words[1]
            elif kind == "pending":
                self.pending.add(line[len("pending"):].strip())
            elif kind == "library":
                if layer is None:
                    sys.exit(f"{path}:{number}: library {name} before any layer")
                uses, _, rest = value.partition("|")
                system, _, linked = rest.partition("|")
                layer["libraries"].append(name)
                self.uses[name] = uses.split()
                self.headers[name] = self.expand(system.split())
                self.links[name] = linked.split()
            else:
                sys.exit(f"{path}:{number}: cannot read {line.strip()!r}")
        for name, uses in self.uses.items():
            for used in uses:
                if used not in self.uses:
                    sys.exit(f"{path}: {name} may use {used}, which is not in the table")
        self.closure = {name: self.reach(name) for name in self.uses}
        for name, reached in self.closure.items():
            if name in reached:
                sys.exit(f"{path}: {name} may use itself through {' '.join(self.uses[name])}")

    def expand(self, names):
        patterns = []
        for name in names:
            patterns += self.header_sets.get(name, [name])
        return patterns

    def reach(self, name):
        seen, todo = set(), list(self.uses[name])
        while todo:
            used = todo.pop()
            if used not in seen:
                seen.add(used)
                todo += self.uses[used]
        return seen

    def may_use(self, user, used):
        return used == user or used in self.closure[user]

    def readme(self):
        lines = ["| Layer | Folder | Library: the libraries it may use | What lives there |",
                 "|---|---|---|---|"]
        for layer in self.layers:
            libraries = "<br>".join(
                f"`{name}`: " + (", ".join(f"`{u}`" for u in self.uses[name]) or "nothing of ours")
                for name in layer["libraries"])
            lines.append(f"| {layer['name']} | {layer['folders']} | {libraries} | {layer['what']} |")
        return "\n".join(lines)


def header_matches(spelled, patterns):
    for pattern in patterns:
        if pattern == "<c++>":
            # The C++ standard library: names without a folder or an extension.
            if "/" not in spelled and "." not in spelled:
                return True
        elif fnmatch.fnmatchcase(spelled, pattern):
            return True
    return False


class Build:
    """One configured build tree: its compile commands and its link graph."""

    def __init__(self, root, build, table):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.table = table
        commands = json.load(open(os.path.join(self.build, "compile_commands.json")))
        self.units = []  # (library, source rel, entry)
        pattern = re.compile(r"CMakeFiles/([^/]+)\.dir/")
        for entry in commands:
            words = shlex.split(entry["command"])
            output = words[words.index("-o") + 1] if "-o" in words else ""
            found = pattern.search(output)
            if not found:
                continue
            self.units.append((found.group(1), self.rel(os.path.join(entry["directory"], entry["file"])), entry))
        self.targets = {library for library, _, _ in self.units}
        self.search_dirs = {}

    def rel(self, path):
        """A file's name as the sources spell it, or None outside the project."""
        path = os.path.realpath(path)
        for base in (self.build, self.root):
            if path.startswith(base + os.sep):
                rel = os.path.relpath(path, base)
                # The web build compiles Latin-1 copies of some sources: the same files.
                return rel[len("latin1/"):] if base == self.build and rel.startswith("latin1/") else rel
        return None

    def system_name(self, path, dirs):
        best = None
        for d in dirs:
            if path.startswith(d + os.sep) and (best is None or len(d) > len(best)):
                best = d
        if best:
            return os.path.relpath(path, best)
        # The compiler names a header by its resolved path, which may lie outside the
        # search folders (mingw's headers are links): find the name that leads there.
        parts = path.split(os.sep)
        real = os.path.realpath(path)
        for i in range(len(parts) - 1, 0, -1):
            name = os.path.join(*parts[i:])
            if any(os.path.realpath(os.path.join(d, name)) == real for d in dirs):
                return name
        return path

    def command(self, entry):
        """The entry's compile command without its output, as a preprocessing run."""
        words = shlex.split(entry["command"])
        out, skip = [], False
        for word in words:
            if skip:
                skip = False
                continue
            if word in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if word in ("-c", "-MD", "-MMD", "-Werror") or word == entry["file"]:
                continue
            out.append(word)
        return out

    def dirs(self, entry, words):
        """The include search folders of the command: its own and the compiler's."""
        key = (words[0], tuple(w for w in words if w.startswith(("--target", "-m", "--sysroot", "-isysroot"))))
        if key not in self.search_dirs:
            run = subprocess.run(list(key[0:1]) + list(key[1]) + ["-E", "-x", "c++", "-v", "-"], input="",
                                 capture_output=True, text=True, cwd=entry["directory"])
            found, inside = [], False
            for line in run.stderr.splitlines():
                if line.startswith("#include <...> search starts here"):
                    inside = True
                elif line.startswith("End of search list"):
                    inside = False
                elif inside:
                    found.append(os.path.normpath(line.strip()))
            self.search_dirs[key] = found
        own = []
        expanded = []
        for word in words:
            if word.startswith("@"):
                rsp = os.path.join(entry["directory"], word[1:])
                expanded += shlex.split(open(rsp).read())
            else:
                expanded.append(word)
        for i, word in enumerate(expanded):
            for flag in ("-I", "-isystem", "-iquote"):
                if word == flag and i + 1 < len(expanded):
                    own.append(expanded[i + 1])
                elif word.startswith(flag) and len(word) > len(flag):
                    own.append(word[len(flag):])
        return [os.path.normpath(os.path.join(entry["directory"], d)) for d in own] + self.search_dirs[key]

    def preprocess(self, entry, main):
        """Direct includes of the file `main` (a source or a header): [(path, rel or None)]."""
        words = self.command(entry)
        if main is None:
            run = subprocess.run(words + ["-E", "-H", "-o", os.devnull, entry["file"]],
                                 capture_output=True, text=True, cwd=entry["directory"])
            depth = 1
        else:
            wrapper = f'#include "{main}"\n'
            run = subprocess.run(words + ["-x", "c++", "-E", "-H", "-o", os.devnull, "-"], input=wrapper,
                                 capture_output=True, text=True, cwd=entry["directory"])
            depth = 2
        if run.returncode != 0:
            return None, run.stderr
        found = []
        for line in run.stderr.splitlines():
            marker = re.match(r"^(\.+) (.*)$", line)
            if marker and len(marker.group(1)) == depth:
                # Not resolved: a system header may be a link into another folder.
                path = os.path.normpath(os.path.join(entry["directory"], marker.group(2)))
                found.append(path)
            elif marker and main is not None and len(marker.group(1)) == 1 and found:
                break  # the wrapper includes one file only
        return found, None


def check(root, builds, table, jobs):
    wrong = []     # (text)
    pending = []
    failed = []

    def report(user, used, text):
        key = f"{user} -> {used}"
        if key in table.pending:
            table.pending_seen.add(key)
            pending.append(text)
        else:
            wrong.append(text)

    for build_dir in builds:
        build = Build(root, build_dir, table)
        # Sources the build makes (the embedded table) do not exist before it runs.
        units = [u for u in build.units if u[0] in table.uses and os.path.exists(
            os.path.join(u[2]["directory"], u[2]["file"]))]
        # Targets of the product folders that the table leaves out.
        for library, rel, _ in build.units:
            if library not in table.uses and rel and rel.split("/")[0] not in ("tests", "bench", "tools"):
                wrong.append(f"{rel}: compiled by {library}, which is not in the layer table")
        # Who compiles what: a library compiles the sources of its own folder, each source
        # one library.
        compiled = {}
        for library, rel, entry in units:
            compiled.setdefault(rel, set()).add(library)
            folder = os.path.relpath(os.path.realpath(entry["directory"]), build.build)
            if folder != "." and not rel.startswith(folder + "/"):
                report(library, rel, f"{rel}: compiled by {library}, whose folder is {folder}/")
        for rel, libraries in sorted(compiled.items()):
            if len(libraries) > 1:
                wrong.append(f"{rel}: compiled by {' and '.join(sorted(libraries))}")

        folder_libraries = {}
        for rel, libraries in compiled.items():
            folder_libraries.setdefault(os.path.dirname(rel), set()).update(libraries)

        def owner(rel):
            if rel in table.owners:
                return table.owners[rel]
            if rel in compiled:
                return sorted(compiled[rel])[0]
            stem = os.path.splitext(rel)[0]
            for ext in (".cpp", ".c", ".cc"):
                if stem + ext in compiled:
                    return sorted(compiled[stem + ext])[0]
            libraries = folder_libraries.get(os.path.dirname(rel), set())
            if len(libraries) == 1:
                return next(iter(libraries))
            return None

        def run_unit(unit):
            library, rel, entry = unit
            includes, error = build.preprocess(entry, None)
            return unit, includes, error

        edges = {}       # file rel -> [included path]
        entry_of = {}    # file rel -> an entry that reached it (for preprocessing headers)
        dirs_of = {}
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for (library, rel, entry), includes, error in pool.map(run_unit, units):
                if includes is None:
                    failed.append(f"{rel}: the compiler stopped:\n{error}")
                    continue
                edges[rel] = includes
                dirs_of[rel] = build.dirs(entry, build.command(entry))
                for path in includes:
                    included = build.rel(path)
                    if included is not None:
                        entry_of.setdefault(included, (entry, path))
            # Headers, each on its own, until no new one turns up.
            todo = [r for r in entry_of if r not in edges]
            while todo:
                jobs_list = [(r, entry_of[r]) for r in todo]

                def run_header(item):
                    r, (entry, path) = item
                    includes, error = build.preprocess(entry, path)
                    return r, entry, includes, error

                todo = []
                for r, entry, includes, error in pool.map(run_header, jobs_list):
                    if includes is None:
                        failed.append(f"{r}: the compiler stopped on the header alone:\n{error}")
                        edges[r] = []
                        continue
                    edges[r] = includes
                    dirs_of[r] = build.dirs(entry, build.command(entry))
                    for path in includes:
                        included = build.rel(path)
                        if included is not None and included not in entry_of:
                            entry_of[included] = (entry, path)
                            todo.append(included)

        for rel in sorted(edges):
            user = owner(rel)
            if user is None:
                wrong.append(f"{rel}: belongs to no library of the layer table")
                continue
            for path in edges[rel]:
                included = build.rel(path)
                if included is None:
                    spelled = build.system_name(path, dirs_of[rel])
                    if not header_matches(spelled, table.headers[user]):
                        report(user, f"<{spelled}>", f"{rel} -> <{spelled}>: {user} includes no such system header")
                    continue
                used = owner(included)
                if used is None:
                    wrong.append(f"{rel} -> {included}: {included} belongs to no library of the layer table")
                elif not table.may_use(user, used):
                    report(user, used, f"{rel} -> {included}: {user} may not use {used}")

        # The link graph.
        dot = os.path.join(build.build, "layers-graph", "links.dot")
        os.makedirs(os.path.dirname(dot), exist_ok=True)
        run = subprocess.run(["cmake", f"--graphviz={dot}", "."], cwd=build.build, capture_output=True, text=True)
        if run.returncode != 0:
            failed.append(f"cmake --graphviz failed in {build.build}:\n{run.stderr}")
            continue
        for line in open(dot, encoding="utf-8"):
            arrow = re.search(r"// (\S+) -> (\S+)\s*$", line)
            if not arrow:
                continue
            user, used = arrow.groups()
            if user not in table.uses:
                continue
            if used in table.uses:
                if not table.may_use(user, used):
                    report(user, used, f"{user} links {used}: {user} may not use {used}")
            elif not header_matches(used, table.links[user]):
                wrong.append(f"{user} links {used}: {user} links no such system library")
    return sorted(set(wrong)), sorted(set(pending)), failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("--data", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--readme")
    parser.add_argument("--write-readme", action="store_true")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("builds", nargs="*")
    args = parser.parse_args()
    table = Table(args.data)

    problems = 0
    if args.readme:
        text = open(args.readme, encoding="utf-8").read()
        begin, end = text.find(README_BEGIN), text.find(README_END)
        if begin < 0 or end < begin:
            print(f"{args.readme}: no layer table between the markers")
            return 1
        made = text[:begin] + README_BEGIN + "\n" + table.readme() + "\n" + text[end:]
        if made != text:
            if args.write_readme:
                open(args.readme, "w", encoding="utf-8").write(made)
                print(f"{args.readme}: layer table rewritten")
            else:
                print(f"WRONG    {args.readme}: the layer table differs from {args.data} "
                      "(tools/check-layers.sh --write-readme rewrites it)")
                problems += 1

    wrong, pending, failed = check(args.root, args.builds, table, args.jobs)
    for line in pending:
        print(f"pending  {line}")
    for key in sorted(table.pending - table.pending_seen):
        print(f"note     pending {key} no longer occurs: its line in {args.data} can go")
    for line in wrong:
        print(f"WRONG    {line}")
    for line in failed:
        print(f"FAILED   {line}")
    problems += len(wrong) + len(failed)
    if problems:
        print(f"{problems} arrow(s) run against the layers")
        return 1
    print(f"layers: no include or link runs against them ({len(args.builds)} build(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main())
