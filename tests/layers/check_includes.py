#!/usr/bin/env python3
"""Fails when a source or test file includes a header of a higher layer.

The libraries link only the layers below them, but a header-only type needs no link, so an
include running up the layers would slip through the build; this reads the includes themselves.
Usage: check_includes.py REPOSITORY_ROOT
"""
import pathlib
import re
import sys

BELOW_APP = {"base", "files", "gamefiles", "mapnames", "mapart", "settings", "launch", "tuning"}
# What each layer may include, by the first folder of the include path.
ALLOWED = {
    "base": {"base"},
    "files": {"base", "files"},
    "gamefiles": {"base", "files", "gamefiles"},
    "mapnames": {"base", "files", "gamefiles", "mapnames"},
    "mapart": {"base", "files", "gamefiles", "mapnames", "mapart"},
    "settings": {"base", "files", "settings"},
    "launch": {"base", "launch"},
    "tuning": {"base", "files", "tuning"},
    "app": BELOW_APP | {"app"},
    "qt": BELOW_APP | {"app", "qt"},
}
# The tests' shared helpers: those for game folders on disk sit at the bottom, the form's with it.
SUPPORT_BELOW = {"ArchiveChanges", "DemoEngine", "ErrorOf", "GameFolder", "ProgramFiles", "QtPrinting", "RawZip", "Recorder"}
# Test folders that are not named after a layer, with the layer whose code they test.
TEST_LAYERS = {
    "gui": "qt",
    "startup": "base",
    "demo": "base",
    "engine": "tuning",
    "reliability": "app",  # saves killed part way, Start among them
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of_src(relative):
    return relative.parts[0]


def layer_of_include(path):
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] == "support":
        return "support-below" if pathlib.PurePosixPath(path).stem in SUPPORT_BELOW else "support-app"
    return parts[0] if parts[0] in ALLOWED else None


def allowed_for_test(layer):
    allowed = set(ALLOWED[layer]) | {"support-below"}
    if "app" in allowed:
        allowed.add("support-app")
    return allowed


def main():
    root = pathlib.Path(sys.argv[1])
    crossings = []
    sources = [p for p in (root / "src").rglob("*") if p.suffix in (".h", ".cpp")]
    tests = [p for p in (root / "tests").rglob("*") if p.suffix in (".h", ".cpp")]
    for path in sources + tests:
        if path in sources:
            layer = layer_of_src(path.relative_to(root / "src"))
            allowed = ALLOWED.get(layer)
        else:
            folder = path.relative_to(root / "tests").parts[0]
            if folder == "support":
                layer = "support-below" if path.stem in SUPPORT_BELOW else "support-app"
                allowed = ({"base", "support-below"} if layer == "support-below"
                           else allowed_for_test("app"))
            elif folder == "helpers":
                continue  # stand-alone programs that include no header of the project
            else:
                layer = TEST_LAYERS.get(folder, folder)
                allowed = allowed_for_test(layer) if layer in ALLOWED else None
        if allowed is None:
            crossings.append(f"{path.relative_to(root)}: not in a known layer")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = layer_of_include(included)
            if target is not None and target not in allowed:
                crossings.append(
                    f"{path.relative_to(root)} ({layer}) includes {included} ({target})")
    for line in crossings:
        print(line)
    return 1 if crossings else 0


if __name__ == "__main__":
    sys.exit(main())
