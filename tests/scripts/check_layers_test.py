"""The layer check rejects every include against the layers a README draws, and the tree passes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-layers.py")
FIXTURE = os.path.join(SOURCE, "tests", "data", "layers")

# What the fixture breaks, one line per fault, as the check prints it.
FIXTURE_FAULTS = [
    'bottom/Relative.cpp:2: #include "../middle/Middle.h": bottom (layer bottom) may not include middle (layer middle)',
    'bottom/Relative.cpp:3: #include <top/Top.h>: bottom (layer bottom) may not include top (layer top)',
    'middle/Middle.cpp:2: #include "top/Top.h": middle (layer middle) may not include top (layer top)',
    'middle/ui/Panel.cpp:2: #include "top/Top.h": middle/ui and top are two folders of the layer top, which include only their own headers',
    'other/Other.cpp:2: #include "middle/Middle.h": other and middle are two folders of the layer middle, which include only their own headers',
    "stray/Stray.h:1: the folder stray is in no layer of README.md's Layers",
    "top/CMakeLists.txt:2: adds the sources of top to lib_middle, but its layer top is the library lib_top",
]


def run_check(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        result = run_check(SOURCE)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_each_include_against_the_layers_is_named_with_its_line(self):
        result = run_check(FIXTURE)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout.splitlines(), FIXTURE_FAULTS)

    def test_the_fixture_passes_once_its_faults_are_mended(self):
        with tempfile.TemporaryDirectory() as scratch:
            root = os.path.join(scratch, "tree")
            shutil.copytree(FIXTURE, root)
            mended = {
                "bottom/Relative.cpp": '#include "Base.h"\n',
                "middle/Middle.cpp": '#include "Middle.h"\n#include <bottom/Base.h>\n',
                "middle/ui/Panel.cpp": '#include "middle/Middle.h"\n',
                "other/Other.cpp": '#include "bottom/Base.h"\n',
                "top/CMakeLists.txt": "add_library(lib_top STATIC Top.h)\n",
            }
            for path, text in mended.items():
                with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                    file.write(text)
            shutil.rmtree(os.path.join(root, "stray"))
            result = run_check(root)
            self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_rules_that_cannot_be_read_stop_the_check(self):
        cases = {
            "no section": "# A tree\n\nNo layers here.\n",
            "a layer using no layer": "### Layers\n\n| layer | library | folders | uses |\n"
                                      "|---|---|---|---|\n| top | `t` | `top` | nowhere |\n",
            "layers going round": "### Layers\n\n| layer | library | folders | uses |\n|---|---|---|---|\n"
                                  "| a | `a` | `a` | b |\n| b | `b` | `b` | a |\n",
        }
        for name, readme in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as file:
                    file.write(readme)
                result = run_check(root)
                self.assertEqual(result.returncode, 2, result.stdout)
                self.assertIn("check-layers:", result.stderr)


if __name__ == "__main__":
    unittest.main()
