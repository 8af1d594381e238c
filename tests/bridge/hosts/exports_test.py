"""Every name libquillon.so exports has a typed entry in the package, and every typed entry
names an export; no entry keeps ctypes' default `int` result where C returns a pointer."""
import ctypes
import subprocess
import unittest

import quillon


def exported_names(path):
    listing = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                             capture_output=True, text=True).stdout
    return {line.split()[2] for line in listing.splitlines()}


class Exports(unittest.TestCase):
    def test_exports_and_typed_entries_are_the_same_names(self):
        exported = exported_names(quillon.lib._name)
        typed = {entry.name for entry in quillon.ENTRY_POINTS}
        self.assertEqual(len(exported), 491 + 14)  # marching squares and polylines added
        self.assertEqual(sorted(exported - typed), [], "exported without a typed entry")
        self.assertEqual(sorted(typed - exported), [], "typed but not exported")

    def test_every_entry_has_its_types_set(self):
        for entry in quillon.ENTRY_POINTS:
            function = getattr(quillon.lib, entry.name)
            self.assertEqual(tuple(function.argtypes), tuple(entry.argtypes), entry.name)
            self.assertEqual(len(function.argtypes), len(entry.params), entry.name)
            returns_pointer = "*" in entry.signature.split(entry.name + "(")[0]
            if returns_pointer:
                self.assertNotIn(function.restype, (ctypes.c_int, None), entry.signature)
                self.assertEqual(ctypes.sizeof(function.restype), 8, entry.signature)


if __name__ == "__main__":
    unittest.main()
