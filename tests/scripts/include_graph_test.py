#!/usr/bin/env python3
"""scripts/include_graph on small trees: what passes, what fails and what it names."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "include_graph")

# A tree that follows every rule; each case adds or replaces files in it.
CLEAN = {
    "platform/core/Engine.h": '#include "platform/core/Clock.h"\n',
    "platform/core/Clock.h": "",
    "platform/ui/Button.h": '#include "platform/core/Engine.h"\n',
    "bridge/AdShow.h": '#include "platform/core/Engine.h"\n',
    "shell/ui/UIManager.h": '#include "bridge/AdShow.h"\n',
    "gameplay/cat/CatControl.h": '#include "shell/ui/UIManager.h"\n',
    "gameplay/props/Vase.cpp": '#include "gameplay/cat/CatControl.h"\n',
    "gameplay/hud/GamePanel.cpp": ('#include "gameplay/scenes/GameScene.h"\n'
                                   '#include "gameplay/cat/CatControl.h"\n'),
    "gameplay/scenes/GameScene.h": '#include "gameplay/cat/CatControl.h"\n',
    "app/driver/Driver.cpp": '#include "gameplay/hud/GamePanel.cpp"\n#include <vector>\n',
    "app/desktop/Window.cpp": '#include "app/driver/Driver.cpp"\n',
    "app/main.cpp": '#include "app/desktop/Window.cpp"\n',
    "tests/shell/UIManager_test.cpp": '#include "app/main.cpp"\n#include "tests/Helper.h"\n',
    "tests/Helper.h": "",
}


class IncludeGraph(unittest.TestCase):
    def run_on(self, changes):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**CLEAN, **changes}.items():
                if text is None:
                    continue
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True,
                                  timeout=60)
            return done.returncode, done.stdout, done.stderr

    def test_a_tree_that_follows_the_order_passes_and_prints_its_graph(self):
        code, out, err = self.run_on({})
        self.assertEqual(code, 0, err)
        self.assertIn("shell -> bridge (1)", out)
        self.assertIn("hud -> cat (1), scenes (1)", out)
        self.assertIn("include_graph: OK", out)

    def test_includes_against_the_order_fail_and_name_the_line(self):
        cases = [
            ("a layer includes a higher one",
             {"bridge/AdShow.cpp": '#include "bridge/AdShow.h"\n#include "shell/ui/UIManager.h"\n'},
             "bridge/AdShow.cpp:2 includes shell/ui/UIManager.h: bridge is below shell"),
            ("the wrong include is written relative to the file",
             {"shell/ui/Panel.cpp": '#include "../../gameplay/cat/CatControl.h"\n'},
             "shell/ui/Panel.cpp:1 includes gameplay/cat/CatControl.h: shell is below gameplay"),
            ("the wrong include uses angle brackets",
             {"shell/ui/Panel.cpp": "#  include <gameplay/cat/CatControl.h>\n"},
             "shell/ui/Panel.cpp:1 includes gameplay/cat/CatControl.h: shell is below gameplay"),
            ("a gameplay folder includes a higher one",
             {"gameplay/cat/CatProps.cpp": '#include "gameplay/props/Vase.cpp"\n'},
             "gameplay/cat is below gameplay/props"),
            ("the driver includes the desktop host",
             {"app/driver/Keys.cpp": '#include "app/desktop/Window.cpp"\n'},
             "app/driver is below app/desktop"),
            ("platform/core includes another platform folder",
             {"platform/core/Clock.h": '#include "platform/ui/Button.h"\n'},
             "platform/core/Clock.h:1 includes platform/ui/Button.h: "
             "platform/core includes no other platform folder"),
            ("a layer includes a test helper",
             {"shell/ui/Panel.cpp": '#include "tests/Helper.h"\n'},
             "shell/ui/Panel.cpp:1 includes tests/Helper.h: nothing in the game's code includes tests/"),
            ("a gameplay folder the order does not know",
             {"gameplay/npc/Walker.cpp": '#include "gameplay/cat/CatControl.h"\n'},
             "gameplay/npc is not in the declared order"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, _, err = self.run_on(changes)
                self.assertEqual(code, 1, err)
                self.assertIn(expected, err)
                self.assertIn("include_graph: FAIL", err)

    def test_a_cycle_is_named_with_its_folders(self):
        code, _, err = self.run_on({"shell/ui/Panel.cpp": '#include "gameplay/cat/CatControl.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("include cycle between gameplay, shell", err)

    def test_what_the_compiler_never_sees_does_not_count(self):
        cases = [
            ("a line comment", '// #include "gameplay/cat/CatControl.h"\n'),
            ("a block comment", '/* old:\n#include "gameplay/cat/CatControl.h"\n*/\n'),
            ("a name that is no file of the tree", '#include "gameplay/cat/Gone.h"\n'),
        ]
        for name, text in cases:
            with self.subTest(name):
                code, _, err = self.run_on({"shell/ui/Panel.cpp": text})
                self.assertEqual(code, 0, err)

    def test_block_comments_keep_the_line_numbers_right(self):
        code, _, err = self.run_on(
            {"bridge/AdShow.cpp": '/* one\ntwo */\n#include "shell/ui/UIManager.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("bridge/AdShow.cpp:3 includes", err)

    def test_the_listed_core_exceptions_pass_and_a_gone_one_is_reported(self):
        changes = {
            "platform/core/Engine.h": '#include "platform/store/KeyValueStore.h"\n',
            "platform/store/KeyValueStore.h": "",
        }
        code, out, err = self.run_on(changes)
        self.assertEqual(code, 0, err)
        self.assertIn("the exception platform/core/Fields.h -> platform/content/Picture.h no longer occurs",
                      out)

    def test_a_folder_that_is_not_the_root_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True,
                                  timeout=60)
        self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    unittest.main()
