"""The package's records and scalar types have the sizes, offsets and signedness the C
compiler gives the bridge's and Chipmunk's types.
Usage: layout_test.py C_COMPILER BRIDGE_SOURCE_DIR GENERATOR"""
import ctypes
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

import quillon

COMPILER, BRIDGE, GENERATOR = sys.argv[1:4]
del sys.argv[1:4]


def structures():
    """Every record of the package with fields, by C name; cpContactPoint is anonymous in C."""
    found = {name: kind for name, kind in vars(quillon).items()
             if isinstance(kind, type) and issubclass(kind, ctypes.Structure)
             and "_fields_" in vars(kind)}
    del found["cpContactPoint"]
    return found


def c_answers(expressions):
    """The values of C expressions (size_t or long long) over quillon.h."""
    lines = ['#include "quillon.h"', "#include <chipmunk/chipmunk_private.h>",
             "#include <stddef.h>", "#include <stdio.h>",
             "typedef struct cpShapeMassInfo cpShapeMassInfo;  /* untyped in Chipmunk */",
             "int main(void) {"]
    lines += [f'    printf("%lld\\n", (long long)({text}));' for text in expressions]
    lines += ["    return 0;", "}"]
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "layout.c")
        with open(source, "w") as out:
            out.write("\n".join(lines) + "\n")
        program = os.path.join(work, "layout")
        subprocess.run([COMPILER, "-I", BRIDGE, source, "-o", program], check=True)
        output = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    return [int(value) for value in output.split()]


class Layout(unittest.TestCase):
    def test_records_match_the_c_layout(self):
        expected, actual = [], []
        for name, kind in structures().items():
            expected.append(f"sizeof({name})")
            actual.append(ctypes.sizeof(kind))
            for field, _ in kind._fields_:
                expected.append(f"offsetof({name}, {field})")
                actual.append(getattr(kind, field).offset)
        expected.append("offsetof(cpContactPointSet, points[1].distance)")
        actual.append(quillon.cpContactPointSet.points.offset
                      + ctypes.sizeof(quillon.cpContactPoint)
                      + quillon.cpContactPoint.distance.offset)
        self.assertEqual(dict(zip(expected, actual)), dict(zip(expected, c_answers(expected))))

    def test_scalar_types_match_in_size_and_signedness(self):
        spec = importlib.util.spec_from_file_location("generate", GENERATOR)
        generate = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(generate)
        expected, actual = [], []
        for c_type, ctypes_name in generate.SCALARS.items():
            if c_type == "void":
                continue
            kind = getattr(ctypes, ctypes_name)
            expected += [f"sizeof({c_type})", f"({c_type})-1 < ({c_type})0"]
            negative = kind(-1).value
            actual += [ctypes.sizeof(kind), int(negative is not None and negative < 0)]
        self.assertEqual(dict(zip(expected, actual)), dict(zip(expected, c_answers(expected))))


if __name__ == "__main__":
    unittest.main()
