#!/usr/bin/env python3
"""Holds every library to the layers of README.md's "## Layout" table.

Every library has the whole tree as its include root, so nothing but this check keeps a
library from including the headers of one it may not use. The arrows come from the table
itself, so that it cannot drift from the code:

- a row's "uses" column names the libraries (folders) its library may include;
- a note "`a` (→ `b`, `c`)" in its "what it holds" column lets the row's folder `a` also use
  `b` and `c`: a bare name is another folder of the same row, a path a folder of the tree;
  "`a` and `b` (→ ...)" gives both the same arrows. When such notes point from one folder of
  a row to another (as `host/`'s do), every folder of that row is a library of its own;
- the sentence "Above the platform, ..." under the table lists the platform's public
  headers, the only ones of `platform/` that other libraries may include.

Usage: layers.py [ROOT]     ROOT is the source tree (by default the one holding this file).
Exit status: 0 when every include is allowed; 1 with one line per crossing ("file:line:
what"); 2 when the README's table or list cannot be read.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
BACKTICKED = re.compile(r"`([^`]+)`")
# One or more backticked names joined by "and", then a parenthesis holding an arrow.
ARROW_NOTE = re.compile(r"((?:`[^`]+`\s+and\s+)*`[^`]+`)\s*\(([^()]*→[^()]*)\)")
PLATFORM = "platform"


class ReadmeError(Exception):
    pass


def folder(name):
    return name.strip().strip("/")


class Layers:
    """The libraries, their arrows and the platform's public headers, as the README gives them."""

    def __init__(self, root):
        self.root = root
        self.readme = os.path.join(root, "README.md")
        try:
            with open(self.readme, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            raise ReadmeError(f"README.md: cannot be read ({e.strerror})")
        match = re.search(r"^## Layout\n(.*?)(?=^## |\Z)", text, re.S | re.M)
        if not match:
            raise ReadmeError("README.md: no \"## Layout\" section")
        section = match.group(1)
        self.rows = {}    # row folder -> the folders its "uses" column names
        self.notes = {}   # folder inside a row -> the folders its arrow note names
        self.split = set()  # rows whose folders are libraries of their own
        self._read_table(section)
        self.public = self._read_public_headers(section)
        self._check_folders()

    def _read_table(self, section):
        lines = [line for line in section.splitlines() if line.startswith("|")]
        if len(lines) < 3:
            raise ReadmeError("README.md: the Layout section has no table of libraries")
        for line in lines[2:]:  # past the heading and its rule
            cells = line.strip().strip("|").split("|")
            names = BACKTICKED.findall(cells[0]) if cells else []
            if len(cells) != 3 or len(names) != 1:
                raise ReadmeError(f"README.md: a Layout table row that does not read as "
                                  f"| `library/` | what it holds | uses |: {line.strip()}")
            row = folder(names[0])
            self.rows[row] = {folder(n) for n in BACKTICKED.findall(cells[2])}
            for named, arrows in ARROW_NOTE.findall(cells[1]):
                targets = BACKTICKED.findall(arrows.split("→", 1)[1])
                for sub in BACKTICKED.findall(named):
                    sub_folder = f"{row}/{folder(sub)}"
                    for target in targets:
                        if "/" in folder(target):
                            self.notes.setdefault(sub_folder, set()).add(folder(target))
                        else:
                            self.notes.setdefault(sub_folder, set()).add(f"{row}/{folder(target)}")
                            self.split.add(row)

    def _read_public_headers(self, section):
        start = section.find("Above the platform")
        if start < 0:
            raise ReadmeError("README.md: the Layout section does not list the platform's public headers "
                              "(the sentence \"Above the platform, ...\")")
        # The sentence ends at the first full stop outside backticks.
        sentence = re.match(r"(?:`[^`]*`|[^`.])*", section[start:]).group(0)
        headers = {f"{PLATFORM}/{name}" for name in BACKTICKED.findall(sentence) if name.endswith(".h")}
        if not headers:
            raise ReadmeError("README.md: the sentence \"Above the platform, ...\" names no header")
        return headers

    def _check_folders(self):
        if PLATFORM not in self.rows:
            raise ReadmeError(f"README.md: the Layout table has no row for {PLATFORM}/")
        named = set(self.rows) | set(self.notes)
        for targets in list(self.rows.values()) + list(self.notes.values()):
            named |= targets
        for path in sorted(named):
            if not os.path.isdir(os.path.join(self.root, path)):
                raise ReadmeError(f"README.md: the Layout table names {path}/, which is not a folder")
        for header in sorted(self.public):
            if not os.path.isfile(os.path.join(self.root, header)):
                raise ReadmeError(f"README.md: the platform's public header {header} does not exist")

    def row_of(self, path):
        """The deepest row folder holding the path, or None."""
        best = None
        for row in self.rows:
            if (path == row or path.startswith(row + "/")) and (best is None or len(row) > len(best)):
                best = row
        return best

    def library_of(self, path):
        row = self.row_of(path)
        if row is None or row not in self.split:
            return row
        rest = path[len(row) + 1:].split("/")
        return f"{row}/{rest[0]}" if len(rest) > 1 else row

    def arrows_of(self, path):
        """The folders a file may include from besides its own library."""
        row = self.row_of(path)
        arrows = set(self.rows[row])
        rest = path[len(row) + 1:].split("/")
        if len(rest) > 1:
            arrows |= self.notes.get(f"{row}/{rest[0]}", set())
        return arrows

    def allows(self, path, header):
        library = self.library_of(path)
        if self.library_of(header) == library:
            return True
        header_row = self.row_of(header)
        for target in self.arrows_of(path):
            # An arrow to a folder covers what lies in it, except a library nested deeper.
            if header.startswith(target + "/") and (header_row == target or target.startswith(header_row + "/")):
                return True
        return False


def sources(root, top):
    for directory, subdirectories, files in os.walk(os.path.join(root, top)):
        subdirectories.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def resolve(root, path, included):
    """The included file as a path in the tree, or None for a header from outside it."""
    for base in (os.path.dirname(path), ""):
        candidate = os.path.normpath(os.path.join(base, included)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def crossings(layers):
    found = []
    for top in sorted({row.split("/")[0] for row in layers.rows}):
        for path in sources(layers.root, top):
            library = layers.library_of(path)
            with open(os.path.join(layers.root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    header = match and resolve(layers.root, path, match.group(1))
                    if not header:
                        continue
                    where = f"{path}:{number}:"
                    header_library = layers.library_of(header)
                    if header_library is None:
                        found.append(f"{where} {library} includes {header}, which belongs to no library")
                    elif not layers.allows(path, header):
                        found.append(f"{where} {library} includes {header} of {header_library}, "
                                     f"which {library} may not use")
                    elif header_library == PLATFORM and library != PLATFORM and header not in layers.public:
                        found.append(f"{where} {library} includes {header}, which is not one of the "
                                     f"platform's public headers")
    return found


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    try:
        layers = Layers(root)
    except ReadmeError as e:
        print(e, file=sys.stderr)
        return 2
    found = crossings(layers)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) cross the layers of README.md's Layout table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
