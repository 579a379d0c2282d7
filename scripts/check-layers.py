#!/usr/bin/env python3
"""Checks that the top-level folders of src/ stand in their layers.

Each folder may include the headers of, and link the libraries of, only the
folders below it in LAYERS. The one pair that needs each other is the window
base (drawing) and the graphics objects: a window deletes, creates and copies
its objects, and the objects draw through their window.

Usage: check-layers.py [<source tree>]   (prints the upward edges, exit 1)
"""
import collections
import os
import re
import sys

# Lowest first.
LAYERS = [
    "util",           # settings, files, text, netCDF and archive helpers
    "seawater",       # EOS-80, TEOS-10, carbonate and gas formulas
    "estimation",     # gridding and estimation of fields
    "collection",     # the storage model and the collection formats
    "derived",        # derived variables: the frame and its kinds
    "collectionops",  # the application's collection, manager, exports, operations
    "import",         # the import driver and the format readers
    "drawing",        # windows, palettes, data windows
    "maps",           # projections, coastlines, map packages
    "gobjects",       # graphics objects
    "views",          # views, canvas, map window, animation
    "dialogs",        # the dialogs
    "app",            # the main window and the batch runs
    "plotwerk",       # the plot command language
    "swatchpad",      # the palette editor
]
MUTUAL = {("drawing", "gobjects")}


def top_folder(root, path):
    return os.path.relpath(path, os.path.join(root, "src")).split(os.sep)[0]


def allowed(lower_rank, frm, to):
    if frm == to or (frm, to) in MUTUAL:
        return True
    return lower_rank[to] < lower_rank[frm]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    src = os.path.join(root, "src")
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []

    tops = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for t in tops:
        if t not in rank:
            problems.append(f"src/{t}: a folder that stands in no layer")

    headers = {}
    for d, _, files in os.walk(src):
        for f in files:
            if f.endswith(".h"):
                headers.setdefault(f, top_folder(root, d))

    edges = collections.defaultdict(list)
    include = re.compile(r'\s*#\s*include\s+"([^"]+)"')
    for d, _, files in os.walk(src):
        frm = top_folder(root, d)
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(d, f)
            with open(path, encoding="utf-8", errors="replace") as text:
                for line in text:
                    m = include.match(line)
                    if not m:
                        continue
                    to = headers.get(os.path.basename(m.group(1)))
                    if to and frm in rank and to in rank and not allowed(rank, frm, to):
                        edges[(frm, to)].append(os.path.relpath(path, root) + " includes " + m.group(1))
    for (frm, to), where in sorted(edges.items()):
        problems.append(f"{frm} -> {to}: " + "; ".join(where[:5]))

    # The link graph: a library links only libraries of its own folder or
    # of the folders below.
    library_folder = {}
    links = []
    call = re.compile(r"(tidescope_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
    for d, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(d, "CMakeLists.txt"), encoding="utf-8") as text:
            body = re.sub(r"#[^\n]*", "", text.read())
        for kind, args in call.findall(body):
            words = args.split()
            if not words:
                continue
            if kind == "tidescope_library":
                library_folder[words[0]] = top_folder(root, d)
                targets = words[words.index("LINK") + 1:] if "LINK" in words else []
            else:
                targets = [w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            links.append((words[0], targets, os.path.relpath(os.path.join(d, "CMakeLists.txt"), root)))
    for name, targets, where in links:
        frm = library_folder.get(name)
        for t in targets:
            to = library_folder.get(t)
            if frm and to and frm in rank and to in rank and not allowed(rank, frm, to):
                problems.append(f"{where}: {name} ({frm}) links {t} ({to})")

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
