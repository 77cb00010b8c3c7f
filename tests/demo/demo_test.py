#!/usr/bin/env python3
"""The demo as a test: demo/run_demo.py on this build, into a fresh temporary
folder, must pass every one of its checks and leave its output as promised;
its checker must catch the faults it exists for; and a run must never empty
a folder it did not make.

Usage: demo_test.py --demo-dir SRC/demo --build-dir BUILD [--api-version 700]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)


def run_demo(out_dir):
    return run([sys.executable, os.path.join(ARGS.demo_dir, "run_demo.py"), "--build-dir", ARGS.build_dir,
                "--out", out_dir, "--api-version", ARGS.api_version])


def run_checker(out_dir):
    return run([sys.executable, os.path.join(ARGS.demo_dir, "check_demo.py"), out_dir])


class DemoRun(unittest.TestCase):
    """One whole run, shared by the tests of this class (it writes ~30 MB)."""

    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="meshcache-demo-test-")
        cls.out = os.path.join(cls.temp, "demo-out")
        cls.result = run_demo(cls.out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def test_every_check_passes_and_the_last_line_names_the_output(self):
        self.assertEqual(self.result.returncode, 0, self.result.stdout)
        lines = self.result.stdout.splitlines()
        self.assertEqual(lines[-1], "demo output: %s" % os.path.abspath(self.out))
        self.assertEqual(lines[-2], "all checks passed")
        self.assertNotIn("FAILED", self.result.stdout)

    def test_the_output_folder_holds_what_the_summary_promises(self):
        self.assertEqual(self.result.returncode, 0, self.result.stdout)
        counts = {"obj": 24, "cache": 24, "cache-step4": 7, "capture": 24, "capture-step4": 24}
        for folder, count in counts.items():
            with self.subTest(folder=folder):
                self.assertEqual(len(os.listdir(os.path.join(self.out, folder))), count)
        with open(os.path.join(self.out, "summary.txt")) as f:
            self.assertIn("all checks passed", f.read())
        with open(os.path.join(self.out, "contact-sheet.png"), "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", head[16:24])
        self.assertGreaterEqual(min(width, height), 320)

    def test_the_plugin_loads_with_its_menu_and_unloads_without_it(self):
        self.assertIn("// commands: morlak, obj2mcf; node types: meshCacheNode //", self.result.stdout)
        self.assertIn('// menu "Mesh Cache" in MayaWindow: //', self.result.stdout)
        self.assertIn("// plug-in loaded: 0; menu left: 0 //", self.result.stdout)

    def test_the_checker_catches_each_fault(self):
        self.assertEqual(self.result.returncode, 0, self.result.stdout)
        clean = run_checker(self.out)
        self.assertEqual(clean.returncode, 0, clean.stdout)

        def nudge_point(path):
            # Moves the x of the 101st point by 1e-6, well above the tolerance.
            with open(path, "r+b") as f:
                polygons, vertices, face_vertices, _ = struct.unpack("<4i", f.read(16))
                at = 16 + 4 * polygons + 8 * face_vertices + 24 * 100
                f.seek(at)
                (x,) = struct.unpack("<d", f.read(8))
                f.seek(at)
                f.write(struct.pack("<d", x + 1e-6))

        def copy_from(source):
            return lambda path: shutil.copyfile(os.path.join(self.out, source), path)

        def cut_8_bytes(path):
            with open(path, "r+b") as f:
                f.truncate(os.path.getsize(path) - 8)

        faults = [
            # file changed             the fault                           what the checker must say
            ("capture/ripple.7.mcf", nudge_point, "capture/ripple.7.mcf: vertex 100 is 1e-06 from where it belongs"),
            ("capture-step4/ripple.23.mcf", copy_from("capture-step4/ripple.21.mcf"),
             "capture-step4/ripple.23.mcf: vertex"),  # the blend toward frame 24 dropped
            ("capture-step4/ripple.24.mcf", copy_from("capture/ripple.24.mcf"),
             "capture-step4/ripple.24.mcf: vertex"),  # frame 24 is a blend, not the stored frame
            ("capture/ripple.12.mcf", copy_from("capture/ripple.13.mcf"), "capture/ripple.12.mcf: vertex"),
            ("cache/ripple.3.mcf", cut_8_bytes, "cache/ripple.3.mcf: 278448 bytes, the header implies 278456"),
            ("cache-step4/ripple.9.mcf", copy_from("cache/ripple.10.mcf"),
             "cache-step4/ripple.9.mcf: points differ from the OBJ file's"),
        ]
        for name, fault, message in faults:
            with self.subTest(file=name):
                path = os.path.join(self.out, name)
                with open(path, "rb") as f:
                    original = f.read()
                try:
                    fault(path)
                    result = run_checker(self.out)
                finally:
                    with open(path, "wb") as f:
                        f.write(original)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stdout)


class OutputFolder(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="meshcache-demo-test-")

    def tearDown(self):
        shutil.rmtree(self.temp, ignore_errors=True)

    def test_a_folder_the_demo_did_not_make_is_left_alone(self):
        keep = os.path.join(self.temp, "thesis.txt")
        with open(keep, "w") as f:
            f.write("not the demo's\n")
        result = run_demo(self.temp)
        self.assertEqual(result.returncode, 2, result.stdout)
        self.assertIn("holds files the demo did not make", result.stdout)
        self.assertEqual(os.listdir(self.temp), ["thesis.txt"])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--api-version", default="700")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
