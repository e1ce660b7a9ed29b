#!/usr/bin/env python3
"""Runs generated config files through ioquake3's dedicated server and through the program's reading,
and reports every cvar on which they disagree; then saves x=7 into each file as the tuning page
does and checks that the engine then ends with x "7" and every other cvar as before. By hand only
(the engine and its data are large):

    apt-get install openarena-server
    python3 tests/engine/compare_config_reading.py build/default/tests/tarvolin_config_values 300

Each file first creates the cvars x, y and xx (so that a command of their name sets them), then
pieces of commands that make the engine's command buffer and tokenizer differ: quotes left open,
";", "//", "/* */" across lines, set/seta/setu/sets, quoted names, long commands.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

ENGINE = "/usr/lib/ioquake3/ioq3ded"
DATA = "/usr/share/games/openarena/baseoa"
NAMES = ["x", "y", "xx"]

KEYWORDS = ["seta", "SET", "set", "echo", "\tseta", " set", "seta\"", "setu", "Sets", "x", "\"x\"",
            "/*", "xx", "y"]
NAMEPIECES = ["x", "X", "y", "xx", "x\"", "\"x\"", "/*x", "x*/"]
BLANKS = [" ", "\t", "", "  ", "\f", "\xe9"]
VALUES = ["1", "2.5", "\"3\"", "\"4 4\"", "\"5", "6\"z", "\"7;seta y 8\"", "\"", "", "//9", "1//",
          "\"\"", "x;", "\"//\"", ";", "/*", "*/", "9/*"]
RESTS = ["", "", " 5", "\"q\"", " \"r;seta y 2", " \"", "/", "*/", " /* y 3 */", "\r\n*/"]
BREAKS = [";", " ; ", " // ", ";//", "\";", "/", "\r\n", "\n", "\r", " /* ", " */ ", "\n/*\n",
          "*/\r\n"]


def scrambled(rng):
    text = ""
    for c in range(rng.randrange(1, 8)):
        if c:
            text += rng.choice(BREAKS)
        text += (rng.choice(KEYWORDS) + rng.choice(BLANKS) + rng.choice(NAMEPIECES) +
                 rng.choice(BLANKS) + rng.choice(VALUES) + rng.choice(RESTS))
    if rng.randrange(8) == 0:
        # A command past the engine's 1,023 bytes.
        text += "\nseta y " + "z" * rng.randrange(1000, 1040) + rng.choice(["x 5", "; x 6", "9seta x 7"])
    return text


def engine_values(folder, name):
    out = subprocess.run(
        [ENGINE, "+set", "com_basegame", "baseoa", "+set", "fs_basepath", folder,
         "+set", "fs_homepath", os.path.join(folder, "home"), "+set", "dedicated", "1",
         "+set", "net_ip", "127.0.0.1", "+set", "net_port", "0", "+exec", name, "+cvarlist",
         "+quit"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
        timeout=20).stdout.decode("latin-1")
    values = {}
    for line in out.splitlines():
        # Nine columns of flags, a blank, the name: a name that starts with blanks is another cvar.
        m = re.match(r'^.{9} (x|y|xx) "(.*)"$', line)
        if m:
            values[m.group(1)] = m.group(2)
    return values


def program_values(tool, path, save=None):
    command = [tool] + (["--save", save] if save else []) + [path] + NAMES
    result = subprocess.run(command, capture_output=True)
    if result.returncode == 3:
        return None
    result.check_returncode()
    out = result.stdout
    values = {}
    for line in out.decode("latin-1").splitlines():
        m = re.match(r'^(x|y|xx) "(.*)"$', line)
        if m:
            values[m.group(1)] = m.group(2)
    return values


def main():
    tool = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rng = random.Random(20261217)
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "baseoa"))
        for pk3 in os.listdir(DATA):
            if pk3.endswith(".pk3"):
                os.symlink(os.path.join(DATA, pk3), os.path.join(folder, "baseoa", pk3))
        differing = refused = bad_saves = 0
        for i in range(count):
            # The last lines end a block comment left open, whatever its quotes, so that the
            # engine still runs the commands after the file.
            text = "set x a\nset y a\nset xx a\n" + scrambled(rng) + "\n*/\n\"*/\n*/\n"
            name = "t%d.cfg" % i
            path = os.path.join(folder, "baseoa", name)
            with open(path, "wb") as f:
                f.write(text.encode("latin-1"))
            engine = engine_values(folder, name)
            program = program_values(tool, path)
            if engine != program:
                differing += 1
                print("--- %s\n%r\nengine:  %s\nprogram: %s" % (name, text, engine, program))
                continue
            after_program = program_values(tool, path, "x=7.000")
            if after_program is None:
                refused += 1
                continue
            after = engine_values(folder, name)
            expected = dict(engine, x="7")
            if after != expected or after_program != after:
                bad_saves += 1
                with open(path, "rb") as f:
                    saved = f.read()
                print("--- save of %s\n%r\nbecame %r\nengine:  %s\nexpected: %s" %
                      (name, text, saved, after, expected))
        print("%d of %d files read differently; of the saves, %d refused and %d wrong" %
              (differing, count, refused, bad_saves))
        return 1 if differing or bad_saves else 0


if __name__ == "__main__":
    sys.exit(main())
