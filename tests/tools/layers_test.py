#!/usr/bin/env python3
"""The layer check on small trees: the includes it lets through, the crossings it reports (file,
line, both libraries) and the READMEs it refuses to read."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check", "layers.py")

README = """# Tree

## Layout

| library | what it holds | uses |
|---|---|---|
| `host/` | `fs` (files), `ini` (settings; → `fs`), `net` | Debian libraries |
| `foundation/` | the log | `host/` |
| `platform/` | the interface, its implementation | `foundation/`, `host/` |
| `game/` | screens (`kinds/` holds the kinds) | `platform/`, `foundation/` |
| `game/kinds/` | the kinds of screen | `game/`, `platform/` |
| `app/` | the program | `game/` |
| `tools/` | `pack` and `unpack` (→ `host/ini`), `draw` | |

Above the platform, code reaches it only through its public headers: `PGE.h` and `pgeSprite.h`.
The rest of the paragraph, `Renderer.h` included, lists nothing.

## Other
`Part.h` is named here and means nothing.
"""

# A tree where every include is allowed.
CLEAN = {
    "README.md": README,
    "host/fs/File.h": "#pragma once\n",
    "host/fs/File.cpp": '#include "host/fs/File.h"\n#include <cstdio>\n#include "Local.h"\n',
    "host/fs/Local.h": "#pragma once\n",
    "host/ini/Ini.h": '#pragma once\n#include "host/fs/File.h"\n',
    "host/net/Net.h": "#pragma once\n",
    "foundation/Log.h": '#pragma once\n#include "host/fs/File.h"\n#include "host/net/Net.h"\n',
    "platform/PGE.h": "#pragma once\n",
    "platform/pgeSprite.h": '#pragma once\n#include "platform/Renderer.h"\n',
    "platform/Renderer.h": '#pragma once\n#include "foundation/Log.h"\n',
    "platform/sub/Part.h": '#pragma once\n#include "platform/Renderer.h"\n',
    "game/Screen.h": ('#pragma once\n#include "platform/PGE.h"\n#include "platform/pgeSprite.h"\n'
                      '// #include "host/fs/File.h" is said in a comment only\n#include "foundation/Log.h"\n'),
    "game/kinds/Kind.h": '#pragma once\n#include "game/Screen.h"\n#include "platform/PGE.h"\n',
    "app/Main.cpp": '#include "game/Screen.h"\n',
    "tools/pack/main.cpp": '#include "host/ini/Ini.h"\n#include "tools/draw/Draw.h"\n',
    "tools/unpack/main.cpp": '#include <host/ini/Ini.h>\n',
    "tools/draw/Draw.h": "#pragma once\n",
    "tests/game/ScreenTest.cpp": '#include "platform/Renderer.h"\n#include "host/fs/File.h"\n',
}


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        status, out, err = run_check(CLEAN)
        self.assertEqual((status, out, err), (0, "", ""))

    def test_each_crossing_is_named_with_its_file_line_and_libraries(self):
        cases = [
            ("a lower library includes a higher one",
             {"host/fs/File.cpp": '#include "host/fs/File.h"\n#include "foundation/Log.h"\n'},
             "host/fs/File.cpp:2: host/fs includes foundation/Log.h of foundation, which host/fs may not use"),
            ("a host library includes one its note does not name",
             {"host/fs/File.h": '#pragma once\n#include "host/ini/Ini.h"\n'},
             "host/fs/File.h:2: host/fs includes host/ini/Ini.h of host/ini, which host/fs may not use"),
            ("a library skips a layer",
             {"game/Screen.h": '#pragma once\n#include "host/fs/File.h"\n'},
             "game/Screen.h:2: game includes host/fs/File.h of host/fs, which game may not use"),
            ("a library includes the one nested in it",
             {"game/Screen.h": '#pragma once\n#include "game/kinds/Kind.h"\n'},
             "game/Screen.h:2: game includes game/kinds/Kind.h of game/kinds, which game may not use"),
            ("an arrow to a library does not reach the one nested in it",
             {"app/Main.cpp": '#include "game/kinds/Kind.h"\n'},
             "app/Main.cpp:1: app includes game/kinds/Kind.h of game/kinds, which app may not use"),
            ("a relative include reaches across",
             {"foundation/Log.h": '#pragma once\n\n#include "../platform/PGE.h"\n'},
             "foundation/Log.h:3: foundation includes platform/PGE.h of platform, which foundation may not use"),
            ("an included header that is internal to the platform",
             {"game/kinds/Kind.h": '#pragma once\n#include "platform/Renderer.h"\n'},
             "game/kinds/Kind.h:2: game/kinds includes platform/Renderer.h, which is not one of the platform's "
             "public headers"),
            ("a platform header in a sub-folder",
             {"game/Screen.h": '#pragma once\n  # include "platform/sub/Part.h"\n'},
             "game/Screen.h:2: game includes platform/sub/Part.h, which is not one of the platform's public headers"),
            ("a tool without an arrow of its own",
             {"tools/draw/Draw.h": '#pragma once\n#include <host/ini/Ini.h>\n'},
             "tools/draw/Draw.h:2: tools includes host/ini/Ini.h of host/ini, which tools may not use"),
            ("an arrow to a folder does not open its neighbours",
             {"tools/pack/main.cpp": '#include "host/fs/File.h"\n'},
             "tools/pack/main.cpp:1: tools includes host/fs/File.h of host/fs, which tools may not use"),
            ("a header from outside every library",
             {"game/Screen.h": '#pragma once\n#include "tests/game/Helper.h"\n', "tests/game/Helper.h": ""},
             "game/Screen.h:2: game includes tests/game/Helper.h, which belongs to no library"),
        ]
        for what, changes, message in cases:
            with self.subTest(what):
                status, out, err = run_check({**CLEAN, **changes})
                self.assertEqual(status, 1, out + err)
                self.assertEqual(out.splitlines(), [message])
                self.assertIn("1 include(s) cross the layers", err)

    def test_a_readme_that_cannot_be_read_fails_without_passing_anything(self):
        table = README.split("Above the platform")[0]
        cases = [
            ("no layout section", README.replace("## Layout", "## Shape"), "no \"## Layout\" section"),
            ("no table", README.split("| library")[0] + "Above the platform, `PGE.h`.\n", "has no table"),
            ("a row that is not three cells", README.replace("| `foundation/` | the log | `host/` |",
                                                             "| `foundation/` | the log |"),
             "a Layout table row that does not read"),
            ("a library that is not a folder", README.replace("`foundation/`, `host/` |", "`foundaton/`, `host/` |"),
             "names foundaton/, which is not a folder"),
            ("no list of public headers", table, "does not list the platform's public headers"),
            ("a public header that is gone", README.replace("`pgeSprite.h`", "`pgeSprites.h`"),
             "public header platform/pgeSprites.h does not exist"),
        ]
        for what, readme, message in cases:
            with self.subTest(what):
                status, out, err = run_check({**CLEAN, "README.md": readme})
                self.assertEqual(status, 2, out + err)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
