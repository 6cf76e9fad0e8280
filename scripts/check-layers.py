#!/usr/bin/env python3
"""Fails on any #include against the layers README.md draws.

Usage: check-layers.py [ROOT]   (ROOT defaults to the source tree this script lies in)

The rules are read from ROOT/README.md, section "### Layers", so the drawing a reader sees is the
rule the check applies:

the table with the columns layer | library | folders | uses. Every source folder belongs to the
layer whose folders name it (`*/ui` stands for every `<folder>/ui`; the most specific name wins,
so `history/facts` is not `history` and `history/ui` is not `*/ui`). A folder may include its own
headers and those of every layer its layer's "uses" reach, step by step downwards ("every layer"
for the checking folders), never those of another folder in its own layer. Each folder's
CMakeLists.txt must add its sources to its layer's library.

Every #include of a file in the tree is resolved as the compiler would (beside the including
file first, then from the tree's root or from the including top folder, e.g. tests/); an include
that names no file of the tree (Qt, generated files) is left to the compiler. A line
`file:line: #include "…": <why>` is printed for each one against the layers; the exit code is 1
when there was one, 2 when the README's rules cannot be read.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CELL_NAME = re.compile(r"`([^`]+)`|([A-Za-z0-9_*/.-]+)")


class RulesError(Exception):
    pass


def names(cell):
    return [a or b for a, b in CELL_NAME.findall(cell)]


class Layers:
    def __init__(self, readme_text):
        section = re.search(r"^### Layers\s*$(.*?)(?=^#{1,3} )", readme_text + "\n# end",
                            re.M | re.S)
        if not section:
            raise RulesError('README.md has no section "### Layers"')
        text = section.group(1)
        self.layer_of_folder = {}  # folder name or */ui pattern -> layer
        self.library = {}  # layer -> its library
        self.uses = {}  # layer -> the layers directly below it
        self.everything = set()  # layers that may include every layer
        order = []
        for line in text.splitlines():
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if not line.lstrip().startswith("|") or len(cells) != 4:
                continue
            layer, _library, folders, uses = cells
            if layer.lower() == "layer" or set(layer) <= set("-: "):
                continue
            layer = names(layer)[0]
            order.append(layer)
            self.library[layer] = (names(_library) or [None])[0]
            for folder in names(folders):
                self.layer_of_folder[folder.rstrip("/")] = layer
            if uses.strip().lower() == "every layer":
                self.everything.add(layer)
                self.uses[layer] = []
            else:
                self.uses[layer] = [u for u in names(uses) if u not in ("—", "-")]
        if not order:
            raise RulesError("README.md's Layers section has no table of layers")
        for layer, below in self.uses.items():
            for other in below:
                if other not in self.uses:
                    raise RulesError(f"layer {layer} uses {other}, which is no layer")
        self.reach = {layer: self._reach(layer, []) for layer in order}

    def _reach(self, layer, path):
        if layer in path:
            raise RulesError("the layers go round: " + " → ".join(path + [layer]))
        reached = {layer}
        for below in self.uses[layer]:
            reached |= self._reach(below, path + [layer])
        if layer in self.everything:
            reached |= set(self.uses)
        return reached

    def module_of(self, relative_path):
        """The folder a file belongs to as the table names it (e.g. csv/ui), and its layer."""
        folders = relative_path.split("/")[:-1]
        for depth in range(len(folders), 0, -1):
            folder = "/".join(folders[:depth])
            if folder in self.layer_of_folder:
                return folder, self.layer_of_folder[folder]
            if depth == 2 and folders[1] == "ui" and "*/ui" in self.layer_of_folder:
                return folder, self.layer_of_folder["*/ui"]
        return (folders[0] if folders else ""), None

    def verdict(self, source_file, target_file):
        """None when source_file may include target_file, else the reason it may not."""
        source, source_layer = self.module_of(source_file)
        target, target_layer = self.module_of(target_file)
        if source_layer is None or target_layer is None:
            return None  # reported once per file by the caller
        if source == target:
            return None
        if source_layer == target_layer:
            return (f"{source} and {target} are two folders of the layer {source_layer}, "
                    f"which include only their own headers")
        if target_layer in self.reach[source_layer]:
            return None
        return f"{source} (layer {source_layer}) may not include {target} (layer {target_layer})"


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        # Build trees and hidden folders are not the program's sources.
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".") and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def resolve(root, including, quote, name):
    """The tree-relative path of the file an include names, or None outside the tree."""
    here = os.path.dirname(including)
    top = including.split("/")[0]
    bases = ([here] if quote == '"' else []) + ["", top]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if candidate.startswith("../"):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


ADDS_SOURCES = re.compile(r"^\s*(?:add_library|target_sources)\s*\(\s*([A-Za-z0-9_]+)", re.M)


def library_faults(root, layers, folders):
    """Each folder's CMakeLists.txt adds its sources to its layer's library first."""
    faults = []
    for folder in sorted(folders):
        _, layer = layers.module_of(folder + "/x")
        library = layers.library.get(layer)
        cmake = os.path.join(root, folder, "CMakeLists.txt")
        if not library or library in ("—", "-") or not os.path.isfile(cmake):
            continue
        with open(cmake, encoding="utf-8") as text:
            found = ADDS_SOURCES.search(text.read())
        if found and found.group(1) != library:
            line = text_line_of(cmake, found.start(1))
            faults.append(f"{folder}/CMakeLists.txt:{line}: adds the sources of {folder} to "
                          f"{found.group(1)}, but its layer {layer} is the library {library}")
    return faults


def text_line_of(path, offset):
    with open(path, encoding="utf-8") as text:
        return text.read()[:offset].count("\n") + 1


def check(root):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        layers = Layers(readme.read())
    faults = []
    folders = set()
    for path in source_files(root):
        source, layer = layers.module_of(path)
        folders.add(os.path.dirname(path))
        if layer is None:
            faults.append(f"{path}:1: the folder {source} is in no layer of README.md's Layers")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                found = INCLUDE.match(line)
                if not found:
                    continue
                quote, name = found.groups()
                target = resolve(root, path, quote, name)
                if target is None:
                    continue
                why = layers.verdict(path, target)
                if why:
                    faults.append(f'{path}:{number}: #include {quote}{name}'
                                  f'{">" if quote == "<" else quote}: {why}')
    return faults + library_faults(root, layers, folders)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    try:
        faults = check(root)
    except (RulesError, OSError) as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) against the layers in README.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
